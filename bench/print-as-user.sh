#!/usr/bin/env bash
# Prints the songs by artist the way a user does, in the running program on a real X display: Reports >
# Songs > By Artist, the criteria's Preview turned off (or left on with "preview"), OK; with no printer
# installed the program asks to save the pages as a PDF file, which is answered Yes and given a file name.
#
#   bench/print-as-user.sh CATALOGUE BUILD DISPLAY [preview]
#
# CATALOGUE is a data directory with songs, albums, categories and playlists (bench/support makes one:
# $TMPDIR/tvp-bench/view-N; copy it, as the program writes its settings there). BUILD holds bin/tvpi.
# DISPLAY is an X display with a window manager (Xvfb :N and openbox). The program starts with fresh user
# settings; a first start on a catalogue without an artist file builds it, before anything is timed.
# Prints one line: the seconds from OK until the save question (the pages made and written aside), the
# seconds from the file's name until the file is there, their sum, and the process's peak resident memory
# in MiB. With SHOT set to a file name, the screen is saved there once the preview shows. With "preview", the seconds from OK until the preview shows its first page and the resident
# memory while it shows the pages, with the peak, and the share of a processor the program takes while the
# preview stays open for IDLE seconds more (10 by default); with STRACE set to a file name, the system calls
# the program makes in as many seconds after that are counted there (strace -c).
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,15p' "$0" >&2; exit 2; }
catalogue=$(realpath "$1")
program=$(realpath "$2")/bin/tvpi
export DISPLAY=$3
preview=${4:-}
work=$(mktemp -d)
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

mkdir -p "$work/home/.config/tvp"
printf '[Global Settings]\r\nConfigurationOwner=w?4pq\r\n[Settings]\r\nSetupWizardComplete=1\r\nShowTips=0\r\n' \
  >"$work/home/.config/tvp/RAVir98.INI"
rm -f "$catalogue/POSITION.INI"
for f in "$catalogue"/*.tps; do cat "$f" >/dev/null; done

now() { date +%s.%N; }
window() {
  local id
  for _ in $(seq "${2:-6000}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  echo "print-as-user: no window \"$1\"" >&2
  exit 1
}
focus() { xdotool windowactivate --sync "$(window "$1")" 2>/dev/null || true; sleep 0.3; }
keys() { xdotool key --delay 100 "$@"; }
status() { awk -v k="$1:" '$1 == k { printf "%d", $2 / 1024 }' "/proc/$pid/status"; }

HOME="$work/home" bash -c 'cd "$1" && exec "$2"' _ "$catalogue" "$program" >"$work/tvpi.log" 2>&1 &
pid=$!
# The menu is opened again when a busy machine lost the keys.
criteria=
for _ in 1 2 3 4 5; do
  focus '^Tunavist Pro$'
  sleep 1
  keys alt+r
  sleep 0.5
  keys s
  sleep 0.5
  keys a
  criteria=$(window '^Report Criteria$' 100 2>/dev/null) && break
  keys Escape Escape Escape
done
[ -n "$criteria" ] || { echo "print-as-user: no report criteria" >&2; exit 1; }
xdotool windowactivate --sync "$criteria"
sleep 0.3
# The Preview box, on when the program starts, at its place in the criteria window.
if [ "$preview" != preview ]; then
  xdotool mousemove --window "$criteria" 31 84 click 1
  sleep 0.3
fi
keys alt+o
start=$(now)
if [ "$preview" = preview ]; then
  window '^Print Preview$' >/dev/null
  shown=$(now)
  sleep 2
  [ -n "${SHOT:-}" ] && import -window root "$SHOT"
  # The processor time the program takes while the preview only shows.
  seconds=${IDLE:-10}
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  before=$(ticks)
  sleep "$seconds"
  idle=$(echo "($(ticks) - $before) * 100 / $(getconf CLK_TCK) / $seconds" | bc -l)
  if [ -n "${STRACE:-}" ]; then timeout -s INT "$seconds" strace -c -f -p "$pid" -o "$STRACE" 2>/dev/null || true; fi
  printf 'preview shown %.1f s  resident %d MiB  peak %d MiB  idle %.2f%% CPU over %d s  load %s\n' \
    "$(echo "$shown - $start" | bc)" "$(status VmRSS)" "$(status VmHWM)" "$idle" "$seconds" "$(cut -d' ' -f1 /proc/loadavg)"
  exit 0
fi
window '^Print$' >/dev/null
asked=$(now)
# A question answers only keys typed once it is in front, as a user sees it.
focus '^Print$'
keys alt+y
focus '^Save as PDF$'
keys ctrl+a
xdotool type --delay 10 "$work/report.pdf"
named=$(now)
keys Return
for _ in $(seq 6000); do [ -s "$work/report.pdf" ] && break; sleep 0.05; done
saved=$(now)
peak=$(status VmHWM)
pages=$(pdfinfo "$work/report.pdf" | awk '/^Pages:/ { print $2 }')
printf 'pages made %.1f s  saved %.2f s  total %.1f s  peak %d MiB  (%s pages)\n' "$(echo "$asked - $start" | bc)" \
  "$(echo "$saved - $named" | bc)" "$(echo "$asked - $start + $saved - $named" | bc)" "$peak" "$pages"
