#!/usr/bin/env bash
# Installs what the tests need when it is missing: libvterm's development files.
set -eu
have() { [ -f /usr/include/vterm.h ] && pkg-config --exists vterm 2>/dev/null || [ -f /usr/include/vterm.h ]; }
have && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y libvterm-dev >/dev/null 2>&1 || {
  $sudo apt-get update >/dev/null
  $sudo apt-get install -y libvterm-dev >/dev/null
}
have || { echo "libvterm-dev could not be installed" >&2; exit 1; }
