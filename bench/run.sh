#!/usr/bin/env bash
# Runs the benchmarks built in the build folder given as $1 on one generated tree (2,000 folders
# of 50 files, under the program's 2,048-directory limit), then prints their figures as a table.
# Optional: folders, files per folder, rounds.
set -euo pipefail
build="${1:?usage: bench/run.sh BUILD_DIR [folders [files [rounds]]]}"
folders="${2:-2000}"
files="${3:-50}"
rounds="${4:-7}"

# The tree goes where its parent folders stay unchanged during the run: the DOS services read a
# folder on the path again whenever it has changed, so a /tmp busy with other work would time
# the neighbours as well.
place="${VANTRO_BENCH_DIR:-/var/tmp}"
[ -d "$place" ] && [ -w "$place" ] || place="${TMPDIR:-/tmp}"
tree="$(mktemp -d "$place/vantro-bench-XXXXXX")"
logs="$(mktemp -d "${TMPDIR:-/tmp}/vantro-bench-logs-XXXXXX")"
trap 'rm -rf "$tree" "$logs"' EXIT

echo "machine: $(nproc) cores, $(uname -sr)"
echo "tree: $folders folders with $files files each under $tree"
"$build/bench/make_tree" "$tree" "$folders" "$files"

# Each benchmark's output is shown as it comes and kept for the table.
run() {
    local name="$1" title="$2"
    shift 2
    echo "== $title"
    "$@" | tee "$logs/$name"
}
run walk "tree walk: DOS services against openat / fstatat" "$build/bench/walk_bench" "$folders" "$files" "$rounds" "$tree"
run program "whole program in a pseudo-terminal against du -sb" "$build/bench/program_bench" "$tree" "$rounds"
run browse "views on the headless host" "$build/bench/browse_bench" "$rounds"
run report "--report without the screen against the full-screen scan" "$build/bench/program_bench" "$tree" "$rounds" --report

# The first word after "label: " in a log, or the n-th.
value() { awk -v label="$2:" -v n="${3:-1}" 'index($0, label) == 1 { sub(/^[^:]*: */, ""); split($0, w, /[ ,]+/); print w[n]; exit }' "$logs/$1"; }

echo
row() { printf '%-46s %16s  %s\n' "$@"; }
row "measure" "figure" "goal"
row "tree walk, DOS / openat + fstatat (ratio)" "$(value walk ratio)" "at most 1.3"
row "program to its list / du -sb (ratio)" "$(value program ratio)" "at most 1.0"
row "--report - DIR > /dev/null / full-screen scan to its list" "$(value report ratio)" "at most 1.05"
row "viewer indexing, us per line" "$(value browse 'viewer indexing')"
row "viewer full page drawn, us per line" "$(value browse 'viewer page drawn')"
for view in "directory list" "file list" "viewer"; do
    row "bytes sent, $view: repaint / Down" "$(value browse "bytes for the $view") / $(value browse "bytes for the $view" 3)"
done
