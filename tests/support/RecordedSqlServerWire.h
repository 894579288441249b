#pragma once
// The recorded SQL Server on a local TCP port, speaking TDS 7.4 as MS SQL Server does, so that the
// real FreeTDS driver and the real backend can be tested against it. Logins are checked as the
// recorded server checks them (18456, 4060); each SQL batch and procedure call runs on it, and
// its results and errors go back as the server's tokens, which FreeTDS then turns into column
// types, values, SQLSTATEs and diagnostic records itself.
//
//   testsupport::RecordedSqlServer server;
//   server.database("Shop").table("t").column("id", "int").row({1});
//   testsupport::RecordedSqlServerWire wire(server);
//   ado::provider::ScopedProvider use("SQLOLEDB.1", odbc::makeMsSqlProvider({}));
//   connection.setConnectionString(wire.connectionString("Shop"));
//
// It serves SQL batches and procedure calls: by name (sp_databases), and sp_executesql by number,
// whose parameters (what FreeTDS sends for a statement with bound parameters) are put into the
// statement as literals, so the backend's catalogue selects and the columns rowset run here as
// they run on the server. A request it cannot serve (a Windows login, which needs a Kerberos
// ticket; a server cursor; a parameter type it cannot read) gets a server error of severity 16
// naming what it could not do, and the connection goes on.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/RecordedSqlServer.h"

namespace testsupport {

class RecordedSqlServerWire {
 public:
  // Listens on 127.0.0.1 at a free port, with a thread per connection, until destroyed.
  explicit RecordedSqlServerWire(RecordedSqlServer& server);
  ~RecordedSqlServerWire();
  RecordedSqlServerWire(const RecordedSqlServerWire&) = delete;
  RecordedSqlServerWire& operator=(const RecordedSqlServerWire&) = delete;

  int port() const noexcept;
  // What the engine would build for the server's first login, addressed to this port.
  std::string connectionString(std::string_view database = {}) const;

  // What a login packet carried.
  struct Login {
    std::string user;
    std::string password;
    std::string database;
    std::uint32_t tdsVersion = 0;  // 0x74000004 for TDS 7.4
  };
  std::vector<Login> logins() const;

 private:
  struct Listener;
  std::unique_ptr<Listener> listener_;
};

}  // namespace testsupport
