/*
 * Sets up one of three MS SQL servers behind the same provider name, so a test body runs unchanged
 * against each. The constructor registers the provider, fills in login_ and creates the database;
 * connect() and execute() then build on connectionString().
 */
#include "tests/support/MsSqlCounterpart.h"

#include <stdexcept>

#include "platform/odbc/Backends.h"

namespace testsupport {

std::string msSqlCounterpartName(const testing::TestParamInfo<MsSqlCounterpartKind>& info) {
  switch (info.param) {
    case MsSqlCounterpartKind::Recorded:
      return "Recorded";
    case MsSqlCounterpartKind::RecordedOverTds:
      return "RecordedOverTds";
    case MsSqlCounterpartKind::Live:
      return "Live";
  }
  return "Unknown";
}

bool MsSqlCounterpart::available(MsSqlCounterpartKind kind) {
  // The recorded kinds are answered without calling liveMsSql(), which may start a server.
  return kind != MsSqlCounterpartKind::Live || liveMsSql().has_value();
}

MsSqlCounterpart::MsSqlCounterpart(MsSqlCounterpartKind kind) : kind_(kind) {
  if (kind_ == MsSqlCounterpartKind::Live) {
    const std::optional<LiveMsSqlServer> live = liveMsSql();
    if (!live) throw std::logic_error("there is no live MS SQL server");
    login_ = *live;
    // Registered first, because LiveMsSqlDatabase opens connections through this name.
    provider_.emplace("SQLOLEDB.1", odbc::makeMsSqlProvider({}));
    live_ = std::make_unique<LiveMsSqlDatabase>(login_);
    database_ = live_->name();
    if (isBabelfish()) {
      standIn_ = std::make_unique<SpHelpStandIn>(login_);
      login_.host = "127.0.0.1";
      login_.port = standIn_->port();
    }
    return;
  }
  recorded_ = std::make_unique<RecordedSqlServer>();
  if (kind_ == MsSqlCounterpartKind::Recorded) {
    login_ = {LiveMsSqlKind::SqlServer, "localhost", 1433, "sa", ""};
    provider_.emplace("SQLOLEDB.1", recorded_->provider());
  } else {
    wire_ = std::make_unique<RecordedSqlServerWire>(*recorded_);
    login_ = {LiveMsSqlKind::SqlServer, "127.0.0.1", wire_->port(), "sa", ""};
    provider_.emplace("SQLOLEDB.1", odbc::makeMsSqlProvider({}));
  }
  database_ = "Counterpart";
  ado::Connection master;
  // The database does not exist yet, so this login must not name it.
  master.setConnectionString(connectionString(false));
  master.Open();
  master.Execute("create database [" + database_ + "]");
  master.Close();
}

// The other members go in reverse order of declaration: the wire before the recorded server it
// serves, the provider last.
MsSqlCounterpart::~MsSqlCounterpart() {
  standIn_.reset();  // before the database it reaches is dropped
  live_.reset();
}

std::string MsSqlCounterpart::connectionString(const LiveMsSqlServer& login, std::string_view database) {
  return liveMsSqlConnectionString(login, database);
}

std::string MsSqlCounterpart::connectionString(bool withDatabase) const {
  return connectionString(login_, withDatabase ? std::string_view(database_) : std::string_view());
}

ado::Connection MsSqlCounterpart::connect() const {
  ado::Connection connection;
  connection.setConnectionString(connectionString());
  connection.Open();
  return connection;
}

void MsSqlCounterpart::execute(const std::string& statement) const {
  ado::Connection connection = connect();
  connection.Execute(statement);
  connection.Close();
}

void MsSqlCounterpartTest::SetUp() {
  // The skip returns from SetUp and keeps the body from running, so the empty `server` is not
  // used.
  if (!MsSqlCounterpart::available(GetParam())) GTEST_SKIP() << "no live MS SQL server (TABLORA_TEST_MSSQL)";
  server.emplace(GetParam());
}

}  // namespace testsupport
