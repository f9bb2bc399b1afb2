# The set-up commands: `make run`, `make test` and `make install`. Everything else is a helper.
#
# ARGS, PREFIX, DESTDIR and BUILD_DIR reach the recipes as environment variables ("$$PREFIX"),
# never pasted into a command line, so a quote or a space in them stays part of the name.
SHELL := bash
.SHELLFLAGS := -o pipefail -c

JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
ARGS    ?=
CMAKE   ?= cmake
PREFIX  ?= /usr/local
DESTDIR ?=
# The program's build, for make, make run, make install and make uninstall; the tests build in
# build-test (and build-tsan) and the benchmarks in build-bench.
BUILD_DIR ?= build
# With make bench-build: warnings as errors (CI's build of the benchmarks).
WERROR  ?= OFF
# ARGS as typed, a "$" in it as it is: make itself would expand "$(shell ...)" in it otherwise.
override ARGS := $(value ARGS)
export ARGS PREFIX DESTDIR BUILD_DIR

.PHONY: all build quiet-build run test test-build tsan deps bench bench-build install install-built uninstall clean

# $(call quietly,COMMANDS): COMMANDS with their output held back. Only when they fail is it
# shown, without the build tools' progress and folder lines, so what is left is the compiler's
# (or CMake's) own words.
quietly = log=$$(mktemp) && trap 'rm -f "$$log"' EXIT && \
	if ! { $(1); } >"$$log" 2>&1; then \
		grep -vE '^(\[ *[0-9]+%\] |g?make(\[[0-9]+\])?: |-- )' "$$log" >&2; exit 1; \
	fi

configure_release = $(CMAKE) -S . -B "$$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release

all: build

build:
	@$(configure_release) >/dev/null
	@$(CMAKE) --build "$$BUILD_DIR" -j $(JOBS)

quiet-build:
	@$(call quietly,$(configure_release) && $(CMAKE) --build "$$BUILD_DIR" -j $(JOBS))

# ARGS is split into words by tools/exec_words.sh, which keeps '...' and "..." together and gives
# nothing else a meaning (no shell ever reads ARGS); with ARGS empty the program gets no argument
# at all. The full screen always ends with status 1, so only another status is a failure of
# `make run`.
run: quiet-build
	@./tools/exec_words.sh "$$ARGS" "$$BUILD_DIR/vantro" || [ $$? -eq 1 ]

# What the tests need (GoogleTest, libvterm, tmux, man), installed when it is missing.
deps:
	@./tests/install-deps.sh

test-build: deps
	@$(call quietly,$(CMAKE) -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVANTRO_SANITIZE=ON -DVANTRO_TESTS=ON \
		-DVANTRO_WERROR=ON && $(CMAKE) --build build-test -j $(JOBS))

# ctest's lines for each test started and each test passed are left out: what remains is every
# failure with its output, and the summary.
ctest_quietly = ctest --output-on-failure -j $(JOBS) $(1) 2>&1 | \
	sed -E '/^Test project /d; /^ +Start +[0-9]+: /d; /^ *[0-9]+\/[0-9]+ +Test +\#[0-9]+: .* Passed +[0-9.]+ sec$$/d'

test: test-build
	@cd build-test && $(call ctest_quietly)

# The tests that run a scan's walk with its read-ahead threads, under ThreadSanitizer in a build
# of their own (it cannot run beside AddressSanitizer): a data race fails the test it shows in,
# with both threads' stacks in its output. A suite of them renamed must be renamed here too, or
# it drops out; none matching at all fails.
tsan_tests = ^(ParallelScan|ReadAhead|ScanWalk|LfnScan|ScanCommand|FaultsScale|ReportWithoutScreen)\.

tsan: deps
	@$(call quietly,$(CMAKE) -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DVANTRO_TSAN=ON -DVANTRO_TESTS=ON \
		-DVANTRO_WERROR=ON && $(CMAKE) --build build-tsan -j $(JOBS) --target vantro_tests)
	@cd build-tsan && $(call ctest_quietly,--no-tests=error -R '$(tsan_tests)')

# The benchmarks built and not run (CI builds them so that they cannot break unseen); they link the
# tests' support, so they need what the tests need.
bench-build: deps
	@$(call quietly,$(CMAKE) -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVANTRO_BENCH=ON \
		-DVANTRO_WERROR=$(WERROR) && $(CMAKE) --build build-bench -j $(JOBS))

# gdu, which the benchmarks run beside the program, is installed for them (and only here) when it
# is missing; the build is as quiet as the tests', so what is shown is the benchmarks' own lines.
bench: bench-build
	@./tests/install-deps.sh gdu
	@./bench/run.sh build-bench

# $(call install_files,ACTION): cmake/install_files.cmake. It prints its one line of failure
# itself and leaves it in the status file, which makes the failing status here: a CMake script
# cannot end with one but inside CMake's own error block.
install_files = status=$$(mktemp) && trap 'rm -f "$$status"' EXIT && \
	$(CMAKE) -DACTION=$(1) -DSTATUS_FILE="$$status" -P cmake/install_files.cmake && [ ! -s "$$status" ]

# bin/vantro and share/man/man1/vantro.1 under $(DESTDIR)$(PREFIX).
install: quiet-build
	@$(call install_files,install)

# The install step alone, from the build in BUILD_DIR (the install test installs its own build).
install-built:
	@$(call install_files,install)

# Exactly the files that installs from BUILD_DIR put under $(DESTDIR)$(PREFIX).
uninstall:
	@$(call install_files,uninstall)

# A BUILD_DIR of the user's is removed only when it is a CMake build.
clean:
	rm -rf build build-test build-tsan build-bench
	@if [ -f "$$BUILD_DIR/CMakeCache.txt" ]; then rm -rf -- "$$BUILD_DIR"; fi
