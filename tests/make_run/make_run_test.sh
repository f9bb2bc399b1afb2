#!/usr/bin/env bash
# `make run ARGS=...` as a user types it: ARGS reaches the program as its words, quotes keeping
# blanks inside one, and nothing in it runs (no $(...), backquotes, make's own $(shell ...), ; or
# glob); a quote left open runs nothing and fails. The program is a stand-in that writes the
# arguments it got, so that no build is needed (quiet-build is taken as made).
# Usage: make_run_test.sh SOURCE_DIR
set -euo pipefail
source=$(cd "${1:?usage: make_run_test.sh SOURCE_DIR}" && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Run inside `make test`: the outer make's job server and variables are none of this make's.
unset MAKEFLAGS MFLAGS MAKELEVEL PREFIX DESTDIR BUILD_DIR ARGS

fail() { echo "make run test: $*" >&2; exit 1; }

mkdir "$work/build"
printf '#!/bin/sh\nprintf "%%s\\n" "$#" "$@" >"%s/got"\n' "$work" >"$work/build/vantro"
chmod +x "$work/build/vantro"

# ARGS, then the argument count and each argument, a line each.
cases=(
    ''                                   $'0'
    '-l /usr'                            $'2\n-l\n/usr'
    "  -l   '/tmp/a b'  \"c 'd\"  "      $'3\n-l\n/tmp/a b\nc \'d'
    'C:\HOME\ME'                         $'1\nC:\\HOME\\ME'
    "'' a''b"                            $'2\n\nab'
    "\$(touch $work/made) ; *"           "4"$'\n$(touch\n'"$work/made)"$'\n;\n*'
    "\`touch $work/made\` \$\$HOME"      "3"$'\n`touch\n'"$work/made\`"$'\n$$HOME'
    "\$(shell touch $work/made)"         "3"$'\n$(shell\ntouch\n'"$work/made)"
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    args=${cases[i]}
    rm -f "$work/got"
    make -s -C "$source" -o quiet-build run BUILD_DIR="$work/build" ARGS="$args" >/dev/null ||
        fail "ARGS=$args: make run failed"
    [ "$(cat "$work/got")" = "${cases[i + 1]}" ] || fail "ARGS=$args: the program got: $(cat "$work/got")"
    [ ! -e "$work/made" ] || fail "ARGS=$args: something in ARGS was run"
done

rm -f "$work/got"
if make -s -C "$source" -o quiet-build run BUILD_DIR="$work/build" ARGS="-l 'open" 2>"$work/err"; then
    fail "a quote left open: make run succeeded"
fi
[ ! -e "$work/got" ] || fail "a quote left open: the program was run"
grep -q "ARGS has a ' that is not closed" "$work/err" || fail "a quote left open: $(cat "$work/err")"
echo "make run test: passed"
