#!/usr/bin/env bash
# Builds TERRIX and its tools into build/, with all that is installed with
# them (manual pages, the changelog), but not the tests and benchmarks: then
# `cmake --install build` or `cd build && cpack` make the installed tree or the
# Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target programs
