#!/bin/sh
# Times `terrix-tool decode` against gpsd's `gpsdecode` on the same NMEA0183
# stream: the fastest of RUNS runs of each (user CPU seconds, less disturbed by
# other work on the machine than the elapsed time), and how many times faster
# terrix-tool is.
#
#   bench/decode_speed.sh TERRIX_TOOL STREAM [RUNS]
set -eu
tool=$1
stream=$2
runs=${3:-5}
command -v gpsdecode >/dev/null || { echo "gpsdecode is not installed (gpsd-clients)" >&2; exit 2; }

timing=$(mktemp)
trap 'rm -f "$timing"' EXIT

# The fastest user time of `runs` runs of the command given as arguments.
fastest() {
  best=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    /usr/bin/time -f "%U" -o "$timing" "$@" <"$stream" >/dev/null 2>/dev/null
    t=$(tail -1 "$timing")
    best=$(echo "$t $best" | awk '{ if ($2 == "" || $1 < $2) print $1; else print $2 }')
    i=$((i + 1))
  done
  echo "$best"
}

ours=$(fastest "$tool" decode)
theirs=$(fastest gpsdecode)
echo "$stream: terrix-tool decode ${ours} s, gpsdecode ${theirs} s, ratio $(echo "$theirs $ours" | awk '{ printf "%.1f", $1 / $2 }')"
