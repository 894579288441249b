#!/usr/bin/env bash
# The Babelfish server (T-SQL over TDS) of a test run, started once before the tests and stopped after
# them.   usage: babelfish-fixture.sh start|stop TOOL_DIR FOLDER INFO_FILE
# The server lives in FOLDER when the server's own user can reach it and its Unix socket path fits
# (at most 92 characters), otherwise in a folder under /tmp named after FOLDER; either way the same
# folder serves every run, so later starts are warm. start writes INFO_FILE: the server's server.env
# (HOST, PORT, USER, PASSWORD, ...) and DIR, the folder chosen.
set -euo pipefail
command=${1:?start or stop}
tool=${2:?the folder of babelfish-server.sh}
preferred=$(realpath -m -- "${3:?folder}")
info=${4:?info file}

# Can others pass through every parent folder of $1 (o+x)?
parents_searchable() {
  local path=$1
  while [ "$path" != / ]; do
    path=$(dirname "$path")
    [ -d "$path" ] || continue
    [ $((8#$(stat -c %a "$path") & 1)) -eq 1 ] || return 1
  done
}

server_dir() {
  if [ ${#preferred} -le 92 ] && parents_searchable "$preferred"; then
    echo "$preferred"
  else
    echo "/tmp/tablora-babelfish-$(printf '%s' "$preferred" | sha256sum | cut -c 1-16)"
  fi
}

dir=$(server_dir)
case "$command" in
  start)
    rm -f "$info"
    "$tool/babelfish-server.sh" start "$dir"
    { cat "$dir/server.env"; echo "DIR=$dir"; } >"$info.tmp"
    mv "$info.tmp" "$info"
    ;;
  stop)
    rm -f "$info"
    "$tool/babelfish-server.sh" stop "$dir"
    ;;
  *)
    echo "usage: $0 start|stop TOOL_DIR FOLDER INFO_FILE" >&2
    exit 2
    ;;
esac
