#!/usr/bin/env bash
# Runs COMMAND with the words of TEXT as its arguments, for `make run ARGS='...'`. TEXT is split
# at blanks; '...' and "..." keep blanks (and the other quote) inside one word. Nothing else has a
# meaning: a backslash stays itself (DOS paths are full of them), and $, `, *, ~, ; and | are
# plain characters, so no text of ARGS can run anything but COMMAND.
# Usage: exec_words.sh TEXT COMMAND [ARG...]
set -u
if [ $# -lt 2 ]; then
    echo "usage: exec_words.sh TEXT COMMAND [ARG...]" >&2
    exit 2
fi
text=$1
shift
words=()
word=''
in_word=0
quote=''
for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    if [ -n "$quote" ]; then
        if [ "$c" = "$quote" ]; then quote=''; else word+=$c; fi
        continue
    fi
    case $c in
    ' ' | $'\t' | $'\n')
        if [ "$in_word" = 1 ]; then words+=("$word"); fi
        word=''
        in_word=0
        ;;
    "'" | '"')
        quote=$c
        in_word=1
        ;;
    *)
        word+=$c
        in_word=1
        ;;
    esac
done
if [ -n "$quote" ]; then
    echo "make run: ARGS has a $quote that is not closed: $text" >&2
    exit 2
fi
if [ "$in_word" = 1 ]; then words+=("$word"); fi
exec "$@" "${words[@]}"
