#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the store and start-up benchmarks and prints their tables:
#
#     bash bench/run.sh                  # SQLite files of 10,000 and 100,000 records, Access files of 5,000 and 50,000
#     bash bench/run.sh 1000000          # the 1,000,000 record SQLite file (about 5.3 GB on disk)
#     bash bench/run.sh 10000 jet:50000  # an SQLite file of 10,000 records and an Access file of 50,000
#     bash bench/run.sh vocab:100000     # the searches alone (bench_search) on a file of make_vocab_db
#
# Builds the reader and the benchmark programs optimised in build-bench, generates each
# database in a temporary folder (removed again at the end; nothing is written to the tree),
# and runs bench_store on it. The process start is measured under its own Xvfb.
# Access files are made by the independent checker (../shared/tools/jetcheck.jar make-bench, with
# java) and measured beside the same rows copied into an SQLite file (its dump, by tsv_to_sqlite).
# BENCH_RUNS sets how many timed runs each figure takes after its warm-up (default 3).
# BENCH_DATA names a folder where the generated databases are kept and taken again on the next run
# (a 1,000,000 record file takes minutes to make); without it they are removed at the end.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
runs=${BENCH_RUNS:-3}

records=()
jet_records=()
vocab_records=()
if [ $# -eq 0 ]; then
  records=(10000 100000)
  jet_records=(5000 50000)
fi
for arg in "$@"; do
  if [[ "$arg" == vocab:* ]]; then
    n=${arg#vocab:}
    if ! [[ "$n" =~ ^[1-9][0-9]*$ ]] || [ "$n" -lt 40 ]; then
      echo "run.sh: \"$arg\" is not a record count" >&2
      exit 2
    fi
    vocab_records+=("$n")
    continue
  fi
  n=${arg#jet:}
  if ! [[ "$n" =~ ^[1-9][0-9]*$ ]] || [ "$n" -lt 40 ]; then
    echo "run.sh: \"$arg\" is not a record count (a whole number of at least 40, or jet: and one for an Access file)" >&2
    exit 2
  fi
  if [ "$n" = "$arg" ]; then records+=("$n"); else jet_records+=("$n"); fi
done
jar="$root/../shared/tools/jetcheck.jar"
if [ ${#jet_records[@]} -gt 0 ] && { [ ! -f "$jar" ] || ! command -v java >/dev/null; }; then
  echo "run.sh: the Access files need java and $jar (missing); they are left out" >&2
  jet_records=()
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/maaref-bench.XXXXXX")
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Builds quietly; on failure shows the compiler's errors.
build_targets() {
  if ! cmake --build "$build" -j"$(nproc)" --target "$@" >"$work/build.log" 2>&1; then
    grep -E "error:|Error [0-9]" "$work/build.log" | head -20 >&2
    return 1
  fi
}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
build_targets make_bench_db make_vocab_db tsv_to_sqlite bench_store bench_search bare_window
# Without the reader the store figures still stand; only the process start is left out.
have_maaref=1
if ! build_targets maaref; then
  echo "run.sh: the reader does not build; the process start is left out" >&2
  have_maaref=0
fi

# A private X server, so that the start-up figures do not depend on a desktop.
process_args=()
if [ "$have_maaref" = 0 ]; then
  :
elif command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ -s "$work/display" ]; then
    export DISPLAY=":$(cat "$work/display")"
    process_args=(--maaref "$build/maaref" --bare "$build/bench/bare_window")
  else
    echo "run.sh: Xvfb did not start; the process start is left out" >&2
  fi
else
  echo "run.sh: Xvfb is not installed; the process start is left out" >&2
fi

echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(free -g | awk '/^Mem:/ {print $2}') GB RAM"
echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg); commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"

for n in "${records[@]}"; do
  db="$work/bench-$n.db"
  if [ -n "${BENCH_DATA:-}" ]; then
    mkdir -p "$BENCH_DATA"
    db="$BENCH_DATA/bench-$n.db"
  fi
  # About 5.3 kB per record, the answers again as text for grep (3.6 kB), and some room to spare.
  need_kb=$(( n * 10 ))
  [ -s "$db" ] && need_kb=$(( n * 4 ))
  free_kb=$(df -Pk "$work" | awk 'NR == 2 {print $4}')
  if [ "$free_kb" -lt "$need_kb" ]; then
    echo "run.sh: $n records need about $(( need_kb / 1024 )) MB in $work, but only $(( free_kb / 1024 )) MB are free; skipped" >&2
    continue
  fi
  echo
  echo "=== $n records ==="
  if [ ! -s "$db" ]; then
    "$build/bench/make_bench_db" "$n" "$db"
  fi
  "$build/bench/bench_store" "$db" --runs "$runs" "${process_args[@]}"
  if [ -z "${BENCH_DATA:-}" ]; then rm -f "$db"; fi
done

for n in "${jet_records[@]}"; do
  mdb="$work/bench-$n.mdb"
  if [ -n "${BENCH_DATA:-}" ]; then
    mkdir -p "$BENCH_DATA"
    mdb="$BENCH_DATA/bench-$n.mdb"
  fi
  db="$mdb.db"
  # About 5.7 kB per record in the Access file, as much again in SQLite, and the answers for grep.
  need_kb=$(( n * 16 ))
  free_kb=$(df -Pk "$(dirname "$mdb")" | awk 'NR == 2 {print $4}')
  if [ "$free_kb" -lt "$need_kb" ]; then
    echo "run.sh: an Access file of $n records needs about $(( need_kb / 1024 )) MB, but only $(( free_kb / 1024 )) MB are free; skipped" >&2
    continue
  fi
  echo
  echo "=== Access file, $n records ==="
  if [ ! -s "$mdb" ]; then
    java -jar "$jar" make-bench "$mdb" "$n" >/dev/null
  fi
  if [ ! -s "$db" ]; then
    java -jar "$jar" dump "$mdb" Table1 | "$build/bench/tsv_to_sqlite" "$db"
  fi
  "$build/bench/bench_store" "$mdb" --same-rows "$db" --runs "$runs" "${process_args[@]}"
  if [ -z "${BENCH_DATA:-}" ]; then rm -f "$mdb" "$db"; fi
done

for n in "${vocab_records[@]}"; do
  db="$work/vocab-$n.db"
  if [ -n "${BENCH_DATA:-}" ]; then
    mkdir -p "$BENCH_DATA"
    db="$BENCH_DATA/vocab-$n.db"
  fi
  echo
  echo "=== searches, random vocabulary, $n records ==="
  if [ ! -s "$db" ]; then
    "$build/bench/make_vocab_db" "$n" "$db"
  fi
  "$build/bench/bench_search" "$db" --runs "$runs" --corpus vocab
  if [ -z "${BENCH_DATA:-}" ]; then rm -f "$db"; fi
done
