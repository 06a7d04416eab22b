#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Packages already present are skipped; the package lists are refreshed only
# when something is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang clang-format cppcheck
  libsdl2-dev libjpeg62-turbo-dev libopenmpt-dev openmpt123
  libgtk-3-dev libfreetype-dev fonts-dejavu-core libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils xfonts-base imagemagick lintian xdg-user-dirs
  desktop-file-utils man-db bsdextrautils dpkg-dev file python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
