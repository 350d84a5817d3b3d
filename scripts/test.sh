#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test twice: a normal build, then a build with AddressSanitizer
# and UndefinedBehaviorSanitizer that stops at the first report. The normal build also
# makes the Debian package and checks what it holds. Then the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  echo "=== $dir ==="
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

# The .deb of the normal build: the programs, their data, manual pages, completion,
# desktop entry, AppStream entry and icon, the Qt libraries among its dependencies, and
# no lintian error or warning. It is never installed here.
check_package() {
  echo "=== package ==="
  rm -f build/halvren_*.deb
  (cd build && cpack -G DEB >/dev/null)
  local deb
  deb=$(ls build/halvren_*.deb)
  local contents depends
  contents=$(dpkg-deb -c "$deb")
  depends=$(dpkg-deb -f "$deb" Depends)
  local missing=0
  for path in usr/bin/halvren usr/bin/halvren-cli usr/bin/halvren-sim \
              usr/share/halvren/halvrendevices.txt usr/share/halvren/halvrenconfig.txt \
              usr/share/applications/halvren.desktop usr/share/icons/hicolor/scalable/apps/halvren.svg \
              usr/share/metainfo/halvren.metainfo.xml usr/share/bash-completion/completions/halvren-cli \
              usr/share/man/man1/halvren.1.gz usr/share/man/man1/halvren-cli.1.gz usr/share/man/man1/halvren-sim.1.gz \
              usr/share/doc/halvren/copyright usr/share/doc/halvren/changelog.Debian.gz \
              usr/share/doc/halvren/README.md; do
    grep -q " \./$path\$" <<<"$contents" || { echo "$deb lacks /$path"; missing=1; }
  done
  for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins; do
    grep -q "\b$library\b" <<<"$depends" || { echo "$deb does not depend on $library"; missing=1; }
  done
  [ "$(dpkg-deb -f "$deb" Section)" = electronics ] || { echo "$deb is not in section electronics"; missing=1; }
  appstreamcli validate --no-net data/halvren.metainfo.xml || missing=1
  desktop-file-validate data/halvren.desktop || missing=1
  # Overrides live in the package (usr/share/lintian/overrides/halvren), each with its reason.
  lintian --fail-on error,warning "$deb" || { echo "lintian finds errors or warnings in $deb"; missing=1; }
  [ "$missing" = 0 ] || return 1
  echo "$deb: $(dpkg-deb -f "$deb" Version), depends on $depends"
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
check_package
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DHALVREN_SANITIZE=ON
if [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
fi
