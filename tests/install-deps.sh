#!/usr/bin/env bash
# Installs what `make test` needs when it is missing, so that it runs on a fresh Debian machine:
# the compiler and CMake, GoogleTest, libvterm's development files (the end-to-end tests read the
# screen through it), tmux (the journey tests type through it), man (the install test renders
# the man page) and ncdu (the JSON export's test has it read the export and write it again). Each argument is one more command, installed from the Debian package of the same
# name when it is missing (`make bench` asks for gdu this way).
set -eu
missing=()
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/vterm.h ] || missing+=(libvterm-dev)
command -v tmux >/dev/null 2>&1 || missing+=(tmux)
command -v man >/dev/null 2>&1 || missing+=(man-db)
command -v ncdu >/dev/null 2>&1 || missing+=(ncdu)
for tool in "$@"; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "installing ${missing[*]}" >&2
$sudo apt-get install -y "${missing[@]}" >/dev/null 2>&1 || {
  $sudo apt-get update >/dev/null
  $sudo apt-get install -y "${missing[@]}" >/dev/null
}
for header in /usr/include/vterm.h /usr/include/gtest/gtest.h; do
  [ -f "$header" ] || { echo "$header is still missing after the install" >&2; exit 1; }
done
for tool in "$@"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is still missing after the install" >&2; exit 1; }
done
