#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package the build, the program and its tests need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins libgl-dev
  libsqlite3-dev sqlite3
  libpq-dev postgresql
  mdbtools-dev libglib2.0-dev
  libx11-dev libxkbfile-dev libxtst-dev
  xvfb xdotool x11-utils x11-xkb-utils openbox imagemagick xclip
  fonts-noto-core fonts-noto-ui-core fonts-liberation2 fonts-farsiweb fonts-dejavu-core
  xdg-utils
  clang-14 libclang-rt-14-dev
  locales desktop-file-utils appstream libappstream-dev lintian dpkg-dev fakeroot file
  qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
  clang-format
  default-jre-headless
)

# The end-to-end tests start the reader under real Persian and English locales.
ensure_locales() {
  local have
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
  if grep -qx 'fa_ir.utf8' <<<"$have" && grep -qx 'en_us.utf8' <<<"$have"; then
    return 0
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  for l in 'fa_IR.UTF-8 UTF-8' 'en_US.UTF-8 UTF-8'; do
    grep -qx "$l" /etc/locale.gen 2>/dev/null || echo "$l" | $sudo tee -a /etc/locale.gen >/dev/null
  done
  $sudo locale-gen
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_locales
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
ensure_locales
