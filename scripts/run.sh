#!/usr/bin/env bash
# Sets up a fresh machine, builds Veltrix and runs it on the default machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ -x build/release/src/gui/veltrix ]; then
  exec build/release/src/gui/veltrix "$@"
fi
exec build/release/src/cli/veltrix-cli -e 'show misc; dump' "$@"
