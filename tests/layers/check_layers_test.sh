#!/usr/bin/env bash
# The layer check passes on the tree as it is and fails for each wrong-way include planted in a
# copy of it. Usage: check_layers_test.sh SOURCE_ROOT
set -eu
root=${1:?usage: check_layers_test.sh SOURCE_ROOT}
check="$(dirname "$0")/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  for d in platform host ui scan browse report app main; do
    [ -d "$root/$d" ] && cp -R "$root/$d" "$work/tree/"
  done
}

copy_tree
if ! out=$("$check" "$work/tree"); then
  echo "the tree itself breaks the layers:"; echo "$out"; exit 1
fi

# File to plant in, and the include line's name as written (quoted or in angle brackets) that
# must be refused there.
plants='ui/screen.cpp "app/program.h"
ui/screen.cpp <app/program.h>
ui/screen.cpp "scan/dir_table.h"
scan/tree_walk.cpp "browse/dir_list_view.h"
browse/dir_list_view.cpp "report/save_report.h"
report/save_report.cpp "browse/dir_list_view.h"
app/program.cpp "platform/dos/dos_listing.h"
app/program.cpp <platform/dos/dos_listing.h>
platform/platform.h "ui/screen.h"
platform/pc/pc_model.cpp "platform/dos/dos_drives.h"
platform/dos/dos_files.cpp "platform/terminal/terminal_host.h"
platform/terminal/terminal_host.cpp "app/program.h"
ui/box.cpp "platform/pc/pc_model.h"
app/program.cpp "host/report_target.h"
ui/screen.cpp <host/open_files.h>
host/report_target.cpp "ui/text.h"
host/open_files.cpp "platform/terminal/terminal_tty.h"
platform/terminal/terminal_tty.cpp "host/open_files.h"
platform/dos/dos_files.cpp "host/open_files.h"
main/report_command.cpp <unistd.h>
main/main.cpp <sys/stat.h>
main/dir_argument.cpp "sys/stat.h"
ui/screen.cpp <fcntl.h>
app/program.cpp <signal.h>'
status=0
while read -r file include; do
  copy_tree
  [ -f "$work/tree/$file" ] || { echo "no $file to plant in"; status=1; continue; }
  printf '#include %s\n' "$include" >> "$work/tree/$file"
  if "$check" "$work/tree" >/dev/null; then
    echo "not caught: $file including $include"; status=1
  fi
done <<< "$plants"

# A downward include in angle brackets is as good as a quoted one.
copy_tree
printf '#include <ui/text.h>\n' >> "$work/tree/scan/tree_walk.cpp"
if ! out=$("$check" "$work/tree"); then
  echo "refused a downward include in angle brackets:"; echo "$out"; status=1
fi
exit $status
