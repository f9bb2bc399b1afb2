#!/usr/bin/env bash
# Runs the benchmarks built in the build folder given as $1. Extra arguments go to the walk
# benchmark: folders, files per folder, rounds.
set -euo pipefail
build="${1:?usage: bench/run.sh BUILD_DIR [folders [files [rounds]]]}"
shift
"$build/bench/walk_bench" "$@"
