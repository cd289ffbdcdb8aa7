#!/usr/bin/env bash
# A walk-through to run by hand (not part of the tests): starts the main program on a throw-away catalogue
# on a virtual X display with a window manager, goes through the set-up wizard, makes two cassette labels,
# deletes one of them from the list's right-click menu, fills in and previews the other and prints it,
# enters an album with three songs and a free song through the real windows with xdotool, adds a playlist
# whose entry is chosen in the song picker, looks at the Window menu, prints the song list (with no
# printer installed the pages are saved as PDF files), and saves a screenshot after each step.
#
#   scripts/walkthrough.sh [screenshot-directory]      (default: build/walkthrough)
#
# WALKTHROUGH_DISPLAY picks the X display number (default 77). The screenshots are numbered in the order
# taken; look at them. Needs what scripts/install-deps.sh installs and a build (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
shots=$(realpath -m "${1:-build/walkthrough}")
display=":${WALKTHROUGH_DISPLAY:-77}"
program="$repo/build/bin/tvpi"

for tool in Xvfb openbox xdotool import pdfinfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done
[ -x "$program" ] || { echo "no $program: run scripts/build.sh" >&2; exit 1; }

work=$(mktemp -d)
mkdir -p "$shots" "$work/home" "$work/catalogue"
rm -f "$shots"/*.png
pids=()
finish() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

step=0
shot() {
  step=$((step + 1))
  sleep 0.4
  import -window root "$(printf '%s/%02d-%s.png' "$shots" "$step" "$1")"
}
note() { echo "walkthrough: $*"; }

# The id of the visible window whose title matches the pattern, waiting up to 10 seconds for it; nothing
# (and a screenshot) when it does not come, so that the walk goes on and the pictures show what happened.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  note "no window \"$1\""
  shot "missing-window" >&2
}
focus() { xdotool windowactivate --sync "$(window "$1")" 2>/dev/null || true; sleep 0.3; }
active() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
keys() { xdotool key --delay 150 "$@"; sleep 0.4; }
typed() { xdotool type --delay 40 "$1"; sleep 0.2; }

# The lists live inside the frame, so X sees only the frame's title while a list is in front.
frame='^Tunavist Pro$'

# Messages that come up while a form is in use are photographed and answered with their default button.
answer_messages() {
  local form=$1
  for _ in 1 2 3; do
    sleep 0.6
    local title
    title=$(active)
    [[ "$title" =~ $form ]] && return 0
    note "message \"$title\" answered with its default button"
    shot "message"
    keys Return
  done
}

HOME="$work/home" bash -c 'cd "$1" && exec "$2"' _ "$work/catalogue" "$program" >"$work/tvpi.log" 2>&1 &
pids+=($!)
sleep 0.5
shot "splash"

note "set-up wizard"
focus '^Setup Wizard$'
shot "wizard-welcome"
for page in date key-field start-up done; do
  keys alt+n
  shot "wizard-$page"
done
keys alt+f
sleep 1.5
if [ "$(active)" != "Tunavist Pro" ]; then
  note "after the wizard: \"$(active)\""
  shot "after-wizard"
  keys Escape
fi

# Printing with no printer installed asks to save the pages as a PDF file; that file is kept with the shots.
print_to_pdf() {
  local pdf="$work/$1.pdf"
  if [ "$(active)" = "Print" ]; then
    keys alt+y
    focus '^Save as PDF$'
    keys ctrl+a
    typed "$pdf"
    keys Return
    sleep 1
    # The note of where the file went.
    if [ "$(active)" = "Print" ]; then
      shot "$1-saved-where"
      keys Return
    fi
  fi
  if [ -f "$pdf" ]; then
    note "printed to $(basename "$pdf"): $(pdfinfo "$pdf" | grep Pages)"
    cp "$pdf" "$shots/"
  fi
}

# A click at a place in a window's client area (pixels); the button is 1 (left) unless given.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
  sleep 0.5
}

note "labels: the right-clicked one is deleted, the other printed"
focus "$frame"
frame_id=$(window "$frame")
keys alt+b l
sleep 1.5
for label in "Label A" "Label B"; do
  keys alt+a
  focus '^Adding a Label$'
  keys alt+d
  typed "$label"
  keys alt+o
  answer_messages "$frame"
done
shot "labels"
# The label list is the first window in the frame, at the top left of its area: its first two rows are here.
click_in "$frame_id" 50 162
click_in "$frame_id" 50 178 3
shot "label-popup"
keys d
focus '^Confirm Delete$'
shot "label-delete-question"
# OK, left of the default Cancel.
keys shift+Tab space
shot "label-deleted"
click_in "$frame_id" 50 162
xdotool click --repeat 2 --delay 80 1
focus '^Changing a Label$'
label_form=$(window '^Changing a Label$')
keys alt+t
typed "Evening Jazz"
keys ctrl+Tab
click_in "$label_form" 226 123
for title in "So What" "Freddie Freeloader" "Blue in Green" "All Blues" "Flamenco Sketches"; do
  typed "$title"
  keys Return
done
shot "label-side-a"
# Preview, at the form's bottom left.
click_in "$label_form" 39 302
focus '^Report Preview$'
shot "label-preview"
keys Escape
focus '^Changing a Label$'
keys alt+o
answer_messages "$frame"
keys alt+p
focus '^Preview$'
keys alt+y
focus '^Print Preview$'
shot "label-print-preview"
keys alt+p
sleep 1
print_to_pdf cassette-label
keys alt+o

note "album with three songs"
focus "$frame"
keys ctrl+a
sleep 1.5
shot "album-list"
keys alt+a
focus '^Adding an Album Record$'
typed "Miles Davis"
keys Tab
answer_messages 'Album Record'
typed "Kind of Blue"
keys Tab Tab Tab
typed "A-1959"
keys Tab
typed "1959"
shot "album-general"
keys ctrl+Tab
shot "album-songs-page"
for title in "So What" "Freddie Freeloader" "Blue in Green"; do
  keys alt+a
  focus '^Adding Information$'
  keys alt+t
  typed "$title"
  shot "album-song"
  keys alt+o
  answer_messages 'Album Record'
done
shot "album-songs"
keys alt+o
answer_messages "$frame"
shot "album-saved"

note "free song"
focus "$frame"
keys ctrl+s
sleep 1.5
shot "song-list"
keys alt+a
focus '^Adding Information$'
typed "Chet Baker"
keys Tab
typed "Almost Blue"
keys Tab
typed "Chet Baker Sings"
keys alt+c
typed "Cool Jazz"
keys Tab
sleep 0.6
shot "category-question"
[ "$(active)" = "Category not found" ] && keys alt+y
shot "free-song"
keys alt+o
answer_messages "$frame"
shot "free-song-saved"

note "playlist whose entry is picked in the song picker"
focus "$frame"
keys alt+b p
sleep 1.5
keys alt+a
focus '^Adding a Playlist Record$'
typed "Evening"
keys alt+a
focus '^Adding a Playlist Detail$'
keys alt+s
focus '^Browse Music Database'
shot "song-picker"
keys Down Return
focus '^Adding a Playlist Detail$'
shot "playlist-entry"
keys alt+o
focus '^Adding a Playlist Record$'
shot "playlist"
keys alt+o
answer_messages "$frame"
shot "playlist-saved"

note "Window menu"
focus "$frame"
keys alt+w
shot "window-menu"
keys 1
shot "album-list-brought-back"

note "songs by artist, printed"
focus "$frame"
keys alt+r s a
focus '^Report Criteria$'
keys alt+o
focus '^Print Preview$'
shot "preview"
keys alt+p
sleep 1
shot "print"
print_to_pdf songs-by-artist
shot "printed"

note "File > Print Setup ..."
focus "$frame"
keys alt+f p
shot "print-setup"
keys Escape

note "Help > About"
keys alt+h a
shot "about"
keys Return

note "screenshots in $shots"
