#!/usr/bin/env bash
# Installs what is needed, builds TERRIX alone (not its tools, tests and
# benchmarks: scripts/build.sh builds everything) and runs it on the demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target terrix
cd data/demo
exec ../../build/terrix "$@"
