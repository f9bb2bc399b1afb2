# The set-up commands: `make run`, `make test` and `make install`. Everything else is a helper.
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
ARGS    ?=
CMAKE   ?= cmake
PREFIX  ?= /usr/local
DESTDIR ?=
BUILD_DIR ?= build

.PHONY: all build run test test-build deps bench install install-built uninstall clean

all: build

build:
	@$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(CMAKE) --build build -j $(JOBS)

# With ARGS empty the program gets no argument at all. The program always ends with status 1,
# so only another status is a failure of `make run`.
run: build
	@./build/vantro $(if $(strip $(ARGS)),'$(ARGS)') || [ $$? -eq 1 ]

# The end-to-end tests read the screen through libvterm; install it when it is missing.
deps:
	@./tests/install-deps.sh

test-build: deps
	@$(CMAKE) -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVANTRO_SANITIZE=ON -DVANTRO_TESTS=ON >/dev/null
	@$(CMAKE) --build build-test -j $(JOBS)

test: test-build
	@cd build-test && ctest --output-on-failure -j $(JOBS)

bench:
	@$(CMAKE) -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVANTRO_BENCH=ON >/dev/null
	@$(CMAKE) --build build-bench -j $(JOBS)
	@./bench/run.sh build-bench

# bin/vantro and share/man/man1/vantro.1 under $(DESTDIR)$(PREFIX).
install: build
	@$(MAKE) --no-print-directory install-built

# The install step alone, from the build folder BUILD_DIR (the tests install their own build).
install-built:
	@DESTDIR='$(DESTDIR)' $(CMAKE) --install '$(BUILD_DIR)' --prefix '$(PREFIX)'

uninstall:
	rm -f '$(DESTDIR)$(PREFIX)/bin/vantro' '$(DESTDIR)$(PREFIX)/share/man/man1/vantro.1'

clean:
	rm -rf build build-test build-bench
