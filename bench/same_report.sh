#!/usr/bin/env bash
# Runs the screenless report of an earlier revision and of the current program on the same trees
# and compares their standard output, standard error and exit status byte for byte, so that a
# change to the program's insides can show that no report changed. The trees: /usr/share,
# /usr/include and /etc (those the machine has), a folder that is not there, and random trees made
# from fixed seeds; each in DOS mode and Linux mode (-l), with and without --details. One line a
# comparison; the status is 1 when any differs.
#
# Usage: bench/same_report.sh [--current PROGRAM] [REVISION]
#   REVISION (or $VANTRO_BASELINE; default 8aa7cb9, the last change meant to change a report:
#   Linux mode's figures first and its error lines) is built once in build-baseline/ and the build
#   is kept for the next run at the same revision. Without --current, the current program is
#   build-bench/vantro brought up to date when make bench has configured it, else the Release
#   build in $BUILD_DIR (build/), as make builds it.
set -euo pipefail
export LC_ALL=C

usage() { echo "usage: bench/same_report.sh [--current PROGRAM] [REVISION]"; }
die() { echo "same_report: $*" >&2; exit 2; }

revision="${VANTRO_BASELINE:-8aa7cb9}"
current=""
while [ $# -gt 0 ]; do
    case "$1" in
        --current) [ $# -ge 2 ] || { usage >&2; exit 2; }; current="$(realpath -- "$2")"; shift 2 ;;
        -h | --help) usage; exit 0 ;;
        -*) usage >&2; exit 2 ;;
        *) revision="$1"; shift ;;
    esac
done

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"

# COMMAND with its output held back; shown only when it fails, without the build tools' progress.
quietly() {
    local log status=0
    log="$(mktemp)"
    "$@" >"$log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || grep -vE '^(\[ *[0-9]+%\] |g?make(\[[0-9]+\])?: |-- )' "$log" >&2 || true
    rm -f "$log"
    return "$status"
}

# The baseline: the revision's files alone (git archive), configured as make's build target does.
commit="$(git rev-parse --verify --quiet "$revision^{commit}")" || die "$revision is not a revision of this repository"
short="$(git rev-parse --short "$commit")"
kept="$root/build-baseline"
baseline="$kept/build/vantro"
if [ "$(cat "$kept/commit" 2>/dev/null)" = "$commit" ] && [ -x "$baseline" ]; then
    how="kept from an earlier run"
else
    start=$SECONDS
    rm -rf "$kept"
    mkdir -p "$kept/source"
    git archive "$commit" | tar -x -C "$kept/source"
    quietly cmake -S "$kept/source" -B "$kept/build" -DCMAKE_BUILD_TYPE=Release ||
        die "the baseline $short does not configure"
    quietly cmake --build "$kept/build" -j "$jobs" --target vantro || die "the baseline $short does not build"
    # Written last, so that a build cut short is made again rather than taken.
    echo "$commit" >"$kept/commit"
    how="built in $(( SECONDS - start )) s"
fi

if [ -z "$current" ]; then
    if [ -f build-bench/CMakeCache.txt ]; then
        quietly cmake --build build-bench -j "$jobs" --target vantro || die "build-bench does not build"
        current="$root/build-bench/vantro"
    else
        build="${BUILD_DIR:-build}"
        quietly cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release || die "the current tree does not configure"
        quietly cmake --build "$build" -j "$jobs" --target vantro || die "the current tree does not build"
        current="$(realpath -- "$build/vantro")"
    fi
fi
[ -x "$current" ] || die "$current is not a program"
echo "baseline $short (build-baseline/build/vantro, $how) against ${current#"$root/"}"

# A name that is its own DOS name, so that no alias (which other folders could change) is in it.
work="$(mktemp -d "${TMPDIR:-/tmp}/vsameXXX")"
# The unreadable folders are opened again first, or they could not be removed. When a report
# differs, the trees and both sides of each difference are kept for a look.
leave() {
    if [ "${differ:-0}" -gt 0 ]; then
        echo "kept in $work: the trees, and each difference's output, errors and status (differs-N.*)"
    else
        chmod -R u+rwx "$work" 2>/dev/null || true
        rm -rf "$work"
    fi
}
trap leave EXIT
mkdir "$work/out" "$work/trees"

# Whether a folder of mode 000 keeps us out: as root it usually does not, and then the trees have
# no unreadable folders, which would only be ordinary ones.
mkdir "$work/probe"
chmod 000 "$work/probe"
if ls "$work/probe" >/dev/null 2>&1; then locked_out=no; else locked_out=yes; fi
rmdir "$work/probe"

# ---- The random trees. Every draw is made in this shell ($RANDOM in a subshell is seeded anew),
# so a seed makes the same tree each time.

# Names a host allows: DOS-shaped ones, the same name in other cases, dots and spaces where DOS
# has none, characters DOS refuses, UTF-8, bytes that are not UTF-8 and control characters.
pool=(
    README readme.txt ReadMe.TXT "Program Files" "My Documents" .hidden .config a.b.c archive.tar.gz
    trailing. "  two leading spaces" "trailing space " UPPER.CASE MiXeD.CaSe x 8CHARSXX.EXT
    ninechars.toolong "Long File Name" longfilenamenumber longfilenamenumbers "a+b=c;d,e[1]" 100%
    "it's" '$HOME' "naïve café" "日本語" $'caf\xe9' $'\xff\xfe.bin' $'tab\there' $'new\nline' $'bell\a'
    $'\x7f' $'esc\e[31mred' "-starts-with-dash"
)
made=()  # every name made, for its time

# Sets $name to a name not yet taken in folder $1: one from the pool, a long one, or a plain one.
fresh_name() {
    local kind=$(( RANDOM % 8 ))
    if [ "$kind" -lt 4 ]; then
        name="${pool[RANDOM % ${#pool[@]}]}"
    elif [ "$kind" -eq 4 ]; then
        name="A long name"
        while [ "${#name}" -lt 250 ]; do name+=" and more"; done
        name="${name:0:$(( 30 + RANDOM % 220 ))}"
    else
        name="file$(( RANDOM % 100 ))"
        if (( RANDOM % 2 )); then name+=.dat; else name+=.TXT; fi
    fi
    local base="$name" n=2
    while [ -e "$1/$name" ] || [ -L "$1/$name" ]; do name="$base ($(( n++ )))"; done
}

# A file in folder $1 named $2: mostly small, some empty, a few large and sparse at the sizes
# where 31 and 32 bits run out.
make_file() {
    local size
    case $(( RANDOM % 40 )) in
        0 | 1 | 2 | 3 | 4 | 5) size=0 ;;
        6) size=$(( (RANDOM % 6 == 0) ? (2147483647 + RANDOM % 3) : 0 )) ;;
        7) size=$(( (RANDOM % 8 == 0) ? (4294967296 + RANDOM % 2 * 1000000000) : 1 )) ;;
        *) size=$(( RANDOM * (RANDOM % 4 + 1) )) ;;
    esac
    truncate -s "$size" -- "$1/$2"
    made+=("$1/$2")
}

# Folder $1 at depth $2: its files, then up to $width folders below it (two at least on the top
# two levels) while the depth and the count of folders allow.
grow() {
    local dir="$1" depth="$2" i count sub
    count=$(( RANDOM % 12 ))
    for (( i = 0; i < count; i++ )); do
        fresh_name "$dir"
        make_file "$dir" "$name"
    done
    [ "$depth" -lt "$max_depth" ] || return 0
    count=$(( RANDOM % (width + 1) ))
    [ "$depth" -ge 2 ] || [ "$count" -ge 2 ] || count=2  # never a tree of one folder
    for (( i = 0; i < count && folders < max_folders; i++ )); do
        fresh_name "$dir"
        sub="$dir/$name"
        mkdir -- "$sub"
        made+=("$sub")
        folders=$(( folders + 1 ))
        grow "$sub" $(( depth + 1 ))
    done
}

# The tree of seed $1 in the new folder $2.
random_tree() {
    local top="$2" dirs i target mode
    RANDOM="$1"
    max_depth=$(( 3 + RANDOM % 6 )) width=$(( 2 + RANDOM % 4 )) max_folders=$(( 40 + RANDOM % 160 )) folders=1
    made=()
    mkdir "$top"
    grow "$top" 0
    mapfile -t -d '' dirs < <(find "$top" -type d -print0)
    # One folder of names that differ only in their ending numbers, so that DOS's aliases pass ~9.
    target="${dirs[RANDOM % ${#dirs[@]}]}"
    for (( i = 1; i <= 120; i++ )); do make_file "$target" "Long File Name $i.txt"; done
    # Links to a folder above (a loop if it were followed), to a file and to nothing; a second name
    # for a file; a pipe, which must never be opened.
    local file
    for file in "${made[@]}"; do [ -d "$file" ] || break; done
    target="${dirs[RANDOM % ${#dirs[@]}]}"
    ln -s .. "$target/up"
    ln -s "$file" "$target/link to a file"
    ln -s nowhere "$target/dangling"
    ln -- "$file" "$target/hard link"
    mkfifo "$target/a pipe"
    made+=("$target/up" "$target/link to a file" "$target/dangling" "$target/a pipe")
    # Fixed times, so that dates are the same in every run: most between 1985 and 2019, odd
    # seconds too, and a few where DOS's dates begin and end and where 32 bits run out.
    local edges=(-86400 0 315532799 315532800 315532801 2147483647 2147483648 4354819199 4354819200)
    for (( i = 0; i < ${#made[@]}; i++ )); do
        local when=$(( 473385600 + RANDOM * 32768 + RANDOM ))
        [ "$i" -ge "${#edges[@]}" ] || when="${edges[i]}"
        touch -h -d "@$when" -- "${made[i]}" 2>/dev/null || true
    done
    touch -d @1000000000 -- "$top"
    # Folders of mode 000 and 444 (names listed, nothing in them looked at), last: their times
    # are set and their contents made.
    if [ "$locked_out" = yes ]; then
        for mode in 000 444; do
            target="${dirs[RANDOM % ${#dirs[@]}]}"
            [ "$target" = "$top" ] || chmod "$mode" -- "$target"
        done
    fi
}

# ---- The comparisons.

# 1,234,567 for 1234567.
grouped() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }

# Runs program $2 with the words after it, keeping its output, errors and status as $1.*; every
# run sees the same name for itself, the same folder and no input.
run_side() {
    local side="$1" program="$2" status=0
    shift 2
    (cd "$work" && timeout 600 bash -c 'exec -a vantro "$@"' vantro "$program" "$@") \
        </dev/null >"$work/out/$side.out" 2>"$work/out/$side.err" || status=$?
    echo "$status" >"$work/out/$side.status"
}

same_sides() {
    local part
    for part in out err status; do
        cmp -s "$work/out/$1.$part" "$work/out/$2.$part" || return 1
    done
}

# Line $2 of file $1 around its byte $3, its control characters shown: 200 bytes of it, from 100
# before that byte when it lies further in; and what it ends with when that is not a line end.
line_of() {
    local lines text from=1
    [ "$3" -le 150 ] || from=$(( $3 - 100 ))
    lines="$(wc -l <"$1")"
    text="$(sed -n "$2{p;q}" "$1" | cut -b "$from-$(( from + 199 ))" | cat -v)"
    [ "$from" -eq 1 ] || text="(from byte $from) $text"
    if [ "$2" -gt "$lines" ]; then
        if [ -z "$text" ]; then echo "(the end: no more lines)"; else echo "$text  (the end, with no line end)"; fi
    elif [ -z "$text" ]; then
        echo "(an empty line)"
    else
        echo "$text"
    fi
}

# For each of output and errors that differ: the first line that differs, from both sides.
tell_difference() {
    local part what at agree line column
    for part in out err; do
        what="standard output"
        [ "$part" = out ] || what="standard error"
        at="$(cmp "$work/out/baseline.$part" "$work/out/current.$part" 2>&1)" && continue
        # The bytes both sides share: before byte N of "differ: byte N, line L" (char N in the C
        # locale), the N of "EOF on FILE after byte N, [in] line L", none when one side is empty.
        # The line is the one the next byte is in.
        if [[ "$at" =~ differ:\ (byte|char)\ ([0-9]+),\ line\ [0-9]+$ ]]; then
            agree=$(( BASH_REMATCH[2] - 1 ))
        elif [[ "$at" =~ after\ (byte|char)\ ([0-9]+),\ (in\ )?line\ [0-9]+$ ]]; then
            agree="${BASH_REMATCH[2]}"
        else
            agree=0
        fi
        line=$(( $(head -c "$agree" "$work/out/baseline.$part" | wc -l) + 1 ))
        column=$(( agree - $(head -n $(( line - 1 )) "$work/out/baseline.$part" | wc -c) + 1 ))
        echo "    $what, $(grouped "$(stat -c %s "$work/out/baseline.$part")") against" \
            "$(grouped "$(stat -c %s "$work/out/current.$part")") bytes; line $line, byte $column:"
        echo "      baseline: $(line_of "$work/out/baseline.$part" "$line" "$column")"
        echo "      current:  $(line_of "$work/out/current.$part" "$line" "$column")"
    done
    cmp -s "$work/out/baseline.status" "$work/out/current.status" ||
        echo "    status $(cat "$work/out/baseline.status") against $(cat "$work/out/current.status")"
}

compared=0
differ=0
# Compares the report of folder $2 (named $1 in the line) with the options after it.
compare() {
    local label="$1" dir="$2" summary
    shift 2
    compared=$(( compared + 1 ))
    run_side baseline "$baseline" "$@" --report - "$dir"
    run_side current "$current" "$@" --report - "$dir"
    # A system folder may change between the two runs (a package installed meanwhile): then a
    # second run of the baseline, after the current one, gives what the current one saw.
    local again=""
    if ! same_sides baseline current; then
        run_side baseline "$baseline" "$@" --report - "$dir"
        again=", the same on the baseline's second run"
    fi
    local words="$* $label"
    words="${words# }"
    if same_sides baseline current; then
        local status errors
        status="$(cat "$work/out/current.status")"
        errors="$(wc -l <"$work/out/current.err")"
        summary="$(grouped "$(stat -c %s "$work/out/current.out")") bytes"
        [ "$status" = 0 ] || summary+=", status $status"
        if [ -s "$work/out/current.err" ]; then
            summary+=", stderr: $(head -n 1 "$work/out/current.err" | cut -b 1-160 | cat -v)"
            [ "$errors" -le 1 ] || summary+=" (and $(( errors - 1 )) more lines)"
        fi
        echo "same  $words  ($summary$again)"
    else
        differ=$(( differ + 1 ))
        echo "DIFFERS  $words"
        tell_difference
        local side part
        for side in baseline current; do
            for part in out err status; do
                cp "$work/out/$side.$part" "$work/differs-$differ.$side.$part"
            done
        done
    fi
}

trees=()
labels=()
for dir in /usr/share /usr/include /etc; do
    [ -d "$dir" ] || continue
    trees+=("$dir")
    labels+=("$dir")
done
trees+=("$work/trees/not there")
labels+=("a folder that is not there")
for seed in 1 2 3 4 5; do
    random_tree "$seed" "$work/trees/seed-$seed"
    trees+=("$work/trees/seed-$seed")
    labels+=("random tree, seed $seed")
done

for (( t = 0; t < ${#trees[@]}; t++ )); do
    for options in "" "--details" "-l" "-l --details"; do
        read -r -a words <<<"$options"
        compare "${labels[t]}" "${trees[t]}" "${words[@]}"
    done
done

if [ "$differ" -eq 0 ]; then
    echo "same report: all $compared comparisons the same"
else
    echo "same report: $differ of $compared comparisons DIFFER"
    exit 1
fi
