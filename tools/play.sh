#!/usr/bin/env bash
# Builds the game and starts it: the headless battle runner on the sample scene. Extra arguments replace
# the default ones, e.g. `tools/play.sh --headless --scene Sample --seconds 30 --seed 7`.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh release
cmake --build --preset release --target oakrun
if (($#)); then
  exec build/release/src/app/oakrun "$@"
fi
exec build/release/src/app/oakrun --headless --scene Sample --seconds 5
