#!/bin/bash
# The benchmarks' raw references (bench/raw/) do their work with SQLite and Qt alone: none of their sources
# may include a header of the program or name one of its namespaces. They include one another by plain file
# name, so a quoted include with a path (also a relative one into the program) fails too. Lists every line that
# does and fails.
dir="${1:-$(dirname "$0")/../bench/raw}"
found=$(grep -nE '#include "[^"]*/|\b(rt|tvp|rp)::' "$dir"/*.h "$dir"/*.cpp)
if [ -n "$found" ]; then
  echo "the raw references use the program's own code:"
  echo "$found"
  exit 1
fi
