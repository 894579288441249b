/*
 * Runs a catalog against an in-memory server. The fixture fills the server, opens a connection
 * through the registered provider and attaches the catalog to it. The tests keep their own hold on
 * the server, so they can count its reads or make it fail after the connection is open.
 */
#include <gtest/gtest.h>

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "tests/ado/FakeProvider.h"

namespace {

class CatalogTest : public testing::Test {
 protected:
  CatalogTest() {
    server->tables = {
        {"Orders", "TABLE"}, {"order", "TABLE"}, {"ORDER", "TABLE"}, {"Customers", "TABLE"}, {"Totals", "VIEW"}};
    server->columns["Orders"] = {ado::Column{"id", ado::adInteger, 4, 10, 0, ado::adColFixed}};
    connection.setConnectionString("Provider=Fake Provider");
    connection.Open();
    catalog.setActiveConnection(connection);
  }

  // The order of these members matters: the provider is built from the server, and destruction in
  // reverse lets the catalog and the connection go before the provider's registration ends.
  std::shared_ptr<fake::Server> server = std::make_shared<fake::Server>();
  ado::provider::ScopedProvider provider{"Fake Provider", std::make_shared<fake::Provider>(server)};
  ado::Connection connection;
  ado::Catalog catalog;
};

TEST_F(CatalogTest, FindsATableByItsNameElseByTheOneMatchIgnoringCase) {
  const ado::TableList& tables = catalog.Tables();
  ASSERT_EQ(tables.Count(), 5);
  EXPECT_EQ(tables.Item(4).Type(), "VIEW");
  EXPECT_EQ(tables.Item("ORDER").Name(), "ORDER");
  EXPECT_EQ(tables.Item("order").Name(), "order");
  EXPECT_EQ(tables.Item("orders").Name(), "Orders");
  EXPECT_EQ(tables.Item("CUSTOMERS").Name(), "Customers");

  for (const char* missing : {"Order", "Nothing"}) {  // "Order" matches two names that differ only in case
    try {
      tables.Item(missing);
      ADD_FAILURE() << missing;
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::ItemNotFound);
      EXPECT_EQ(e.Description(),
                "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    }
  }
  // Ordinals start at 0, so with five tables the last valid one is 4.
  EXPECT_THROW(tables.Item(5), ado::Error);
}

// Finding the table costs no column read; the first Columns call makes one, and the second is
// answered from what that call fetched.
TEST_F(CatalogTest, ReadsATablesColumnsOnceAndOnlyWhenAsked) {
  const ado::Table& orders = catalog.Tables().Item("Orders");
  EXPECT_EQ(server->columnReads, 0);
  EXPECT_EQ(orders.Columns().at(0).Name, "id");
  EXPECT_EQ(orders.Columns().size(), 1u);
  EXPECT_EQ(server->columnReads, 1);
}

TEST_F(CatalogTest, FailuresBecomeTheConnectionsErrorsAndAClosedConnectionAnswersNothing) {
  server->catalogFailure = fake::providerError(ado::errc::ErrorsInCommand, 1146, "Table doesn't exist");
  EXPECT_THROW(catalog.Tables().Item("Orders").Columns(), ado::Error);
  EXPECT_EQ(connection.Errors().at(0).NativeError, 1146);

  server->catalogFailure.reset();
  connection.Close();
  // Customers has not had its columns read before, so no earlier answer could hide the closed
  // connection.
  try {
    catalog.Tables().Item("Customers").Columns();
    FAIL();
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.Number(), ado::errc::ConnectionClosed);
  }
  ado::Catalog unattached;
  EXPECT_THROW(unattached.Tables(), ado::Error);
}

}  // namespace
