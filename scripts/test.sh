#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test headless: each test on its own through ctest, then
# every test program whole in a shuffled order (scripts/test-shuffled.sh). Then checks that every source of
# the program compiles without the precompiled headers (scripts/check-includes.sh). Fails when any fails.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
status=0
(cd build && ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 4)" "$@") || status=1
./scripts/test-shuffled.sh || status=1
./scripts/check-includes.sh || status=1
if [ "$status" -ne 0 ]; then
  echo "TESTS FAILED"
else
  echo "TESTS PASSED"
fi
exit "$status"
