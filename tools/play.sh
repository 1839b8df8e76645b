#!/usr/bin/env bash
# Builds the game and starts it: in a window where there is a display, else the headless battle. Extra
# arguments replace the default ones, e.g. `tools/play.sh --headless --scene Sample --seconds 30 --seed 7`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh release
cmake --build --preset release --target oakrun
if (($#)); then
  exec build/release/src/app/oakrun "$@"
fi
exec build/release/src/app/oakrun
