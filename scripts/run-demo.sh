#!/usr/bin/env bash
# Installs what is needed, builds TERRIX and its tools (as scripts/build.sh
# does: not the tests and benchmarks) and runs TERRIX on the demo data.
# Arguments go to TERRIX: `bash scripts/run-demo.sh /A` changes maps by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd data/demo
exec ../../build/terrix "$@"
