#!/usr/bin/env bash
# Rebuilds the demo maps of data/demo from public data: BALTIC.CGA and the map
# north of it, NORTH.CGA, with their calibrations BALTIC.RES and NORTH.RES,
# rendered from Natural Earth's coastlines and country borders (1:10m, as the
# npm package world-atlas carries them), and the trip log BALTIC.LOG along
# scripts/demo-flight.route.
#
# Needs npm, openssl and a built terrix-tool (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --with-npm

# Pinned: the package and its registry checksum.
package=world-atlas@2.0.2
integrity="sha512-IXfV0qwlKXpckz1FhwXVwKRjiIhOnWttOskm5CtxMsjgE/MXAYRHWJqgXOpM8IkcPBoXnyTU5lFHcYa5ChG0LQ=="
tool=${TERRIX_TOOL:-build/terrix-tool}
out=data/demo

# The western Baltic, 8 to 15 degrees east and 53.5 to 58 degrees north:
# land white, the sea a light grey (dithered to a fine pattern), the country
# outlines (coasts and borders) black. The CGA screen shows its 640 by 200
# pixels at 4:3, each pixel 2.4 times as tall as it is wide: a pixel covers
# 2.4 * cos(55.75 degrees) = 1.35 times as many degrees of latitude as of
# longitude, so that the coast keeps its shape. That gives 999.4 rows; the map has 1000, as it
# always had, 300 pixels a degree of longitude and 222.2 of latitude.
baltic=(--bounds 8,53.5,15,58 --width 2100 --height 1000)
# The map north of it, where the trip ends: 57.5 to 62 degrees north, at the
# same 300 pixels a degree of longitude, its rows shaped for the screen at its
# own middle latitude (1117 rows against 1116.6).
north=(--bounds 8,57.5,15,62 --pixels-per-degree 300)
# Both from the package's countries: the land filled white on a light grey
# sea, the countries' outlines drawn black.
natural_earth=(--areas land --lines countries --area-grey 255 --paper-grey 176)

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

"$tool" mkmap "$work/package/countries-10m.json" "$out/BALTIC.CGA" "${baltic[@]}" "${natural_earth[@]}" \
  --title "WESTERN BALTIC - NATURAL EARTH 1:10M"
"$tool" mkmap "$work/package/countries-10m.json" "$out/NORTH.CGA" "${north[@]}" "${natural_earth[@]}" \
  --title "SKAGERRAK AND OSLO - NATURAL EARTH 1:10M"
"$tool" make-trip scripts/demo-flight.route "$out/BALTIC.LOG" --start 2026-06-14T07:40:00 --skip 20
echo "make-demo-map: wrote $out/BALTIC.CGA, $out/BALTIC.RES, $out/NORTH.CGA, $out/NORTH.RES and $out/BALTIC.LOG"
