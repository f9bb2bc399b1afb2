# The set-up commands: `make run`, `make test` and `make install`. Everything else is a helper.
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
ARGS    ?=
CMAKE   ?= cmake
PREFIX  ?= /usr/local
DESTDIR ?=
BUILD_DIR ?= build

.PHONY: all build quiet-build run test test-build deps bench install install-built uninstall clean

all: build

build:
	@$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(CMAKE) --build build -j $(JOBS)

# The same build, silent unless it fails: then the compiler's own words, without the build
# tools' progress and folder lines.
quiet-build:
	@log=$$(mktemp) && trap 'rm -f "$$log"' EXIT && \
	if ! { $(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release && $(CMAKE) --build build -j $(JOBS); } >"$$log" 2>&1; then \
		grep -vE '^(\[ *[0-9]+%\] |g?make(\[[0-9]+\])?: |-- )' "$$log" >&2; exit 1; \
	fi

# With ARGS empty the program gets no argument at all. The full screen always ends with status
# 1, so only another status is a failure of `make run`.
run: quiet-build
	@./build/vantro $(if $(strip $(ARGS)),'$(ARGS)') || [ $$? -eq 1 ]

# What the tests need (GoogleTest, libvterm, tmux, man), installed when it is missing.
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
