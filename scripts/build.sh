#!/usr/bin/env bash
# Configures and builds into build/: everything (programs, tests and benchmarks), or only the targets named,
# such as `programs` (the main program and the programs and library it starts). The build's own step counter
# shows how far it is: every line it prints begins with the steps done of all, the share done and the
# seconds gone.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 4)
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
export NINJA_STATUS="${NINJA_STATUS:-[%f/%t steps, %p, %es] }"
echo "Building ${*:-everything}, $jobs steps at a time: each line begins with [steps done/all, share done, seconds gone]."
cmake --build build -j "$jobs" "${targets[@]}"
