/*
 * Checks how the ADO catalog objects and the columns schema rowset describe a MariaDB schema built
 * for the purpose. The fixture creates tables, a view, indexes and foreign keys whose declared
 * order differs from the expected listing order, so a test fails if items merely come back as
 * declared. Each test reads through one open connection, either by walking the catalog from tables
 * to their columns, indexes and keys, or by asking the connection for a schema rowset. The
 * expected values pin ordering, name matching and the exact text of defaults.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ado/Catalog.h"
#include "tests/odbc/MySqlFixture.h"

namespace {

using namespace ado;
using testing::ElementsAre;

class MySqlCatalogTest : public testsupport::MySqlTest {
 protected:
  // The declarations are deliberately out of name order: z_plain precedes a_pair, fk_pair precedes
  // a_fk_code, and Zeta is created before alpha. The alter statement places two columns by
  // position, so table order also differs from the order in which the columns were added.
  MySqlCatalogTest()
      : MySqlTest(
            "create table parent (a int not null, b int not null, code varchar(10) not null, primary key (a, b), "
            "unique key code (code));"
            "create table child (id int primary key, pa int, pb int, pcode varchar(10), note text,"
            " key z_plain (note(10)), key a_pair (pb, pa), unique key u_note (pcode, id),"
            " constraint fk_pair foreign key (pa, pb) references parent (a, b) on delete cascade on update set null,"
            " constraint a_fk_code foreign key (pcode) references parent (code));"
            "alter table child add column first_one int first, add column after_pa int after pa;"
            "create view v_child as select id, note from child;"
            "create table `Zeta` (x int); create table `alpha` (x int);") {
    // The base class has registered the provider and created the scratch database by the time this
    // body runs, so the connection can open here. The catalog needs an open connection before a
    // test asks it for tables.
    connection = connect();
    catalog.setActiveConnection(connection);
  }

  Connection connection;
  // Declared after the connection it uses, so it is destroyed first; both go before the base
  // class's database and provider.
  Catalog catalog;
};

// Tables come before views, and names sort without regard to case. In byte order Zeta would lead
// the tables, since 'Z' (90) is below 'a' (97).
TEST_F(MySqlCatalogTest, ListsTablesThenViewsEachByName) {
  std::vector<std::pair<std::string, std::string>> listed;
  for (const Table& t : catalog.Tables()) listed.emplace_back(t.Name(), t.Type());
  EXPECT_THAT(listed, ElementsAre(std::pair<std::string, std::string>{"alpha", "TABLE"},
                                  std::pair<std::string, std::string>{"child", "TABLE"},
                                  std::pair<std::string, std::string>{"parent", "TABLE"},
                                  std::pair<std::string, std::string>{"Zeta", "TABLE"},
                                  std::pair<std::string, std::string>{"v_child", "VIEW"}));
  // Lookup ignores case too, but the item keeps the stored spelling.
  EXPECT_EQ(catalog.Tables().Item("zeta").Name(), "Zeta");
  EXPECT_THROW(catalog.Tables().Item("nothing"), ado::Error);
}

// The catalog must agree with what the server returns for a star select, because callers may pair
// the two by position. The explicit list below also proves that the order is the altered one:
// after_pa was added last yet stands fourth.
TEST_F(MySqlCatalogTest, ColumnsComeInTheOrderOfSelectStar) {
  std::vector<std::string> catalogued;
  for (const Column& c : catalog.Tables().Item("child").Columns()) catalogued.push_back(c.Name);
  Recordset rs = connection.Execute("select * from `child`");
  std::vector<std::string> selected;
  for (int i = 0; i < rs.Fields().Count(); ++i) selected.push_back(rs.Fields()[i].Name());
  EXPECT_EQ(catalogued, selected);
  EXPECT_THAT(catalogued, ElementsAre("first_one", "id", "pa", "after_pa", "pb", "pcode", "note"));
  EXPECT_EQ(catalog.Tables().Item("v_child").Columns().size(), 2u);
}

// Names sort within a group, not across groups: u_note comes before a_pair because it is unique.
// Columns keep their order in the key, so a_pair gives pb, pa although pa comes first in the
// table.
TEST_F(MySqlCatalogTest, IndexesPrimaryFirstThenUniqueThenTheRestEachByName) {
  struct Shown {
    std::string name;
    bool primary, unique;
    std::vector<std::string> columns;
    bool operator==(const Shown&) const = default;
  };
  const auto shown = [&](const char* table) {
    std::vector<Shown> out;
    for (const Index& i : catalog.Tables().Item(table).Indexes()) {
      Shown s{i.Name, i.PrimaryKey, i.Unique, {}};
      for (const IndexColumn& c : i.Columns) s.columns.push_back(c.Name);
      out.push_back(s);
    }
    return out;
  };
  EXPECT_THAT(shown("parent"),
              ElementsAre(Shown{"PRIMARY", true, true, {"a", "b"}}, Shown{"code", false, true, {"code"}}));
  // The foreign keys' own indexes sit among the plain ones.
  const auto child = shown("child");
  // The count is a lower bound because the server adds an index where a foreign key has none to
  // use: fk_pair needs (pa, pb) as leading columns, and a_pair starts with pb. The assertion also
  // guards the indexing below, and z_plain is reached through back() as its position depends on
  // those extra indexes.
  ASSERT_GE(child.size(), 4u);
  EXPECT_EQ(child[0], (Shown{"PRIMARY", true, true, {"id"}}));
  EXPECT_EQ(child[1], (Shown{"u_note", false, true, {"pcode", "id"}}));
  EXPECT_EQ(child[2], (Shown{"a_pair", false, false, {"pb", "pa"}}));
  EXPECT_EQ(child.back(), (Shown{"z_plain", false, false, {"note"}}));
}

// Keys holds foreign keys alone here: parent has a primary key and still gives an empty list. The
// delete rule stands before the update rule, and a constraint that states neither gives adRINone
// for both. Column pairs run from child to parent in constraint order.
TEST_F(MySqlCatalogTest, ForeignKeysWithTheirColumnsAndRulesByName) {
  const auto& keys = catalog.Tables().Item("child").Keys();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], (Key{"a_fk_code", adKeyForeign, "parent", adRINone, adRINone, {{"pcode", "code"}}}));
  EXPECT_EQ(keys[1], (Key{"fk_pair", adKeyForeign, "parent", adRICascade, adRISetNull, {{"pa", "a"}, {"pb", "b"}}}));
  EXPECT_TRUE(catalog.Tables().Item("parent").Keys().empty());
}

TEST_F(MySqlCatalogTest, TheColumnsSchemaRowsetGivesAdoTypesAndTheStoredDefaults) {
  db.run(
      "create table d (n int default 5, s varchar(10) not null default 'it''s', t datetime(3) default "
      "current_timestamp(3), plain int not null)");
  // The four restrictions are catalog, schema, table and column; an empty Variant leaves that one
  // open, so this asks for all columns of d.
  Recordset rs = connection.OpenSchema(adSchemaColumns, {Variant(), Variant(), Variant::fromText("d"), Variant()});
  std::vector<std::vector<std::string>> rows;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    FieldList& f = rs.Fields();
    // Turns Null into the word NULL, which keeps a missing value apart from an empty text in the
    // rows compared.
    const auto shown = [&](const char* name) {
      const Variant& v = f[name].Value();
      return v.isNull() ? std::string("NULL") : v.toText();
    };
    rows.push_back({shown("TABLE_CATALOG"), shown("COLUMN_NAME"), shown("ORDINAL_POSITION"), shown("COLUMN_HASDEFAULT"),
                    shown("COLUMN_DEFAULT"), shown("IS_NULLABLE"), shown("DATA_TYPE"),
                    shown("CHARACTER_MAXIMUM_LENGTH"), shown("NUMERIC_PRECISION"), shown("NUMERIC_SCALE")});
  }
  using Row = std::vector<std::string>;
  // Defaults are SQL text, not values: the varchar default keeps its quotes and the doubled one
  // inside. A column without a default has False and Null. Length is filled for the varchar and
  // precision for the integers; the other rows leave them Null.
  EXPECT_THAT(
      rows, ElementsAre(Row{db.name(), "n", "1", "True", "5", "True", "3", "NULL", "10", "NULL"},
                        Row{db.name(), "s", "2", "True", "'it''s'", "False", "200", "10", "NULL", "NULL"},
                        Row{db.name(), "t", "3", "True", "current_timestamp(3)", "True", "135", "NULL", "NULL", "NULL"},
                        Row{db.name(), "plain", "4", "False", "NULL", "False", "3", "NULL", "10", "NULL"}));

  // Column s exists in table d, so the capital D alone makes this rowset empty.
  Recordset one =
      connection.OpenSchema(adSchemaColumns, {Variant(), Variant(), Variant::fromText("D"), Variant::fromText("s")});
  EXPECT_TRUE(one.IsEOF()) << "names are matched exactly";
}

}  // namespace
