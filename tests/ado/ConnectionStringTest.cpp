/*
 * Covers both directions of the connection string syntax: parse splits a string into keywords and
 * values, and connectionValue quotes a value so that parse gives it back unchanged.
 */
#include <gtest/gtest.h>

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Error.h"

namespace {

// Within braces a semicolon is plain text and "}}" stands for one "}", so {a;b}}c} reads as a;b}c.
// Within double quotes a doubled quote stands for one. An empty value is still found, unlike a
// keyword that is absent.
TEST(ConnectionString, ReadsPlainBracedAndQuotedValues) {
  const auto p = ado::ConnectionProperties::parse(
      "Driver={MySql ODBC 3.51 Driver};Password={a;b}}c};User ID=\"x\"\"y\";Server= host "
      ";port=3306;option=16387;Database=");
  EXPECT_EQ(p.value("driver"), "MySql ODBC 3.51 Driver");
  EXPECT_EQ(p.value("Password"), "a;b}c");
  EXPECT_EQ(p.value("user id"), "x\"y");
  EXPECT_EQ(p.value("SERVER"), "host");
  EXPECT_EQ(p.value("port"), "3306");
  ASSERT_TRUE(p.find("Database").has_value());
  EXPECT_EQ(*p.find("Database"), "");
  EXPECT_FALSE(p.find("Provider").has_value());
}

TEST(ConnectionString, AQuotedValueAddsNoKeyword) {
  const std::string hostile = "x;Database=mysql;Provider=evil}";
  const auto p =
      ado::ConnectionProperties::parse("Provider=SQLOLEDB.1;Password=" + ado::connectionValue(hostile) + ";User ID=sa");
  EXPECT_EQ(p.value("Password"), hostile);
  EXPECT_EQ(p.value("Provider"), "SQLOLEDB.1");
  EXPECT_FALSE(p.find("Database").has_value());
  EXPECT_EQ(p.items().size(), 3u);
}

TEST(ConnectionString, PlainValuesStayAsTheyAre) {
  EXPECT_EQ(ado::connectionValue("localhost"), "localhost");
  EXPECT_EQ(ado::connectionValue(""), "");
  EXPECT_EQ(ado::connectionValue("a b"), "a b");
  // Blanks around a plain value are dropped on reading, so a leading one needs braces, while the
  // inner blank above does not.
  EXPECT_EQ(ado::connectionValue(" a"), "{ a}");
  EXPECT_EQ(ado::connectionValue("p=q"), "{p=q}");
  EXPECT_EQ(ado::connectionValue("}"), "{}}}");
}

TEST(ConnectionString, RefusesAnUnclosedValue) {
  EXPECT_THROW(ado::ConnectionProperties::parse("Password={abc;User ID=x"), ado::Error);
  // "garbage" has no equals sign, so it is not a keyword with a value.
  EXPECT_THROW(ado::ConnectionProperties::parse("Password=abc;garbage;"), ado::Error);
}

}  // namespace
