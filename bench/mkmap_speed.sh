#!/bin/sh
# Times `terrix-tool mkmap` against GDAL's `gdal_translate` writing a 1-bit
# GeoTIFF of the same picture: a SIZE by SIZE GeoTIFF of random grey (every
# pixel differs, the worst case for the dithering and for the run-length
# coder), made once in a temporary folder. The two commands take turns, RUNS
# times each, so that a change in the machine's load falls on both alike; it
# reports the median of each with its spread (lowest to highest) in elapsed
# and user seconds, their peak memory, and mkmap's time as a multiple of
# gdal_translate's. mkmap keeps the picture's pixels (--keep-pixels), so that
# both write one output pixel for every pixel read.
#
# gdal_translate runs with its block cache set as a user sets it for a job
# like this (--config GDAL_CACHEMAX 64, in MB); beside it, for its memory,
# the same run with GDAL's default cache (5 % of the machine's memory), which
# it fills when the machine has room. The two do not do the same work:
# gdal_translate's 1-bit output does not dither. It stores every grey above 0
# as 1 (a ramp of 0 to 255 comes out with 255 of its 256 pixels lit), where
# mkmap spreads each pixel's error over its neighbours, so only the reading,
# the conversion's bookkeeping and the writing are alike.
#
#   bench/mkmap_speed.sh TERRIX_TOOL [SIZE] [RUNS]
set -eu
tool=$1
size=${2:-16384}
runs=${3:-5}
command -v gdal_translate >/dev/null || { echo "gdal_translate is not installed (gdal-bin)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 -c "
import os, sys
size = int(sys.argv[1])
with open(sys.argv[2], 'wb') as out:
    out.write(b'P5 %d %d 255\n' % (size, size))
    for _ in range(size):
        out.write(os.urandom(size))
" "$size" "$work/noise.pgm"
gdal_translate -q -co TILED=YES "$work/noise.pgm" "$work/noise.tif"
rm "$work/noise.pgm"

# One run: appends "ELAPSED USER PEAK_KB" to the file named first.
timed() {
  into=$1
  shift
  /usr/bin/time -f "%e %U %M" -o "$work/time" "$@" >/dev/null 2>&1
  cat "$work/time" >>"$into"
}

i=0
while [ "$i" -lt "$runs" ]; do
  timed "$work/mkmap" "$tool" mkmap "$work/noise.tif" "$work/OUT.CGA" --keep-pixels
  timed "$work/gdal" gdal_translate --config GDAL_CACHEMAX 64 -q -ot Byte -co NBITS=1 "$work/noise.tif" "$work/out.tif"
  timed "$work/gdaldefault" gdal_translate -q -ot Byte -co NBITS=1 "$work/noise.tif" "$work/out.tif"
  i=$((i + 1))
done

# "MEDIAN LOW HIGH" of column COLUMN of a file of runs.
spread() {
  sort -n -k "$2,$2" "$1" | awk -v column="$2" '{ value[NR] = $column }
    END { median = (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2
          printf "%.2f %.2f %.2f", median, value[1], value[NR] }'
}

for name in mkmap gdal gdaldefault; do
  set -- $(spread "$work/$name" 1) $(spread "$work/$name" 2) $(spread "$work/$name" 3)
  case $name in
    mkmap) label="terrix-tool mkmap" ;;
    gdal) label="gdal_translate NBITS=1, GDAL_CACHEMAX 64" ;;
    *) label="gdal_translate NBITS=1, default cache" ;;
  esac
  printf "%-42s elapsed %s s (%s to %s), user %s s (%s to %s), peak memory %.0f MB\n" \
    "$label" "$1" "$2" "$3" "$4" "$5" "$6" "$(echo "$7" | awk '{ print $1 / 1024 }')"
  eval "${name}_elapsed=$1 ${name}_user=$4 ${name}_memory=$7"
done
echo "$mkmap_elapsed $gdal_elapsed $mkmap_user $gdal_user $mkmap_memory $gdal_memory" | awk -v size="$size" -v runs="$runs" '{
  printf "%sx%s pixels, %s runs each, taking turns: mkmap takes %.2f times the elapsed time of gdal_translate (GDAL_CACHEMAX 64), %.2f times its user time, %.2f times its peak memory (gdal_translate does not dither)\n",
    size, size, runs, $1 / $2, $3 / $4, $5 / $6 }'
