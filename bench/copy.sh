#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# maaref --copy of a synthetic SQLite file to a PostgreSQL server and back to a new SQLite file:
#
#     bash bench/copy.sh [RECORDS]     # default 100,000
#
# Starts a private cluster (tests/server/pgcluster.sh, no standby) in a temporary folder, generates
# the SQLite file (make_bench_db), and times each copy BENCH_RUNS times (default 3; the server's
# table is dropped and the new file removed between runs). Prints the copy's own time (the
# summary line's, which leaves out the set-up for searches that follows a copy to the server), the
# records per second, and the whole command's time. Everything is removed at the end.
# BENCH_BUILD names the build folder to use (default build-bench, configured Release).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
records=${1:-100000}
runs=${BENCH_RUNS:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/maaref-copybench.XXXXXX")
chmod 755 "$work"
state="$work/state"
cleanup() {
  bash "$root/tests/server/pgcluster.sh" stop "$state" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" -j2 --target make_bench_db maaref >"$work/build.log" 2>&1 || {
  grep -E 'error|Error' "$work/build.log" >&2
  exit 1
}

PGCLUSTER_NO_STANDBY=1 bash "$root/tests/server/pgcluster.sh" start "$state"
# shellcheck disable=SC1091
. "$state/env"
uri="postgresql:///maaref?host=$PGCLUSTER_HOST&port=$PGCLUSTER_PORT&user=postgres"
pg() { psql -X -q -v ON_ERROR_STOP=1 -h "$PGCLUSTER_HOST" -p "$PGCLUSTER_PORT" -U postgres -d maaref "$@"; }

"$build/bench/make_bench_db" "$records" "$work/questions.db" >/dev/null
echo "== $records records ($(du -h "$work/questions.db" | cut -f1) SQLite file); load: $(cat /proc/loadavg)"

# One timed copy: the summary's seconds, records per second, the command's wall time.
measure() {
  local label=$1
  shift
  local start end wall copy
  start=$(date +%s.%N)
  "$build/maaref" --copy "$@" >"$work/out.log" 2>"$work/err.log" || {
    cat "$work/err.log" >&2
    exit 1
  }
  end=$(date +%s.%N)
  wall=$(echo "$end - $start" | bc)
  copy=$(sed -n 's/^copied .* in \([0-9.]*\) s$/\1/p' "$work/out.log")
  printf '%-28s copy %6.1f s  %8.0f records/s   whole command %6.1f s\n' "$label" "$copy" \
    "$(echo "$records / $copy" | bc -l)" "$wall"
}

for run in $(seq "$runs"); do
  pg -c 'DROP TABLE IF EXISTS "Table1"'
  rm -f "$work/back.db"
  measure "SQLite -> server (run $run)" "$work/questions.db" "$uri"
  measure "server -> SQLite (run $run)" "$uri" "$work/back.db"
  cmp <(sqlite3 "$work/questions.db" 'SELECT kholase, porsesh, pasokh, pavaraghi FROM Table1 ORDER BY ID') \
    <(sqlite3 "$work/back.db" 'SELECT kholase, porsesh, pasokh, pavaraghi FROM Table1 ORDER BY rowid') ||
    { echo "the copy back differs from the source" >&2; exit 1; }
done
