/*
 * Creates a table with one column per row of typeCases and checks that two readers of its types
 * agree: the ADOX-like catalogue and the fields of a record set. Columns pair with cases by
 * position, so column c7 is typeCases[7], and odd positions are made not null. A second table,
 * big, shows how the option bits in the connection string change the type given for bigint. The
 * tests read columns through catalogueColumns, which leaves its connection and catalogue in the
 * fixture for the queries that follow.
 */
#include <gtest/gtest.h>

#include "platform/ado/Catalog.h"
#include "tests/odbc/MySqlFixture.h"

namespace {

using namespace ado;

struct TypeCase {
  const char* definition;
  DataTypeEnum type;
  // Holds the longest text for enum and set: 3 for 'yyy', and 3 for "a,b" with both members set.
  // longtext and longblob stop at 2147483647, the largest signed 32-bit number, though the
  // server's own limit is twice that.
  std::int64_t definedSize;
  // For times this is the width of the printed value: time(3) gives 12, from 8 for hh:mm:ss, 1 for
  // the point and 3 digits, and datetime(6) gives 19 + 1 + 6 = 26.
  std::int32_t precision;
  int numericScale;
  bool fixed;
};

// The MySQL ODBC 3.51 driver's types, as the catalogue and the record sets report them.
const TypeCase typeCases[] = {
    {"tinyint", adTinyInt, 1, 3, 0, true},
    {"tinyint unsigned", adUnsignedTinyInt, 1, 3, 0, true},
    {"smallint", adSmallInt, 2, 5, 0, true},
    {"smallint unsigned", adUnsignedSmallInt, 2, 5, 0, true},
    {"year", adSmallInt, 2, 5, 0, true},
    {"mediumint", adInteger, 4, 10, 0, true},
    {"mediumint unsigned", adUnsignedInt, 4, 10, 0, true},
    {"int", adInteger, 4, 10, 0, true},
    {"int unsigned", adUnsignedInt, 4, 10, 0, true},
    {"bigint", adBigInt, 8, 19, 0, true},
    {"bigint unsigned", adUnsignedBigInt, 8, 20, 0, true},
    {"float", adSingle, 4, 7, 0, true},
    {"double", adDouble, 8, 15, 0, true},
    {"decimal(65,30)", adNumeric, 19, 65, 30, true},
    {"decimal(10,2) unsigned", adNumeric, 19, 10, 2, true},
    {"date", adDBDate, 6, 10, 0, true},
    {"time", adDBTime, 6, 8, 0, true},
    {"time(3)", adDBTime, 6, 12, 3, true},
    {"datetime", adDBTimeStamp, 16, 19, 0, true},
    {"datetime(6)", adDBTimeStamp, 16, 26, 6, true},
    {"timestamp null", adDBTimeStamp, 16, 19, 0, true},
    {"char(5)", adChar, 5, 0, 0, true},
    {"enum('x','yyy')", adChar, 3, 0, 0, true},
    {"set('a','b')", adChar, 3, 0, 0, true},
    {"varchar(40)", adVarChar, 40, 0, 0, false},
    {"tinytext", adLongVarChar, 255, 0, 0, false},
    {"text", adLongVarChar, 65535, 0, 0, false},
    {"mediumtext", adLongVarChar, 16777215, 0, 0, false},
    {"longtext", adLongVarChar, 2147483647, 0, 0, false},
    {"binary(4)", adBinary, 4, 0, 0, true},
    {"bit(1)", adBoolean, 2, 1, 0, true},
    {"bit(12)", adBinary, 2, 0, 0, true},
    {"varbinary(9)", adVarBinary, 9, 0, 0, false},
    {"tinyblob", adLongVarBinary, 255, 0, 0, false},
    {"blob", adLongVarBinary, 65535, 0, 0, false},
    {"mediumblob", adLongVarBinary, 16777215, 0, 0, false},
    {"longblob", adLongVarBinary, 2147483647, 0, 0, false},
    {"geometry", adLongVarBinary, 2147483647, 0, 0, false},
};

class MySqlTypesTest : public testsupport::MySqlTest {
 protected:
  MySqlTypesTest() {
    std::string create = "create table every_type (";
    // The position decides nullability, so a row put into typeCases shifts it for those after it.
    // "timestamp null" stands at the even position 20; at an odd one, "not null" would contradict
    // its own definition.
    for (std::size_t i = 0; i < std::size(typeCases); ++i)
      create += (i ? ", c" : "c") + std::to_string(i) + " " + typeCases[i].definition + (i % 2 ? " not null" : "");
    // The row in big holds the lowest signed and the highest unsigned 64-bit value, neither of
    // which fits in 32 bits.
    db.run(create +
           "); create table big (b bigint, u bigint unsigned not null);"
           "insert into big values (-9223372036854775808, 18446744073709551615)");
  }

  // The engine's string with other option bits.
  std::string withOption(const char* option) {
    const auto& server = testsupport::mariaDb();
    return "Driver={MySql ODBC 3.51 Driver};Password=" + connectionValue(server.password) + ";User ID=" + server.user +
           ";Server=" + server.host + ";port=" + std::to_string(server.port) + ";option=" + option +
           ";Database=" + db.name();
  }

  // The reference points into the member catalog, so the next call, which replaces connection and
  // catalog, ends its use.
  const std::vector<Column>& catalogueColumns(const char* option, const char* table) {
    connection = connect(withOption(option));
    catalog = Catalog();
    catalog.setActiveConnection(connection);
    return catalog.Tables().Item(table).Columns();
  }

  Connection connection;
  Catalog catalog;
};

TEST_F(MySqlTypesTest, TheCatalogueReportsTheDriversTypes) {
  const auto& columns = catalogueColumns("3", "every_type");
  // Fatal, because the loop indexes columns by the position in typeCases.
  ASSERT_EQ(columns.size(), std::size(typeCases));
  // The table is empty; the field types come from the description of the result, not from values.
  Recordset rows = connection.Execute("select * from `every_type`");
  for (std::size_t i = 0; i < std::size(typeCases); ++i) {
    const TypeCase& expected = typeCases[i];
    const Column& c = columns[i];
    SCOPED_TRACE(expected.definition);
    EXPECT_EQ(c.Name, "c" + std::to_string(i));
    EXPECT_EQ(c.Type, expected.type);
    EXPECT_EQ(c.DefinedSize, expected.definedSize);
    EXPECT_EQ(c.Precision, expected.precision);
    EXPECT_EQ(c.NumericScale, expected.numericScale);
    // For example c24, varchar(40), is nullable only, c25, tinytext, has neither flag, and c0,
    // tinyint, has both.
    EXPECT_EQ(c.Attributes, (expected.fixed ? adColFixed : 0) | (i % 2 ? 0 : adColNullable));
    EXPECT_EQ(rows.Fields()[static_cast<int>(i)].Type(), expected.type) << "the record set agrees";
  }
}

TEST_F(MySqlTypesTest, OptionBit16384ReportsBigintAsInteger) {
  struct Case {
    const char* option;
    DataTypeEnum bigint;
    DataTypeEnum unsignedBigint;
  };
  // 16387 is 16384 + 3, so the two cases differ in that bit alone.
  for (const Case& c : {Case{"16387", adInteger, adUnsignedInt}, Case{"3", adBigInt, adUnsignedBigInt}}) {
    SCOPED_TRACE(c.option);
    const auto& columns = catalogueColumns(c.option, "big");
    EXPECT_EQ(columns[0].Type, c.bigint);
    EXPECT_EQ(columns[1].Type, c.unsignedBigint);
    Recordset rs = connection.Execute("select * from big");
    EXPECT_EQ(rs.Fields()[1].Type(), c.unsignedBigint);
    // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
    EXPECT_EQ(rs.Fields()[0].Value(), Variant::fromInt(-9223372036854775807 - 1)) << "read whole all the same";
    EXPECT_EQ(rs.Fields()[1].Value(), Variant::fromUInt(18446744073709551615u));
  }
}

}  // namespace
