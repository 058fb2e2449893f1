#!/usr/bin/env bash
# Times `terrix-tool search cities WORD` against `rg -c -i` (ripgrep) on the
# same CITIES.DAT, for words that no record holds, so that both read the whole
# file: a word of plain letters, words that begin or end with "?", and words
# of common letters that give many candidates. Our search folds accents
# (a plain letter also matches its accented forms); rg only ignores case.
# Runs are interleaved (ours, theirs, theirs, ours, ...) so that a change in
# the machine's load falls on both; each line gives the medians in ms, the
# spread (lowest..highest of the middle half) and the ratio of the medians.
# Target: within 1.5 times rg for every word.
#
#   bench/place_search_speed.sh TERRIX_TOOL [CITIES.DAT] [RUNS] [COPIES]
# COPIES > 1 searches a file of that many copies of the database, so that
# the scan outweighs starting the programs.
set -euo pipefail
tool=$(realpath "$1")
cities=$(realpath "${2:-"$(dirname "$0")/../data/demo/CITIES.DAT"}")
runs=${3:-15}
copies=${4:-1}
command -v rg >/dev/null || { echo "place_search_speed: rg is not installed (ripgrep)" >&2; exit 2; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
for ((i = 0; i < copies; i++)); do cat "$cities"; done >"$folder/CITIES.DAT"
cd "$folder"

# Milliseconds the command given as arguments takes, output thrown away.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }'
}

# "MEDIAN LOW HIGH" of the numbers on standard input (LOW..HIGH: the middle half).
summary() {
  sort -g | awk '{ v[NR] = $1 } END { printf "%.2f %.2f %.2f\n", v[int((NR + 1) / 2)], v[int(NR / 4) + 1], v[int(3 * NR / 4)] }'
}

printf "%-10s %28s %28s %7s\n" "word" "ours: median (spread) ms" "rg -c -i: median (spread)" "ratio"
for word in xyzqj '?xyzq' 'xyzq?' '??xyzq' 'e?e?eq' 'aaaa' 'n?nq'; do
  pattern=${word//\?/.}
  ours=()
  theirs=()
  for ((run = 0; run < runs; run++)); do
    if ((run % 2 == 0)); then
      ours+=("$(elapsed "$tool" search cities "$word" 99)")
      theirs+=("$(elapsed rg -c -i "$pattern" CITIES.DAT)")
    else
      theirs+=("$(elapsed rg -c -i "$pattern" CITIES.DAT)")
      ours+=("$(elapsed "$tool" search cities "$word" 99)")
    fi
  done
  read -r om ol oh < <(printf "%s\n" "${ours[@]}" | summary)
  read -r tm tl th < <(printf "%s\n" "${theirs[@]}" | summary)
  awk -v w="$word" -v om="$om" -v ol="$ol" -v oh="$oh" -v tm="$tm" -v tl="$tl" -v th="$th" \
    'BEGIN { printf "%-10s %10.2f (%6.2f..%6.2f) %10.2f (%6.2f..%6.2f) %7.2f\n", w, om, ol, oh, tm, tl, th, om / tm }'
done
