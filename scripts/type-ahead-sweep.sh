#!/usr/bin/env bash
# A sweep to run by hand (not part of the tests): on a virtual X display with a window manager, opens each
# window a key opens (the lists' Add, Insert, Change, Copy, Ctrl+Enter and double click, the frame's keys for
# lists and wizards, the menus, the start of the program, a question that comes up while the user types) and
# types letters at once behind the key that opens it, at each speed, quiet and with eight busy loops. It
# reads back what the control that has the keys once the window is up holds, and reports per window and per
# speed every letter that did not land. Then, on every list with Add or Insert, bursts with no pause between
# the keys that open the form, fill it and close it with its OK key (several one after another in one run,
# two forms in one burst too), checking that each record is stored as typed once; and letters typed at once
# after a form's OK key, which belong to the list and must not be stored with the record. Every time the
# program ends by itself (a crash) is counted with its exit status.
#
#   scripts/type-ahead-sweep.sh [program]      (default: build/bin/tvpi)
#
# TYPEAHEAD_DISPLAY picks the X display number (default 79); TYPEAHEAD_SPEEDS the milliseconds between two
# keys (default "0 30 100"); TYPEAHEAD_LOADS "quiet", "loaded" or both (default); TYPEAHEAD_CASES a pattern
# of the cases to run (default all); TYPEAHEAD_STARTS how often each start is tried (default 5);
# TYPEAHEAD_BURST_RUNS the program runs of bursts per list (default 4, five forms each); TYPEAHEAD_CLOSE_SPEEDS
# the milliseconds between the keys around a form's OK key (default "0 30 60"). Needs what
# scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/bin/tvpi}")
display=":${TYPEAHEAD_DISPLAY:-79}"
speeds=${TYPEAHEAD_SPEEDS:-0 30 100}
loads=${TYPEAHEAD_LOADS:-quiet loaded}
only=${TYPEAHEAD_CASES:-.}
starts=${TYPEAHEAD_STARTS:-5}
burst_runs=${TYPEAHEAD_BURST_RUNS:-4}
close_speeds=${TYPEAHEAD_CLOSE_SPEEDS:-0 30 60}

for tool in Xvfb openbox xdotool xclip import python3 sqlite3; do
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
# The times the program ended by itself, each with its exit status (139: a segmentation fault).
ends=()
# False, once its end is counted, when the program has ended by itself.
still_running() {
  [ -n "$program_pid" ] || return 0
  kill -0 "$program_pid" 2>/dev/null && return 0
  local status=0
  wait "$program_pid" 2>/dev/null || status=$?
  program_pid=
  ends+=("$status")
  if [ "$status" -gt 128 ]; then
    echo "  THE PROGRAM ENDED: exit status $status (signal $((status - 128)))"
  else
    echo "  THE PROGRAM ENDED: exit status $status"
  fi
  return 1
}
stop_program() {
  still_running || return 0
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
  still_running || { fresh_program; return; }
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

# The key names that type a text (xdotool's key command, which goes on with further keys in one burst).
keys_of() {
  local text=$1 i c out=()
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    [ "$c" = " " ] && c=space
    out+=("$c")
  done
  echo "${out[@]}"
}

# What each list with Add or Insert needs for the bursts: the keys from the frame that open it, the two keys
# that open its form (used by turns), the keys that fill the form for record n, the file and the condition
# that finds record n stored as typed.
burst_list() {
  local n=${2:-0}
  case $1 in
    songs) prep="ctrl+s"; opens=(Insert alt+a); file=tvpdata
      fields="$(keys_of "Aq${n}z") Tab $(keys_of "Tk${n}x")"; where="Artist = 'Aq${n}z' AND Title = 'Tk${n}x'" ;;
    albums) prep="ctrl+a"; opens=(Insert alt+a); file=tvpalbum
      fields="$(keys_of "Ann Artist") Tab $(keys_of "Bk${n}x")"; where="Artist = 'Ann Artist' AND Album = 'Bk${n}x'" ;;
    categories) prep="alt+b c"; opens=(Insert alt+i); file=TVPCAT
      fields=$(keys_of "Cq${n}z"); where="Category = 'Cq${n}z'" ;;
    media) prep="alt+b m"; opens=(Insert alt+a); file=tvpmedia
      fields=$(keys_of "Mq${n}z"); where="Media = 'Mq${n}z'" ;;
    artists) prep="alt+f t o Up Return"; opens=(Insert alt+n); file=TVPARTST
      fields=$(keys_of "Rq${n}z"); where="Artist = 'Rq${n}z'" ;;
    playlists) prep="alt+b p"; opens=(Insert alt+a); file=tvpplist
      fields=$(keys_of "Pq${n}z"); where="PlaylistDescription = 'Pq${n}z'" ;;
    labels) prep="alt+b l"; opens=(Insert alt+a); file=tvplabel
      fields="alt+d $(keys_of "Lq${n}z")"; where="LabelDescription = 'Lq${n}z'" ;;
  esac
}

# How many records of the list's file the condition finds.
stored_count() {
  sqlite3 -readonly "$work/catalogue/$1.tps" "SELECT count(*) FROM records WHERE $2" 2>/dev/null || echo "?"
}

# Waits until the form a burst opened has gone and the list is back in front; false when the program ended.
after_burst() {
  for _ in $(seq 60); do
    still_running || return 1
    [ "$(active)" = "$frame" ] && break
    sleep 0.1
  done
  pause 1.2
  still_running
}

# The bursts on one list: in each of TYPEAHEAD_BURST_RUNS runs of the program, three forms one after another
# (each burst the key that opens the form, its fields and Alt+O, with no pause between them), then two
# forms in one burst. Afterwards every record must be stored once, as typed.
burst_case() {
  local list=$1 run b k n burst typed=() missing=() count
  [[ "burst: $list" =~ $only ]] || return 0
  burst_list "$list"
  for run in $(seq "$burst_runs"); do
    fresh_program
    slowly $prep
    for b in 1 2 3; do
      n=$((n_burst += 1))
      burst_list "$list" "$n"
      # shellcheck disable=SC2086
      xdotool key --delay 0 ${opens[$(((n - 1) % 2))]} $fields alt+o
      typed+=("$n")
      after_burst || { fresh_program; slowly $prep; }
    done
    burst=()
    for k in 1 2; do
      n=$((n_burst += 1))
      burst_list "$list" "$n"
      # shellcheck disable=SC2206
      burst+=(${opens[$((k - 1))]} $fields alt+o)
      typed+=("$n")
    done
    xdotool key --delay 0 "${burst[@]}"
    after_burst || true
    back_to_frame alt+o
  done
  stop_program
  for n in "${typed[@]}"; do
    burst_list "$list" "$n"
    count=$(stored_count "$file" "$where")
    [ "$count" = 1 ] || missing+=("$n:$count")
  done
  total=$((total + 1))
  if [ ${#missing[@]} -eq 0 ]; then
    printf '  %-34s   0 ms  %d of %d records stored as typed\n' "burst: $list" "${#typed[@]}" "${#typed[@]}"
  else
    failed=$((failed + 1))
    printf '  %-34s   0 ms  NOT STORED ONCE AS TYPED: %d of %d (record:count %s)\n' "burst: $list" "${#missing[@]}" \
      "${#typed[@]}" "${missing[*]}"
  fi
}

# Letters typed at once after the key that closes a form (Alt+O), at each speed: they belong to the list and
# its locator, and the record is stored as typed, without them.
close_case() {
  local list=$1 delay n field open fields title got
  [[ "close: $list" =~ $only ]] || return 0
  for delay in $close_speeds; do
    fresh_program
    burst_list "$list"
    slowly $prep
    n=$((n_burst += 1))
    case $list in
      songs) title="Solo${delay}n$n" field=Title open=alt+a fields="$(keys_of "Ann Artist") Tab" ;;
      albums) title="Alb${delay}n$n" field=Album open=alt+a fields="$(keys_of "Ann Artist") Tab" ;;
      categories) title="Cat${delay}n$n" field=Category open=alt+i fields= ;;
      media) title="Med${delay}n$n" field=Media open=alt+a fields= ;;
    esac
    # shellcheck disable=SC2086
    xdotool key --delay "$delay" $open $fields $(keys_of "$title") alt+o r o
    after_burst || true
    stop_program
    got=$(sqlite3 -readonly "$work/catalogue/$file.tps" "SELECT $field FROM records WHERE $field LIKE '$title%'" \
      2>/dev/null | paste -sd,)
    total=$((total + 1))
    if [ "$got" = "$title" ]; then
      printf '  %-34s %3s ms  stored "%s" as typed\n' "close: $list, Alt+O and ro" "$delay" "$got"
    else
      failed=$((failed + 1))
      printf '  %-34s %3s ms  STORED "%s" (typed "%s", then Alt+O and "ro")\n' "close: $list, Alt+O and ro" "$delay" \
        "$got" "$title"
    fi
  done
}
n_burst=0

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
  for list in songs albums categories media artists playlists labels; do burst_case "$list"; done
  for list in songs albums categories media; do close_case "$list"; done
  stop_busy
done
stop_program
echo "type-ahead sweep: $((total - failed)) passed, $failed failed; the program ended by itself ${#ends[@]} times${ends[*]:+ (exit status ${ends[*]})}"
if grep -q 'ERROR: AddressSanitizer' "$work/tvpi.log"; then
  echo "the address sanitizer reported:"
  grep -A12 'ERROR: AddressSanitizer' "$work/tvpi.log" | head -40
fi
