#pragma once
// The durability of the benchmarks' MariaDB server.

namespace bench {

// Sets innodb_flush_log_at_trx_commit on the server of the run: 1 (the default, as users run it)
// unless TABLORA_BENCH_FLUSH is "0" (the test server's own setting), and names the setting in the
// run's context. Call it before benchmark::Initialize.
void applyFlushSetting();

}  // namespace bench
