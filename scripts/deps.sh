#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the tests, the demo and the Debian package need.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail
packages=(
  cmake g++ make clang libclang-rt-14-dev
  qt6-base-dev qt6-serialport-dev libgl-dev
  libgtest-dev googletest
  gputils srecord
  fonts-dejavu-core fonts-liberation
  dpkg-dev desktop-file-utils lintian help2man appstream man-db
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
