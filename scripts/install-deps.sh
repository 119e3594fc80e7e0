#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Does nothing (and needs no network) when every package is already there.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config ccache clang-format
  # toolkit
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  # media
  libavcodec-dev libavformat-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev
  libavdevice-dev libpostproc-dev libsdl2-dev ffmpeg
  # others
  libcurl4-openssl-dev libssl-dev libpcre2-dev libjpeg-dev zlib1g-dev libdw-dev xdg-utils
  # fonts
  fonts-dejavu-core fonts-liberation2
  # tests, fuzzers and benchmark peers
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libpugixml-dev libxml2-dev nginx xdotool
  poppler-utils mpv
  # journeys: real X input (XTest) and a window manager
  libxtst-dev openbox
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then SUDO="sudo"; else
    echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
