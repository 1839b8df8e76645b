#!/usr/bin/env bash
# Builds and runs the whole test suite: the release build, then the address + undefined-behaviour build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh release asan
jobs=$(nproc)
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
