#!/usr/bin/env bash
# Installs what is needed, builds TERRIX and runs it on the demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd data/demo
exec ../../build/terrix "$@"
