#!/usr/bin/env bash
# Installs the Debian packages that VELDA builds and tests with, when any is missing.
# Usage: scripts/install-deps.sh [core|all]   (default: all)
set -euo pipefail

core_packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev nlohmann-json3-dev libpng-dev libdxflib-dev
  clang libclang-rt-14-dev libomp-14-dev
  pandoc python3 clang-format
  python3-ezdxf
  pybind11-dev python3-dev python3-numpy python3-pytest
)
gui_packages=(
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev libgl-dev libglu1-mesa-dev
  qt6-translations-l10n
  xvfb xauth poppler-utils
  dpkg-dev file man-db lintian librsvg2-bin xdotool weasyprint imagemagick openbox
  python3-matplotlib
)
bench_packages=(libeigen3-dev libhypre-dev libopenmpi-dev openmpi-bin)

packages=("${core_packages[@]}")
if [ "${1:-all}" = all ]; then
  packages+=("${gui_packages[@]}" "${bench_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Waits for another install (a second build on the same machine) rather than failing on its lock.
lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock[@]}" update -q
"${sudo[@]}" apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
