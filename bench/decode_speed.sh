#!/bin/sh
# Times `terrix-tool decode` against gpsd's `gpsdecode` on the same NMEA0183
# stream (standard input, output thrown away): the fastest of RUNS runs of
# each, in user CPU seconds (less disturbed by other work on the machine) and
# in elapsed seconds, and how many times faster terrix-tool is by each.
#
#   bench/decode_speed.sh TERRIX_TOOL STREAM [RUNS]
set -eu
tool=$1
stream=$2
runs=${3:-5}
command -v gpsdecode >/dev/null || { echo "gpsdecode is not installed (gpsd-clients)" >&2; exit 2; }
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT

# "USER ELAPSED": the fastest of `runs` runs of the command given as arguments.
fastest() {
  best_user=""
  best_elapsed=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    /usr/bin/time -f "%U %e" -o "$timing" "$@" <"$stream" >/dev/null 2>/dev/null
    read -r user elapsed <"$timing"
    best_user=$(echo "$user $best_user" | awk '{ print ($2 == "" || $1 < $2) ? $1 : $2 }')
    best_elapsed=$(echo "$elapsed $best_elapsed" | awk '{ print ($2 == "" || $1 < $2) ? $1 : $2 }')
    i=$((i + 1))
  done
  echo "$best_user $best_elapsed"
}

ours=$(fastest "$tool" decode)
theirs=$(fastest gpsdecode)
echo "$ours $theirs" | awk -v stream="$stream" '{
  printf "%s: terrix-tool decode %.2f s user, %.2f s elapsed; gpsdecode %.2f s user, %.2f s elapsed; ", stream, $1, $2, $3, $4
  printf "%.1f times faster by user time, %.1f by elapsed time\n", $3 / $1, $4 / $2 }'
