#pragma once
// The MS SQL servers one test body is run against: the recorded server in process, the recorded
// server through FreeTDS on its TDS port, and the live server (a SQL Server that
// TABLORA_TEST_MSSQL names, else the test run's Babelfish server: LiveMsSql.h).
//
//   class Behaviour : public testsupport::MsSqlCounterpartTest {};
//   TEST_P(Behaviour, X) {
//     server->execute("Create Table [t]([id] int NOT NULL)");
//     ado::Connection connection = server->connect();
//     ...
//   }
//   INSTANTIATE_TEST_SUITE_P(Servers, Behaviour, testsupport::allMsSqlCounterparts(),
//                            testsupport::msSqlCounterpartName);
//
// Babelfish, which has no sp_help (KnownDifferences.h), is reached through the sp_help stand-in
// (SpHelpStandIn.h), so the program meets the result sets SQL Server gives. Each counterpart gives
// the test a database of its own, empty, made with CREATE DATABASE, and
// registers the provider the engine reaches it through ("SQLOLEDB.1"). A fixture is built with
// T-SQL statements, the same on every server, so the recorded server is held to what the live
// server accepts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"
#include "tests/support/SpHelpStandIn.h"

namespace testsupport {

enum class MsSqlCounterpartKind { Recorded, RecordedOverTds, Live };

// For INSTANTIATE_TEST_SUITE_P: every kind, and the test-name suffix of one.
inline auto allMsSqlCounterparts() {
  return testing::Values(MsSqlCounterpartKind::Recorded, MsSqlCounterpartKind::RecordedOverTds,
                         MsSqlCounterpartKind::Live);
}
std::string msSqlCounterpartName(const testing::TestParamInfo<MsSqlCounterpartKind>& info);

class MsSqlCounterpart {
 public:
  // For Live, the live server: throws std::logic_error when there is none (see available()).
  explicit MsSqlCounterpart(MsSqlCounterpartKind kind);
  ~MsSqlCounterpart();
  MsSqlCounterpart(const MsSqlCounterpart&) = delete;
  MsSqlCounterpart& operator=(const MsSqlCounterpart&) = delete;

  // False only for Live without a live server (a user's machine); throws when a live server is
  // named or its tool is at hand but it cannot be reached.
  static bool available(MsSqlCounterpartKind kind);

  MsSqlCounterpartKind kind() const noexcept { return kind_; }
  // Babelfish answers where KnownDifferences.h says it differs; the other counterparts answer as
  // SQL Server does (the kind of login() is SqlServer for them).
  bool isBabelfish() const noexcept { return login_.kind == LiveMsSqlKind::Babelfish; }

  // Host, port, user and password of the login the engine uses (for Babelfish, the stand-in's).
  const LiveMsSqlServer& login() const noexcept { return login_; }
  // The test's own database.
  const std::string& database() const noexcept { return database_; }
  // The string the engine builds for that login, for the test's database when asked.
  std::string connectionString(bool withDatabase = true) const;
  // Any login, for the failure cases (a wrong password, another database, a closed port).
  static std::string connectionString(const LiveMsSqlServer& login, std::string_view database);

  // An open connection to the test's database.
  ado::Connection connect() const;
  // Runs a statement (or batch) in the test's database on a connection of its own.
  void execute(const std::string& statement) const;

  // The recorded server, for the in-process and the TDS kinds; nullptr for the live server.
  RecordedSqlServer* recorded() noexcept { return recorded_.get(); }

 private:
  MsSqlCounterpartKind kind_;
  LiveMsSqlServer login_;
  std::string database_;
  std::optional<ado::provider::ScopedProvider> provider_;  // outlives the servers' connections
  std::unique_ptr<RecordedSqlServer> recorded_;
  std::unique_ptr<RecordedSqlServerWire> wire_;
  std::unique_ptr<LiveMsSqlDatabase> live_;
  std::unique_ptr<SpHelpStandIn> standIn_;
};

// A test run against each counterpart: `server` is made before the body, which is skipped only
// for Live without a live server.
class MsSqlCounterpartTest : public testing::TestWithParam<MsSqlCounterpartKind> {
 protected:
  void SetUp() override;
  std::optional<MsSqlCounterpart> server;
};

}  // namespace testsupport
