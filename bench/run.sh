#!/usr/bin/env bash
# Runs the benchmarks built in the build folder given as $1 and prints their figures as two
# tables. The first is the scan's speed on every core: the whole program against `du -sb` and
# gdu (`gdu -n -p`) in paired rounds, on whatever cores the machine gives, pinned to two
# (taskset -c 0,1) and to one (taskset -c 0), and with the caches dropped before every run when
# the bench runs as root. The second is the single walk's: every benchmark on all cores and on
# two. The trees: a bushy one and a deep one of 2,000 folders with 50 files each (under the
# program's 2,048-directory limit; the deep one's chains as deep as DOS reaches below the bench
# folder), a folder of 30,000 files, and Linux mode's large trees. Every scan a figure stands for
# is checked against the tree: the folders, files and bytes it reports must be what find counts,
# or the bench fails. Optional: folders, files per folder, rounds.
set -euo pipefail
build="${1:?usage: bench/run.sh BUILD_DIR [folders [files [rounds]]]}"
folders="${2:-2000}"
files="${3:-50}"
rounds="${4:-5}"
# Linux mode's trees of a million files, and the cold runs, take seconds a round.
linux_rounds=$(( rounds < 3 ? rounds : 3 ))
cold_rounds=$(( rounds < 3 ? rounds : 3 ))
started=$SECONDS

command -v gdu >/dev/null || { echo "bench: gdu is missing (make bench installs it)" >&2; exit 1; }

# The trees go where their parent folders stay unchanged during the run (but for the benchmark
# that changes one on purpose), so that a /tmp busy with other work does not time the neighbours.
place="${VANTRO_BENCH_DIR:-/var/tmp}"
[ -d "$place" ] && [ -w "$place" ] || place="${TMPDIR:-/tmp}"
base="$(mktemp -d "$place/vantro-bench-XXXXXX")"
logs="$(mktemp -d "${TMPDIR:-/tmp}/vantro-bench-logs-XXXXXX")"
trap 'rm -rf "$base" "$logs"' EXIT
bushy="$base/bushy"
deep="$base/deep"
huge="$base/huge"
few="$base/few"
large="$base/large"
bare="$base/bare"
home="$base/home"
chain2000="$base/chain2000"
chain4000="$base/chain4000"
usr_shape="$base/usr"
empty="$base/empty"
big_folder="$base/big-folder"
mkdir "$bushy" "$deep" "$huge" "$few" "$large" "$bare" "$home" "$chain2000" "$chain4000" "$usr_shape" "$empty" "$big_folder"

echo "machine: $(nproc) cores, $(uname -sr), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "trees in $base: $folders folders with $files files each (bushy, deep), a folder of 30,000 files (huge),"
echo "  one of 50 (few); for Linux mode 50,000 folders with 20 files each (large), with none (bare), a home folder's shape,"
echo "  /usr's shape (17,000 folders of ten entries), 50 folders of 1,000 empty ones, a folder of 200,000 files,"
echo "  and chains of 2,000 and 4,000 folders with a file each; and this machine's own /usr"
trees_start=$SECONDS
"$build/bench/make_tree" "$bushy" "$folders" "$files" bushy
deep_line="$("$build/bench/make_tree" "$deep" "$folders" "$files" deep)"
echo "$deep_line"
"$build/bench/make_tree" "$huge" 1 30000 bushy
"$build/bench/make_tree" "$few" 1 50 bushy
"$build/bench/make_tree" "$large" 50000 20
"$build/bench/make_tree" "$bare" 50000 0
"$build/bench/make_tree" "$home" home
"$build/bench/make_tree" "$chain2000" chain 2000
"$build/bench/make_tree" "$chain4000" chain 4000
"$build/bench/make_tree" "$usr_shape" usr
"$build/bench/make_tree" "$empty" empty
"$build/bench/make_tree" "$big_folder" 1 200000

# What each tree holds, counted by find: its folders (itself among them), files and bytes; as in
# Linux mode's totals, an entry that is no folder (a link in /usr) counts as a file of its size.
declare -A holds
for tree in "$bushy" "$deep" "$huge" "$large" "$bare" "$home" "$chain2000" "$chain4000" "$usr_shape" "$empty" /usr; do
    holds[$tree]="$(find "$tree" -printf '%y %s\n' | awk '$1 == "d" { d++ } $1 != "d" { f++; b += $2 } END { printf "%d %d %.0f", d, f, b }')"
done

# The folders, files and bytes of the first line of log $1 that shows them, as the program
# writes them ("Dirs: 2,001  Files: 65,535  Bytes: 24,500,000."); "-" for a figure the line does
# not show whole (the screen's summary is cut at its 79th column).
reported() {
    awk '/Dirs: / {
        d = f = b = "-"
        if (match($0, /Dirs: [0-9,]+[ (]/)) d = substr($0, RSTART + 6, RLENGTH - 7)
        if (match($0, /Files: [0-9,]+ /)) f = substr($0, RSTART + 7, RLENGTH - 8)
        if (match($0, /Bytes: [0-9,]+\./)) b = substr($0, RSTART + 7, RLENGTH - 8)
        gsub(/,/, "", d); gsub(/,/, "", f); gsub(/,/, "", b)
        print d, f, b
        exit
    }' "$logs/$1"
}

# Fails the bench unless log $1 reports what tree $2 holds: $3 is the mode, dos or linux (DOS
# mode's counts stop at 65,535 files and 2,147,483,647 bytes). Folders and files must be shown.
check() {
    local dirs files bytes got_dirs got_files got_bytes
    read -r dirs files bytes <<<"${holds[$2]}"
    if [ "$3" = dos ]; then
        files=$(( files < 65535 ? files : 65535 ))
        bytes=$(( bytes < 2147483647 ? bytes : 2147483647 ))
    fi
    read -r got_dirs got_files got_bytes <<<"$(reported "$1")"
    if [ "${got_dirs:--}" != "$dirs" ] || [ "${got_files:--}" != "$files" ] ||
        { [ "${got_bytes:--}" != - ] && [ "$got_bytes" != "$bytes" ]; }; then
        echo "bench: FAILED: $1 measured a scan of $2 that reported ${got_dirs:--} folders, ${got_files:--} files," \
            "${got_bytes:--} bytes; the tree holds $dirs, $files, $bytes" >&2
        exit 1
    fi
}

# Each benchmark's output is shown as it comes and kept for the tables, and what it took.
run() {
    local name="$1" title="$2" start=$SECONDS
    shift 2
    echo "== $title"
    "$@" | tee "$logs/$name"
    echo "($(( SECONDS - start )) s)"
}

# The program's report of tree $2 (with the words after it), checked against the tree in mode $3.
report_check() {
    local name="$1" tree="$2" mode="$3"
    shift 3
    "$build/vantro" "$@" --report - "$tree" >"$logs/$name"
    check "$name" "$tree" "$mode"
}
report_check report-bushy "$bushy" dos
report_check report-deep "$deep" dos
report_check report-huge "$huge" dos
report_check report-large "$large" linux --linux
report_check report-chain "$chain4000" linux --linux
report_check report-usr-shape "$usr_shape" linux --linux
report_check report-empty "$empty" linux --linux
report_check report-usr /usr linux --linux
echo "checked: the program's reports of the trees give the folders, files and bytes find counts ($(( SECONDS - trees_start )) s with the trees made)"

# The report's bytes against an earlier revision's build (bench/same_report.sh), before the
# timings, since the first run builds that revision on every core.
run same-report "the screenless report against the baseline revision's, byte for byte, in both modes" \
    "$(dirname "$0")/same_report.sh" --current "$build/vantro"

# The scan's speed: each measure on every set of cores, the peers on the same ones.
declare -A pinned=([all]="" [2]="taskset -c 0,1" [1]="taskset -c 0")
for cores in all 2 1; do
    read -r -a pin <<<"${pinned[$cores]}"
    run "$cores-bushy" "whole program in a pseudo-terminal against du -sb, gdu and its --report, bushy tree ($cores cores)" \
        "${pin[@]}" "$build/bench/program_bench" "$bushy" "$rounds" du gdu report
    check "$cores-bushy" "$bushy" dos
    run "$cores-deep" "whole program in a pseudo-terminal against du -sb and gdu, deep tree ($cores cores)" \
        "${pin[@]}" "$build/bench/program_bench" "$deep" "$rounds" du gdu
    check "$cores-deep" "$deep" dos
    run "$cores-huge" "whole program in a pseudo-terminal against du -sb and gdu, a folder of 30,000 files ($cores cores)" \
        "${pin[@]}" "$build/bench/program_bench" "$huge" "$rounds" du gdu
    check "$cores-huge" "$huge" dos
    run "$cores-list" "opening the file list of 30,000 files against one of 50, in a pseudo-terminal ($cores cores)" \
        "${pin[@]}" "$build/bench/file_list_bench" "$huge" "$few" "$rounds"
    # A million files take seconds a side: all cores for the goal, one for the walk alone.
    [ "$cores" = 2 ] ||
        run "$cores-linux" "vantro --linux --report - TREE and its --format tsv against du -sb and gdu, 50,000 folders and 1,000,000 files ($cores cores)" \
            "${pin[@]}" "$build/bench/linux_walk_bench" "$large" "$linux_rounds" --whole "$build/vantro" \
            --format tsv du gdu
done
run memory-one "whole program with --jobs 1 against du -sb, bushy tree (all cores)" \
    "$build/bench/program_bench" "$bushy" 2 --arg --jobs --arg 1 du
check memory-one "$bushy" dos

# Cold caches: dentries, inodes and pages dropped before every run of each side (root only).
if [ "$(id -u)" -eq 0 ] && { sync && echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null; then
    cold="ran"
    run cold-bushy "cold cache: whole program against gdu, bushy tree (all cores)" \
        "$build/bench/program_bench" "$bushy" "$cold_rounds" --cold gdu
    check cold-bushy "$bushy" dos
    run cold-deep "cold cache: whole program against gdu, deep tree (all cores)" \
        "$build/bench/program_bench" "$deep" "$cold_rounds" --cold gdu
    check cold-deep "$deep" dos
    run cold-bushy-2 "cold cache: whole program against gdu, bushy tree (2 cores)" \
        taskset -c 0,1 "$build/bench/program_bench" "$bushy" "$cold_rounds" --cold gdu
    check cold-bushy-2 "$bushy" dos
    run cold-linux-large "cold cache: vantro --linux --report - TREE against gdu, 50,000 folders and 1,000,000 files (all cores)" \
        "$build/bench/linux_walk_bench" "$large" "$cold_rounds" --cold --whole "$build/vantro" gdu
    run cold-linux-home "cold cache: vantro --linux --report - TREE against gdu, home folder's shape (all cores)" \
        "$build/bench/linux_walk_bench" "$home" "$cold_rounds" --cold --whole "$build/vantro" gdu
else
    cold="not run: dropping the caches (/proc/sys/vm/drop_caches) needs root"
    echo "cold cache rows $cold"
fi

# The single walk's benchmarks once; $1 names the pass, the rest is what each command runs under.
pass() {
    local tag="$1"
    shift
    run "$tag-walk" "tree walk: DOS services against openat / fstatat ($tag)" \
        "$@" "$build/bench/walk_bench" "$folders" "$files" "$rounds" "$bushy"
    run "$tag-parent" "DOS walk below a parent changed every millisecond against a quiet one ($tag)" \
        "$@" "$build/bench/parent_bench" "$bushy" "$rounds"
    run "$tag-browse" "views on the headless host ($tag)" "$@" "$build/bench/browse_bench" "$rounds"
    run "$tag-window" "Linux mode's page at 80 x 25 and at 200 x 60, on the headless host ($tag)" \
        "$@" "$build/bench/window_bench" "$rounds"
    run "$tag-views" "Linux mode's views over 1,000,000 rows and a 1 GB file, on the headless host ($tag)" \
        "$@" "$build/bench/linux_views_bench" "$rounds"
    run "$tag-release" "a deep folder's search after the folders kept on paths were let go ($tag)" \
        "$@" "$build/bench/release_bench" "$deep" "$rounds"
}
pass all
pass 2 taskset -c 0,1

# Linux mode's scan alone, single-threaded and pinned to one core, on the large trees.
run linux-large "Linux-mode scan against du -sb, 50,000 folders and 1,000,000 files (one core)" \
    taskset -c 0 "$build/bench/linux_walk_bench" "$large" 2
check linux-large "$large" linux
run linux-home "Linux-mode scan against du -sb, home folder's shape (one core)" \
    taskset -c 0 "$build/bench/linux_walk_bench" "$home" "$rounds"
check linux-home "$home" linux
run linux-whole-home "vantro --linux --report - TREE against du -sb, home folder's shape (one core)" \
    taskset -c 0 "$build/bench/linux_walk_bench" "$home" "$rounds" --whole "$build/vantro"
# The JSON export, written during the walk, and --details, which reads every folder's files again:
# both against the plain report.
run linux-json "vantro --linux --report - --format json TREE against the plain report and --details, 1,000,000 files (all cores)" \
    "$build/bench/export_bench" "$build/vantro" "$large" "$linux_rounds" json details
# Depth: the chains' whole program against du, and each side's status calls a folder (strace counts
# them, when it is there).
for depth in 2000 4000; do
    run "chain-$depth" "vantro --linux --report - TREE against du -sb, a chain of $depth folders (all cores)" \
        "$build/bench/linux_walk_bench" "$base/chain$depth" "$rounds" --whole "$build/vantro" du
done
# The trees of many small folders against gdu on every core: /usr's shape, this machine's own /usr
# and folders of empty folders.
for tree in usr-shape:"$usr_shape" usr:/usr empty:"$empty"; do
    run "linux-${tree%%:*}" "vantro --linux --report - TREE against gdu, ${tree#*:} (all cores)" \
        "$build/bench/linux_walk_bench" "${tree#*:}" "$rounds" --whole "$build/vantro" gdu
done
# The file list of a folder of 200,000 files against one of 50 in Linux mode (all cores).
run linux-list "Linux mode: opening the file list of 200,000 files against one of 50, in a pseudo-terminal (all cores)" \
    "$build/bench/file_list_bench" "$big_folder" "$few" "$rounds" --linux
stats_a_folder() {
    strace -f -qq -c -o "$logs/strace" "$@" >/dev/null 2>&1 || true
    awk '$NF ~ /^(newfstatat|fstatat64|fstat|statx|lstat|stat)$/ { n += $4 } END { printf "%.1f", n / 2001 }' "$logs/strace"
}
if command -v strace >/dev/null; then
    echo "status calls a folder, chain of 2000: $(stats_a_folder "$build/vantro" --linux --report - "$chain2000") / $(stats_a_folder du -sb "$chain2000") (vantro / du -sb)" |
        tee "$logs/chain-stats"
else
    echo "status calls a folder, chain of 2000: not counted (strace is missing)" | tee "$logs/chain-stats"
fi
# The refresh of one folder inside a large scan, against that folder's own scan; it makes its tree.
mkdir "$base/refresh"
run linux-refresh "Linux mode's refresh of a folder of 1,000 subfolders in a scan of 21,000, against its own scan (one core)" \
    taskset -c 0 "$build/bench/refresh_bench" "$base/refresh" "$rounds"
# Linux mode's finding: the viewer's search through 1 GB against grep -c, and / in a million rows.
mkdir "$base/find"
run linux-find "Linux mode's search for an absent text through a 1 GB file against grep -c, and / in 1,000,000 rows" \
    "$build/bench/find_bench" "$base/find" "$rounds"
for tree in large bare home; do
    run "linux-memory-$tree" "Linux-mode scan's peak memory, $tree tree" "$build/bench/linux_walk_bench" "$base/$tree" --memory
    check "linux-memory-$tree" "$base/$tree" linux
done

# What follows "label: " in a log: a figure with its spread; with n, only its n-th word; "-" for
# a benchmark not run.
value() {
    [ -f "$logs/$1" ] || { printf -; return; }
    awk -v label="$2: " -v n="${3:-0}" 'index($0, label) == 1 {
        rest = substr($0, length(label) + 1)
        if (n > 0) { split(rest, w, /[ ,]+/); rest = w[n] }
        print rest
        exit
    }' "$logs/$1"
}
# The same from the passes named $1 (all cores | 2 cores [| 1 core]).
across() {
    local passes="$1" out="" tag
    shift
    for tag in $passes; do out+="${out:+ | }$(value "$tag-$1" "${@:2}")"; done
    printf '%s' "$out"
}
# A table's row: the measure, its figures ("a | b [| c]"), its goal; a table's head and rule.
row() { printf '| %s | %s | %s |\n' "$@"; }
table_head() { row "measure" "$1" "goal"; row "---" "$(sed 's/[^|]*[^| ][^|]*/---/g' <<<"$1")" "---"; }

echo
echo "The scan on every core: each figure the median of paired rounds, with its min to max; the goal for all cores unless said"
table_head "all cores | 2 cores | 1 core"
row "bushy tree, whole program to its list / du -sb" "$(across "all 2 1" bushy 'program / du -sb')" \
    "at most 0.20 / 0.70 / 1.02"
row "the same / gdu on the same cores" "$(across "all 2 1" bushy 'program / gdu -n -p')" "at most 0.50"
row "deep tree, whole program to its list / du -sb (chains ${deep_line//[!0-9]/} folders deep)" \
    "$(across "all 2 1" deep 'program / du -sb')" "at most 0.25"
row "a folder of 30,000 files, whole program to its list / du -sb" "$(across "all 2 1" huge 'program / du -sb')" \
    "at most 0.40"
row "Linux mode, 50,000 folders and 1,000,000 files, --linux --report - / gdu" \
    "$(across "all 2 1" linux 'whole program / gdu -n -p')" "at most 0.40"
row "the same / du -sb" "$(across "all 2 1" linux 'whole program / du -sb')" ""
row "the same tree's --format tsv / its plain report, in the same rounds" \
    "$(across "all 2 1" linux '--format tsv / plain report')" "at most 1.1"
row "opening the file list of 30,000 files / of 50 (Enter to the list drawn, in a pseudo-terminal)" \
    "$(across "all 2 1" list 'huge / small')" "at most 10"
memory_all="$(value all-bushy 'peak resident memory (MB)' 1)"
memory_one="$(value memory-one 'peak resident memory (MB)' 1)"
row "peak memory of the bushy scan, all cores / --jobs 1 (MB)" \
    "$(awk -v a="$memory_all" -v o="$memory_one" 'BEGIN { printf "%.2f (%s / %s) | - | -", a / o, a, o }')" "at most 2"
if [ "$cold" = ran ]; then
    row "cold cache, bushy tree / gdu" "$(value cold-bushy 'program / gdu -n -p') | $(value cold-bushy-2 'program / gdu -n -p') | -" \
        "at most 0.80"
    row "cold cache, deep tree / gdu" "$(value cold-deep 'program / gdu -n -p') | - | -" "at most 0.80"
    row "cold cache, --linux --report - DIR / gdu, 50,000 folders, 1,000,000 files" \
        "$(value cold-linux-large 'whole program / gdu -n -p') | - | -" "at most 0.80"
    row "cold cache, --linux --report - DIR / gdu, home folder's shape" "$(value cold-linux-home 'whole program / gdu -n -p') | - | -" \
        "at most 0.80"
else
    row "cold cache rows" "$cold | - | -" ""
fi

echo
echo "The single walk"
table_head "all cores | 2 cores"
row "DOS walk / plain openat + fstatat walk" "$(across "all 2" walk ratio 1)" "at most 1.05"
row "walk below a parent changed every ms / below a quiet one" "$(across "all 2" parent ratio 1)" "at most 1.05"
row "peak resident memory of the program, bushy tree (MB)" "$(across "all 2" bushy 'peak resident memory (MB)')" "at most 8"
row "peak resident memory of the program, deep tree (MB)" "$(across "all 2" deep 'peak resident memory (MB)')" "at most 8"
row "--report - DIR > /dev/null / full-screen scan to its list" "$(across "all 2" bushy '--report - TREE / program')" \
    "at most 1.05"
row "Linux mode, bytes of a Down step that scrolls the directory list, 200 x 60 / 80 x 25" \
    "$(across "all 2" window 'Down step scrolling the directory list, 200 x 60 / 80 x 25')" "at most 2.5"
row "Linux mode, bytes of a Down step that scrolls the viewer (varied lines), 200 x 60 / 80 x 25" \
    "$(across "all 2" window 'Down step scrolling the viewer, 200 x 60 / 80 x 25')" "at most 2.5"
row "Linux mode, a full repaint's time a cell (every screen drawn again, the diff), 200 x 60 / 80 x 25" \
    "$(across "all 2" window "full repaint's time a cell, 200 x 60 / 80 x 25")" "at most 1.3 (linear in the cells)"
row "bytes for a Down step that scrolls the viewer (varied lines)" \
    "$(across "all 2" browse 'bytes for a Down step that scrolls the viewer' 1)" "at most 300"
row "deepest folder's search, folders let go / kept, us" \
    "$(value all-release 'its search after the folders were let go' 1) / $(value all-release 'its search with its path kept' 1) | -" ""
row "letting go of the folders after a walk, us" "$(across "all 2" release 'letting go after a walk of the tree' 1)" ""
row "viewer indexing, us per line" "$(across "all 2" browse 'viewer indexing' 1)" ""
row "viewer full page drawn, us per line" "$(across "all 2" browse 'viewer page drawn' 1)" ""
row "Linux mode: slowest of Down, PgDn, End, Home over 1,000,000 rows, ms" \
    "$(across "all 2" views 'directory list of 1000000 rows, slowest key' 1)" "under 1"
row "Linux mode: first page over 1,000,000 rows / over 100 rows" \
    "$(across "all 2" views 'first page / first page of 100 rows' 1)" "about 1"
row "Linux mode: the rows' summary when a scan of 1,000,000 ends, ms" \
    "$(across "all 2" views 'summary of 1000000 rows when the scan ends' 1)" ""
row "Linux mode: the slowest of s, a, s, n over 1,000,000 rows, ms" \
    "$(across "all 2" views 'directory list of 1000000 rows, slowest of s, a, s, n' 1)" "under 300"
row "Linux mode: up to a folder of 10,000 subfolders, folder by folder, ms" \
    "$(across "all 2" views 'folder by folder, up to a folder of 10000' 1)" "under 1"
row "Linux mode: the viewer's first page of a 1 GB file, ms" "$(across "all 2" views 'viewer first page of a 1 GB file' 1)" \
    "under 200"
row "Linux mode: the viewer's End over a 1 GB file (sparse), ms" "$(across "all 2" views 'viewer End of a 1 GB file' 1)" ""
row "Linux-mode scan / du -sb, 50,000 folders, 1,000,000 files (one core)" "$(value linux-large 'scan / du -sb') | -" "at most 1.0"
row "Linux-mode scan / du -sb, home folder's shape (one core)" "$(value linux-home 'scan / du -sb') | -" "at most 1.0"
row "--linux --report - DIR / du -sb, 50,000 folders, 1,000,000 files (one core)" "$(value 1-linux 'whole program / du -sb') | -" \
    "at most 1.0"
row "--linux --report - DIR / du -sb, home folder's shape (one core)" "$(value linux-whole-home 'whole program / du -sb') | -" \
    "at most 1.0"
row "--linux --report - --format json DIR / --report - DIR, 50,000 folders, 1,000,000 files" \
    "$(value linux-json '--format json / --report') | -" "at most 1.1"
row "the same, --report --details (every folder read again) / --report" "$(value linux-json '--report --details / --report') | -" ""
row "Linux mode: r on a folder of 1,000 subfolders in a scan of 21,000 / a scan of that folder (one core)" \
    "$(value linux-refresh 'refresh / scan') | -" "about 1"
row "--linux --report - DIR / du -sb, a chain of 2,000 folders (all cores)" "$(value chain-2000 'whole program / du -sb') | -" \
    "at most 1.5"
chain_ms() { value "chain-$1" '--linux --report - TREE' 1; }
row "the same, a chain of 4,000 / of 2,000 (medians, ms)" \
    "$(awk -v a="$(chain_ms 4000)" -v b="$(chain_ms 2000)" 'BEGIN { printf "%.2f (%s / %s) | -", a / b, a, b }')" "at most 2.2"
row "--linux --report - DIR / gdu, /usr's shape, 17,000 folders of ten entries (all cores)" \
    "$(value linux-usr-shape 'whole program / gdu -n -p') | -" "at most 1.0"
row "--linux --report - DIR / gdu, this machine's /usr (all cores)" "$(value linux-usr 'whole program / gdu -n -p') | -" \
    "at most 1.0"
row "--linux --report - DIR / gdu, 50 folders of 1,000 empty ones (all cores)" \
    "$(value linux-empty 'whole program / gdu -n -p') | -" "at most 1.0"
row "Linux mode: opening the file list of 200,000 files, the program's processor time" \
    "$(value linux-list "the program's processor time for the huge folder's") | -" "at most 30"
row "the same, Enter to the list drawn / the bare reading of its names (getdents64 alone)" \
    "$(value linux-list 'huge / its bare reading') | -" ""
row "status calls a folder of that chain, vantro / du -sb" "$(value chain-stats 'status calls a folder, chain of 2000' 1) | -" \
    "du's and a few"
row "peak memory, Linux-mode scan of 50,000 folders: 1,000,000 files / none (MB)" \
    "$(value linux-memory-large 'peak memory' 1) / $(value linux-memory-bare 'peak memory' 1) | -" "at most 24; files add none"
row "peak memory, Linux-mode scan of the home folder's shape (MB)" "$(value linux-memory-home 'peak memory' 1) | -" ""
row "Linux mode: the viewer's search for an absent text through 1 GB / grep -c of it" \
    "$(value linux-find 'viewer search / grep -c') | -" "at most 1.5"
row "Linux mode: / in a directory list of 1,000,000 rows, no row holding the text, ms" \
    "$(value linux-find '/ in a directory list of 1000000 rows, no row found') | -" "at most 50"
for view in "directory list" "file list" "viewer"; do
    row "bytes sent, $view: repaint / Down" \
        "$(value all-browse "bytes for the $view" 1) / $(value all-browse "bytes for the $view" 3) | -" ""
done
echo
echo "bench: $(( SECONDS - started )) s, load $(cut -d' ' -f1-3 /proc/loadavg)"
