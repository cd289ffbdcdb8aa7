#!/usr/bin/env bash
# Runs every test program in build/bin whole, its tests in a shuffled order, several programs at a time.
# ctest runs each test in a process of its own; here a test that leaves a registration, setting or file
# behind for the next one fails even when it passes alone. One line per program, a summary line last;
# the exit status is non-zero when any program failed. A failure names the command that repeats its order.
#
#   scripts/test-shuffled.sh          # a new seed for each program
#   scripts/test-shuffled.sh 42       # the same seed for every program
#
# BUILD_DIR names another build folder (build-sanitized), JOBS how many programs run at a time, PROGRAM_LIMIT
# the seconds one program may run (1200).
set -uo pipefail
cd "$(dirname "$0")/../${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export logs seed=${1:-} limit=${PROGRAM_LIMIT:-1200}

run_shuffled() {
  local program=$1 name used log
  name=$(basename "$program")
  used=${seed:-$((RANDOM % 99999 + 1))}
  log="$logs/$name.log"
  if timeout "$limit" "$program" --gtest_shuffle --gtest_random_seed="$used" --gtest_brief=1 >"$log" 2>&1; then
    echo "PASS  $name (whole, shuffled, seed $used)"
  else
    echo "FAIL  $name (whole, shuffled): repeat with ${BUILD_DIR:-build}/bin/$name --gtest_shuffle --gtest_random_seed=$used"
    grep -v -e '^This plugin does not support' "$log" | tail -n 60 | sed 's/^/      /'
    touch "$logs/$name.failed"
  fi
}
export -f run_shuffled

programs=(bin/*_tests)
if [ ! -e "${programs[0]}" ]; then
  echo "FAIL  no test programs in build/bin"
  exit 1
fi
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_shuffled "$1"' _ {}
failed=$(find "$logs" -name '*.failed' | wc -l)
if [ "$failed" -gt 0 ]; then
  echo "Shuffled whole runs: $failed of ${#programs[@]} test programs FAILED"
  exit 1
fi
echo "Shuffled whole runs: all ${#programs[@]} test programs passed"
