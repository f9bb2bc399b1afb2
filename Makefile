# The two set-up commands: `make run` and `make test`. Everything else is a helper of theirs.
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
ARGS   ?=
CMAKE  ?= cmake

.PHONY: all build run test test-build deps bench clean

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

clean:
	rm -rf build build-test build-bench
