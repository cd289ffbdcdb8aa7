#!/usr/bin/env bash
# Checks by hand (not part of the tests) that a list's form stays above the frame under a real window manager:
# starts the main program on a throw-away catalogue of eight songs on a virtual X display with openbox, opens
# the album form over the Albums list and the playlist form over the Playlists list (the Songs list beside
# it), with the frame at its own size and maximised, and each time does what a user does in the frame while
# the form is open: clicks on the empty part of the menu bar (three times), on the empty part of the window
# area and on the held list, chooses the lists in the Window menu, presses Escape in the frame, and drags
# five songs from the Songs list onto the playlist form. After each step it reads the window manager's
# stacking order; after each drag, the entries the playlist's file holds. Every check prints "ok" or
# "FAULT" with what it saw, and the last line counts them.
#
#   scripts/stacking.sh [screenshot-directory]      (default: build/stacking)
#
# STACKING_DISPLAY picks the X display number (default 78); TVPI the program (default build/bin/tvpi). A
# screenshot is saved at each fault. Needs what scripts/install-deps.sh installs and a build.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
shots=$(realpath -m "${1:-build/stacking}")
display=":${STACKING_DISPLAY:-78}"
program=$(realpath -m "${TVPI:-$repo/build/bin/tvpi}")

for tool in Xvfb openbox xdotool xprop xwininfo import sqlite3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done
[ -x "$program" ] || { echo "no $program: run scripts/build.sh" >&2; exit 1; }

# shellcheck source=scripts/virtual-display.sh
source scripts/virtual-display.sh
program_pid=

passed=0 failed=0 shot_number=0
check() {
  if [ "$1" = ok ]; then
    passed=$((passed + 1))
    echo "ok: $2"
  else
    failed=$((failed + 1))
    shot_number=$((shot_number + 1))
    import -window root "$(printf '%s/%02d-fault.png' "$shots" "$shot_number")"
    echo "FAULT: $2 (screenshot $shot_number)"
  fi
}

start_program() {
  (cd "$work/catalogue" && HOME="$work/home" exec "$program" >>"$work/tvpi.log" 2>&1) &
  program_pid=$!
  pids+=("$program_pid")
  for _ in $(seq 100); do xdotool search --onlyvisible --name '^Tunavist Pro' >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 1.5
}
stop_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
}

# The place and size of a window's client area on the screen: CX, CY, CW, CH.
client_area() {
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print "CX=" $NF } /Absolute upper-left Y/ { print "CY=" $NF }
                                      /Width:/ { print "CW=" $NF } /Height:/ { print "CH=" $NF }')"
}
# The titles of the managed windows, bottom first, as the window manager stacks them.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r w; do xdotool getwindowname "$w"; done |
    paste -sd '|'
}
# Checks that the form is stacked above the frame, and still open.
form_above() {
  local order form_at frame_at
  order=$(stacking)
  form_at=$(tr '|' '\n' <<<"$order" | grep -nx "$form_title" | cut -d: -f1 | head -1)
  frame_at=$(tr '|' '\n' <<<"$order" | grep -n '^Tunavist Pro' | cut -d: -f1 | head -1)
  if [ -n "$form_at" ] && [ -n "$frame_at" ] && [ "$form_at" -gt "$frame_at" ]; then
    check ok "$variant, $1: the form above the frame"
  else
    check fault "$variant, $1: the form not above the frame ($order)"
  fi
}
# A click at a point of the frame's client area.
click_frame() {
  client_area "$frame_id"
  xdotool mousemove $((CX + $1)) $((CY + $2)) click 1
  sleep 0.7
}
keys() { xdotool key --delay 150 "$@"; sleep 0.7; }
entries() {
  local file="$work/catalogue/tvppldet.tps"
  if [ -f "$file" ]; then sqlite3 -readonly "$file" "SELECT count(*) FROM records"; else echo 0; fi
}

# A catalogue made by the set-up wizard, with eight songs.
start_program
xdotool windowactivate --sync "$(window_of '^Setup Wizard$')" 2>/dev/null || true
for _ in 1 2 3 4; do keys alt+n; done
keys alt+f
sleep 1
stop_program
for i in $(seq 8); do
  sqlite3 "$work/catalogue/tvpdata.tps" \
    "INSERT INTO records(Artist, Title, _f_Artist, _f_Title, ID) VALUES ('Artist $i', 'Song $i', 'ARTIST $i', 'SONG $i', $i)"
done

# The lists at known places in the frame's window area, the forms over the frame's lower right part.
places() {
  cat >"$work/catalogue/POSITION.INI" <<EOF
[Main]
Maximize=$1
XPosit=400
YPosit=200
Width=800
Height=600

[BrowseSongs]
Maximize=No
XPosit=1
YPosit=1
Width=560
Height=300

[BrowseAlbums]
Maximize=No
XPosit=1
YPosit=1
Width=560
Height=300

[BrowsePlayLists]
Maximize=No
XPosit=580
YPosit=1
Width=300
Height=300

[UpdateAlbum]
XPosit=1000
YPosit=450
Width=560
Height=330

[UpdatePlaylist]
XPosit=1000
YPosit=450
Width=560
Height=330
EOF
}

# In the frame's client area: the empty part of the menu bar right of Help, and of the window area below
# the lists; the held list's middle; the first song's row of the Songs list.
menu_bar=(600 8)
empty_area() { client_area "$frame_id"; echo 20 $((CH - 50)); }
albums_list=(200 200)
playlists_list=(720 200)
song_row=(115 176)

# Everything a user does in the frame while the form is open. $1: the lists in the Window menu.
in_the_frame() {
  local n
  for n in 1 2 3; do
    click_frame "${menu_bar[@]}"
    form_above "click $n on the menu bar's empty part"
  done
  # shellcheck disable=SC2046
  click_frame $(empty_area)
  form_above "a click on the window area's empty part"
  click_frame "${held_list[@]}"
  form_above "a click on the held list"
  for n in $1; do
    keys alt+w "$n"
    form_above "Window > $n"
  done
  click_frame "${menu_bar[@]}"
  keys Escape
  form_above "Escape in the frame"
}

# Types the keys that open the form and sets form_id; typed once more when they were lost on the way (keys
# typed while a window opens are not what this script checks). False when no form came.
open_form() {
  local attempt
  for attempt in 1 2; do
    xdotool windowactivate --sync "$frame_id" 2>/dev/null || true
    # shellcheck disable=SC2086
    for k in "$@"; do keys $k; done
    form_id=$(window_of "^$form_title\$" 5)
    [ -n "$form_id" ] && return 0
    echo "note: $variant: the keys that open the form were lost (attempt $attempt)"
  done
  check fault "$variant: no form"
  return 1
}

album_form() {
  variant="album form, $size"
  form_title="Adding an Album Record"
  held_list=("${albums_list[@]}")
  open_form ctrl+a alt+a || return 0
  form_above "as it opens"
  in_the_frame 1
}

playlist_form() {
  variant="playlist form, $size"
  form_title="Adding a Playlist Record"
  held_list=("${playlists_list[@]}")
  local before now result i step from_x from_y to_x to_y
  before=$(entries)
  open_form ctrl+s "alt+b p" alt+a || return 0
  form_above "as it opens"
  in_the_frame "1 2"
  # Songs dragged as a hand does: pressed in the Songs list, moved onto the form's entries in small steps.
  for i in 1 2 3 4 5; do
    client_area "$frame_id"
    from_x=$((CX + song_row[0])) from_y=$((CY + song_row[1] + 16 * (i - 1)))
    client_area "$form_id"
    to_x=$((CX + 250)) to_y=$((CY + 160))
    xdotool mousemove "$from_x" "$from_y"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    for step in $(seq 20); do
      xdotool mousemove $((from_x + (to_x - from_x) * step / 20)) $((from_y + (to_y - from_y) * step / 20))
      sleep 0.04
    done
    sleep 0.4
    xdotool mouseup 1
    sleep 0.8
    now=$(entries)
    if [ "$now" -eq $((before + i)) ]; then result=ok; else result=fault; fi
    check "$result" "$variant, drag $i: $((now - before)) entries"
    form_above "drag $i"
  done
}

for maximised in No Yes; do
  places "$maximised"
  [ "$maximised" = Yes ] && size="the frame maximised" || size="the frame at its own size"
  for form in album_form playlist_form; do
    start_program
    frame_id=$(window_of '^Tunavist Pro') || true
    "$form"
    stop_program
  done
done

echo "stacking: $passed passed, $failed failed"
