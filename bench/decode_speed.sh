#!/bin/sh
# Times `terrix-tool decode` against gpsd's `gpsdecode` on the same NMEA0183
# stream (standard input, output thrown away). The runs of the two alternate
# (ours, theirs, ours, theirs ...), so that a change in the machine's load
# falls on both alike; each is given as the median of RUNS runs with the
# lowest and highest beside it, in user CPU seconds (less disturbed by other
# work on the machine) and in elapsed seconds, and the ratio of the medians.
#
#   bench/decode_speed.sh TERRIX_TOOL STREAM [RUNS]
set -eu
tool=$1
stream=$2
runs=${3:-7}
command -v gpsdecode >/dev/null || { echo "gpsdecode is not installed (gpsd-clients)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One timed run: appends "USER ELAPSED" to the file $1 for the command after it.
timed() {
  out=$1
  shift
  /usr/bin/time -f "%U %e" -o "$work/one" "$@" <"$stream" >/dev/null 2>/dev/null
  cat "$work/one" >>"$out"
}

# A warm-up run of each (the page cache), then the alternating runs.
"$tool" decode <"$stream" >/dev/null 2>&1 || true
gpsdecode <"$stream" >/dev/null 2>&1 || true
i=0
while [ "$i" -lt "$runs" ]; do
  timed "$work/ours" "$tool" decode
  timed "$work/theirs" gpsdecode
  i=$((i + 1))
done

# "MEDIAN LOWEST HIGHEST" of column $2 of file $1.
spread() {
  cut -d' ' -f"$2" "$1" | sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}

set -- $(spread "$work/ours" 1) $(spread "$work/ours" 2) $(spread "$work/theirs" 1) $(spread "$work/theirs" 2)
echo "$@" | awk -v stream="$stream" -v runs="$runs" '{
  printf "%s, median of %d alternating runs (lowest to highest):\n", stream, runs
  printf "  terrix-tool decode %.2f s user (%.2f to %.2f), %.2f s elapsed (%.2f to %.2f)\n", $1, $2, $3, $4, $5, $6
  printf "  gpsdecode          %.2f s user (%.2f to %.2f), %.2f s elapsed (%.2f to %.2f)\n", $7, $8, $9, $10, $11, $12
  printf "  terrix-tool is %.1f times faster by user time, %.1f by elapsed time\n", $7 / $1, $10 / $4 }'
