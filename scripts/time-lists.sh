#!/usr/bin/env bash
# Times the opening of the song lists in the running program (bench/window_open.cpp) for one or more
# builds on the same catalogue, runs interleaved, a fresh process and fresh user settings each time, and
# prints each step's median over the runs: the time, the resident memory after the step and the process's peak
# resident memory until then.
#
#   scripts/time-lists.sh CATALOGUE RUNS BUILD [BUILD...]
#
# CATALOGUE is a data directory with songs, albums, categories and playlists (bench/support makes one:
# $TMPDIR/tvp-bench/view-N; the first start there builds the artist file, which is not timed). BUILD is a
# build directory holding bench/bench_window_open. QT_QPA_PLATFORM and DISPLAY are passed on: offscreen by
# default, or a real X display (QT_QPA_PLATFORM=xcb DISPLAY=:N); with XVFB=:N the script starts a virtual
# display there with a window manager (Xvfb and openbox) for the runs and takes it away after them. With
# BUSY=N it runs N busy loops beside the runs (BUSY=8 loads the eight cores of the machine). Before each run
# the catalogue's files are read whole into the system's file cache, or with COLD=1 taken out of it, as after
# a restart of the machine. The load average is printed before the first run and after the last.
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,15p' "$0" >&2; exit 2; }
catalogue=$(realpath "$1")
runs=$2
shift 2
builds=()
for b in "$@"; do builds+=("$(realpath "$b")"); done
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
work=$(mktemp -d)
helpers=()
finish() {
  for ((i = ${#helpers[@]} - 1; i >= 0; i--)); do kill "${helpers[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
if [ -n "${XVFB:-}" ]; then
  Xvfb "$XVFB" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  helpers+=($!)
  export DISPLAY=$XVFB QT_QPA_PLATFORM=xcb
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >"$work/openbox.log" 2>&1 &
  helpers+=($!)
  sleep 1
fi
for ((i = 0; i < ${BUSY:-0}; i++)); do
  sh -c 'while :; do :; done' &
  helpers+=($!)
done

fresh_settings() {
  rm -rf "$work/home"
  mkdir -p "$work/home/.config/tvp"
  printf '[Global Settings]\r\nConfigurationOwner=w?4pq\r\n[Settings]\r\nSetupWizardComplete=1\r\nShowTips=0\r\n' \
    >"$work/home/.config/tvp/RAVir98.INI"
  # The lists' layouts and orders live in the data directory.
  rm -f "$catalogue/POSITION.INI"
}

run() {
  fresh_settings
  for f in "$catalogue"/*.tps; do
    if [ "${COLD:-0}" = 1 ]; then dd if="$f" iflag=nocache count=0 status=none; else cat "$f" >/dev/null; fi
  done
  (cd "$catalogue" && HOME="$work/home" "$1/bench/bench_window_open" 2>/dev/null)
}

if [ ! -e "$catalogue/TVPARTST.tps" ]; then
  echo "first start: building the artist file"
  run "${builds[0]}" >/dev/null
fi
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= runs; r++)); do
  for ((i = 0; i < ${#builds[@]}; i++)); do
    run "${builds[i]}" | sed "s|^|$i |" >>"$work/results"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for ((i = 0; i < ${#builds[@]}; i++)); do
  echo "${builds[i]} (median of $runs):"
  for step in $(awk -v b="$i" '$1 == b && !seen[$2]++ { print $2 }' "$work/results"); do
    ms=$(awk -v b="$i" -v s="$step" '$1 == b && $2 == s { print $3 }' "$work/results" | median)
    mib=$(awk -v b="$i" -v s="$step" '$1 == b && $2 == s { print $5 }' "$work/results" | median)
    peak=$(awk -v b="$i" -v s="$step" '$1 == b && $2 == s { print $11 }' "$work/results" | median)
    printf '  %-11s %7s ms %7s MiB resident, %7s MiB peak\n' "$step" "$ms" "$mib" "$peak"
  done
done
