#!/usr/bin/env bash
# Builds the benchmarks, runs each in a process of its own against a private MariaDB server with
# innodb_flush_log_at_trx_commit=1 (as users run it) and then =0 (the test server's setting),
# prints one table and ends with one line per ratio, each taken at flush=1 and at the smaller of
# the two row counts' ratios.
#
#   bench/run.sh                 # 100,000 and 1,000,000 rows
#   BENCH_ROWS="100000" bench/run.sh
#   TABLORA_BENCH_BUILD_DIR=build bench/run.sh   # a build folder configured with the benchmarks
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TABLORA_BENCH_BUILD_DIR:-$here/build-bench}
rows=${BENCH_ROWS:-100000 1000000}
unset TABLORA_TEST_MARIADB  # every benchmark process starts a server of its own

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABLORA_BUILD_TESTS=ON -DTABLORA_BUILD_BENCH=ON \
  >/dev/null
cmake --build "$build" -j 8 --target bench_RecordsetBench bench_MsSqlToMySqlBench >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {  # flush, label, executable, filter
  TABLORA_BENCH_FLUSH=$1 "$build/bin/$3" --benchmark_filter="$4" --benchmark_format=json >"$out/$1 $2.json" 2>/dev/null
}
for flush in 1 0; do
  for n in $rows; do
    run "$flush" "read $n" bench_RecordsetBench "^Read/$n/"
    run "$flush" "client $n" bench_RecordsetBench "^ClientRead/$n/"
    run "$flush" "write $n" bench_RecordsetBench "^Write/$n/"
    run "$flush" "load $n" bench_RecordsetBench "^LoadDataLocalInfile/$n/"
    run "$flush" "transfer-streamed $n" bench_MsSqlToMySqlBench "TransferToMySql/rows:$n/streamed:1"
    run "$flush" "transfer-load $n" bench_MsSqlToMySqlBench "LoadDataLocalInfile/rows:$n/"
  done
  # The recorded server copies the rows it holds, so only the smaller table is held by it.
  first=${rows%% *}
  run "$flush" "transfer $first" bench_MsSqlToMySqlBench "TransferToMySql/rows:$first/streamed:0"
done

python3 - "$out" "$rows" <<'PY'
import json, os, sys
folder, sizes = sys.argv[1], [int(n) for n in sys.argv[2].split()]
results = {}
for name in os.listdir(folder):
    flush, label, n = name[:-5].split(" ")
    with open(os.path.join(folder, name)) as f:
        runs = json.load(f).get("benchmarks", [])
    if not runs or runs[0].get("error_occurred"):
        continue
    r = runs[0]
    seconds = r["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[r["time_unit"]]
    rate = r.get("items_per_second", r.get("rows/s", int(n) / seconds))
    memory = r.get("peak_MB", r.get("extra MB"))
    results[(int(flush), label, int(n))] = (seconds, rate, memory)

shown = {"read": "Read (Recordset)", "client": "mariadb --batch --quick", "write": "Write (updatable record set)",
         "load": "LOAD DATA LOCAL INFILE", "transfer": "transfer from the recorded server",
         "transfer-streamed": "transfer, rows streamed", "transfer-load": "LOAD DATA (transfer's table)"}
print("| benchmark | rows | flush | time | rows/s | memory MB |")
print("|---|---:|---:|---:|---:|---:|")
for (flush, label, n), (seconds, rate, memory) in sorted(results.items(), key=lambda k: (-k[0][0], list(shown).index(k[0][1]), k[0][2])):
    mb = "" if memory is None else f"{memory:.1f}"
    print(f"| {shown[label]} | {n:,} | {flush} | {seconds:.2f} s | {rate:,.0f} | {mb} |")

def ratio(top, bottom):
    values = [results[(1, top, n)][1] / results[(1, bottom, n)][1] for n in sizes
              if (1, top, n) in results and (1, bottom, n) in results]
    return f"{min(values):.2f}" if values else "n/a"
print()
print(f"transfer/LOAD DATA = {ratio('transfer', 'transfer-load')}")
print(f"transfer streamed/LOAD DATA = {ratio('transfer-streamed', 'transfer-load')}")
print(f"write/LOAD DATA = {ratio('write', 'load')}")
print(f"read/client = {ratio('read', 'client')}")
if len(sizes) > 1:
    for label in ("read", "write", "transfer-streamed"):
        small, large = (1, label, sizes[0]), (1, label, sizes[-1])
        if small in results and large in results and results[small][2]:
            print(f"{label} memory {sizes[-1]}/{sizes[0]} = {results[large][2] / results[small][2]:.2f}")
PY
