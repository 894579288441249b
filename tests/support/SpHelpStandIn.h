#pragma once
// A TDS listener in front of a live server that has no sp_help (Babelfish refuses every batch
// that calls it): it passes every request and every reply through unchanged, packet by packet,
// and answers a batch that is one sp_help call on a table or view itself, with the result sets
// Microsoft's sp_help page documents for one (the object; its columns; its identity column, or
// "No identity column defined."; "No rowguidcol column defined."; for a table the filegroup),
// read from the server's catalogue views over a connection of its own. The program under test
// connects to it as it would to SQL Server and keeps sending sp_help unchanged.
//
//   testsupport::SpHelpStandIn standIn(*testsupport::liveMsSql());
//   connection.setConnectionString(standIn.connectionString("Shop"));
//
// Needs the server without TLS (Babelfish has none), and the MS SQL backend of platform/odbc.
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/LiveMsSql.h"

namespace testsupport {

class SpHelpStandIn {
 public:
  // Listens on 127.0.0.1 at a free port, with two threads per connection, until destroyed.
  explicit SpHelpStandIn(LiveMsSqlServer server);
  ~SpHelpStandIn();
  SpHelpStandIn(const SpHelpStandIn&) = delete;
  SpHelpStandIn& operator=(const SpHelpStandIn&) = delete;

  int port() const noexcept;
  // The live server's connection string, addressed to this port.
  std::string connectionString(std::string_view database = {}) const;
  // How many sp_help batches it answered itself.
  int answered() const;

 private:
  struct Listener;
  std::unique_ptr<Listener> listener_;
};

}  // namespace testsupport
