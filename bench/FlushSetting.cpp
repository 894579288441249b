/*
 * Chooses between flush settings "0" and "1" from the environment, with unset or any other text
 * giving "1", then applies and records the choice.
 */
#include "bench/FlushSetting.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "tests/support/MariaDb.h"

namespace bench {

void applyFlushSetting() {
  const char* asked = std::getenv("TABLORA_BENCH_FLUSH");
  const std::string flush = asked && std::string(asked) == "0" ? "0" : "1";
  testsupport::runSql("set global innodb_flush_log_at_trx_commit = " + flush);
  benchmark::AddCustomContext("innodb_flush_log_at_trx_commit", flush);
}

}  // namespace bench
