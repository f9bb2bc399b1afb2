#!/usr/bin/env bash
# Fails when a source includes a layer above its own, a peer layer, or (from the program) any
# platform header but platform/platform.h, in either form: "app/program.h" or <app/program.h>
# (the project's root is on the include path, so both compile). host/, the host's own services
# beside the PC, ranks with the platform and is main's alone. From ui up, main too, no source
# includes a C or POSIX system header (<unistd.h>, "sys/stat.h": any header ending in .h that is
# in no layer); the C++ library's have no .h, so the host is reached through the platform and
# host/ only.
# Usage: check_layers.sh SOURCE_ROOT
#
#   platform (platform.h) <- platform/pc <- platform/dos <- platform/terminal, host
#     <- ui <- scan <- browse, report <- app <- main
set -eu
root=${1:?usage: check_layers.sh SOURCE_ROOT}

# Folder and rank; a file belongs to the longest folder that holds it. Equal ranks are peers,
# which may not include each other.
layers="platform 0
platform/pc 1
platform/dos 2
platform/terminal 3
host 3
ui 4
scan 5
browse 6
report 6
app 7
main 8"
program_rank=4  # ui and above speak to the platform only through platform/platform.h

cd "$root"
find platform host ui scan browse report app main -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null |
  sort |
  awk -v layers="$layers" -v program_rank="$program_rank" '
    BEGIN {
      n = split(layers, rows, "\n")
      for (i = 1; i <= n; i++) { split(rows[i], f, " "); rank[f[1]] = f[2] }
      bad = 0
    }
    # The layer of a path: its longest prefix that is a layer (a folder, or a file named whole).
    function layer_of(path,    best, name) {
      best = ""
      for (name in rank)
        if ((path == name || index(path, name "/") == 1) && length(name) > length(best)) best = name
      return best
    }
    {
      file = $0
      from = layer_of(file)
      line_no = 0
      while ((getline line < file) > 0) {
        line_no++
        if (line !~ /^[ \t]*#[ \t]*include[ \t]*["<]/) continue
        # The name between the quotes or the angle brackets. A system header names no layer: one
        # of the C++ library (<cstring>) passes, a C or POSIX one (<unistd.h>) only below ui.
        target = line
        sub(/^[^"<]*["<]/, "", target)
        sub(/[">].*$/, "", target)
        to = layer_of(target)
        why = ""
        if (to == "") {
          if (rank[from] >= program_rank && target ~ /\.h$/)
            why = "a C or POSIX header, which only the platform and host/ may use"
        } else if (to == from) {
          continue
        } else if (rank[to] > rank[from]) why = "a layer above"
        else if (rank[to] == rank[from]) why = "a peer layer"
        else if (to == "host" && from != "main") why = "host/, which only main may use"
        else if (rank[from] >= program_rank && rank[to] < program_rank && target != "platform/platform.h" && from != "main")
          why = "the platform past platform/platform.h"
        if (why != "") {
          printf "%s:%d: %s includes %s: %s\n", file, line_no, from, target, why
          bad = 1
        }
      }
      close(file)
    }
    END { exit bad }
  '
