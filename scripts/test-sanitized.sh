#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers into build-sanitized/ and runs
# every test there the way scripts/test.sh does (each test through ctest, then every program whole and
# shuffled). Any sanitizer report, leaks included, ends the process that made it and fails the run.
# Run by hand: the build is heavy (three jobs unless JOBS says otherwise) and the tests run slower.
#
#   scripts/test-sanitized.sh                 # build, then run everything
#   scripts/test-sanitized.sh -R ExprParser   # arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=${JOBS:-3}
dir=build-sanitized
# The jobs over many records run several times slower under the sanitizers: a test gets TEST_LIMIT seconds
# under ctest (300 in the usual build), a program run whole PROGRAM_LIMIT.
test_limit=${TEST_LIMIT:-3600}
program_limit=${PROGRAM_LIMIT:-14400}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" -DTVP_TEST_TIMEOUT="$test_limit" >/dev/null
cmake --build "$dir" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
# Every report goes to a file of its own as well as ending its process, so that one made by a program a test
# starts (RD4TVP, CDLookup) is not lost with that program's output.
reports=$(pwd)/$dir/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:log_path=$reports/asan
export LSAN_OPTIONS=suppressions=$(pwd)/scripts/lsan.supp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan
status=0
(cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") || status=1
JOBS=$jobs BUILD_DIR=$dir PROGRAM_LIMIT=$program_limit ./scripts/test-shuffled.sh || status=1
if [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "=== $report"
    head -n 40 "$report"
  done
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "SANITIZED TESTS FAILED"
else
  echo "SANITIZED TESTS PASSED"
fi
exit "$status"
