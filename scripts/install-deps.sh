#!/usr/bin/env bash
# Installs what TERRIX needs to build, run and test on Debian (as root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config   # the build
  libsdl2-dev                                    # the window, keys and sound
  libpng-dev zlib1g-dev                          # screenshots, compressed console fonts
  libgdal-dev gdal-bin                           # mkmap: rasters with their georeferencing; GDAL's tools as test peers
  nlohmann-json3-dev                             # mkplaces: JSON place lists
  npm                                            # scripts/make-demo-map.sh: Natural Earth (world-atlas) for the demo map
  console-setup-linux                            # the 8x8 VGA console fonts the screen is drawn with
  libgtest-dev libgmock-dev libbenchmark-dev     # tests and benchmarks
  clang libclang-rt-dev                          # fuzzing with libFuzzer
  gpsd gpsd-clients gpsbabel libxml2-utils       # real peers for the GPS tests
  geographiclib-tools                            # GeodSolve, the peer of the distance and bearing tests
  xvfb                                           # a virtual X server for the window test
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
