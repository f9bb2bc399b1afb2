#!/usr/bin/env bash
# `make install`'s rules tried on the test build: into a temporary PREFIX and under a staging
# DESTDIR, the program and its man page where a user looks for them, the installed program
# answering, the page rendering cleanly, and `make uninstall` taking both away again.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR SOURCE_DIR}
source=${2:?usage: install_test.sh BUILD_DIR SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Run inside `make test`: the outer make's job server is none of these makes' business.
unset MAKEFLAGS MFLAGS MAKELEVEL

fail() { echo "install test: $*" >&2; exit 1; }

# make's install step and uninstall, with PREFIX and DESTDIR as a user gives them.
install_into() { make -s -C "$source" install-built BUILD_DIR="$build" PREFIX="$1" DESTDIR="$2" >/dev/null; }
uninstall_from() { make -s -C "$source" uninstall PREFIX="$1" DESTDIR="$2" >/dev/null; }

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

check_removed() {
    local root=$1
    [ ! -e "$root/bin/vantro" ] || fail "$root/bin/vantro is still there"
    [ ! -e "$root/share/man/man1/vantro.1" ] || fail "$root/share/man/man1/vantro.1 is still there"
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

uninstall_from "$work/prefix" ""
check_removed "$work/prefix"

# A staging DESTDIR: everything below it.
install_into /usr/local "$work/stage"
check_installed "$work/stage/usr/local"
uninstall_from /usr/local "$work/stage"
check_removed "$work/stage/usr/local"
echo "install and uninstall: fine"
