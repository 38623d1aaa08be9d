#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws the window's pictures into src/form/pictures: builds draw_artwork, runs it, and turns the
# background it draws into a baseline JPEG without chroma subsampling with ImageMagick, as Qt's
# JPEG writer always subsamples. The glyphs and the icon, also at the desktop's icon sizes
# (pictures/hicolor), come out of draw_artwork as they are.
#
# Usage: src/form/art/regenerate.sh [build folder]   (default: build-art at the top of the tree)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="${1:-$root/build-art}"
pictures="$here/../pictures"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$here" -B "$build/art" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/art" --target draw_artwork
QT_QPA_PLATFORM=offscreen "$build/art/draw_artwork" "$work"

mkdir -p "$pictures"
convert "$work/background.png" -strip -sampling-factor 1x1 -quality 94 -interlace none \
  "JPEG:$pictures/background.jpg"
cp "$work"/SpeedButton?.bmp "$work/MAINICON.ico" "$work/MAINICON.png" "$pictures/"
rm -rf "$pictures/hicolor"
cp -r "$work/hicolor" "$pictures/"

ls -l "$pictures"
