// Reading and writing a large MySQL table through the record sets, beside the server's own
// client reading the same table (mariadb --batch --quick) and LOAD DATA LOCAL INFILE writing the
// same rows. Each benchmark reports rows/s and the process's peak resident memory.
//
//   bench_RecordsetBench --benchmark_filter=Read/1000000
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>

#include "bench/FlushSetting.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/odbc/Backends.h"
#include "tests/support/MariaDb.h"

namespace {

using testsupport::mariaDb;

double peakMegabytes() {
  // The kernel keeps this peak for the life of the process, so a benchmark reports at least the
  // peak of those that ran before it. For a figure of its own, run it alone with a filter.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// One database per row count, filled once per process with the same rows.
const std::string& sourceTable(std::int64_t rows) {
  static std::map<std::int64_t, std::unique_ptr<testsupport::ScratchDatabase>> databases;
  // The first request for a row count inserts an empty pointer, which the test below fills. Later
  // requests find the database and skip the costly insert.
  auto& db = databases[rows];
  if (!db) {
    db = std::make_unique<testsupport::ScratchDatabase>("bench");
    // The seq_1_to_N tables come from MariaDB's Sequence engine, which produces the numbers
    // without stored rows. Row 250 gets the name "name 250", the amount 2.50, the time 00:04:10,
    // an empty note and the flag 0.
    db->run(
        "create table rows_in (id int not null primary key, name varchar(40) not null, amount decimal(12,2),"
        " created datetime, note text, flag tinyint);"
        "insert into rows_in select seq, concat('name ', seq), seq / 100, '2001-01-01' + interval seq second,"
        " repeat('x', seq % 50), seq % 2 from seq_1_to_" +
        std::to_string(rows));
  }
  return db->name();
}

std::string connectionString(const std::string& database) {
  return testsupport::mySqlConnectionString(database);
}

ado::Connection open(const std::string& database) {
  // Being static, the provider is registered at the first call and stays for all later connections
  // of the process.
  static ado::provider::ScopedProvider provider("MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({}));
  ado::Connection c;
  c.setConnectionString(connectionString(database));
  c.Open();
  return c;
}

QStringList clientArguments(const std::string& database) {
  const auto& server = mariaDb();
  // This option has to come first for the client to accept it. TCP is named outright because the
  // client would otherwise use the Unix socket when the host is localhost.
  return {"--no-defaults",
          "--protocol=TCP",
          "--host=" + QString::fromStdString(server.host),
          "--port=" + QString::number(server.port),
          "-u" + QString::fromStdString(server.user),
          "--default-character-set=utf8mb4",
          "--database=" + QString::fromStdString(database)};
}

void runClient(const std::string& database, QStringList extra, const QString& outputFile = "/dev/null") {
  QProcess client;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("MYSQL_PWD", QString::fromStdString(mariaDb().password));
  client.setProcessEnvironment(environment);
  // Output goes straight to the file or to /dev/null. Otherwise QProcess would collect a million
  // rows in this process's memory and distort the peak.
  client.setStandardOutputFile(outputFile);
  client.start("mariadb", clientArguments(database) + extra);
  client.waitForFinished(-1);
  // A failed client run leaves as an exception carrying the client's own error text, so its time
  // is not reported as a result.
  if (client.exitCode() != 0) throw std::runtime_error("mariadb: " + client.readAllStandardError().toStdString());
}

void Read(benchmark::State& state) {
  const std::string& database = sourceTable(state.range(0));
  ado::Connection c = open(database);
  std::int64_t rows = 0;
  for (auto _ : state) {
    ado::Recordset rs;
    // Opening the record set is part of the measured time, and so is its destruction at the end of
    // the iteration.
    rs.Open("select * from `rows_in`", c, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdUnspecified);
    // The list is fetched once and its reference used for every row, so this loop relies on
    // MoveNext changing the values behind it and not the list itself.
    ado::FieldList& fields = rs.Fields();
    for (; !rs.IsEOF(); rs.MoveNext(), ++rows)
      for (int i = 0; i < fields.Count(); ++i) benchmark::DoNotOptimize(fields[i].Value());
  }
  state.SetItemsProcessed(rows);
  state.counters["peak_MB"] = peakMegabytes();
}

void ClientRead(benchmark::State& state) {
  const std::string& database = sourceTable(state.range(0));
  for (auto _ : state) runClient(database, {"--batch", "--quick", "-e", "select * from rows_in"});
  // The client's output is thrown away, so the row count is taken from the argument and not
  // counted as in Read.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every value goes as the engine sends it into MySQL: as text, converted by the record set.
void Write(benchmark::State& state) {
  const std::string& source = sourceTable(state.range(0));
  testsupport::ScratchDatabase target("bench_out");
  // Reading and writing use separate connections, so the open source record set and the inserts do
  // not share one.
  ado::Connection from = open(source);
  ado::Connection into = open(target.name());
  std::int64_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The new table copies the columns and keys of the source, which lies in another database and
    // is therefore named with it.
    target.run("drop table if exists rows_out; create table rows_out like `" + source + "`.rows_in");
    state.ResumeTiming();
    ado::Recordset in = from.Execute("select * from `rows_in`");
    ado::Recordset out;
    out.Open("`rows_out`", into, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    ado::FieldList& read = in.Fields();
    ado::FieldList& written = out.Fields();
    for (; !in.IsEOF(); in.MoveNext(), ++rows) {
      out.AddNew();
      for (int i = 0; i < read.Count(); ++i) {
        const ado::Variant& v = read[i].Value();
        // A null is passed on as it is, since turning it into text would lose the difference
        // between null and a string.
        written[i].setValue(v.isNull() ? v : ado::Variant::fromText(v.toText()));
      }
      out.Update();
    }
  }
  state.SetItemsProcessed(rows);
  state.counters["peak_MB"] = peakMegabytes();
}

void LoadDataLocalInfile(benchmark::State& state) {
  const std::string& source = sourceTable(state.range(0));
  testsupport::ScratchDatabase target("bench_load");
  QTemporaryDir dir;
  const QString file = dir.filePath("rows.tsv");
  // The export runs once, before the timed loop. With --raw nothing is escaped, which works
  // because the generated rows hold no tabs, line breaks, backslashes or nulls.
  runClient(source, {"--batch", "--quick", "--skip-column-names", "--raw", "-e", "select * from rows_in"}, file);
  for (auto _ : state) {
    state.PauseTiming();
    target.run("drop table if exists rows_out; create table rows_out like `" + source + "`.rows_in");
    state.ResumeTiming();
    runClient(target.name(), {"--local-infile=1", "-e",
                              "load data local infile '" + file + "' into table rows_out fields terminated by '\\t'"});
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The source table is built outside the timed loop, by whichever benchmark first asks for that row
// count. Real time is needed here because much of the work happens in the server and client
// processes.
BENCHMARK(Read)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ClientRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Write)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(LoadDataLocalInfile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Runs ahead of Initialize so that the flush setting is already in the context when the
  // benchmarks report.
  bench::applyFlushSetting();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
