#!/usr/bin/env bash
# Runs clang-tidy 14 (the checks of .clang-tidy) over every source of the program, its tests and its
# benchmarks, in parallel, and prints how many findings each check has.
#   scripts/lint.sh [BUILD_DIR]    a configured build (compile_commands.json); default: build/
# The build must have been built once, so that the generated headers (moc, ui) exist.
# Exits 1 when there is a finding. The whole output of clang-tidy stays in BUILD_DIR/clang-tidy.log.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${TABLORA_BUILD_DIR:-$here/build}}" && pwd)
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build" >&2; exit 2; }
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
jobs=${TABLORA_LINT_JOBS:-$(nproc)}
log=$build/clang-tidy.log

# Our own sources only: not the files Qt's moc and uic generate into the build.
files="^$here/(platform|engine|wizard|dialogs|tests|bench)/"
if [ -n "$runner" ]; then
  "$runner" -quiet -clang-tidy-binary "$tidy" -p "$build" -j "$jobs" "$files" >"$log" 2>&1 || true
else
  python3 -c 'import json,sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1]))))' \
    "$build/compile_commands.json" | grep -E "$files" |
    xargs -P "$jobs" -n 4 "$tidy" -quiet -p "$build" >"$log" 2>&1 || true
fi

# A finding in a header is reported once for every file that includes it: count each place once.
findings=$(sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): .*\[[a-z0-9.,-]+\]$' | sort -u || true)
if [ -z "$findings" ]; then
  echo "clang-tidy: no findings"
  exit 0
fi
echo "$findings"
echo
echo "clang-tidy findings by check:"
sed -E 's/.*\[([a-z0-9.,-]+)\]$/\1/' <<<"$findings" | sort | uniq -c | sort -rn
echo "total: $(wc -l <<<"$findings")"
exit 1
