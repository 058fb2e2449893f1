#!/usr/bin/env bash
# Rebuilds the demo maps of data/demo from public data: BALTIC.CGA and the map
# north of it, NORTH.CGA, with their calibrations BALTIC.RES and NORTH.RES,
# rendered from Natural Earth's coastlines and country borders (1:10m, as the
# npm package world-atlas carries them), and the trip log BALTIC.LOG along
# scripts/demo-flight.route.
#
# Needs GDAL's tools (gdal-bin), npm and a built terrix-tool (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --with-npm

# Pinned: the package and its registry checksum.
package=world-atlas@2.0.2
integrity="sha512-IXfV0qwlKXpckz1FhwXVwKRjiIhOnWttOskm5CtxMsjgE/MXAYRHWJqgXOpM8IkcPBoXnyTU5lFHcYa5ChG0LQ=="
tool=${TERRIX_TOOL:-build/terrix-tool}
out=data/demo

# The western Baltic, 8 to 15 degrees east and 53.5 to 58 degrees north. The
# CGA screen shows its 640 by 200 pixels at 4:3, each pixel 2.4 times as tall
# as it is wide: a pixel covers 2.4 * cos(55.75 degrees) = 1.35 times as many
# degrees of latitude as of longitude, so that the coast keeps its shape.
# mkmap shapes any map so for the screen; this picture is rendered in that
# shape already (1000 rows against 999.4, within a row), so mkmap keeps its
# pixels as they are and no resampling blurs its one-pixel outlines.
west=8 south=53.5 east=15 north=58
width=2100 height=1000   # 300 pixels a degree of longitude, 222.2 of latitude

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack "$package" --silent >/dev/null)
tarball=$(ls "$work"/world-atlas-*.tgz)
actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [[ "$actual" != "$integrity" ]]; then
  echo "make-demo-map: $package does not have the pinned checksum" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work"

# Country outlines as lines: the coast where a country meets the sea, the
# borders where it meets another.
ogr2ogr -f GPKG "$work/lines.gpkg" "$work/package/countries-10m.json" countries \
  -nln outlines -nlt MULTILINESTRING -spat 7 52.5 16 59   # the map and a degree around it
# Sea light grey (dithered to a fine pattern), land white, outlines black.
gdal_rasterize -q -init 176 -burn 255 -ot Byte -te $west $south $east $north -ts $width $height \
  -a_srs EPSG:4326 -l land "$work/package/land-10m.json" "$work/baltic.tif"
gdal_rasterize -q -burn 0 -l outlines "$work/lines.gpkg" "$work/baltic.tif"

"$tool" mkmap "$work/baltic.tif" "$out/BALTIC.CGA" --title "WESTERN BALTIC - NATURAL EARTH 1:10M"

# The map north of it, where the trip ends: 57.5 to 62 degrees north, at the
# same 300 pixels a degree of longitude, its rows shaped for the screen at its
# own middle latitude (1117 rows against 1116.6).
west=8 south=57.5 east=15 north=62
width=2100 height=1117   # 300 pixels a degree of longitude, 248.2 of latitude
ogr2ogr -f GPKG "$work/north-lines.gpkg" "$work/package/countries-10m.json" countries \
  -nln outlines -nlt MULTILINESTRING -spat 7 56.5 16 63
gdal_rasterize -q -init 176 -burn 255 -ot Byte -te $west $south $east $north -ts $width $height \
  -a_srs EPSG:4326 -l land "$work/package/land-10m.json" "$work/north.tif"
gdal_rasterize -q -burn 0 -l outlines "$work/north-lines.gpkg" "$work/north.tif"
"$tool" mkmap "$work/north.tif" "$out/NORTH.CGA" --title "SKAGERRAK AND OSLO - NATURAL EARTH 1:10M"

"$tool" make-trip scripts/demo-flight.route "$out/BALTIC.LOG" --start 2026-06-14T07:40:00 --skip 20
echo "make-demo-map: wrote $out/BALTIC.CGA, $out/BALTIC.RES, $out/NORTH.CGA, $out/NORTH.RES and $out/BALTIC.LOG"
