// Rows into the live MS SQL server (the Babelfish server of the run unless TABLORA_TEST_MSSQL names
// another) through the row copy's inserts: several rows to a batch in a transaction, beside each
// row as a batch of its own. Reports rows/s.
//
//   TABLORA_TEST_BABELFISH=DIR/server.env bench_MsSqlBatchedInsertsBench
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <string>

#include "engine/mysql_to_mssql/BatchedInserts.h"
#include "platform/ado/Provider.h"
#include "platform/odbc/Backends.h"
#include "tests/support/LiveMsSql.h"

namespace {

// The division is integral, so row 99 gets the amount 0.5 and row 250 gets 2.5. At 20,000 rows the
// largest is 200.5, which fits numeric(12,2).
std::string insertOf(std::int64_t i) {
  return "INSERT INTO [rows_in] ([id], [name], [amount], [created])  VALUES(" + std::to_string(i) + ", N'name " +
         std::to_string(i) + "',  " + std::to_string(i / 100) + ".5, '2001-01-01T00:00:00')";
}

void BM_InsertsIntoMsSql(benchmark::State& state) {
  const std::int64_t rows = state.range(0);
  const bool batched = state.range(1) != 0;
  const auto server = testsupport::liveMsSql();
  if (!server) return state.SkipWithError("no live MS SQL server");
  testsupport::LiveMsSqlDatabase db(*server);
  ado::Connection& connection = db.connection();
  // Raised by the callback handed to BatchedInserts and not reset between iterations, so the check
  // at the end compares it with rows times iterations.
  std::int64_t done = 0;
  for (auto _ : state) {
    // The table is made and dropped while the timer is stopped, so each iteration starts empty and
    // its time covers the inserts alone.
    state.PauseTiming();
    connection.Execute(
        "CREATE TABLE [rows_in] ([id] int NOT NULL PRIMARY KEY, [name] nvarchar(40) NULL, [amount] numeric(12,2) NULL,"
        " [created] datetime NULL)");
    state.ResumeTiming();
    std::unique_ptr<engine::mysql_to_mssql::BatchedInserts> inserts;
    for (std::int64_t i = 1; i <= rows; ++i) {
      // A batched run builds one object at the first row and keeps it. Otherwise each row gets a
      // new object that is flushed at once, so no two rows share a batch.
      if (!batched || !inserts) {
        inserts = std::make_unique<engine::mysql_to_mssql::BatchedInserts>(
            connection, "[rows_in]", false, [](const ado::Error&) { return false; }, [&] { ++done; });
      }
      inserts->add(insertOf(i));
      if (!batched) inserts->flush();
    }
    // Rows may still be waiting in the last batch and must reach the server before the table is
    // dropped. The pointer is set inside the loop, so rows has to be at least 1.
    inserts->flush();
    state.PauseTiming();
    connection.Execute("DROP TABLE [rows_in]");
    state.ResumeTiming();
  }
  if (done != rows * static_cast<std::int64_t>(state.iterations())) state.SkipWithError("rows are missing");
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(rows * state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_InsertsIntoMsSql)
    ->ArgNames({"rows", "batched"})
    ->Args({20'000, 1})
    ->Args({20'000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ado::provider::ProviderRegistry::instance().add("SQLOLEDB.1", odbc::makeMsSqlProvider({}));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
