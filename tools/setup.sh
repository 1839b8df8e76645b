#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures the given preset.
set -euo pipefail

packages=(cmake ninja-build g++ ccache pkg-config
          nlohmann-json3-dev libfmt-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          libbullet-dev
          libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core fonts-vlgothic xvfb xauth
          libopenal-dev libsndfile1-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cd "$(dirname "$0")/.."
for preset in "$@"; do
  cmake --preset "$preset" >/dev/null
done
