#!/usr/bin/env bash
# Times `terrix-tool mkplaces cities` against GDAL's `ogr2ogr -f CSV` reading
# the same GeoNames-shaped table (made here by make_geonames_rows and removed
# afterwards), at 1, 10 and 13 million rows (allCountries.txt has about 13),
# and gives each one's peak memory: mkplaces writes every record as it
# reads it, so its memory must stay flat as the list grows (target: at most
# 300 MB at 13 million rows) while it stays at least as fast as ogr2ogr.
# Each run is pinned to one core (taskset -c), so that neither pays for
# being moved between cores, and gives its wall time beside its CPU time
# (user + system); the two programs take turns, RUNS times each.
#
#   bench/mkplaces_speed.sh BUILD_FOLDER [ROWS...] [RUNS=1 in the environment]
set -euo pipefail
build=$(realpath "$1")
shift
sizes=("$@")
((${#sizes[@]})) || sizes=(1000000 10000000 13000000)
runs=${RUNS:-1}
core=${CORE:-2}
for tool in taskset ogr2ogr /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "mkplaces_speed: $tool is not installed" >&2; exit 2; }
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# "WALL CPU PEAK_MB" of the command given as arguments, output thrown away.
measure() {
  /usr/bin/time -f "%e %U %S %M" -o "$folder/time.txt" taskset -c "$core" "$@" >/dev/null 2>&1 || true
  awk '{ printf "%.2f %.2f %.0f\n", $1, $2 + $3, $4 / 1024 }' "$folder/time.txt"
}

printf "%10s %28s %28s %12s\n" "rows" "mkplaces: wall/CPU s, MB" "ogr2ogr -f CSV: wall/CPU s, MB" "wall ratio"
for rows in "${sizes[@]}"; do
  "$build/bench/make_geonames_rows" "$rows" >"$folder/allCountries.txt"
  for ((run = 0; run < runs; run++)); do
    read -r ow oc om < <(measure "$build/terrix-tool" mkplaces cities "$folder/allCountries.txt" "$folder/CITIES.DAT")
    rm -f "$folder/CITIES.DAT" "$folder/out.csv"
    # GDAL's CSV driver knows GeoNames' tables by their published names.
    read -r tw tc tm < <(measure ogr2ogr -f CSV "$folder/out.csv" "$folder/allCountries.txt")
    [[ -s "$folder/out.csv" ]] || { echo "mkplaces_speed: ogr2ogr wrote nothing" >&2; exit 1; }
    rm -f "$folder/out.csv"
    awk -v r="$rows" -v ow="$ow" -v oc="$oc" -v om="$om" -v tw="$tw" -v tc="$tc" -v tm="$tm" \
      'BEGIN { printf "%10d %12.2f/%6.2f %6d %12.2f/%6.2f %6d %12.2f\n", r, ow, oc, om, tw, tc, tm, ow / tw }'
  done
  rm -f "$folder/allCountries.txt"
done
