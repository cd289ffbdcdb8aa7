# shellcheck shell=bash disable=SC2154
# Sourced by the scripts that drive the real program on a virtual display (not run by itself): makes a
# throw-away folder $work with home/ and catalogue/ in it, empties the screenshot folder $shots (where one is
# named) of its pictures, starts a virtual X display $display with a window manager (Xvfb and openbox) and
# exports DISPLAY; at exit it ends every process whose id is in $pids, the last started first, and takes the folder away.
# window_of PATTERN [SECONDS] says the id of the visible window whose title matches, waiting for it (10
# seconds unless said), and fails when none came.
work=$(mktemp -d)
mkdir -p "$work/home" "$work/catalogue"
if [ -n "${shots:-}" ]; then
  mkdir -p "$shots"
  rm -f "$shots"/*.png
fi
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

window_of() {
  local id
  for _ in $(seq $((${2:-10} * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
