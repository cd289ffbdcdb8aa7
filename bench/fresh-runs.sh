#!/bin/bash
# Runs benchmarks each alone in a process of its own, as a user's program runs a report once after it
# starts: no heap or cache grown by earlier runs. The runs go round the list N times (interleaved, so a busy
# machine weighs on every entry alike) and the medians are printed: the run's real time and the process's
# peak resident memory, the processor time of the timed work, and the medians of the counters a benchmark
# reports (the bytes an import wrote, say).
# Every report benchmark prints its report once in its process; a benchmark that runs more than one iteration
# there (the labels, printed one after another) reports the mean of its iterations.
#
#   bench/fresh-runs.sh [-n 3] build/bench/bench_report_pdf:Standard_SongsByArtist/100000/ \
#       build/bench/bench_report_pdf:Standard_SongsByArtist_Raw/100000/ ...
set -euo pipefail
rounds=3
if [[ "${1:-}" == "-n" ]]; then rounds=$2; shift 2; fi
declare -A times cpus peaks counters names
for ((r = 1; r <= rounds; r++)); do
  for entry in "$@"; do
    program=${entry%%:*} name=${entry#*:}
    out=$(mktemp)
    /usr/bin/time -f '%M' -o "$out.rss" "$program" --benchmark_filter="^${name}" --benchmark_format=csv >"$out" 2>/dev/null
    line=$(grep -E "^\"?${name}" "$out" | head -1)
    # A run whose result was wrong gives no figure (its line says so in its ninth column, and why).
    if [[ -z "$line" || "$line" == *error* || "$(cut -d, -f9 <<<"$line")" == true ]]; then echo "$entry: no result" >&2; cat "$out" >&2; rm -f "$out" "$out.rss"; exit 1; fi
    seconds=$(echo "$line" | awk -F, '{ unit = $5; t = $3; gsub(/"/, "", unit);
      print t / (unit == "ns" ? 1e9 : unit == "us" ? 1e6 : unit == "ms" ? 1e3 : 1) }')
    times[$entry]+="$seconds "
    cpus[$entry]+="$(echo "$line" | awk -F, '{ unit = $5; t = $4; gsub(/"/, "", unit);
      print t / (unit == "ns" ? 1e9 : unit == "us" ? 1e6 : unit == "ms" ? 1e3 : 1) }') "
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
