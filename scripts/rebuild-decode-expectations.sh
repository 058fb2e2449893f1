#!/usr/bin/env bash
# Rebuilds the expected decoder output beside every recorded receiver log:
# tests/data/nmea/NAME.log -> NAME.log.chk, written by `terrix-tool decode NAME.log`
# with its default units and policy. Run it after a deliberate change of what
# the parser or the decoder makes of a line, look at `git diff tests/data/nmea`,
# and commit the rebuilt files with the reason in the commit message.
#
#   bash scripts/rebuild-decode-expectations.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
tool="$build/terrix-tool"
cmake --build "$build" --target terrix-tool >/dev/null
for log in tests/data/nmea/*.log; do
  # A temporary file in the same folder, renamed into place only when complete.
  partial="$(mktemp "$log.chk.XXXXXX")"
  if ! "$tool" decode "$log" >"$partial"; then
    rm -f "$partial"
    echo "terrix-tool decode failed on $log" >&2
    exit 1
  fi
  chmod 644 "$partial"
  mv "$partial" "$log.chk"
done
echo "rebuilt $(ls tests/data/nmea/*.log | wc -l) expectations in tests/data/nmea"
