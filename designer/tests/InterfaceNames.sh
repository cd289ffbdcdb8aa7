#!/usr/bin/env bash
# The designer library exports only the functions its public header marks, and the report printing program
# imports nothing else of it.
#
#   InterfaceNames.sh designer/Bandlay.h build/lib/libbandlay.so build/bin/RD4TVP
set -euo pipefail
header=$1 library=$2 program=$3

interface=$(sed -n 's/^BANDLAY_API .*[ &*]\([A-Za-z_][A-Za-z_0-9]*\)(.*/\1/p' "$header" | sort -u)
if [[ -z $interface ]]; then
  echo "no function marked BANDLAY_API in $header"
  exit 1
fi
allowed=$(sed 's/.*/^bandlay::&(/' <<<"$interface")

# Demangled names, one a line, without nm's address and type columns.
names() { nm -DC "$@" | sed 's/^ *[0-9a-f]* *[A-Za-z] //'; }

exported=$(names --defined-only "$library")
imported=$(names --undefined-only "$program" | grep '^bandlay::' || true)
status=0
if leaked=$(grep -v -f <(echo "$allowed") <<<"$exported"); then
  echo "$library exports names that are not its interface:"
  echo "$leaked" | sed 's/^/  /'
  status=1
fi
if [[ -n $imported ]] && leaked=$(grep -v -f <(echo "$allowed") <<<"$imported"); then
  echo "$program imports names of the library that are not its interface:"
  echo "$leaked" | sed 's/^/  /'
  status=1
fi
count=$(grep -c '^bandlay::' <<<"$exported" || true)
if (( count == 0 )); then
  echo "$library exports none of its interface"
  status=1
fi
(( status == 0 )) && echo "$(wc -l <<<"$exported") interface functions exported, none else; the program imports no other"
exit $status
