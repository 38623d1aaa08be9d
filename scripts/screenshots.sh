#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshots: the reader on the sample database under a Persian and under an
# English locale, in a private Xvfb display. Writes docs/screenshot-fa.png and docs/screenshot-en.png.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup-debian.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target maaref make_sample_db

work=$(mktemp -d)
display=":$((300 + $$ % 500))"
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display XDG_RUNTIME_DIR=$work
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
"$root/build/sample/make_sample_db" "$root/sample/questions.txt" "$work/oloom.mdb" >/dev/null

for lang in fa en; do
  locale=$([ "$lang" = fa ] && echo fa_IR.UTF-8 || echo en_US.UTF-8)
  (cd "$work" && LANG=$locale exec "$root/build/maaref") &
  reader=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$reader" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  import -window "$window" "$root/docs/screenshot-$lang.png"
  kill "$reader"; wait "$reader" 2>/dev/null || true
  echo "docs/screenshot-$lang.png"
done
