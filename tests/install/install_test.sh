#!/usr/bin/env bash
# `make install`'s rules tried on the test build: into a temporary PREFIX and under a staging
# DESTDIR, the program and its man page where a user looks for them, the installed program
# answering, the page rendering cleanly, and `make uninstall` taking away exactly what was
# installed there: also for a PREFIX that is hostile to a shell and for relative ones, and with
# one clear line where nothing is installed.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR SOURCE_DIR}
source=${2:?usage: install_test.sh BUILD_DIR SOURCE_DIR}
build=$(cd "$build" && pwd -P)
source=$(cd "$source" && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Run inside `make test`: the outer make's job server and variables are none of these makes'
# business.
unset MAKEFLAGS MFLAGS MAKELEVEL PREFIX DESTDIR BUILD_DIR ARGS

fail() { echo "install test: $*" >&2; exit 1; }

# make's install step and uninstall, with PREFIX and DESTDIR as a user gives them; stdout and
# stderr go to $work/out and $work/err.
install_into() {
    make -s -C "$source" install-built BUILD_DIR="$build" PREFIX="$1" DESTDIR="$2" >"$work/out" 2>"$work/err" ||
        fail "make install PREFIX='$1' DESTDIR='$2' failed: $(cat "$work/err")"
}
uninstall_from() {
    make -s -C "$source" uninstall BUILD_DIR="$build" PREFIX="$1" DESTDIR="$2" >"$work/out" 2>"$work/err" ||
        fail "make uninstall PREFIX='$1' DESTDIR='$2' failed: $(cat "$work/err")"
}

check_installed() {
    local root=$1
    [ -x "$root/bin/vantro" ] || fail "no executable $root/bin/vantro"
    [ -f "$root/share/man/man1/vantro.1" ] || fail "no man page $root/share/man/man1/vantro.1"
    local version
    version=$("$root/bin/vantro" --version </dev/null)
    [ "$version" = "vantro 1.3" ] || fail "the installed program says '$version'"
    grep -q "^\.TH VANTRO 1 .* \"$version\" " "$root/share/man/man1/vantro.1" ||
        fail "the man page's title line does not name $version"
}

# Both files gone, and uninstall said so, file by file.
check_removed() {
    local root=$1 file
    for file in bin/vantro share/man/man1/vantro.1; do
        [ ! -e "$root/$file" ] || fail "$root/$file is still there"
        grep -qxF -- "-- Removed: $root/$file" "$work/out" || fail "uninstall did not say it removed $root/$file"
    done
}

# Uninstall refused with its one line naming where it looked (and make's own line after it).
check_nothing_there() {
    local root=$1 prefix=$2 destdir=$3
    if make -s -C "$source" uninstall BUILD_DIR="$build" PREFIX="$prefix" DESTDIR="$destdir" \
        >"$work/out" 2>"$work/err"; then
        fail "make uninstall PREFIX='$prefix' DESTDIR='$destdir' succeeded with nothing there"
    fi
    [ "$(head -n 1 "$work/err")" = "make uninstall: nothing of vantro is installed under $root (by the build in $build)" ] ||
        fail "uninstall with nothing there says: $(cat "$work/err")"
    ! grep -vqE '^make(\[[0-9]+\])?: \*\*\* ' <(tail -n +2 "$work/err") || fail "uninstall says more: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "uninstall with nothing there writes: $(cat "$work/out")"
}

# A temporary PREFIX.
install_into "$work/prefix" ""
check_installed "$work/prefix"

# The page renders without a warning, in a plain and a UTF-8 locale, with every section a
# reader looks for; `man` finds it by name below the prefix.
page="$work/prefix/share/man/man1/vantro.1"
for locale in C C.UTF-8; do
    warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l in $locale warns: $warnings"
done
text=$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
    grep -q "^$section\$" <<<"$text" || fail "the man page has no $section section"
done
for word in --report --details --help --version NO_COLOR TERM TZ HOME; do
    grep -q -- "$word" <<<"$text" || fail "the man page never names $word"
done
found=$(MANPATH="$work/prefix/share/man" man -w vantro 2>/dev/null) || true
[ "$found" = "$page" ] || fail "man -w vantro finds '$found'"

# A staging DESTDIR as well: each uninstall takes away only what went under its own root.
install_into /usr/local "$work/stage"
check_installed "$work/stage/usr/local"
uninstall_from "$work/prefix" ""
check_removed "$work/prefix"
check_installed "$work/stage/usr/local"
uninstall_from /usr/local "$work/stage"
check_removed "$work/stage/usr/local"
check_nothing_there "$work/stage/usr/local" /usr/local "$work/stage"

# An install below another one's PREFIX is its own: uninstalling the outer one leaves it.
install_into "$work/nest" ""
install_into "$work/nest/inner" ""
uninstall_from "$work/nest" ""
check_removed "$work/nest"
check_installed "$work/nest/inner"
uninstall_from "$work/nest/inner" ""
check_removed "$work/nest/inner"

# Where nothing was ever installed.
mkdir -p "$work/empty/bin"
check_nothing_there "$work/empty" "$work/empty" ""

# A PREFIX that would end a quoted word in a shell command and name another file: installed
# and removed as the one odd folder it names, the other file untouched.
mkdir -p "$work/keep"
echo precious >"$work/keep/other"
hostile="$work/q' $work/keep/other '"
check_nothing_there "$hostile" "$hostile" ""
install_into "$hostile" ""
check_installed "$hostile"
uninstall_from "$hostile" ""
check_removed "$hostile"
[ "$(cat "$work/keep/other")" = precious ] || fail "uninstall of a hostile PREFIX touched $work/keep/other"

# Relative PREFIX and DESTDIR, as typed in the source folder: both taken from there, alike by
# install and uninstall.
stage=$(realpath --relative-to="$source" "$work/rel-stage")
case $stage in ../*) ;; *) fail "the relative DESTDIR '$stage' does not climb out of $source" ;; esac
root="$(realpath -m "$work/rel-stage")$(realpath -m "$source/relp")"
install_into relp "$stage"
check_installed "$root"
[ ! -e "$source/relp" ] || fail "a relative PREFIX with a DESTDIR installed into $source/relp"
uninstall_from relp "$stage"
check_removed "$root"
echo "install and uninstall: fine"
