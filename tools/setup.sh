#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build and tests need, only when some are missing.
set -euo pipefail

pkgs=(cmake make g++ pkg-config qt6-base-dev libgl-dev libvulkan-dev fonts-dejavu-core
      fonts-liberation2 libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils
      openbox desktop-file-utils dpkg-dev file lintian appstream ninja-build libgl1-mesa-dri
      libqt6opengl6-dev)
case "${1:-}" in
  --clang) pkgs+=(clang-14 libclang-rt-14-dev) ;;
  --windows) pkgs+=(g++-mingw-w64-x86-64-posix) ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
