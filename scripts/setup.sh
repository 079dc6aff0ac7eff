#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, run and test Veltrix.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglib2.0-dev libfontconfig-dev liblnk-dev libbfio-dev libpng-dev libstb-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libgl-dev xvfb xauth
  wine64 wine g++-mingw-w64-x86-64-posix
  xdg-utils
  desktop-file-utils appstream dpkg-dev help2man man-db
  hyperfine ccache
  bc time python3
  clang libfuzzer-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
