#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: under the address
# and undefined-behaviour sanitizers, the fuzzers for a bounded time, and last
# the normal build (whose ctest summary closes the output).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
# After the install step every real peer is there: a test that misses one
# fails instead of skipping, so a missing install step cannot pass unseen.
export TERRIX_REQUIRE_PEERS=1

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTERRIX_SANITIZE=ON -DTERRIX_WITH_SDL=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$jobs" --timeout 300)

if [[ -f tests/fuzz/CMakeLists.txt ]]; then
  echo "== fuzzers (bounded time)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTERRIX_FUZZ=ON -DTERRIX_WITH_SDL=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs"
  (cd build-fuzz && ctest --output-on-failure -L fuzz -j"$jobs" --timeout 600)
fi

echo "== build, package and tests"
bash scripts/build.sh
cmake --build build -j"$jobs"
# The package a user installs (apt install ./build/terrix_*.deb); the tests
# check one made the same way in a folder of their own.
(cd build && cpack -G DEB >/dev/null && ls terrix_*.deb)
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)
