#!/usr/bin/env bash
# Installs what the tests need when it is missing: libvterm's development files (the end-to-end
# tests read the screen through it) and tmux (the journey tests type through it).
set -eu
missing=()
[ -f /usr/include/vterm.h ] || missing+=(libvterm-dev)
command -v tmux >/dev/null 2>&1 || missing+=(tmux)
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "installing ${missing[*]}" >&2
$sudo apt-get install -y "${missing[@]}" >/dev/null 2>&1 || {
  $sudo apt-get update >/dev/null
  $sudo apt-get install -y "${missing[@]}" >/dev/null
}
[ -f /usr/include/vterm.h ] || { echo "libvterm-dev could not be installed" >&2; exit 1; }
