#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the reader and runs it on the sample database, kept in run/ so that edits are kept.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup-debian.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target maaref make_sample_db
mkdir -p "$root/run"
if [ ! -f "$root/run/oloom.mdb" ]; then
  "$root/build/sample/make_sample_db" "$root/sample/questions.txt" "$root/run/oloom.mdb"
fi
cd "$root/run"
exec "$root/build/maaref"
