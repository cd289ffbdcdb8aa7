#!/usr/bin/env bash
# A walk-through to run by hand (not part of the tests): starts the main program on a throw-away catalogue
# on a virtual X display with a window manager, goes through the set-up wizard, makes two cassette labels,
# deletes one of them from the list's right-click menu, fills in and previews the other and prints it,
# enters an album with three songs (typing on past the artist's question, and trying a category that is not
# in the list) and a free song through the real windows with xdotool, enters an album through the album
# wizard with a typed category, adds a playlist whose entries are chosen in the song picker (by its key and
# by its right-click menu) and dragged from the song list, drags a song from the song list onto an album's
# songs and reads what the files then hold, looks at the Window menu, prints the song list (with no printer
# installed the pages are saved as PDF files), asks for help, looks at the artist forms, resizes the label form
# one way at a time and back, tiles six lists and restarts the program to check that they come back where
# they were (and that the song list reopens on its By Category tab with a category's songs), types around
# the questions of the album, song and compilation windows at four speeds, quiet and loaded, looks at the
# frame's lists while a playlist's form is open, starts once more in the Explorer style at the largest frame
# a saved place can ask for, and saves a screenshot after each step.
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

for tool in Xvfb openbox xdotool import compare pdfinfo sqlite3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done
[ -x "$program" ] || { echo "no $program: run scripts/build.sh" >&2; exit 1; }

# shellcheck source=scripts/virtual-display.sh
source scripts/virtual-display.sh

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
  window_of "$1" && return 0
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

# Starts the program on the catalogue (as often as the walk restarts it) and stops it through File > Exit.
start_program() {
  HOME="$work/home" bash -c 'cd "$1" && exec "$2"' _ "$work/catalogue" "$program" >>"$work/tvpi.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  sleep 0.5
}
stop_program() {
  focus "$frame"
  keys alt+f x
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || return 0; sleep 0.1; done
  note "the program did not end after File > Exit"
  shot "not-ended"
}

start_program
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

# The rows shown in the selection's colour that the vertical line at x crosses between y0 and y1, one
# "top bottom" a line (screen pixels); runs as tall as a title bar are not rows.
highlighted_rows() {
  import -window root -crop "1x$(($3 - $2))+$1+$2" txt:- 2>/dev/null | awk -v y0="$2" '
    BEGIN { start = -1 }
    NR == 1 { split($NF, h, ","); max = h[3]; next }
    {
      split($1, at, /[,:]/); y = at[2] + y0
      gsub(/[()]/, "", $2); split($2, c, ",")
      if (c[3] > 0.6 * max && c[1] < 0.5 * max) { if (start < 0) start = y }
      else if (start >= 0) { if (y - start >= 10 && y - start < 20) print start, y - 1; start = -1 }
    }'
}

# Highlights a song in the song list (the frame's second window) with the first keys and then the second,
# and sets song_x and song_y to the middle of the row the second keys highlighted: the one row whose
# highlight came with them (other lists keep theirs). The keys reach the list once Tab has brought the
# focus to it from the control that had it.
song_row() {
  focus "$frame"
  keys alt+w 2
  eval "$(xdotool getwindowgeometry --shell "$frame_id")"
  local -a before=()
  local after top= bottom= x
  song_x=
  for _ in $(seq 16); do
    keys $1
    # The list may stand anywhere in the frame: look along several vertical lines across it.
    for x in $(seq $((X + 150)) 150 $((X + WIDTH - 50))); do
      before[x]=$(highlighted_rows "$x" "$Y" $((Y + HEIGHT)))
    done
    keys $2
    for x in $(seq $((X + 150)) 150 $((X + WIDTH - 50))); do
      after=$(highlighted_rows "$x" "$Y" $((Y + HEIGHT)))
      read -r top bottom < <(grep -vxF -f <(echo "${before[x]}") <<<"$after" | head -1) || true
      if [ -n "$top" ]; then song_x=$x; break; fi
    done
    [ -n "$top" ] && break
    keys Tab
  done
  song_x=${song_x:-$((X + 150))}
  [ -n "$top" ] || { note "no highlighted song row found"; shot "no-song-row"; top=$Y bottom=$Y; }
  song_y=$(((top + bottom) / 2))
}

# Drags the song at song_x, song_y by hand onto the place x, y of a window's client area: the window is
# the active one, the button goes down on the song, the pointer moves there in small steps (a drop target
# follows the drag only by its moves), and the button comes up.
drag_song() {
  focus "^$(xdotool getwindowname "$1")\$"
  xdotool mousemove "$song_x" "$song_y"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$1")"
  local to_x=$((X + $2)) to_y=$((Y + $3)) i
  for i in $(seq 1 30); do
    xdotool mousemove $((song_x + (to_x - song_x) * i / 30)) $((song_y + (to_y - song_y) * i / 30))
    sleep 0.05
  done
  sleep 0.5
  shot "$4-dragging"
  xdotool mouseup 1
  sleep 0.8
  shot "$4-dropped"
}

# What the files hold, read as another program reads them: the entries of every playlist ("place title"),
# and the songs of every album ("album: side/track title, ...").
stored_entries() {
  sqlite3 -readonly "$work/catalogue/tvppldet.tps" "ATTACH '$work/catalogue/tvpdata.tps' AS songs;
    SELECT group_concat(e.PlaylistSeq || ' ' || coalesce(s.Title, '?'), ', ') FROM
      (SELECT * FROM records ORDER BY PlaylistID, PlaylistSeq) e LEFT JOIN songs.records s ON s.ID = e.ID;"
}
stored_album_songs() {
  sqlite3 -readonly "$work/catalogue/tvpdata.tps" "ATTACH '$work/catalogue/tvpalbum.tps' AS albums;
    SELECT a.Album || ': ' || group_concat(s.Side || '/' || s.TrackNumber || ' ' || s.Title, ', ') FROM albums.records a
      JOIN (SELECT * FROM records ORDER BY Side, TrackNumber) s ON s.AlbumID = a.AlbumID GROUP BY a.AlbumID ORDER BY a.Album;" |
    paste -sd ';' | sed 's/;/; /g'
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
# Typed on in one run: the artist's question comes up meanwhile and must take none of the letters after it;
# once it is answered (Enter, after a pause) they go to the Album entry.
xdotool type --delay 40 "Miles Davis"
xdotool key Tab
xdotool type --delay 40 "Kind of Blue"
sleep 0.6
shot "album-typed-ahead"
answer_messages 'Album Record'
note "artist and album after typing ahead: $(xdotool getactivewindow getwindowname)"
shot "album-after-question"
keys alt+l ctrl+a
typed "Kind of Blue"
keys alt+c
typed "Modal Jazz"
keys Tab
sleep 0.6
shot "album-category-not-listed"
[ "$(active)" = "Category not found" ] && keys Return
keys alt+c ctrl+a BackSpace
keys alt+f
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

note "album wizard with a typed category"
# The wizard opens in the frame, where X sees only the frame's title.
focus "$frame"
keys F2
sleep 1.5
shot "wizard-kind"
keys alt+n
keys alt+a
typed "Chet Baker"
keys alt+l
typed "Chet Baker Sings Again"
keys alt+m ctrl+a
typed "LP"
keys Tab alt+c ctrl+a
typed "Bebop"
keys Tab
sleep 0.6
shot "wizard-category-not-listed"
[ "$(active)" = "Category not found" ] && keys Return
keys alt+c ctrl+a
typed "cool jazz"
keys Tab
shot "wizard-category"
keys alt+n
sleep 0.6
shot "wizard-songs"
keys alt+f
answer_messages "$frame"
shot "wizard-saved"

note "playlist whose entries are picked in the song picker and dragged from the song list"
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
keys alt+a
focus '^Adding a Playlist Detail$'
keys alt+s
focus '^Browse Music Database'
picker=$(window '^Browse Music Database')
# The first row's right-click menu, and its Select.
click_in "$picker" 300 118 3
shot "song-picker-popup"
keys s
focus '^Adding a Playlist Detail$'
shot "playlist-entry-from-popup"
keys alt+o
focus '^Adding a Playlist Record$'
shot "playlist"
# A song dragged from the song list in the frame onto the entries list, as a hand does it: the song
# is highlighted in the song list, the user goes back to the form, then presses the song (which brings
# the frame forward) and moves it onto the list in small steps.
playlist_form=$(window '^Adding a Playlist Record$')
xdotool windowmove "$playlist_form" 900 150
sleep 0.5
song_row "Home" "End"
drag_song "$playlist_form" 150 140 playlist
note "entries of the playlist as stored: $(stored_entries)"
focus '^Adding a Playlist Record$'
keys alt+o
answer_messages "$frame"
note "after the playlist form: \"$(active)\""
shot "playlist-saved"
keys alt+c
focus '^Changing a Playlist Record$'
shot "playlist-reopened"
keys Escape

note "a song dragged from the song list onto the songs of an album"
focus "$frame"
keys alt+w 1
sleep 0.5
keys alt+c
focus '^Changing an Album Record$'
album_form=$(window '^Changing an Album Record$')
xdotool windowmove "$album_form" 900 100
keys ctrl+Tab
shot "album-songs"
song_row "End" "Home"
drag_song "$album_form" 200 150 album
note "songs of the album as stored: $(stored_album_songs)"
focus '^Changing an Album Record$'
keys alt+o
answer_messages "$frame"
shot "album-saved"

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

note "Help > Contents, Help > Tips and F1 say that the help files and tips are not part of the system"
focus "$frame"
keys alt+h c
shot "help-contents"
keys Return
keys alt+h t
shot "help-tips"
keys Return

note "the artist forms, whole, and F1 in the artist list"
focus "$frame"
keys alt+f t o Up Return
sleep 1
keys alt+n
focus '^Add Artist$'
shot "add-artist"
typed "Bill Evans"
keys Return
answer_messages "$frame"
keys alt+c
focus '^Change Artist$'
shot "change-artist"
keys Escape
focus "$frame"
keys F1
shot "help-f1"
keys Return
keys alt+o

# ---- A form resized one way at a time and back ----
# The label form is made twice as wide, back, twice as high and back, by the window manager as a user's
# drag of its edge does. Made wider, nothing may move up or down; made higher, nothing sideways; back at its
# size, the form must look exactly as it opened (its picture is compared pixel by pixel).
note "label form resized one way at a time and back"
focus "$frame"
keys alt+b l
sleep 1.5
keys alt+c
focus '^Changing a Label$'
resized=$(window '^Changing a Label$')
eval "$(xdotool getwindowgeometry --shell "$resized")"
design_w=$WIDTH design_h=$HEIGHT
note "label form opened at ${design_w}x${design_h}"
import -window "$resized" "$work/form-opened.png"
shot "form-opened"
resize_form() {
  xdotool windowsize --sync "$resized" "$1" "$2" 2>/dev/null || xdotool windowsize "$resized" "$1" "$2"
  sleep 0.6
  eval "$(xdotool getwindowgeometry --shell "$resized")"
  note "label form now ${WIDTH}x${HEIGHT}"
  shot "form-$3"
}
# The text cursor blinks in the focused entry: a difference one pixel wide and an entry high is that.
compare_with_opened() {
  import -window "$resized" "$work/form-$1.png"
  local differ where
  differ=$(compare -metric AE "$work/form-opened.png" "$work/form-$1.png" null: 2>&1 || true)
  where=$(convert "$work/form-opened.png" "$work/form-$1.png" -compose difference -composite -threshold 0 \
    -format '%@' info: 2>/dev/null || true)
  note "label form $1: $differ pixels differ from the form as it opened (within $where)"
}
resize_form $((design_w * 2)) "$design_h" wider
resize_form "$design_w" "$design_h" back-from-wider
compare_with_opened back-from-wider
resize_form "$design_w" $((design_h * 2)) higher
resize_form "$design_w" "$design_h" back-from-higher
compare_with_opened back-from-higher
keys Escape
answer_messages "$frame"
focus "$frame"
keys alt+o
# ---- end of the resized form ----

# A section's saved place in the window-state file: "XPosit=.. YPosit=.. Width=.. Height=..".
places_ini="$work/catalogue/POSITION.INI"
place_of() {
  awk -v s="[$1]" '/^\[/ { inside = ($0 == s) } inside && /^(XPosit|YPosit|Width|Height)=/ { printf "%s ", $0 }' "$2"
}
lists=(BrowseAlbums BrowseSongs BrowseLabels BrowsePlayLists BrowseCategories BrowseMedia)
open_lists() {
  focus "$frame"
  keys ctrl+a
  keys ctrl+s
  keys alt+b l
  keys alt+b p
  keys alt+b c
  keys alt+b m
  sleep 1
}
frame_geometry() { xdotool getwindowgeometry "$(window "$frame")" | tail -2 | tr -s ' \n' ' '; }

note "six lists tiled, the song list left on By Category, then a restart"
stop_program
settings="$work/home/.config/tvp/RAVir98.INI"
sed -i '/^SongTab=/d' "$settings"
sed -i 's/^\[Settings\]$/[Settings]\nSongTab=5/' "$settings"
start_program
open_lists
keys alt+w i
shot "tiled"
before=$(frame_geometry)
stop_program
cp "$places_ini" "$work/first.ini"
start_program
open_lists
shot "restarted"
after=$(frame_geometry)
stop_program
[ "$before" = "$after" ] && note "frame back in its place: $after" || note "FRAME MOVED: $before -> $after"
for section in Main "${lists[@]}"; do
  first=$(place_of "$section" "$work/first.ini")
  again=$(place_of "$section" "$places_ini")
  if [ -n "$first" ] && [ "$first" = "$again" ]; then
    note "$section back in its place: $again"
  else
    note "$section NOT BACK: \"$first\" -> \"$again\""
  fi
done

# ---------------------------------------------------------------------------------------------------------
# Focus hand-back: the keys are back in the window that called, whichever window the window manager picks.
# (1) The playlist form closed with OK, and with Change then Escape, among other lists in two stacking
#     orders: the list that has the keys is the one whose Add opens its form.
# (2) The CDDB wizard's lookup: CDLookup runs against a CDDB server on 127.0.0.1 that answers every query
#     with one match, on a disc image of three silent tracks, in automatic mode so that its window closes by
#     itself; the keys typed next go into the wizard (Alt+A and a name land in its Artist entry).
focus_block() {
  note "focus hand-back after the playlist form and after the disc lookup"
  printf 'FILE "walkdisc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n  TRACK 03 AUDIO\n    INDEX 01 00:20:00\n' \
    >"$work/catalogue/walkdisc.cue"
  head -c $((3 * 10 * 75 * 2352)) /dev/zero >"$work/catalogue/walkdisc.bin"
  python3 - >"$work/cddb.port" <<'PY' &
import socket
srv = socket.socket()
srv.bind(("127.0.0.1", 0))
srv.listen(5)
print(srv.getsockname()[1], flush=True)
while True:
    conn, _ = srv.accept()
    conn.sendall(b"201 walk CDDBP server ready\r\n")
    for raw in conn.makefile("rb"):
        line = raw.decode("latin-1").split()
        if line[:2] == ["cddb", "hello"]:
            conn.sendall(b"200 Hello and welcome\r\n")
        elif line[:2] == ["cddb", "query"]:
            conn.sendall(("200 jazz %s Walk Artist / Walk Album\r\n" % line[2]).encode())
        elif line[:2] == ["cddb", "read"]:
            conn.sendall(("210 jazz %s CD database entry follows\r\n# xmcd\r\nDISCID=%s\r\n"
                          "DTITLE=Walk Artist / Walk Album\r\nTTITLE0=Morning\r\nTTITLE1=Noon\r\n"
                          "TTITLE2=Night\r\nEXTD=\r\nPLAYORDER=\r\n.\r\n" % (line[3], line[3])).encode())
        elif line[:1] == ["quit"]:
            conn.sendall(b"230 Goodbye.\r\n")
            break
        else:
            conn.sendall(b"401 No site information available.\r\n")
    conn.close()
PY
  pids+=($!)
  local port=
  for _ in $(seq 50); do port=$(head -1 "$work/cddb.port"); [ -n "$port" ] && break; sleep 0.1; done
  printf '[Default]\r\nHost=127.0.0.1 cddbp %s N000.00 W000.00 Walk\r\nLogon=walker\r\n' "$port" >"$work/catalogue/CDLOOKUP.INI"
  sed -i 's/^\[Settings\]$/[Settings]\nCDDBAutomaticMode=1\nCDDevice=walkdisc.cue/' "$settings"
  start_program

  # Albums, Songs and Playlists, opened in this order: the Window menu numbers them 1, 2 and 3.
  focus "$frame"
  keys ctrl+a
  keys ctrl+s
  keys alt+b p
  sleep 1
  local order form wanted='^Adding a Playlist Record$'
  keys_with() {
    keys alt+a
    sleep 0.6
    local now
    now=$(active)
    keys Escape
    answer_messages "$frame"
    [[ "$now" =~ $wanted ]] && note "$1: the keys are in the Playlists list" || note "$1: KEYS ELSEWHERE (Add opened \"$now\")"
  }
  for order in "2 1" "1 2"; do
    for n in $order 3; do keys alt+w "$n"; done
    shot "playlists-over-$(tr ' ' - <<<"$order")"
    keys alt+a
    focus "$wanted"
    typed "Focus $order"
    keys alt+o
    answer_messages "$frame"
    shot "after-playlist-ok"
    keys_with "after OK (lists ${order/ /, } behind)"
    keys alt+c
    focus '^Changing a Playlist Record$'
    keys Escape
    sleep 0.6
    shot "after-playlist-escape"
    keys_with "after Change and Escape (lists ${order/ /, } behind)"
  done

  keys F3
  sleep 1.5
  shot "cddb-wizard"
  keys alt+n
  # The lookup window comes and goes by itself.
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^CD Lookup' >/dev/null 2>&1 && break; sleep 0.1; done
  for _ in $(seq 150); do xdotool search --onlyvisible --name '^CD Lookup' >/dev/null 2>&1 || break; sleep 0.1; done
  sleep 1
  shot "after-lookup"
  note "after the lookup: \"$(active)\""
  keys alt+a
  typed "Typed After Lookup"
  shot "keys-after-lookup"
  keys Escape
  answer_messages "$frame"
  stop_program
  sed -i '/^CDDBAutomaticMode=1$/d; /^CDDevice=walkdisc.cue$/d' "$settings"
}
if command -v python3 >/dev/null; then focus_block; else note "no python3: the focus hand-back block is left out"; fi
# ---------------------------------------------------------------------------------------------------------

# ---------------------------------------------------------------------------------------------------------
# The frame and its lists (each check noted, and photographed):
# (a) a frame saved with its title bar above the screen's top comes back at its saved size, on the screen;
# (b) the song list maximised, the album list opened from the menu shows maximised too, and the frame's title
#     names the list in front;
# (c) the frame's close box with the album form open closes no list and brings the form forward;
# (d) songs added in the album form: the song list behind counts in its title what it lists;
# (e) a click on the row the typed search found starts the next search afresh;
# (f) the multi-compilation wizard: the title typed after each OK is the next album's, the artist "Various".
frame_block() {
  note "the frame and its lists: saved place, maximised lists, close box, rows and title, locator, compilations"
  local frame_window
  awk '/^\[/ { inside = ($0 == "[Main]") }
       inside && /^XPosit=/ { $0 = "XPosit=0" } inside && /^YPosit=/ { $0 = "YPosit=0" }
       inside && /^Width=/ { $0 = "Width=1200" } inside && /^Height=/ { $0 = "Height=900" } { print }' \
    "$places_ini" >"$work/places.ini" && mv "$work/places.ini" "$places_ini"
  sed -i '/^\[BrowseSongs\]/,/^\[/ s/^Maximize=.*/Maximize=Yes/; /^\[BrowseAlbums\]/,/^\[/ s/^Maximize=.*/Maximize=No/' "$places_ini"
  sed -i 's/^SongTab=.*/SongTab=1/' "$settings"
  start_program
  frame_window=$(window "$frame")
  sleep 1
  local x y width height above
  eval "$(xwininfo -id "$frame_window" | awk '/Absolute upper-left X/ { print "x=" $NF } /Absolute upper-left Y/ { print "y=" $NF }
                                              /Width:/ { print "width=" $NF } /Height:/ { print "height=" $NF }')"
  above=$(xprop -id "$frame_window" _NET_FRAME_EXTENTS | awk -F', ' '{ print $3 }')
  note "(a) frame saved at 0,0 1200x900 came back at $x,$y ${width}x$height, its title bar from $((y - above)) down"
  shot "frame-saved-above-the-screen"

  focus "^Tunavist Pro"
  keys ctrl+s
  sleep 1.5
  note "(b) the song list opened maximised: \"$(xdotool getwindowname "$frame_window")\""
  keys ctrl+a
  sleep 1.5
  note "(b) the album list opened over it: \"$(xdotool getwindowname "$frame_window")\""
  # The Window menu opened and closed by the mouse ("Window" on the menu bar, after the maximised list's icon),
  # which leaves the keys in the list.
  xdotool mousemove $((x + 214)) $((y + 8)) click 1
  sleep 0.6
  shot "window-menu-with-maximised-lists"
  xdotool click 1
  sleep 0.4

  keys alt+a
  focus '^Adding an Album Record$'
  # The close box: the rightmost button of the frame's title bar.
  local right=$((x + width + $(xprop -id "$frame_window" _NET_FRAME_EXTENTS | awk -F', ' '{ print $2 }')))
  xdotool mousemove $((right - 11)) $((y - above / 2)) click 1
  sleep 1
  note "(c) after the frame's close box: \"$(active)\" active, the frame \"$(xdotool getwindowname "$frame_window")\""
  shot "close-box-with-a-form-open"
  focus '^Adding an Album Record$'
  xdotool type --delay 40 "Walk Band"
  keys Tab
  answer_messages 'Album Record'
  keys alt+l ctrl+a
  typed "Walk Record"
  keys ctrl+Tab
  local title
  for title in "Walk One" "Walk Two"; do
    keys alt+a
    focus '^Adding Information$'
    keys alt+t
    typed "$title"
    keys alt+o
    answer_messages 'Album Record'
  done
  shot "album-form-with-two-songs"
  keys alt+o
  answer_messages "^Tunavist Pro"
  keys alt+w 1
  sleep 1
  local stored
  stored=$(sqlite3 -readonly "$work/catalogue/tvpdata.tps" "SELECT count(*) FROM records")
  note "(d) $stored songs stored; the song list in front: \"$(xdotool getwindowname "$frame_window")\""
  shot "song-list-after-the-album-form"

  # By Artist: the search for "mi" finds Miles Davis; a click on that row, then "ch" must find Chet Baker. The
  # rows are looked for near the list's right edge, where no text crosses the highlight.
  eval "$(xdotool getwindowgeometry --shell "$frame_window")"
  local column=$((X + WIDTH - 40)) found again
  typed "mi"
  found=$(highlighted_rows "$column" "$Y" $((Y + HEIGHT)) | head -1)
  shot "locator-mi"
  if [ -n "$found" ]; then
    xdotool mousemove "$column" $(((${found% *} + ${found#* }) / 2)) click 1
    sleep 0.5
    typed "ch"
    again=$(highlighted_rows "$column" "$Y" $((Y + HEIGHT)) | head -1)
    shot "locator-after-a-click-on-the-found-row"
    [ "$again" != "$found" ] && note "(e) the next search started afresh (row at ${again% *})" ||
      note "(e) THE NEXT SEARCH WENT ON FROM THE FIRST (row at ${again% *})"
  else
    note "(e) no highlighted row found"
  fi

  keys ctrl+shift+m
  sleep 1.5
  for title in "Walk Comp A" "Walk Comp B"; do
    typed "$title"
    keys alt+o
    sleep 1
    # With no printer the flap page asks to be saved as a PDF file: not here.
    [ "$(active)" = "Print" ] && keys alt+n
    sleep 0.5
  done
  shot "compilations-entered"
  keys Escape
  answer_messages "^Tunavist Pro"
  note "(f) compilations stored: $(sqlite3 -readonly "$work/catalogue/tvpalbum.tps" \
    "SELECT group_concat(Album || ' by ' || Artist, '; ') FROM records WHERE Album LIKE 'Walk Comp%'")"
  # The restore box, the middle one of the three the maximised list puts at the menu bar's right end, takes
  # every list out of the maximised state.
  xdotool mousemove $((x + width - 32)) $((y + 8)) click 1
  sleep 0.8
  note "(b) after the restore box: \"$(xdotool getwindowname "$frame_window")\""
  shot "lists-restored"
  stop_program
  maximize_of() { awk -v s="[$1]" '/^\[/ { inside = ($0 == s) } inside && /^Maximize=/ { print }' "$places_ini"; }
  note "kept for the next opening: songs $(maximize_of BrowseSongs), albums $(maximize_of BrowseAlbums)"
}
frame_block
# ---------------------------------------------------------------------------------------------------------

# =========================================================================================================
# Keys after a window ends, and keys typed ahead of a question.
# (1) The song export from the Songs list (Albums opened before it): OK, the save dialog given a name, and
#     once more cancelled, the second time with the window manager held while the windows close, as on a
#     slow machine: the Songs list is in front again with the keys on its Export button, and Alt+F opens
#     the frame's File menu.
# (2) The CDDB wizard after the automatic lookup (when the focus block above has set up its server and
#     disc): plain typing goes into the Artist entry of step 2, and the album stored says so.
# (3) The album form: "Miles Davis", Tab and "Half Typed so far" at 30 ms a key, once at full speed and
#     once with the window manager held from Tab until 0.6 s later, so that the artist's question shows
#     while the typing goes on: no key answers it (no artist is added); "n" after a pause answers No, and
#     the letters typed ahead go back to the Artist entry with the keys.
keys_block() {
  note "keys after a window ends, and keys typed ahead of a question"
  local wm=${pids[1]} artists="$work/catalogue/TVPARTST.tps"
  start_program
  focus "$frame"
  sleep 1
  keys ctrl+a
  sleep 1
  keys ctrl+s
  sleep 1.5
  local round
  for round in saved cancelled-slow; do
    keys alt+e
    sleep 1
    keys alt+o
    focus '^Export File$'
    if [ "$round" = saved ]; then
      xdotool type --delay 40 "$work/songs-export.csv"
      keys Return
    else
      kill -STOP "$wm"
      xdotool key Escape
      sleep 1
      kill -CONT "$wm"
    fi
    sleep 1.5
    note "export $round: active \"$(active)\"$([ -f "$work/songs-export.csv" ] && echo ", $(wc -l <"$work/songs-export.csv") lines written")"
    shot "export-$round-songs-in-front"
    keys alt+f
    shot "export-$round-file-menu"
    # The first Escape closes the menu, the second leaves the menu bar.
    keys Escape Escape
  done

  if [ -s "$work/cddb.port" ] && [ -f "$work/catalogue/walkdisc.cue" ]; then
    stop_program
    sed -i 's/^\[Settings\]$/[Settings]\nCDDBAutomaticMode=1\nCDDevice=walkdisc.cue/' "$settings"
    start_program
    focus "$frame"
    sleep 1
    keys F3
    sleep 1.5
    keys alt+n
    for _ in $(seq 50); do xdotool search --onlyvisible --name '^CD Lookup' >/dev/null 2>&1 && break; sleep 0.1; done
    for _ in $(seq 150); do xdotool search --onlyvisible --name '^CD Lookup' >/dev/null 2>&1 || break; sleep 0.1; done
    sleep 1
    xdotool type --delay 40 "Typed After Lookup"
    shot "lookup-plain-typing"
    keys alt+n
    sleep 0.6
    keys alt+f
    sleep 1
    answer_messages 'CDDB Wizard|Tunavist Pro'
    focus "$frame"
    keys Escape
    answer_messages "$frame"
    note "albums stored after the lookup: $(sqlite3 -readonly "$work/catalogue/tvpalbum.tps" "SELECT group_concat(Artist || ' / ' || Album, '; ') FROM records")"
    stop_program
    sed -i '/^CDDBAutomaticMode=1$/d; /^CDDevice=walkdisc.cue$/d' "$settings"
    start_program
    focus "$frame"
    sleep 1
    keys ctrl+a
    sleep 1.5
  fi

  local how
  for how in full-speed window-manager-held; do
    focus "$frame"
    keys alt+a
    focus '^Adding an Album Record$'
    sqlite3 "$artists" "DELETE FROM records WHERE Artist LIKE 'Miles Davis%'" 2>/dev/null || true
    xdotool type --delay 30 "Miles Davis"
    if [ "$how" = full-speed ]; then
      xdotool type --delay 30 $'\tHalf Typed so far'
    else
      kill -STOP "$wm"
      xdotool key Tab
      sleep 0.5
      xdotool type --delay 30 "Half Typed so far" &
      local typist=$!
      sleep 0.1
      kill -CONT "$wm"
      wait "$typist"
    fi
    sleep 0.8
    shot "question-typed-ahead-$how"
    note "typed ahead ($how): \"$(active)\" in front, artists stored: \"$(sqlite3 -readonly "$artists" "SELECT group_concat(Artist) FROM records" 2>/dev/null)\""
    if [ "$(active)" = "Artist not found" ]; then
      sleep 0.6
      xdotool key n
      sleep 0.6
      shot "question-answered-no-$how"
      note "after n: \"$(active)\" in front"
      # The artist entry, with what was typed ahead, is added to the list when it is left.
      xdotool key Tab
      sleep 0.8
      [ "$(active)" = "Artist not found" ] && xdotool key y
      sleep 0.6
      note "typed ahead ($how), after No: artists stored: \"$(sqlite3 -readonly "$artists" "SELECT group_concat(Artist) FROM records WHERE Artist LIKE 'Miles Davis%'" 2>/dev/null)\""
    fi
    keys Escape
    answer_messages "$frame"
  done
  stop_program
}
if command -v sqlite3 >/dev/null; then keys_block; else note "no sqlite3: the keys block is left out"; fi
# =========================================================================================================

# =========================================================================================================
# Keys typed around the questions of the album, song and compilation windows, at 0, 30, 60 and 120 ms a key,
# quiet and with eight busy loops beside the program (the notes say the load). No letter may be lost, none
# may answer a question before it could be read, and all go, in the order typed, where the answer puts the
# keys:
# (1) the multi-compilation wizard: Alt+O, "Print" is asked; Alt+N once it is up and "Abcdefghij" at once
#     after it: the next album is stored with that title;
# (2) the album form: a new artist, Tab and "Kind of Blue" typed in one run: "Artist not found" waits; "y"
#     after a pause adds the artist, and the letters go to the Album entry (the album is stored so); "n" and
#     "Abcdef" at once after it: the letters go back to the artist, which is then added with them;
# (3) the song form: a new category, Tab and " Baker" typed on (its space is the default Yes): "Category not
#     found" waits, and "n" after a pause adds no category;
# (4) the album list's Delete with "ro" typed on: "Confirm Delete" waits, Escape refuses, and the letters
#     go to the list's locator; Add and Escape in the album and the song list, then "ro": the same.
questions_block() {
  note "keys typed around questions ($(uptime | sed 's/.*load/load/'))"
  local albums="$work/catalogue/tvpalbum.tps" artists="$work/catalogue/TVPARTST.tps" cats="$work/catalogue/TVPCAT.tps"
  local load delay i=0 busy=() got
  start_program
  focus "$frame"
  sleep 1
  keys ctrl+a
  sleep 1
  keys ctrl+s
  sleep 1
  for load in quiet loaded; do
    if [ "$load" = loaded ]; then
      for _ in 1 2 3 4 5 6 7 8; do (while :; do :; done) & busy+=($!); done
      sleep 1
    fi
    for delay in 0 30 60 120; do
      i=$((i + 1))
      # (1) Alt+N and the letters in one go, with no pause between them.
      focus "$frame"
      keys ctrl+shift+m
      sleep 1.5
      keys alt+l ctrl+a
      typed "Walk Question $i"
      keys alt+o
      window '^Print$' >/dev/null
      sleep 0.8
      xdotool key alt+n type --delay "$delay" "Abcdefghij$i"
      sleep 1.5
      [ "$delay" = 60 ] && shot "compilation-typed-after-print-$load"
      keys alt+o
      window '^Print$' >/dev/null
      sleep 0.8
      keys alt+n
      # The new album's entry may hold the title the wizard starts each album with: the letters end it.
      got=$(sqlite3 -readonly "$albums" "SELECT Album FROM records WHERE Album LIKE '%Abcdefghij$i' AND Artist = 'Various'")
      [ -n "$got" ] && note "(1) $load, $delay ms: stored \"$got\"" || note "(1) $load, $delay ms: LETTERS LOST, no album ends \"Abcdefghij$i\""
      keys Escape
      answer_messages "$frame"

      # (2)
      focus "$frame"
      keys alt+w 1
      keys alt+a
      focus '^Adding an Album Record$'
      xdotool type --delay "$delay" $'Walker '"$i"$'\tKind of Blue '"$i"
      window '^Artist not found$' >/dev/null
      sleep 0.8
      [ "$(active)" = "Artist not found" ] || note "(2) $load, $delay ms: THE QUESTION WAS ANSWERED: \"$(active)\""
      xdotool key y
      sleep 1
      keys alt+o
      answer_messages "$frame"
      got=$(sqlite3 -readonly "$albums" "SELECT Artist || ' / ' || Album FROM records WHERE Artist = 'Walker $i'")
      [ "$got" = "Walker $i / Kind of Blue $i" ] && note "(2) $load, $delay ms: stored \"$got\"" ||
        note "(2) $load, $delay ms: LETTERS LOST OR MISPLACED, stored \"$got\""
      keys alt+a
      focus '^Adding an Album Record$'
      xdotool type --delay "$delay" "Walker $i No"
      xdotool key Tab
      window '^Artist not found$' >/dev/null
      sleep 0.8
      xdotool key n type --delay "$delay" "Abcdef"
      sleep 1
      [ "$delay" = 60 ] && shot "album-artist-typed-after-no-$load"
      xdotool key Tab
      window '^Artist not found$' >/dev/null
      sleep 0.8
      xdotool key y
      sleep 0.8
      keys Escape
      answer_messages "$frame"
      got=$(sqlite3 -readonly "$artists" "SELECT Artist FROM records WHERE Artist LIKE 'Walker $i No%'")
      [ "$got" = "Walker $i NoAbcdef" ] && note "(2) $load, $delay ms, after No: artist added \"$got\"" ||
        note "(2) $load, $delay ms, after No: LETTERS LOST, artist \"$got\""

      # (3)
      focus "$frame"
      keys alt+w 2
      keys alt+a
      focus '^Adding Information$'
      typed "Chet Baker"
      keys alt+c
      xdotool type --delay "$delay" $'Walk Category '"$i"$'\t Baker Sings'
      window '^Category not found$' >/dev/null
      sleep 0.8
      [ "$(active)" = "Category not found" ] || note "(3) $load, $delay ms: THE QUESTION WAS ANSWERED: \"$(active)\""
      xdotool key n
      sleep 0.8
      got=$(sqlite3 -readonly "$cats" "SELECT count(*) FROM records WHERE Category = 'Walk Category $i'")
      [ "$got" = 0 ] && note "(3) $load, $delay ms: no category added" || note "(3) $load, $delay ms: A CATEGORY WAS ADDED"
      shot "song-form-after-no-$load-$delay"
      keys alt+c ctrl+a BackSpace Escape
      answer_messages "$frame"
    done
  done
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done

  # (4)
  focus "$frame"
  keys alt+w 1
  keys Home Delete
  xdotool type --delay 30 "ro"
  window '^Confirm Delete$' >/dev/null
  sleep 0.8
  keys Escape
  sleep 1
  shot "albums-after-delete-refused-ro"
  local list
  for list in 1 2; do
    focus "$frame"
    keys alt+w "$list" Home
    keys alt+a
    sleep 1
    keys Escape
    sleep 0.8
    answer_messages "$frame"
    xdotool type --delay 60 "ro"
    sleep 0.8
    shot "list-$list-add-escape-ro"
  done
  stop_program
}
if command -v sqlite3 >/dev/null; then questions_block; else note "no sqlite3: the questions block is left out"; fi
# =========================================================================================================

# =========================================================================================================
# The frame's lists while a list's form is open, with every list maximised: a click on the empty part of the
# frame's menu bar leaves the Playlists list, whose form is open, the active one (the frame's title names it)
# and the form above the frame; Window > Albums and Window > Playlists bring each list forward and the title
# follows, the form staying above the frame; Alt+C then opens no album's form over the playlists. A playlist
# entry another program damaged: once its notice is answered, the keys are in the Playlists list again, and
# Alt+C changes the playlist.
lists_block() {
  note "the frame's lists while a playlist's form is open"
  sed -i '/^\[BrowseSongs\]/,/^\[/ s/^Maximize=.*/Maximize=Yes/' "$places_ini"
  start_program
  local frame_window stacking
  frame_window=$(window "$frame")
  focus "^Tunavist Pro"
  sleep 1
  keys ctrl+a
  sleep 1
  keys ctrl+s
  sleep 1
  keys alt+b p
  sleep 1.5
  above() {
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r w; do xdotool getwindowname "$w"; done | paste -sd '|')
    [[ "$stacking" == *"|Adding a Playlist Record" ]] && echo "the form above the frame" || echo "THE FORM BEHIND: $stacking"
  }
  keys alt+a
  focus '^Adding a Playlist Record$'
  eval "$(xdotool getwindowgeometry --shell "$frame_window")"
  # The menu bar's empty part, right of Help.
  xdotool mousemove $((X + 420)) $((Y + 8)) click 1
  sleep 1
  note "(a) after a click on the menu bar: \"$(xdotool getwindowname "$frame_window")\", $(above)"
  shot "menu-bar-clicked-with-a-form-open"
  local n
  for n in 1 3; do
    keys alt+w "$n"
    sleep 0.8
    note "(a) Window > $n: \"$(xdotool getwindowname "$frame_window")\", $(above)"
    shot "window-$n-with-a-form-open"
  done
  keys alt+c
  sleep 1
  [[ "$(active)" == Changing* ]] && note "(a) ALT+C OPENED \"$(active)\"" || note "(a) Alt+C opened nothing: \"$(active)\" active"
  [[ "$(active)" == Changing* ]] && keys Escape
  focus '^Adding a Playlist Record$'
  keys Escape
  answer_messages "^Tunavist Pro"

  sqlite3 "$work/catalogue/tvppldet.tps" "UPDATE records SET PlaylistNotes = x'00ff' WHERE _id = (SELECT max(_id) FROM records)"
  focus "^Tunavist Pro"
  keys alt+w 3
  keys alt+c
  focus '^Changing a Playlist Record$'
  keys Escape
  window '^Damaged Record$' >/dev/null
  shot "damaged-record-notice"
  keys Return
  sleep 1
  note "(b) after the notice: \"$(xdotool getwindowname "$frame_window")\" active: \"$(active)\""
  keys alt+c
  sleep 1
  note "(b) Alt+C after the notice opened \"$(active)\""
  shot "after-the-damaged-record-notice"
  [[ "$(active)" == Changing* ]] && keys Escape
  answer_messages "^Tunavist Pro"
  stop_program
  sed -i '/^\[BrowseSongs\]/,/^\[/ s/^Maximize=.*/Maximize=No/' "$places_ini"
}
lists_block
# =========================================================================================================

note "Explorer style, from the largest frame a saved place can ask for"
sed -i 's/^\[Settings\]$/[Settings]\nInterface=Explorer/' "$settings"
awk '/^\[/ { inside = ($0 == "[Main]") }
     inside && /^XPosit=/ { $0 = "XPosit=1" } inside && /^YPosit=/ { $0 = "YPosit=20" }
     inside && /^Width=/ { $0 = "Width=1709" } inside && /^Height=/ { $0 = "Height=1028" } { print }' \
  "$places_ini" >"$work/places.ini" && mv "$work/places.ini" "$places_ini"
start_program
frame_id=$(window "$frame")
sleep 1
eval "$(xwininfo -id "$frame_id" | awk '/Absolute upper-left Y/ { print "top=" $NF } /Height:/ { print "height=" $NF }')"
below=$(xprop -id "$frame_id" _NET_FRAME_EXTENTS | awk -F', ' '{ print $NF }')
screen_height=$(xdotool getdisplaygeometry | cut -d' ' -f2)
note "frame bottom edge at $((top + height + below)) of a screen $screen_height high"
focus "$frame"
keys ctrl+s
keys ctrl+a
keys alt+b m
keys alt+w i
shot "explorer-tiled"
keys alt+w 1
# Print and View Properties share their letter: the second Alt+P moves on to View Properties.
keys alt+p alt+p space
focus '^Format Listbox...$'
shot "format-listbox"
keys Escape
stop_program

note "screenshots in $shots"
