#!/usr/bin/env bash
# Imports songs the way a user does, in the running program on a real X display: File > Tools > ASCII
# (Comma-separated Values) > Import, the file's name typed into the open dialog, A&uto, OK; the progress window
# runs until the question "Import Complete", which is answered No.
#
#   bench/import-as-user.sh CSV BUILD DISPLAY
#
# CSV is a file that A&uto assigns, the song export with its header line: a run of bench_bulk_work's import
# benchmarks makes $TMPDIR/tvp-bench/songs-shuffled-N.csv (N songs in an order no key has). BUILD holds
# bin/tvpi. DISPLAY is an X display with a window manager (Xvfb :N and openbox). The program starts on an empty
# catalogue of its own making with fresh user settings.
#
# Prints one line: the seconds from OK until the question (or until a message about the import shows instead)
# and the processor time the program took meanwhile,
# the bytes the program wrote meanwhile (its write calls, journals included) beside the size of the songs and
# categories files it made, its resident memory before OK, at its peak, and AFTER seconds (20 by default) after
# the question was answered, the load average as the question came, and the songs the file holds then. A
# message shown instead of the question is said so (with SHOT set to a file name, the screen is saved there); a
# program that went away is said so.
#
# With AS_ABOVE_MB=N the program's address space is limited, once its window shows, to what it has then plus N
# MiB (prlimit); with MEM_LIMIT_MB=N it runs in a memory control group of its own limited to N MiB (page cache
# counted, as the kernel counts it). With BUSY=N, N busy loops run beside the import. With BESIDE='command' the
# command starts as OK is pressed, so that it runs in the same seconds as the import (the plain import to compare
# with: the machine's speed moves from minute to minute), and is waited for before the line is printed. With
# PIN=N the program and that command run on processor N alone (taskset), taking their processor time at the
# same speeds; the script, X and the busy loops stay where the system puts them.
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,20p' "$0" >&2; exit 2; }
csv=$(realpath "$1")
program=$(realpath "$2")/bin/tvpi
export DISPLAY=$3
work=$(mktemp -d)
pid=
group=
helpers=()
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  for h in "${helpers[@]}"; do kill "$h" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "$group" ] && rmdir "$group" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

mkdir -p "$work/home/.config/tvp" "$work/catalogue"
printf '[Global Settings]\r\nConfigurationOwner=w?4pq\r\n[Settings]\r\nSetupWizardComplete=1\r\nShowTips=0\r\n' \
  >"$work/home/.config/tvp/RAVir98.INI"
cat "$csv" >/dev/null

now() { date +%s.%N; }
alive() { kill -0 "$pid" 2>/dev/null; }
# The newest visible window whose title matches; waits up to $2 twentieths of a second.
window() {
  local id
  for _ in $(seq "${2:-6000}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    alive || { echo "import-as-user: the program went away" >&2; return 1; }
    sleep 0.05
  done
  echo "import-as-user: no window \"$1\"" >&2
  return 1
}
# Activates the window and waits until it has the keys: a busy machine is slow to hand them over.
focus() {
  local id
  id=$(window "$1") || exit 1
  for _ in $(seq 100); do
    xdotool windowactivate --sync "$id" 2>/dev/null || true
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ] && break
    sleep 0.1
  done
  sleep 0.5
}
keys() { xdotool key --delay 100 "$@"; }
status() { awk -v k="$1:" '$1 == k { printf "%d", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo 0; }
# The processor time the program has taken, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0; }
written() { awk '$1 == "wchar:" { print $2 }' "/proc/$pid/io" 2>/dev/null || echo 0; }

if [ -n "${MEM_LIMIT_MB:-}" ]; then
  group=/sys/fs/cgroup/memory/tvp-import-$$
  [ -d /sys/fs/cgroup/memory ] || group=/sys/fs/cgroup/tvp-import-$$
  mkdir "$group"
  if [ -f "$group/memory.limit_in_bytes" ]; then
    echo $((MEM_LIMIT_MB << 20)) >"$group/memory.limit_in_bytes"
  else
    echo $((MEM_LIMIT_MB << 20)) >"$group/memory.max"
  fi
fi
pinned=()
[ -n "${PIN:-}" ] && pinned=(taskset -c "$PIN")
HOME="$work/home" GROUP="$group" bash -c '[ -n "$GROUP" ] && echo $$ >"$GROUP/cgroup.procs"; cd "$1" && shift && exec "$@"' \
  _ "$work/catalogue" "${pinned[@]}" "$program" >"$work/tvpi.log" 2>&1 &
pid=$!
# The menu is opened again when a busy machine lost the keys.
opened=
for _ in 1 2 3 4 5; do
  focus '^Tunavist Pro$'
  keys alt+f t Down Down Right i
  opened=$(window '^Import File$' 100 2>/dev/null) && break
  keys Escape Escape Escape Escape
done
[ -n "$opened" ] || { echo "import-as-user: no open dialog" >&2; exit 1; }
if [ -n "${AS_ABOVE_MB:-}" ]; then
  room=$((($(awk '$1 == "VmSize:" { print $2 }' "/proc/$pid/status") << 10) + (AS_ABOVE_MB << 20)))
  prlimit --pid "$pid" --as="$room:$room"
fi
xdotool windowactivate --sync "$opened"
sleep 0.3
keys ctrl+a
xdotool type --delay 10 "$csv"
keys Return
# The assignment window is a window of the frame, which xdotool does not see: it is given time to show.
sleep 2
focus '^Tunavist Pro$'
keys alt+u
sleep 1
for ((i = 0; i < ${BUSY:-0}; i++)); do
  sh -c 'while :; do :; done' &
  helpers+=($!)
done
before=$(status VmRSS)
wrote=$(written)
used=$(ticks)
shown='^(Importing Records|Import Complete|Import File)$'
beside=
if [ -n "${BESIDE:-}" ]; then
  "${pinned[@]}" sh -c "$BESIDE" &
  beside=$!
fi
# OK pressed again when a busy machine lost the key.
for _ in 1 2 3 4 5; do
  keys alt+o
  start=$(now)
  window "$shown" 100 >/dev/null 2>&1 && break
done
# The question, or a message about the import (titled as the open dialog was), or the program gone.
answered=
for _ in $(seq 200000); do
  if ! alive; then break; fi
  if id=$(xdotool search --onlyvisible --name '^Import Complete$' 2>/dev/null | tail -1) && [ -n "$id" ]; then
    answered=question
    break
  fi
  if xdotool search --onlyvisible --name '^Import File$' >/dev/null 2>&1; then
    answered=message
    break
  fi
  sleep 0.05
done
asked=$(now)
load=$(cut -d' ' -f1 /proc/loadavg)
wrote=$(($(written) - wrote))
used=$(($(ticks) - used))
peak=$(status VmHWM)
for h in "${helpers[@]}"; do kill "$h" 2>/dev/null || true; done
said=
case $answered in
  question)
    focus '^Import Complete$'
    keys alt+n
    ;;
  message)
    said="a message instead of the question"
    [ -n "${SHOT:-}" ] && import -window root "$SHOT" && said="$said (the screen: $SHOT)"
    focus '^Import File$'
    keys Return
    ;;
  *) said="the program went away ($(dmesg 2>/dev/null | grep -c -i 'killed process' || true) kills in the kernel log)" ;;
esac
sleep "${AFTER:-20}"
[ -n "$beside" ] && { wait "$beside" || true; }
after=$(status VmRSS)
files=$(($(stat -c %s "$work/catalogue/tvpdata.tps" 2>/dev/null || echo 0) + $(stat -c %s "$work/catalogue/TVPCAT.tps" 2>/dev/null || echo 0)))
[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
pid=
songs=$(sqlite3 "$work/catalogue/tvpdata.tps" 'SELECT count(*) FROM records' 2>&1 || true)
printf 'import %.2f s (processor %.2f s)  wrote %.1f MB (%.2fx the %.1f MB files)  resident %d MiB before, peak %d MiB, %d MiB after  load %s  %s songs stored  %s\n' \
  "$(echo "$asked - $start" | bc)" "$(echo "$used / $(getconf CLK_TCK)" | bc -l)" "$(echo "$wrote / 1000000" | bc -l)" "$(echo "$wrote / ($files + 1)" | bc -l)" \
  "$(echo "$files / 1000000" | bc -l)" "$before" "$peak" "$after" "$load" "$songs" "$said"
