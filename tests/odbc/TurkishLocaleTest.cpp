// Keywords, type names and connection-string values fold their letter case the same way whatever
// locale the program runs under: the desktop switches the C library to the user's locale, and a
// Turkish one folds "I" to a dotless "ı".
#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "platform/ado/AsciiCase.h"
#include "platform/ado/ConnectionString.h"
#include "platform/odbc/MsSqlConnectionString.h"
#include "platform/odbc/MsSqlTypes.h"
#include "tests/support/TurkishLocale.h"

namespace {

class TurkishLocaleTest : public ::testing::Test {
 protected:
  // Made once: compiling the locale takes a while.
  static void SetUpTestSuite() { locale_ = std::make_unique<testsupport::TurkishLocale>(); }
  static void TearDownTestSuite() { locale_.reset(); }

  void SetUp() override {
    if (!locale_->active()) GTEST_SKIP() << "the locale " << testsupport::TurkishLocale::Name << " cannot be had";
    ASSERT_NE(std::tolower('I'), 'i') << "the locale must fold as Turkish does for this test to mean anything";
  }

 private:
  static inline std::unique_ptr<testsupport::TurkishLocale> locale_;
};

TEST_F(TurkishLocaleTest, WindowsAuthenticationStaysATrustedLogin) {
  for (const char* value : {"SSPI", "TRUE", "Yes"}) {
    const std::string odbcString = odbc::msSqlOdbcConnectionString(
        ado::ConnectionProperties::parse(std::string("Provider=SQLOLEDB.1;Integrated Security=") + value +
                                         ";Data Source=db;port=1433"),
        {});
    EXPECT_NE(odbcString.find("Trusted_Connection={Yes};"), std::string::npos) << value;
    EXPECT_EQ(odbcString.find("UID="), std::string::npos) << value;
  }
}

TEST_F(TurkishLocaleTest, TypeNamesWithAnIAreKnown) {
  for (const char* name : {"INT", "BIGINT", "DATETIME", "BIT", "IMAGE"}) {
    const auto type = odbc::msSqlSystemType(name);
    ASSERT_TRUE(type.has_value()) << name;
    EXPECT_EQ(type->typeName, ado::lowerCase(name));
  }
}

}  // namespace
