#pragma once
// A scratch database on the test run's MariaDB server, reached through the MySQL backend as the
// engine reaches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/odbc/Backends.h"
#include "tests/support/MariaDb.h"

namespace testsupport {

class MySqlTest : public testing::Test {
 protected:
  explicit MySqlTest(std::string_view fixture = {}) : db("my", fixture) {}

  ado::Connection connect(std::string text) {
    ado::Connection c;
    c.setConnectionString(std::move(text));
    c.Open();
    return c;
  }
  ado::Connection connect() { return connect(mySqlConnectionString(db.name())); }

  // Every row of the first result, each value as text ("NULL" for Null).
  static std::vector<std::vector<std::string>> rowsOf(ado::Recordset rs) {
    std::vector<std::vector<std::string>> rows;
    for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
      std::vector<std::string> row;
      for (int i = 0; i < rs.Fields().Count(); ++i) {
        const ado::Variant& v = rs.Fields()[i].Value();
        row.push_back(v.isNull() ? "NULL" : v.toText());
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  ado::provider::ScopedProvider provider{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
  ScratchDatabase db;
};

}  // namespace testsupport
