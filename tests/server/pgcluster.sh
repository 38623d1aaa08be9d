#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private PostgreSQL cluster for the tests of the server provider, and a hot standby of it.
#
#   pgcluster.sh start STATE   initdb in a new temporary folder, start the server on a free port
#                              (sockets in that folder), a database "maaref", the test roles, and
#                              a read replica (pg_basebackup -R) on another port; STATE/env then
#                              holds the variables the tests read (PGHOST, PGPORT, ...)
#                              (PGCLUSTER_NO_STANDBY=1: no replica, as for the benchmarks)
#   pgcluster.sh stop STATE    stops both servers and removes the temporary folder
#
# The server refuses to run as root: as root, the cluster belongs to the system user postgres.
set -euo pipefail

cmd=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"

bindir=$(pg_config --bindir 2>/dev/null || true)
if [ ! -x "$bindir/initdb" ]; then
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
fi
if [ ! -x "$bindir/initdb" ]; then
  echo "PostgreSQL's server programs are missing: install the Debian package postgresql" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

stop() {
  [ -f "$state/env" ] || return 0
  # shellcheck disable=SC1091
  . "$state/env"
  for d in "$PGCLUSTER_ROOT/standby" "$PGCLUSTER_ROOT/primary"; do
    [ -f "$d/postmaster.pid" ] && as_owner "$bindir/pg_ctl" -D "$d" -m immediate -w stop >/dev/null 2>&1 || true
  done
  case "$PGCLUSTER_ROOT" in /tmp/maaref-pg.*) rm -rf "$PGCLUSTER_ROOT" ;; esac
  rm -f "$state/env"
}

if [ "$cmd" = stop ]; then
  stop
  exit 0
fi

stop  # a cluster left by an interrupted run
root=$(mktemp -d /tmp/maaref-pg.XXXXXX)
chmod 755 "$root"
[ "$(id -u)" -eq 0 ] && chown postgres: "$root"
port=$(free_port)
standby_port=$(free_port)
while [ "$standby_port" = "$port" ]; do standby_port=$(free_port); done

as_owner "$bindir/initdb" -D "$root/primary" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
  --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$root/initdb.log" 2>&1 || { cat "$root/initdb.log" >&2; exit 1; }
cat >>"$root/primary/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$root'
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 64MB
wal_level = replica
max_wal_senders = 4
hot_standby = on
CONF
as_owner "$bindir/pg_ctl" -D "$root/primary" -l "$root/primary.log" -w start >/dev/null

psql_super() { psql -X -q -v ON_ERROR_STOP=1 -h "$root" -p "$port" -U postgres "$@"; }
psql_super -d postgres -c "CREATE DATABASE maaref"
psql_super -d maaref <<'SQL'
CREATE EXTENSION pg_trgm;
CREATE ROLE maaref_writer LOGIN PASSWORD 'writer-secret-7';
CREATE ROLE maaref_reader LOGIN PASSWORD 'reader-secret-7';
GRANT ALL ON DATABASE maaref TO maaref_writer;
SQL

standby_port=${standby_port:-0}
if [ "${PGCLUSTER_NO_STANDBY:-}" = 1 ]; then
  standby_port=0
else
as_owner "$bindir/pg_basebackup" -D "$root/standby" -R -c fast --no-sync -h "$root" -p "$port" -U postgres >/dev/null
cat >>"$root/standby/postgresql.conf" <<CONF
port = $standby_port
CONF
as_owner "$bindir/pg_ctl" -D "$root/standby" -l "$root/standby.log" -w start >/dev/null
fi

cat >"$state/env" <<ENV
PGCLUSTER_ROOT=$root
PGCLUSTER_BIN=$bindir
PGCLUSTER_HOST=$root
PGCLUSTER_PORT=$port
PGCLUSTER_STANDBY_PORT=$standby_port
ENV
echo "PostgreSQL test cluster on port $port (standby port $standby_port), sockets in $root"
