/*
 * Takes the wizard to page 6, gives its database objects known values, presses Finish and checks
 * the config file and the end of the program. The file holds ten CR LF lines: the source's kind,
 * the Windows authentication flag, then port, server, user and password of the source and the same
 * four of the destination. A value that would not survive as one line leaves its line empty, so
 * the later ones keep their places.
 */
#include <QCheckBox>

#include "tests/wizard/WizardFixture.h"
#include "wizard/Encryptor.h"

namespace wizardtest {
namespace {

using wizard::DirectionMsSqlToMySql;
using wizard::DirectionMySqlToMsSql;

// Finish writes `config` and ends the program, so each test here runs in a process of its own.
class ConfigTest : public WizardTest {
 protected:
  void describe(engine::IDatabase& db, std::uint16_t port, const char* server, const char* user, const char* password) {
    db.setPortNo(port);
    db.setServer(server);
    db.setUserId(user);
    db.setPassword(password);
  }
};

TEST_F(ConfigTest, FinishWritesTheValuesOfAnMsSqlSourceAndEnds) {
  load();
  reach(DirectionMsSqlToMySql, 1);
  control<QCheckBox>(*wizard, "chkWinAuth")->click();
  back();
  reach(DirectionMsSqlToMySql, 6);
  ASSERT_EQ(pageOnView(), 6);
  describe(src(), 1533, "sql01", "sa", "S3cret pw!");
  describe(dest(), 3307, "my01", "root", "P\xC3\xA4ssword");  // "ä" would not come back unchanged
  finish();
  const QByteArray scrambled = wizard::Encryptor().Encrypt("S3cret pw!").toUtf8();
  EXPECT_EQ(contentsOf(configPath()),
            "mssql\r\ntrue\r\n1533\r\nsql01\r\nsa\r\n" + scrambled + "\r\n3307\r\nmy01\r\nroot\r\n\r\n");
  // The mask keeps the bits of owner, group and others and drops those Qt reports for the current
  // user; only the owner may read and write.
  EXPECT_EQ(QFile::permissions(configPath()) & QFileDevice::Permissions(0x7077),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
  EXPECT_TRUE(ui::Program::instance().isEnding());
  EXPECT_EQ(ui::Program::instance().exitCode(), 0);
}

TEST_F(ConfigTest, FinishWritesTheValuesOfAMySqlSourceLeavingOutLineBreaks) {
  writeConfig("old\r\n");
  load();
  // Drops anything reported while loading, so the check for no messages covers what follows.
  presenter.clear();
  reach(DirectionMySqlToMsSql, 4);
  control<QCheckBox>(*wizard, "chkDir2MsSqlAuth")->click();
  // The second click takes the first one back, hence the "false" in the file.
  control<QCheckBox>(*wizard, "chkDir2MsSqlAuth")->click();
  back();
  back();
  reach(DirectionMySqlToMsSql, 6);
  ASSERT_EQ(pageOnView(), 6);
  describe(src(), 3306, "my\nhost", "app", "");
  describe(dest(), 1433, "sql02", "sa\r", "Dest pw 9");
  finish();
  const QByteArray scrambled = wizard::Encryptor().Encrypt("Dest pw 9").toUtf8();
  EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
  EXPECT_EQ(contentsOf(configPath()),
            "mysql\r\nfalse\r\n3306\r\n\r\napp\r\n\r\n1433\r\nsql02\r\n\r\n" + scrambled + "\r\n");
  EXPECT_TRUE(ui::Program::instance().isEnding());
}

TEST_F(ConfigTest, AConfigThatCannotBeWrittenIsReportedAndTheProgramStillEnds) {
  load();
  reach(DirectionMsSqlToMySql, 6);
  // Removed only after loading, so it is Finish that meets the missing path.
  home.remove();
  finish();
  EXPECT_EQ(presenter.prompts(), QStringList{"Unkown error 76 - Path not found"});
  EXPECT_TRUE(ui::Program::instance().isEnding());
}

}  // namespace
}  // namespace wizardtest
