#!/usr/bin/env bash
# Every source of the program includes what it uses: the libraries', the programs' and the benchmarks'
# sources (all but the test programs') are compiled without the precompiled headers, which would hide a
# missing include, into build-includes/ (or the directory given), without optimising or debug information.
# ccache keeps what they compile, so a later check compiles only what changed. Fails on the first source
# that does not compile.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-includes}
jobs=$(nproc 2>/dev/null || echo 4)
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DTVP_PRECOMPILED_HEADERS=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" >/dev/null
fi
mapfile -t objects < <(ninja -C "$dir" -t targets all | sed -n 's/^\(.*\.o\): .*/\1/p' | grep -v '_tests\.dir/')
echo "Compiling ${#objects[@]} sources without precompiled headers in $dir"
ninja -C "$dir" -j "$jobs" --quiet "${objects[@]}"
