#!/usr/bin/env bash
# Installs what TERRIX needs to build, run and test on Debian (as root).
# With --with-npm also npm, which only the scripts that rebuild the demo data use.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config   # the build
  libsdl2-dev                                    # the window, keys and sound
  libpng-dev zlib1g-dev                          # screenshots, compressed console fonts
  libgdal-dev gdal-bin                           # mkmap: rasters with their georeferencing; GDAL's tools as test peers
  nlohmann-json3-dev                             # mkplaces: JSON place lists
  libxml2-dev                                    # mklog: KML tracks read as they stream by, with their times
  libicu-dev                                     # mkplaces and search: names of every script in Latin letters
  console-setup-linux                            # the 8x8 VGA console fonts the screen is drawn with
  libgtest-dev libgmock-dev libbenchmark-dev     # tests and benchmarks
  clang libclang-rt-dev                          # fuzzing with libFuzzer
  gpsd gpsd-clients gpsbabel libxml2-utils       # real peers for the GPS tests
  geographiclib-tools                            # GeodSolve, the peer of the distance and bearing tests
  ripgrep                                        # rg, the peer of the place search's benchmark
  socat time                                     # bench/misbehaving_peers.sh: peers that flood or hang up; /usr/bin/time: the benchmarks' peak memory and CPU time
  xvfb                                           # a virtual X server for the window test
  scdoc                                          # the manual pages, from their sources in doc/man
  lintian desktop-file-utils man-db              # the package's, the desktop entry's and the pages' checks
)

# Many machines have npm from Node.js's own packages, which Debian's npm would
# conflict with: it is only installed where none is on PATH.
if [[ "${1:-}" == --with-npm ]] && ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
