#!/usr/bin/env bash
# Runs the benchmarks built in the build folder given as $1 on two generated trees of 2,000
# folders with 50 files each (under the program's 2,048-directory limit): a bushy one and a deep
# one whose chains go as deep as DOS can reach. Every benchmark runs twice, on whatever cores the
# machine gives and pinned to two (taskset -c 0,1). Linux mode's scan is then measured on large
# trees, pinned to one core (taskset -c 0); then the figures are printed as a table.
# Optional: folders, files per folder, rounds.
set -euo pipefail
build="${1:?usage: bench/run.sh BUILD_DIR [folders [files [rounds]]]}"
folders="${2:-2000}"
files="${3:-50}"
rounds="${4:-7}"

# The trees go where their parent folders stay unchanged during the run (but for the benchmark
# that changes one on purpose), so that a /tmp busy with other work does not time the neighbours.
place="${VANTRO_BENCH_DIR:-/var/tmp}"
[ -d "$place" ] && [ -w "$place" ] || place="${TMPDIR:-/tmp}"
base="$(mktemp -d "$place/vantro-bench-XXXXXX")"
logs="$(mktemp -d "${TMPDIR:-/tmp}/vantro-bench-logs-XXXXXX")"
trap 'rm -rf "$base" "$logs"' EXIT
bushy="$base/bushy"
deep="$base/deep"
mkdir "$bushy" "$deep"

echo "machine: $(nproc) cores, $(uname -sr)"
echo "trees: $folders folders with $files files each, bushy in $bushy, deep in $deep"
"$build/bench/make_tree" "$bushy" "$folders" "$files"
"$build/bench/make_tree" "$deep" "$folders" "$files" deep

# Each benchmark's output is shown as it comes and kept for the table.
run() {
    local name="$1" title="$2"
    shift 2
    echo "== $title"
    "$@" | tee "$logs/$name"
}

# Every benchmark once; $1 names the pass, the rest is what each command runs under.
pass() {
    local tag="$1"
    shift
    run "$tag-walk" "tree walk: DOS services against openat / fstatat ($tag)" \
        "$@" "$build/bench/walk_bench" "$folders" "$files" "$rounds" "$bushy"
    run "$tag-bushy" "whole program in a pseudo-terminal against du -sb, bushy tree ($tag)" \
        "$@" "$build/bench/program_bench" "$bushy" "$rounds"
    run "$tag-deep" "whole program in a pseudo-terminal against du -sb, deep tree ($tag)" \
        "$@" "$build/bench/program_bench" "$deep" "$rounds"
    run "$tag-parent" "DOS walk below a parent changed every millisecond against a quiet one ($tag)" \
        "$@" "$build/bench/parent_bench" "$bushy" "$rounds"
    run "$tag-browse" "views on the headless host ($tag)" "$@" "$build/bench/browse_bench" "$rounds"
    run "$tag-linux" "Linux mode's views over 1,000,000 rows and a 1 GB file, on the headless host ($tag)" \
        "$@" "$build/bench/linux_views_bench" "$rounds"
    run "$tag-release" "a deep folder's search after the folders kept on paths were let go ($tag)" \
        "$@" "$build/bench/release_bench" "$deep" "$rounds"
    run "$tag-report" "--report without the screen against the full-screen scan ($tag)" \
        "$@" "$build/bench/program_bench" "$bushy" "$rounds" --report
}
pass "all cores"
pass "2 cores" taskset -c 0,1

# Linux mode, where trees are large: a bushy tree of 50,000 folders and 1,000,000 files, the same
# folders with no file at all, and the shape of a home folder; single-threaded, pinned to one core.
large="$base/large"
bare="$base/bare"
home="$base/home"
mkdir "$large" "$bare" "$home"
echo "Linux-mode trees: 50,000 folders with 20 files each in $large, with none in $bare, a home folder's shape in $home"
"$build/bench/make_tree" "$large" 50000 20
"$build/bench/make_tree" "$bare" 50000 0
"$build/bench/make_tree" "$home" home
linux_rounds=$(( rounds < 3 ? rounds : 3 ))
run linux-large "Linux-mode scan against du -sb, 50,000 folders and 1,000,000 files (one core)" \
    taskset -c 0 "$build/bench/linux_walk_bench" "$large" "$linux_rounds"
run linux-home "Linux-mode scan against du -sb, home folder's shape (one core)" \
    taskset -c 0 "$build/bench/linux_walk_bench" "$home" "$rounds"
run linux-whole-large "vantro --linux --report - TREE against du -sb, 50,000 folders (one core)" \
    taskset -c 0 "$build/bench/linux_walk_bench" "$large" "$linux_rounds" --whole "$build/vantro"
run linux-whole-home "vantro --linux --report - TREE against du -sb, home folder's shape (one core)" \
    taskset -c 0 "$build/bench/linux_walk_bench" "$home" "$rounds" --whole "$build/vantro"
for tree in large bare home; do
    run "linux-memory-$tree" "Linux-mode scan's peak memory, $tree tree" "$build/bench/linux_walk_bench" "$base/$tree" --memory
done

# The first word after "label: " in a log, or the n-th.
value() { awk -v label="$2:" -v n="${3:-1}" 'index($0, label) == 1 { sub(/^[^:]*: */, ""); split($0, w, /[ ,]+/); print w[n]; exit }' "$logs/$1"; }
# The same from both passes.
both() { printf '%s | %s' "$(value "all cores-$1" "${@:2}")" "$(value "2 cores-$1" "${@:2}")"; }

echo
row() { printf '%-64s %20s  %s\n' "$@"; }
row "measure (all cores | 2 cores)" "figure" "goal"
row "whole program to its list / du -sb, bushy tree" "$(both bushy ratio)" "at most 0.95"
row "whole program to its list / du -sb, deep tree" "$(both deep ratio)" "at most 1.00"
row "DOS walk / plain openat + fstatat walk" "$(both walk ratio)" "at most 1.05"
row "walk below a parent changed every ms / below a quiet one" "$(both parent ratio)" "at most 1.05"
row "peak resident memory of the scan, bushy tree (MB)" "$(both bushy 'peak memory')" "at most 8"
row "peak resident memory of the scan, deep tree (MB)" "$(both deep 'peak memory')" "at most 8"
row "bytes for a Down step that scrolls the viewer (varied lines)" \
    "$(both browse 'bytes for a Down step that scrolls the viewer')" "at most 300"
row "--report - DIR > /dev/null / full-screen scan to its list" "$(both report ratio)" "at most 1.05"
row "deepest folder's search, folders let go / kept, us" \
    "$(value "all cores-release" 'its search after the folders were let go') / $(value "all cores-release" 'its search with its path kept')"
row "letting go of the folders after a walk, us" "$(both release 'letting go after a walk of the tree')"
row "viewer indexing, us per line" "$(both browse 'viewer indexing')"
row "viewer full page drawn, us per line" "$(both browse 'viewer page drawn')"
row "Linux mode: slowest of Down, PgDn, End, Home over 1,000,000 rows, ms" \
    "$(both linux 'directory list of 1000000 rows, slowest key')" "under 1"
row "Linux mode: first page over 1,000,000 rows / over 100 rows" \
    "$(both linux 'first page / first page of 100 rows')" "about 1"
row "Linux mode: the rows' summary when a scan of 1,000,000 ends, ms" "$(both linux 'summary of 1000000 rows when the scan ends')"
row "Linux mode: the viewer's first page of a 1 GB file, ms" \
    "$(both linux 'viewer first page of a 1 GB file')" "under 200"
row "Linux mode: the viewer's End over a 1 GB file (sparse), ms" "$(both linux 'viewer End of a 1 GB file')"
row "Linux-mode scan / du -sb, 50,000 folders, 1,000,000 files (one core)" "$(value linux-large ratio)" "at most 1.0"
row "Linux-mode scan / du -sb, home folder's shape (one core)" "$(value linux-home ratio)" "at most 1.0"
row "--linux --report - DIR / du -sb, 50,000 folders, 1,000,000 files (one core)" "$(value linux-whole-large ratio)" "at most 1.0"
row "--linux --report - DIR / du -sb, home folder's shape (one core)" "$(value linux-whole-home ratio)" "at most 1.0"
row "peak memory, Linux-mode scan of 50,000 folders: 1,000,000 files / none (MB)" \
    "$(value linux-memory-large 'peak memory') / $(value linux-memory-bare 'peak memory')" "at most 24; files add none"
row "peak memory, Linux-mode scan of the home folder's shape (MB)" "$(value linux-memory-home 'peak memory')"
for view in "directory list" "file list" "viewer"; do
    row "bytes sent, $view: repaint / Down" \
        "$(value "all cores-browse" "bytes for the $view") / $(value "all cores-browse" "bytes for the $view" 3)"
done
