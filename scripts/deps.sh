#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the player
# need. Only missing packages are installed, so a second run does nothing.
#   scripts/deps.sh              the packages of the build, the player and the tests
#   scripts/deps.sh PKG...       those packages only (what a benchmark or the fuzzer adds)
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools libqt5svg5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins libqt5sql5-sqlite libqt5opengl5-dev
  qt5-image-formats-plugins
  libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  libicu-dev
  xvfb xauth libgl1-mesa-dri mesa-utils x11-apps imagemagick x11-utils openbox xdotool
  at-spi2-core python3-pyatspi
  dbus pulseaudio pulseaudio-utils
  python3 python3-fonttools python3-dbus python3-gi
  fonts-noto-core fonts-noto-ui-core fonts-roboto-unhinted
  openssl ca-certificates
  desktop-file-utils appstream dpkg-dev file lintian help2man
  stress-ng
)
if [ $# -gt 0 ]; then PACKAGES=("$@"); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "deps: installing ${missing[*]}"
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
  --no-install-recommends "${missing[@]}" >/dev/null
echo "deps: done"
