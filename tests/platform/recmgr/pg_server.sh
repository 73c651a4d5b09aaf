#!/usr/bin/env bash
# A private PostgreSQL server for the record engine's tests: pg_server.sh start|stop STATE_DIR.
#
# restart stops the server at once (as a crash would) and starts it again on the same port.
# start makes a cluster in a new temporary directory, listening on a Unix socket there and on a
# free TCP port of 127.0.0.1 (for tests that play several workstations), with a database
# vendalo_test, and writes the connection strings to STATE_DIR/conninfo (the socket) and
# STATE_DIR/conninfo-tcp. Local connections are trusted, except the role pw_user, which must give
# its password ("right-password") over TCP. The server refuses to run as root: as root, the cluster
# belongs to the postgres account and runs under runuser. stop ends the server and removes the
# cluster. A start that cannot bring the server up exits non-zero, so that every test that
# needs it fails instead of passing quietly.
set -euo pipefail

action=${1:?start or stop}
state=${2:?state directory}
mkdir -p "$state"

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "pg_server.sh: no PostgreSQL server installed (package postgresql)" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  [ -f "$state/cluster" ] || return 0
  local cluster
  cluster=$(cat "$state/cluster")
  if [ -d "$cluster/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$cluster"
  rm -f "$state/cluster" "$state/conninfo" "$state/conninfo-tcp" "$state/port"
}

start_on() {
  as_owner "$bindir/pg_ctl" -D "$1/data" -l "$1/server.log" -w -t 30 \
    -o "-k $1 -p $2 -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=60" start >/dev/null 2>&1
}

case "$action" in
  stop)
    stop_server
    exit 0
    ;;
  restart)
    cluster=$(cat "$state/cluster")
    port=$(cat "$state/port")
    as_owner "$bindir/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
    start_on "$cluster" "$port" || { cat "$cluster/server.log" >&2; exit 1; }
    exit 0
    ;;
  start) ;;
  *)
    echo "pg_server.sh: start or stop" >&2
    exit 2
    ;;
esac

stop_server
cluster=$(mktemp -d /tmp/vendalo-pg-XXXXXX)
echo "$cluster" >"$state/cluster"
chmod 755 "$cluster"
if [ "$(id -u)" -eq 0 ]; then chown postgres "$cluster"; fi

as_owner "$bindir/initdb" -D "$cluster/data" -A trust -U postgres --no-sync >"$cluster/initdb.log" 2>&1 || {
  cat "$cluster/initdb.log" >&2
  exit 1
}
# The password role is checked first; everybody else local is trusted.
{
  echo "host all pw_user 127.0.0.1/32 scram-sha-256"
  echo "local all all trust"
  echo "host all all 127.0.0.1/32 trust"
} >"$cluster/data/pg_hba.conf"

started=0
for attempt in 1 2 3 4 5 6 7 8; do
  port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
  if start_on "$cluster" "$port"; then
    started=1
    break
  fi
done
if [ "$started" -ne 1 ]; then
  cat "$cluster/server.log" >&2 || true
  exit 1
fi

as_owner "$bindir/psql" -h "$cluster" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -q \
  -c "CREATE DATABASE vendalo_test" \
  -c "CREATE ROLE pw_user LOGIN PASSWORD 'right-password'" \
  -c "GRANT ALL ON DATABASE vendalo_test TO pw_user" \
  -c "CREATE DATABASE vendalo_empty" \
  -c "CREATE DATABASE vendalo_other" >/dev/null
# A database where another program has a table of the engine's name, of its own shape.
as_owner "$bindir/psql" -h "$cluster" -p "$port" -U postgres -d vendalo_other -v ON_ERROR_STOP=1 -q \
  -c "CREATE TABLE vendalo_record_files (id text PRIMARY KEY, path integer)" \
  -c "CREATE TABLE vendalo_records (x integer)" >/dev/null
echo "$port" >"$state/port"
echo "host=$cluster port=$port user=postgres dbname=vendalo_test" >"$state/conninfo"
echo "host=127.0.0.1 port=$port user=postgres dbname=vendalo_test" >"$state/conninfo-tcp"
echo "pg_server.sh: server on port $port in $cluster"
