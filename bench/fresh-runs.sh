#!/usr/bin/env bash
# Runs benchmarks each alone in a process of its own, as a user's program runs a report once after it
# starts: no heap or cache grown by earlier runs. The runs go round the list N times (interleaved, so a busy
# machine weighs on every entry alike) and the medians are printed: the run's real time and the process's
# peak resident memory, the processor time of the timed work, and the medians of the counters a benchmark
# reports (where a print's time went, the bytes an import wrote, the load as it ended).
# Every report benchmark prints its report once in its process; a benchmark that runs more than one iteration
# there (the labels, printed one after another) reports the mean of its iterations.
#
# With -t the entries of a round run together, each in its own process at the same time: on a machine whose
# load comes and goes, a pair run side by side meets the same load, where runs one after another may not.
#
#   bench/fresh-runs.sh [-n 3] [-t] build/bench/bench_report_pdf:Standard_SongsByArtist/100000/ \
#       build/bench/bench_report_pdf:Standard_SongsByArtist_Raw/100000/ ...
set -euo pipefail
rounds=3
together=
while [[ "${1:-}" == -* ]]; do
  case $1 in
    -n) rounds=$2; shift 2 ;;
    -t) together=1; shift ;;
    *) echo "fresh-runs: unknown option $1" >&2; exit 2 ;;
  esac
done
declare -A times cpus peaks counters names
seconds() { awk -F, -v col="$1" '{ unit = $5; t = $col; gsub(/"/, "", unit);
  print t / (unit == "ns" ? 1e9 : unit == "us" ? 1e6 : unit == "ms" ? 1e3 : 1) }'; }
run() {
  local program=${1%%:*} name=${1#*:}
  /usr/bin/time -f '%M' -o "$2.rss" "$program" --benchmark_filter="^${name}" --benchmark_format=csv >"$2" 2>/dev/null
}
for ((r = 1; r <= rounds; r++)); do
  outs=()
  for entry in "$@"; do
    out=$(mktemp)
    outs+=("$out")
    if [[ -n "$together" ]]; then run "$entry" "$out" & else run "$entry" "$out"; fi
  done
  wait
  i=0
  for entry in "$@"; do
    name=${entry#*:} out=${outs[$i]}
    i=$((i + 1))
    line=$(grep -E "^\"?${name}" "$out" | head -1 || true)
    # A run whose result was wrong gives no figure (its line says so in its ninth column, and why).
    if [[ -z "$line" || "$line" == *error* || "$(cut -d, -f9 <<<"$line")" == true ]]; then echo "$entry: no result" >&2; cat "$out" >&2; rm -f "$out" "$out.rss"; exit 1; fi
    times[$entry]+="$(seconds 3 <<<"$line") "
    cpus[$entry]+="$(seconds 4 <<<"$line") "
    # Counters follow the ten columns every result has.
    header=$(grep -E '^name,' "$out" | head -1)
    IFS=, read -ra heads <<<"$header"
    IFS=, read -ra values <<<"$line"
    for ((c = 10; c < ${#heads[@]}; c++)); do
      counter=${heads[c]//\"/}
      [[ "${names[$entry]:-}" == *" $counter "* ]] || names[$entry]+=" $counter "
      counters[$entry|$counter]+="${values[c]} "
    done
    peaks[$entry]+="$(($(cat "$out.rss") / 1024)) "
    rm -f "$out" "$out.rss"
  done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for entry in "$@"; do
  # Under a second the median is given in milliseconds, so that a short report's figure keeps its digits.
  printf '%-70s %12s  %6d MiB  (runs: %s)\n' "$entry" \
    "$(echo "${times[$entry]}" | median | awk '{ if ($1 < 1) printf "%.2f ms", $1 * 1000; else printf "%.2f s", $1 }')" \
    "$(echo "${peaks[$entry]}" | median)" "${times[$entry]% }"
  printf '    cpu %s s  (runs: %s)\n' "$(echo "${cpus[$entry]}" | median)" "${cpus[$entry]% }"
  for counter in ${names[$entry]:-}; do
    printf '    %s %s  (runs: %s)\n' "$counter" "$(echo "${counters[$entry|$counter]}" | median)" "${counters[$entry|$counter]% }"
  done
done
