// The SQLOLEDB strings the engine builds, turned into FreeTDS connection strings.
#include <gtest/gtest.h>

#include "platform/ado/Error.h"
#include "platform/odbc/MsSqlConnectionString.h"

namespace {

// The text goes through the ADO parser before the translation, so the expectations below cover
// both the reading of keys and braces and the writing of the driver's items.
std::string translated(std::string_view adoString, const odbc::DriverSettings& settings = {}) {
  return odbc::msSqlOdbcConnectionString(ado::ConnectionProperties::parse(adoString), settings);
}

TEST(MsSqlConnectionStringTest, ASqlServerLoginBracesEveryValueAndEndsEveryItem) {
  EXPECT_EQ(translated("Provider=SQLOLEDB.1;Password=secret;User ID=sa;Data Source=db.example;port=1433;Database=Shop"),
            "Driver={FreeTDS};Server={db.example};Port={1433};UID={sa};PWD={secret};TDS_Version={7.4};"
            "ClientCharset={UTF-8};Database={Shop};");
}

TEST(MsSqlConnectionStringTest, ValuesWithSeparatorsAndBracesReachTheDriverAsTheyAre) {
  // FreeTDS ends a braced value only at "};", so ";", "=", "{" and "}" inside stay the value's own.
  EXPECT_EQ(translated("Provider=SQLOLEDB.1;Password={a;b=c{d}}e};User ID={x}}};Data Source=h;port=1"),
            "Driver={FreeTDS};Server={h};Port={1};UID={x}};PWD={a;b=c{d}e};TDS_Version={7.4};ClientCharset={UTF-8};");
}

TEST(MsSqlConnectionStringTest, AValueThatWouldEndEarlyIsRefusedAsAConnectFailure) {
  try {
    // The password is read as x};Database=master. Written between braces it would end at its own
    // "};", and the driver would take the rest as a Database item.
    translated("Provider=SQLOLEDB.1;Password={x}};Database=master};User ID=sa;Data Source=h;port=1");
    // Reached only when the translation did not throw.
    FAIL();
  } catch (const ado::Error& error) {
    EXPECT_EQ(error.Number(), ado::errc::Unspecified);
    // The list is as long as after a failed connect, so code that reads index 1 finds an entry
    // here too.
    ASSERT_EQ(error.ProviderErrors().size(), 2u);
    EXPECT_EQ(error.ProviderErrors()[1].NativeError, 0);
    EXPECT_EQ(error.Description().find("x};"), std::string::npos) << "the value is never shown";
  }
}

TEST(MsSqlConnectionStringTest, IntegratedSecurityBecomesATrustedLoginWithoutUserOrPassword) {
  // Server is accepted in place of Data Source, and one Trusted_Connection item stands where UID
  // and PWD would be.
  EXPECT_EQ(translated("Provider=SQLOLEDB.1;Integrated Security=SSPI;Server=db;port=1500;Database=Shop"),
            "Driver={FreeTDS};Server={db};Port={1500};Trusted_Connection={Yes};TDS_Version={7.4};"
            "ClientCharset={UTF-8};Database={Shop};");
}

TEST(MsSqlConnectionStringTest, ThePortIsAlwaysUsedAndTheDriverAndTdsVersionComeFromTheSettings) {
  odbc::DriverSettings settings;
  settings.msSqlDriver = "TDS 1.3";
  settings.tdsVersion = "7.2";
  // The instance name is cut off, so db\SQLEXPRESS becomes db and the port alone selects the
  // server. The port's text is passed on without a range check.
  EXPECT_EQ(translated("Provider=SQLOLEDB.1;Password=;User ID=sa;Data Source=db\\SQLEXPRESS;port=-5", settings),
            "Driver={TDS 1.3};Server={db};Port={-5};UID={sa};PWD={};TDS_Version={7.2};ClientCharset={UTF-8};");
  // Without a port 1433 is used, and a missing password is written like an empty one, as PWD={}.
  EXPECT_EQ(translated("Provider=SQLOLEDB.1;User ID=sa;Data Source=db"),
            "Driver={FreeTDS};Server={db};Port={1433};UID={sa};PWD={};TDS_Version={7.4};ClientCharset={UTF-8};");
}

}  // namespace
