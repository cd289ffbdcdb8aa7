#!/usr/bin/env bash
# A sweep to run by hand (not part of the tests): on a virtual X display with a window manager, opens each
# window a key opens (the lists' Add, Insert, Change, Copy, Ctrl+Enter and double click, the frame's keys for
# lists and wizards, the menus, the start of the program, a question that comes up while the user types) and
# types letters at once behind the key that opens it, at each speed, quiet and with eight busy loops. It
# reads back what the control that has the keys once the window is up holds, and reports per window and per
# speed every letter that did not land.
#
#   scripts/type-ahead-sweep.sh [program]      (default: build/bin/tvpi)
#
# TYPEAHEAD_DISPLAY picks the X display number (default 79); TYPEAHEAD_SPEEDS the milliseconds between two
# keys (default "0 30 100"); TYPEAHEAD_LOADS "quiet", "loaded" or both (default); TYPEAHEAD_CASES a pattern
# of the cases to run (default all); TYPEAHEAD_STARTS how often each start is tried (default 5). Needs what
# scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/bin/tvpi}")
display=":${TYPEAHEAD_DISPLAY:-79}"
speeds=${TYPEAHEAD_SPEEDS:-0 30 100}
loads=${TYPEAHEAD_LOADS:-quiet loaded}
only=${TYPEAHEAD_CASES:-.}
starts=${TYPEAHEAD_STARTS:-5}

for tool in Xvfb openbox xdotool xclip import python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done
[ -x "$program" ] || { echo "no $program: run scripts/build.sh" >&2; exit 1; }

# shellcheck source=scripts/virtual-display.sh
source scripts/virtual-display.sh
busy=()
program_pid=
stop_busy() {
  for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done
  busy=()
}
stop_all() {
  stop_busy
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  finish
}
trap stop_all EXIT

frame='Tunavist Pro'
load=quiet
# Waits are longer on a busy machine; what is measured never waits.
pause() { if [ "$load" = loaded ]; then sleep "$(python3 -c "print($1 * 3)")"; else sleep "$1"; fi; }
active() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
slowly() { xdotool key --delay 200 "$@"; pause 0.6; }
# Waits until the active window's title is (=) or is not (!) the one given; false when it does not come.
wait_active() {
  local title
  for _ in $(seq 150); do
    title=$(active)
    if [ "$1" = "=" ] && [ "$title" = "$2" ]; then return 0; fi
    if [ "$1" = "!" ] && [ -n "$title" ] && [ "$title" != "$2" ]; then return 0; fi
    sleep 0.1
  done
  return 1
}

start_program() {
  HOME="$work/home" bash -c 'cd "$1" && exec "$2"' _ "$work/catalogue" "$program" >>"$work/tvpi.log" 2>&1 &
  program_pid=$!
}
stop_program() {
  [ -n "$program_pid" ] || return 0
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}
# Starts the program and waits until its frame has the keys, the splash gone.
fresh_program() {
  stop_program
  start_program
  wait_active = "$frame" || true
  pause 2.5
  wait_active = "$frame" || true
}

# Whatever is up over the frame is closed with Escape (forms, questions) and the lists with their Close key.
back_to_frame() {
  local closing=${1:-}
  for _ in 1 2 3 4 5; do
    [ "$(active)" = "$frame" ] && break
    xdotool key Escape
    pause 0.8
  done
  [ -n "$closing" ] && slowly $closing
  if [ "$(active)" != "$frame" ]; then
    echo "  (the program did not come back to its frame: started again)"
    fresh_program
  fi
}

# What the control that has the keys holds, read through the clipboard (Home, Shift+End, Ctrl+C: Ctrl+A is
# the frame's Albums inside the frame).
read_focus() {
  # The clipboard is emptied first (xclip stays behind to hold it, away from what it was called from).
  xclip -selection clipboard -i /dev/null >/dev/null 2>&1
  xdotool key --delay 100 Home shift+End ctrl+c
  pause 0.4
  xclip -selection clipboard -o 2>/dev/null || true
}

# The middle of the first highlighted row of the list in the frame: "x y" in screen pixels.
highlighted_row() {
  eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name "^$frame\$" | head -1)")"
  local x
  for x in $(seq $((X + 60)) 90 $((X + WIDTH - 50))); do
    import -window root -crop "1x${HEIGHT}+${x}+${Y}" txt:- 2>/dev/null | awk -v x="$x" -v y0="$Y" '
      BEGIN { start = -1 }
      NR == 1 { split($NF, h, ","); max = h[3]; next }
      {
        split($1, at, /[,:]/); y = at[2] + y0
        gsub(/[()]/, "", $2); split($2, c, ",")
        if (c[3] > 0.6 * max && c[1] < 0.5 * max) { if (start < 0) start = y }
        else if (start >= 0) { if (y - start >= 10 && y - start < 20) { print x, int((start + y) / 2); exit 1 } start = -1 }
      }' || return 0
  done
}

# The letters of `typed` that are not in what landed (in order, as the longest common run of both allows).
lost_letters() {
  python3 - "$1" "$2" <<'EOF'
import sys
typed, got = sys.argv[1], sys.argv[2]
n, m = len(typed), len(got)
best = [[0] * (m + 1) for _ in range(n + 1)]
for i in range(n - 1, -1, -1):
    for j in range(m - 1, -1, -1):
        best[i][j] = best[i + 1][j + 1] + 1 if typed[i] == got[j] else max(best[i + 1][j], best[i][j + 1])
lost, i, j = [], 0, 0
while i < n:
    if j < m and typed[i] == got[j]:
        i, j = i + 1, j + 1
    elif j < m and best[i][j + 1] >= best[i + 1][j]:
        j += 1
    else:
        lost.append(typed[i]); i += 1
print("".join(lost))
EOF
}

total=0
failed=0
report() {
  local what=$1 delay=$2 typed=$3 got=$4 lost
  lost=$(lost_letters "$typed" "$got")
  total=$((total + 1))
  if [ -z "$lost" ]; then
    printf '  %-34s %3s ms  all %d letters landed\n' "$what" "$delay" "${#typed}"
  else
    failed=$((failed + 1))
    printf '  %-34s %3s ms  LOST %d of %d: "%s" (typed "%s", landed "%s")\n' "$what" "$delay" "${#lost}" "${#typed}" \
      "$lost" "$typed" "$got"
  fi
}

# One case: `prep` keys typed slowly from the frame (opening the list the case starts in), then the keys
# that open the window and the letters at once, at the speed; what landed is read from the control that
# has the keys once a window other than the frame is active (a form), or after a while (a window inside
# the frame). `close` are the keys that close what prep opened.
n=0
sweep_case() {
  local what=$1 prep=$2 open=$3 inside=$4 close=$5 delay typed got at
  [[ "$what" =~ $only ]] || return 0
  for delay in $speeds; do
    n=$((n + 1))
    typed="Q${n}wz${delay}Kfx"
    [ -n "$prep" ] && slowly $prep
    if [ "$open" = "double-click" ]; then
      at=$(highlighted_row)
      [ -n "$at" ] || { echo "  $what: no highlighted row to double-click"; back_to_frame "$close"; continue; }
      # shellcheck disable=SC2086
      xdotool mousemove $at click --repeat 2 --delay 60 1 type --delay "$delay" "$typed"
    else
      # shellcheck disable=SC2086
      xdotool key --delay "$delay" $open type --delay "$delay" "$typed"
    fi
    if [ "$inside" = frame ]; then pause 2; else wait_active ! "$frame" || true; fi
    pause 1.2
    got=$(read_focus)
    report "$what" "$delay" "$typed" "$got"
    back_to_frame "$close"
  done
}

# The album form's artist check: "Walker N", Tab and the title typed at once; "Artist not found" comes up
# meanwhile and is answered Yes once it is up; the title has the keys then.
question_case() {
  local delay typed got
  [[ "question" =~ $only ]] || return 0
  for delay in $speeds; do
    n=$((n + 1))
    typed="Kind of Blue $n"
    slowly ctrl+a
    slowly alt+a
    wait_active = "Adding an Album Record" || true
    xdotool type --delay "$delay" "Walker $n"$'\t'"$typed"
    wait_active = "Artist not found" || true
    pause 0.8
    xdotool key y
    wait_active = "Adding an Album Record" || true
    pause 1.2
    got=$(read_focus)
    report "album form: artist question" "$delay" "$typed" "$got"
    back_to_frame alt+o
  done
}

# The start of the program: the keys typed at once as the frame shows, File > Exit (does the program end?)
# and Ctrl+S, Alt+A and letters (do they land in the song form?).
start_case() {
  local delay ended i typed got
  [[ "start" =~ $only ]] || return 0
  stop_program
  for delay in $speeds; do
    ended=0
    for i in $(seq "$starts"); do
      start_program
      wait_active = "$frame" || true
      xdotool key --delay "$delay" alt+f x
      for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
      if kill -0 "$program_pid" 2>/dev/null; then stop_program; else ended=$((ended + 1)); wait "$program_pid" 2>/dev/null || true; program_pid=; fi
    done
    total=$((total + 1))
    [ "$ended" = "$starts" ] || failed=$((failed + 1))
    printf '  %-34s %3s ms  the program ended in %d of %d starts\n' "start: File > Exit" "$delay" "$ended" "$starts"
    n=$((n + 1))
    typed="Q${n}wz${delay}Kfx"
    start_program
    wait_active = "$frame" || true
    xdotool key --delay "$delay" ctrl+s alt+a type --delay "$delay" "$typed"
    wait_active = "Adding Information" || true
    pause 1.2
    got=$(read_focus)
    report "start: Ctrl+S, Alt+A, song form" "$delay" "$typed" "$got"
    stop_program
  done
}

# The catalogue: the set-up wizard's first start, then a song, an album and a category to change.
start_program
wait_active = "Setup Wizard" || true
for _ in 1 2 3 4; do slowly alt+n; done
slowly alt+f
wait_active = "$frame" || true
slowly ctrl+s alt+a
wait_active = "Adding Information" || true
xdotool type --delay 60 "Ann Artist"$'\t'"First Song"
slowly alt+o
back_to_frame alt+o
slowly ctrl+a alt+a
wait_active = "Adding an Album Record" || true
xdotool type --delay 60 "Ann Artist"$'\t'"First Album"
slowly alt+o
back_to_frame alt+o
slowly alt+b c alt+i
xdotool type --delay 60 "Blues"
slowly alt+o
back_to_frame alt+o

for load in $loads; do
  if [ "$load" = loaded ]; then
    for _ in 1 2 3 4 5 6 7 8; do (while :; do :; done) & busy+=($!); done
  fi
  echo "== $load ($(uptime | sed 's/.*load/load/'))"
  fresh_program
  sweep_case "songs: Alt+A (Add)" "ctrl+s" "alt+a" form alt+o
  sweep_case "songs: Insert" "ctrl+s" "Insert" form alt+o
  sweep_case "songs: Alt+C (Change)" "ctrl+s" "alt+c" form alt+o
  sweep_case "songs: Ctrl+Enter" "ctrl+s" "ctrl+Return" form alt+o
  sweep_case "songs: Alt+Y (Copy)" "ctrl+s" "alt+y" form alt+o
  sweep_case "songs: double click" "ctrl+s" "double-click" form alt+o
  sweep_case "albums: Alt+A (Add)" "ctrl+a" "alt+a" form alt+o
  sweep_case "albums: Insert" "ctrl+a" "Insert" form alt+o
  sweep_case "albums: Alt+C (Change)" "ctrl+a" "alt+c" form alt+o
  sweep_case "albums: Ctrl+Enter" "ctrl+a" "ctrl+Return" form alt+o
  sweep_case "albums: double click" "ctrl+a" "double-click" form alt+o
  sweep_case "categories: Alt+I (Insert)" "alt+b c" "alt+i" form alt+o
  sweep_case "categories: Insert" "alt+b c" "Insert" form alt+o
  sweep_case "categories: Alt+C (Change)" "alt+b c" "alt+c" form alt+o
  sweep_case "categories: Ctrl+Enter" "alt+b c" "ctrl+Return" form alt+o
  sweep_case "categories: double click" "alt+b c" "double-click" form alt+o
  sweep_case "media: Insert" "alt+b m" "Insert" form alt+o
  sweep_case "media: Ctrl+Enter" "alt+b m" "ctrl+Return" form alt+o
  sweep_case "frame: Ctrl+S, Alt+A" "" "ctrl+s alt+a" form alt+o
  sweep_case "frame: Ctrl+A, Alt+A" "" "ctrl+a alt+a" form alt+o
  sweep_case "frame: F4 (Quick Compilation)" "" "F4" frame Escape
  sweep_case "frame: F6 (Quick Single Artist)" "" "F6" frame Escape
  sweep_case "menu: Browse > Categories, Alt+I" "" "alt+b c alt+i" form alt+o
  sweep_case "menu: Browse > Media Formats, Ins" "" "alt+b m Insert" form alt+o
  question_case
  start_case
  stop_busy
done
stop_program
echo "type-ahead sweep: $((total - failed)) passed, $failed failed"
