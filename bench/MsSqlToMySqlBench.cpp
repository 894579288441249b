// The MS SQL to MySQL transfer of one large table: rows per second of a whole TransferToDest from
// the recorded SQL Server into the private MariaDB server, beside LOAD DATA LOCAL INFILE of the
// same rows in the same run, and the memory the transfer takes on top of what it started with.
//
// The recorded SQL Server answers a query with a copy of its rows, so its own memory grows with
// the table. The "streamed" runs put a generator in place of that copy for the table's rows (the
// catalogue, sp_help and the columns schema still come from the recorded server): their extra
// memory is the engine's and the data layer's alone, and stays flat as the table grows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryFile>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/FlushSetting.h"
#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "platform/odbc/Backends.h"
#include "tests/support/MariaDb.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/TestHost.h"

namespace {

constexpr const char* tableName = "Order Lines";

std::string nameOf(std::int64_t i) {
  return "line " + std::to_string(i);
}
// The fraction runs from 10 to 99, so it has two digits without padding, and the whole part stays
// below 100000 to fit decimal(10,2). Row 123456 gives 23456.76.
std::string priceOf(std::int64_t i) {
  return std::to_string(i % 100000) + "." + std::to_string(10 + i % 90);
}
// Each part comes from the row number by remainder, and the day stops at 28 so that it exists in
// every month. Row 3725 gives 2024-06-02 05:05:02.
ado::DateTime addedOf(std::int64_t i) {
  ado::DateTime v;
  v.year = 2024, v.month = static_cast<int>(1 + i % 12), v.day = static_cast<int>(1 + i % 28);
  v.hour = static_cast<int>(i % 24), v.minute = static_cast<int>(i % 60), v.second = static_cast<int>(i / 60 % 60);
  return v;
}
// The values stand in the column order of defineTable, and the generated rows carry no names of
// their own, so a change to one needs the same change in the other.
std::vector<ado::Variant> rowOf(std::int64_t i) {
  return {ado::Variant::fromInt(i), ado::Variant::fromText(nameOf(i)), ado::Variant::fromDecimal(priceOf(i)),
          ado::Variant::fromDateTime(addedOf(i)), ado::Variant::fromBool(i % 2 == 0)};
}

testsupport::TableBuilder defineTable(testsupport::RecordedSqlServer& server) {
  return server.database("Bench")
      .table(tableName)
      .column("id", "int not null")
      .column("name", "nvarchar(40)")
      .column("price", "decimal(10,2)")
      .column("added", "datetime")
      .column("flag", "bit not null")
      .primaryKey("PK_Order_Lines", {"id"});
}

// ----- Rows made while they are read, in place of the recorded server's copy -----

class GeneratedRows final : public ado::provider::ResultStream {
 public:
  // The fields come from the recorded server's answer to the same query, so the reader sees the
  // real column descriptions although the values are generated.
  GeneratedRows(std::vector<ado::provider::FieldInfo> fields, std::int64_t rows)
      : fields_(std::move(fields)), rows_(rows) {}
  const std::vector<ado::provider::FieldInfo>& fields() const override { return fields_; }
  bool fetch(std::vector<ado::Variant>& row) override {
    if (next_ >= rows_) return false;
    // Counting up before the call makes the ids run from 1 to rows, the same range that the
    // recorded table and the LOAD DATA file use. One row exists at a time, whatever the table's
    // size.
    row = rowOf(++next_);
    return true;
  }
  bool nextResult() override { return false; }

 private:
  std::vector<ado::provider::FieldInfo> fields_;
  std::int64_t rows_;
  std::int64_t next_ = 0;
};

// Answers the row count query of a streamed run with a single row. The recorded table is empty
// then, so its own count would be 0.
class OneCount final : public ado::provider::ResultStream {
 public:
  explicit OneCount(std::int64_t count) : count_(count) {}
  const std::vector<ado::provider::FieldInfo>& fields() const override { return fields_; }
  bool fetch(std::vector<ado::Variant>& row) override {
    if (done_) return false;
    row = {ado::Variant::fromInt(count_)};
    // The assignment also yields the return value: the first call delivers the row and returns
    // true, the next one finds done_ set and returns false.
    return done_ = true;
  }
  bool nextResult() override { return false; }

 private:
  std::vector<ado::provider::FieldInfo> fields_{{"Rows_No", ado::adInteger, 4, 10, 0, true}};
  std::int64_t count_;
  bool done_ = false;
};

// Wraps a recorded session and replaces its answers to two kinds of query on the table, the count
// and the reading of its rows. Other calls go to the inner session unchanged.
class StreamingSession final : public ado::provider::Session {
 public:
  StreamingSession(std::unique_ptr<ado::provider::Session> inner, std::int64_t rows)
      : inner_(std::move(inner)), rows_(rows) {}
  std::unique_ptr<ado::provider::ResultStream> execute(const std::string& text, ado::CommandTypeEnum kind) override {
    const std::string table = std::string("[") + tableName + "]";
    // The text is compared as a whole, so the engine's count query must match it to the letter.
    // With a different spelling the empty recorded table would answer.
    if (text == "select count(*) as Rows_No from " + table) return std::make_unique<OneCount>(rows_);
    // The recorded server runs the query even when its rows are replaced, because its result
    // supplies the field list.
    auto results = inner_->execute(text, kind);
    // The row copy names every column: "select [id],[name],... from [Order Lines]".
    const std::string tail = " from " + table;
    // A text such as "select [id],[name] from [Order Lines]" passes, while one with a where clause
    // after the table name does not. The size test comes before compare because the unsigned
    // subtraction would wrap for a text shorter than the tail, and compare would throw.
    const bool readsRows = text.rfind("select ", 0) == 0 && text.size() > tail.size() &&
                           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    if (!readsRows) return results;
    // The constructor takes the fields by value, so they are copied before the recorded result is
    // destroyed at the end of this function.
    return std::make_unique<GeneratedRows>(results->fields(), rows_);
  }
  std::unique_ptr<ado::provider::ResultStream> columnsSchema(const std::vector<ado::Variant>& r) override {
    return inner_->columnsSchema(r);
  }
  std::unique_ptr<ado::provider::TableWriter> openTable(const std::string& source) override {
    return inner_->openTable(source);
  }
  std::shared_ptr<ado::provider::CatalogSource> catalog() override { return inner_->catalog(); }

 private:
  std::unique_ptr<ado::provider::Session> inner_;
  std::int64_t rows_;
};

class StreamingProvider final : public ado::provider::Provider {
 public:
  StreamingProvider(std::shared_ptr<ado::provider::Provider> inner, std::int64_t rows)
      : inner_(std::move(inner)), rows_(rows) {}
  std::unique_ptr<ado::provider::Session> open(const ado::ConnectionProperties& properties) override {
    return std::make_unique<StreamingSession>(inner_->open(properties), rows_);
  }

 private:
  std::shared_ptr<ado::provider::Provider> inner_;
  std::int64_t rows_;
};

// ----- Memory (Linux) -----

std::int64_t statusBytes(const std::string& key) {
  // A line reads like "VmRSS:    2048 kB". The number parser skips the blanks and stops at the
  // unit, and the factor turns kilobytes into bytes, here 2097152. A key that is not found gives
  // 0.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1)) * 1024;
  return 0;
}
void resetPeakMemory() {
  // Writing 5 sets the kernel's peak value, VmHWM, back to the present resident size. Without it
  // the peak could date from filling the table or from an earlier benchmark. The temporary stream
  // is flushed and closed at the end of the statement.
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Only OpenConnection(true) of the destination is used by a transfer.
class Destination final : public engine::DatabaseObject {
 public:
  Destination(engine::Host& host, std::string database) : DatabaseObject(host) { setDbName(std::move(database)); }
  // The argument is ignored: each call opens a new connection to the scratch database and hands it
  // to the caller.
  std::optional<ado::Connection> OpenConnection(bool) override {
    ado::Connection connection;
    connection.setConnectionString(testsupport::mySqlConnectionString(DbName()));
    connection.Open();
    return connection;
  }
  std::optional<engine::NameList> GetDatabases() override { return std::nullopt; }
  bool CreateDatabase(const std::string&) override { return false; }
  std::optional<engine::NameList> GetTablesFromDatabase() override { return std::nullopt; }
  void TransferToDest(IDatabase&, const engine::NameList&) override {}
};

// Arguments: the rows, and whether they are streamed (1) or held by the recorded server (0).
void BM_TransferToMySql(benchmark::State& state) {
  const std::int64_t rows = state.range(0);
  const bool streamed = state.range(1) != 0;
  testsupport::RecordedSqlServer server;
  auto table = defineTable(server);
  // A streamed run leaves the recorded table empty but defined, so that the catalogue and the
  // field list still describe it.
  if (!streamed)
    for (std::int64_t i = 1; i <= rows; ++i) {
      const auto values = rowOf(i);
      table.row({values.begin(), values.end()});
    }
  // Wrapping the provider is enough to stream: every session it opens becomes a StreamingSession
  // with the same row count.
  ado::provider::ScopedProvider use(
      "SQLOLEDB.1", streamed ? std::make_shared<StreamingProvider>(server.provider(), rows) : server.provider());
  testsupport::ScratchDatabase mysql("bench");
  testsupport::TestHost host(true);
  engine::MsSqlDatabase source(host);
  source.setServer("localhost");
  source.setPortNo(1433);
  source.setUserId("sa");
  source.setDbName("Bench");
  source.setCopyTableContent(true);
  source.setConvertMode(engine::ConvertModeOverwrite);
  Destination destination(host, mysql.name());
  std::int64_t extra = 0;
  for (auto _ : state) {
    // Taken after the recorded table is filled, so the rows held there belong to the starting
    // level and not to the extra memory. The reset has to follow before the transfer begins.
    const std::int64_t before = statusBytes("VmRSS");
    resetPeakMemory();
    source.TransferToDest(destination, {tableName});
    // The highest resident size during the transfer minus the level before it. Each iteration
    // overwrites the value, so the counter shows the last one.
    extra = statusBytes("VmHWM") - before;
  }
  // A line in the host's log marks the run as failed, with the first line as its message. The
  // count then catches rows that went missing without one.
  if (!host.logLines.empty()) state.SkipWithError(host.logLines.front().c_str());
  if (std::stoll(mysql.run("select count(*) from `Order Lines`")) != rows) state.SkipWithError("rows are missing");
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(rows * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["extra MB"] = static_cast<double>(extra) / (1024.0 * 1024.0);
}

void BM_LoadDataLocalInfile(benchmark::State& state) {
  const std::int64_t rows = state.range(0);
  QTemporaryFile file;
  if (!file.open()) return state.SkipWithError("no temporary file");
  {
    // The inner block closes the stream, so the whole file is on disk before the client reads it.
    // Tabs and line feeds are the default separators of LOAD DATA, which is why the statement
    // below names none.
    std::ofstream out(file.fileName().toStdString());
    for (std::int64_t i = 1; i <= rows; ++i)
      out << i << '\t' << nameOf(i) << '\t' << priceOf(i) << '\t' << addedOf(i).text() << '\t' << (i % 2 == 0) << '\n';
  }
  testsupport::ScratchDatabase mysql("bench");
  const testsupport::MariaDbServer& server = testsupport::mariaDb();
  for (auto _ : state) {
    // Making the table anew is left out of the time. Starting the client process and logging in
    // are included.
    state.PauseTiming();
    // The table the transfer makes.
    mysql.run(
        "drop table if exists `Order Lines`; create table `Order Lines`(`id` INT NOT NULL,`name` VARCHAR(40) NULL,"
        "`price` DECIMAL(10,2) NULL,`added` DATETIME(3) NULL,`flag` TINYINT(1) NOT NULL); alter table `Order Lines` "
        "add constraint `PK_Order_Lines` Primary key(`id`)");
    state.ResumeTiming();
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The client takes the password from this variable, which keeps it out of the argument list
    // and avoids a prompt.
    environment.insert("MYSQL_PWD", QString::fromStdString(server.password));
    client.setProcessEnvironment(environment);
    // The client accepts --no-defaults only as its first argument. It keeps option files on the
    // machine from changing the run.
    client.start("mariadb",
                 {"--no-defaults", "--local-infile=1", "--socket=" + QString::fromStdString(server.socket),
                  "-u" + QString::fromStdString(server.user), "--database=" + QString::fromStdString(mysql.name()),
                  "-e", "LOAD DATA LOCAL INFILE '" + file.fileName() + "' INTO TABLE `Order Lines`"});
    // A limit of -1 waits as long as the load takes; the default of 30 seconds could end the wait
    // early on a large table.
    client.waitForFinished(-1);
    if (client.exitCode() != 0) return state.SkipWithError(client.readAllStandardError().toStdString().c_str());
  }
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(rows * state.iterations()), benchmark::Counter::kIsRate);
}

// One iteration moves the whole table, so repeating it would only lengthen the run. Real time is
// used because the server works in another process, whose effort this process's CPU time would
// miss.
BENCHMARK(BM_TransferToMySql)
    ->ArgNames({"rows", "streamed"})
    ->Args({100'000, 1})
    ->Args({1'000'000, 1})
    ->Args({100'000, 0})
    ->Args({1'000'000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_LoadDataLocalInfile)
    ->ArgName("rows")
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ado::provider::ProviderRegistry::instance().add("MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({}));
  // The setting is global on the server, so it is made before any benchmark runs and holds for
  // both the transfer and LOAD DATA, which keeps their figures comparable.
  bench::applyFlushSetting();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
