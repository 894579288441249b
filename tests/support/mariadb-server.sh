#!/usr/bin/env bash
# The private MariaDB server of a test run: its own data folder, port and socket, whatever else
# runs on the machine.   usage: mariadb-server.sh start|stop DIR
# start writes DIR/server.env (HOST, PORT, SOCKET, USER, PASSWORD, LIMITED_USER, LIMITED_PASSWORD).
set -euo pipefail
command=${1:?start or stop}
dir=${2:?folder}
user=$(id -un)

stop_server() {
  [ -f "$dir/mysqld.pid" ] || return 0
  local pid
  pid=$(cat "$dir/mysqld.pid" 2>/dev/null || true)
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$dir/mysqld.pid"
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "$command" in
  start)
    stop_server
    rm -rf "$dir"
    # Temporary tables of its own: servers of other runs may use the same names in a shared /tmp.
    mkdir -p "$dir" "$dir/tmp"
    mariadb-install-db --no-defaults --datadir="$dir/data" --user="$user" --tmpdir="$dir/tmp" \
      --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 \
      || { cat "$dir/install.log" >&2; exit 1; }
    for attempt in $(seq 1 20); do
      port=$((20000 + (RANDOM % 20000)))
      port_in_use "$port" && continue
      mariadbd --no-defaults --datadir="$dir/data" --user="$user" --port="$port" \
        --bind-address=127.0.0.1 --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid" \
        --tmpdir="$dir/tmp" --log-error="$dir/error.log" --skip-name-resolve --innodb-buffer-pool-size=128M \
        --max-connections=500 --innodb-flush-log-at-trx-commit=0 --skip-log-bin \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
        --local-infile=1 >/dev/null 2>&1 &
      for _ in $(seq 1 300); do
        if mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1; then
          break 2
        fi
        kill -0 $! 2>/dev/null || break
        sleep 0.1
      done
      stop_server
      [ "$attempt" -lt 20 ] || { cat "$dir/error.log" >&2; exit 1; }
    done
    mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot <<'SQL'
CREATE USER 'tablora'@'%' IDENTIFIED BY 'tablora-test';
GRANT ALL PRIVILEGES ON *.* TO 'tablora'@'%' WITH GRANT OPTION;
CREATE USER 'limited'@'%' IDENTIFIED BY 'limited-test';
GRANT SELECT ON mysql.db TO 'limited'@'%';
FLUSH PRIVILEGES;
SQL
    cat >"$dir/server.env" <<ENV
HOST=127.0.0.1
PORT=$port
SOCKET=$dir/mysqld.sock
USER=tablora
PASSWORD=tablora-test
LIMITED_USER=limited
LIMITED_PASSWORD=limited-test
ENV
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
