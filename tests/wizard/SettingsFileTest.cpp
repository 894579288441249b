// Writing conversion settings files: the 19 lines, and the values a file cannot give back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/ado/Error.h"
#include "tests/support/TestHost.h"
#include "wizard/modDeclare.h"

namespace {

using wizard::DirectionMsSqlToMySql;
using wizard::DirectionMySqlToMsSql;

// The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
// array.
QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Uses the real database classes of both directions, filled through their setters alone; no test
// here connects to a server.
class SettingsFileTest : public ::testing::Test {
 protected:
  // The bytes WriteSettingsFile writes for this pair.
  QByteArray written(wizard::Direction direction, const engine::IDatabase& src, const engine::IDatabase& dest,
                     const engine::NameList& tables, const QString& log) {
    // The file is closed before it is read back, so the result holds all the lines. Each call
    // replaces the file of the one before.
    const QString path = folder.filePath("task.dcs");
    sys::TextFile file = sys::TextFile::createReplacing(path);
    wizard::WriteSettingsFile(file, direction, src, dest, tables, log);
    file.Close();
    return contentsOf(path);
  }

  QTemporaryDir folder;
  testsupport::TestHost host;
};

TEST_F(SettingsFileTest, MsSqlToMySqlWritesNineteenLines) {
  engine::MsSqlDatabase src(host);
  src.setServer("db.example.org");
  src.setPortNo(1433);
  src.setUserId("sa");
  src.setPassword("Secret 1!");
  src.setWinNTAuthentication(true);
  src.setDbName("Shop");
  src.setReplaceSpaceWithUnderscore(true);
  src.setCopyTableContent(true);
  src.setConvertMode(engine::ConvertModeOverwrite);
  src.setConvertRelationships(false);
  // The MySQL object fails any question about Windows authentication: line 12 asks none.
  engine::MySqlDatabase dest(host);
  dest.setServer("localhost");
  dest.setPortNo(3306);
  dest.setUserId("root");
  dest.setPassword("pw");
  dest.setDbName("shop_copy");
  // Options of the destination are not the file's.
  dest.setCopyTableContent(false);
  dest.setConvertMode(engine::ConvertModeMerge);

  EXPECT_EQ(written(DirectionMsSqlToMySql, src, dest, {"Customers", "Order Details", "Orders"}, "/var/log/shop.txt"),
            QByteArray("1\r\n"
                       "db.example.org\r\n"
                       "1433\r\n"
                       "sa\r\n"
                       "\xC3\x92\xC3\xA4\xC3\xA2\xC3\xB1\xC3\xA4\xC3\xB3 \xC2\xB1!\r\n"  // Secret 1!, scrambled
                       "True\r\n"
                       "Shop\r\n"
                       "localhost\r\n"
                       "3306\r\n"
                       "root\r\n"
                       "\xC3\xAF\xC3\xB6\r\n"  // pw
                       "\r\n"
                       "shop_copy\r\n"
                       "Customers:<:Order Details:<:Orders\r\n"
                       "True\r\n"
                       "True\r\n"
                       "2\r\n"
                       "False\r\n"
                       "/var/log/shop.txt\r\n"));
}

TEST_F(SettingsFileTest, MySqlToMsSqlWritesNineteenLines) {
  engine::MySqlDatabase src(host);
  src.setServer("127.0.0.1");
  src.setPortNo(3307);
  src.setUserId("app");
  src.setDbName("inventory");
  src.setConvertRelationships(true);
  engine::MsSqlDatabase dest(host);
  dest.setServer("sqlhost");
  // Read as a signed 16-bit number it would come out as -16364.
  dest.setPortNo(49172);  // a dynamic port, above 32767
  dest.setDbName("Inventory");

  // One table: no separator. The log path keeps its blanks.
  EXPECT_EQ(written(DirectionMySqlToMsSql, src, dest, {"items"}, " logs/run.txt "),
            QByteArray("2\r\n127.0.0.1\r\n3307\r\napp\r\n\r\n\r\ninventory\r\n"
                       "sqlhost\r\n49172\r\n\r\n\r\nFalse\r\nInventory\r\n"
                       "items\r\nFalse\r\nFalse\r\n1\r\nTrue\r\n logs/run.txt \r\n"));
}

// Each value is checked before the first line goes out, so a refusal leaves no partly written
// file. A line break would push all later values down a line, and a password must come back the
// same after unscrambling.
TEST_F(SettingsFileTest, AValueTheFileCouldNotGiveBackIsRefusedBeforeAnyLineIsWritten) {
  struct Case {
    const char* name;
    // Applied to a new pair of objects, so a case spoils one value and the others keep their
    // defaults.
    std::function<void(engine::IDatabase& src, engine::IDatabase& dest)> change;
    engine::NameList tables;
    QString log;
    const char* description;
  };
  const auto none = [](engine::IDatabase&, engine::IDatabase&) {};
  // The names "a:<" and ":b" do not hold the separator themselves, but joined they give
  // "a:<:<::b", which splits at the first ":<:" into "a" and "<::b". A single empty name gives an
  // empty line, which reads back as no table at all.
  const std::vector<Case> cases = {
      {"table name with the separator",
       none,
       {"a", "x:<:y"},
       "log.txt",
       "The table name \"x:<:y\" cannot be stored in a settings file: it holds \":<:\", which separates the "
       "names there."},
      {"names that would split elsewhere",
       none,
       {"a:<", ":b"},
       "log.txt",
       "The table names cannot be stored in a settings file: joined by \":<:\" they would read back as other "
       "names."},
      {"one empty name",
       none,
       {""},
       "log.txt",
       "The table names cannot be stored in a settings file: joined by \":<:\" they would read back as other "
       "names."},
      {"table name with a line break",
       none,
       {"x\ny"},
       "log.txt",
       "A table name holds a line break: it cannot be stored in a settings file."},
      {"source host",
       [](auto& src, auto&) { src.setServer("host\r"); },
       {"t"},
       "log.txt",
       "The source host cannot be stored in a settings file: it holds a line break."},
      {"destination user",
       [](auto&, auto& dest) { dest.setUserId("a\nb"); },
       {"t"},
       "log.txt",
       "The destination user name cannot be stored in a settings file: it holds a line break."},
      {"destination database",
       [](auto&, auto& dest) { dest.setDbName("db\n"); },
       {"t"},
       "log.txt",
       "The destination database name cannot be stored in a settings file: it holds a line break."},
      {"log path",
       none,
       {"t"},
       "log\n.txt",
       "The log file path cannot be stored in a settings file: it holds a line break."},
      {"source password in a scrambling block",
       [](auto& src, auto&) { src.setPassword("p\xC3\x80ss"); },
       {"t"},
       "log.txt",
       "The source password cannot be stored in a settings file: it holds a character that the file would not "
       "give back unchanged."},
      {"destination password with a line break",
       [](auto&, auto& dest) { dest.setPassword("pa\r\nss"); },
       {"t"},
       "log.txt",
       "The destination password cannot be stored in a settings file: it holds a character that the file would "
       "not give back unchanged."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::MsSqlDatabase src(host);
    engine::MySqlDatabase dest(host);
    c.change(src, dest);
    const QString path = folder.filePath(QString::fromLatin1(c.name) + ".dcs");
    // Creates the empty file that is opened for appending next. Each case has a file of its own,
    // named after it.
    QFile(path).open(QIODevice::WriteOnly);
    sys::TextFile file = sys::TextFile::openForAppending(path);
    try {
      wizard::WriteSettingsFile(file, DirectionMsSqlToMySql, src, dest, c.tables, c.log);
      ADD_FAILURE() << "written";
    } catch (const ado::Error& error) {
      EXPECT_EQ(error.Number(), 5);
      EXPECT_EQ(error.Description(), c.description);
    }
    file.Close();
    // An empty array means that the file is there and got no bytes; a missing one would give the
    // marker.
    EXPECT_EQ(contentsOf(path), QByteArray());
  }
}

// Parts of a separator at the edge of a name are accepted if the split still gives the same names.
// Here "a::<:<b:<:d" has its first ":<:" after "a:" and the next after "<b", so all three names
// come back.
TEST_F(SettingsFileTest, NamesThatMerelyLookLikeTheSeparatorAreKept) {
  engine::MsSqlDatabase src(host);
  engine::MySqlDatabase dest(host);
  const QByteArray bytes = written(DirectionMsSqlToMySql, src, dest, {"a:", "<b", "d"}, "log.txt");
  EXPECT_THAT(bytes.toStdString(), testing::HasSubstr("\r\na::<:<b:<:d\r\n"));
}

}  // namespace
