/*
 * Checks what a new database object of either kind gives for each of its properties, and what it
 * gives after the property is set. properties() holds the accessors and a test value for each, and
 * objectCases() pairs them with both kinds of object and the expected texts, which makes 20 cases
 * out of 10 properties. Each case runs as a test of its own on a new object, through the IDatabase
 * interface. Values and failures alike are compared as text, so a property that refuses access
 * fits into the same table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/ado/Error.h"
#include "tests/support/TestHost.h"

namespace {

using engine::IDatabase;

// A property's value as text, or the failure of reading it.
std::string attempt(const std::function<std::string()>& action) {
  // Only ado::Error becomes text, as its number, source and description with blanks between them.
  // Any other exception passes through and fails the test.
  try {
    return action();
  } catch (const ado::Error& e) {
    return "error " + std::to_string(e.Number()) + " " + e.Source() + " " + e.Description();
  }
}
std::string text(bool value) {
  return value ? "true" : "false";
}

// The getter turns the value into text and the setter carries its own value, so properties of type
// bool, number and string share one type.
struct Property {
  std::string name;
  std::function<std::string(const IDatabase&)> get;
  std::function<void(IDatabase&)> set;  // to a value that is not the default
  std::string afterSet;
};

// The static vector is built on the first call and shared by later ones. The test depends on this:
// it takes begin() and end() from separate calls, and they must belong to the same vector. The
// values are chosen to differ from the defaults, and some to test storage: 65535 needs all 16 bits
// of an unsigned port number, and the semicolon in "p;w" must come back unchanged.
const std::vector<Property>& properties() {
  static const std::vector<Property> all = {
      {"WinNTAuthentication", [](const IDatabase& d) { return text(d.WinNTAuthentication()); },
       [](IDatabase& d) { d.setWinNTAuthentication(true); }, "true"},
      {"UserId", [](const IDatabase& d) { return d.UserId(); }, [](IDatabase& d) { d.setUserId("sa"); }, "sa"},
      {"Password", [](const IDatabase& d) { return d.Password(); }, [](IDatabase& d) { d.setPassword("p;w"); }, "p;w"},
      {"PortNo", [](const IDatabase& d) { return std::to_string(d.PortNo()); },
       [](IDatabase& d) { d.setPortNo(65535); }, "65535"},
      {"DbName", [](const IDatabase& d) { return d.DbName(); }, [](IDatabase& d) { d.setDbName("db"); }, "db"},
      {"Server", [](const IDatabase& d) { return d.Server(); }, [](IDatabase& d) { d.setServer("host"); }, "host"},
      {"CopyTableContent", [](const IDatabase& d) { return text(d.CopyTableContent()); },
       [](IDatabase& d) { d.setCopyTableContent(true); }, "true"},
      {"ConvertMode", [](const IDatabase& d) { return std::to_string(d.ConvertMode()); },
       [](IDatabase& d) { d.setConvertMode(3); }, "3"},
      {"ReplaceSpaceWithUnderscore", [](const IDatabase& d) { return text(d.ReplaceSpaceWithUnderscore()); },
       [](IDatabase& d) { d.setReplaceSpaceWithUnderscore(true); }, "true"},
      {"ConvertRelationships", [](const IDatabase& d) { return text(d.ConvertRelationships()); },
       [](IDatabase& d) { d.setConvertRelationships(true); }, "true"},
  };
  return all;
}

// Names the property instead of holding its accessors; the test looks them up in properties().
struct ObjectCase {
  std::string kind;
  std::function<std::unique_ptr<IDatabase>(engine::Host&)> make;
  std::string property;
  std::string byDefault;  // what a new object gives
  std::string afterSet;   // what it gives once set, or how setting fails
};

// GoogleTest finds this through the namespace of ObjectCase and prints, say, "MySql.PortNo" for a
// failed case in place of the object's bytes.
void PrintTo(const ObjectCase& c, std::ostream* os) {
  *os << c.kind << "." << c.property;
}

class NewObject : public testing::TestWithParam<ObjectCase> {};

TEST_P(NewObject, StartsWithItsDefaultAndStoresWhatIsSet) {
  const ObjectCase& c = GetParam();
  // Declared before the object made with it, so it is destroyed after it.
  testsupport::TestHost host;
  const std::unique_ptr<IDatabase> object = c.make(host);
  const auto property =
      std::find_if(properties().begin(), properties().end(), [&](const Property& p) { return p.name == c.property; });
  // Ends the test before an end iterator could be dereferenced below.
  ASSERT_NE(property, properties().end());
  EXPECT_EQ(attempt([&] { return property->get(*object); }), c.byDefault);
  // Setting and reading share one attempt: if the setter throws, the getter is not reached and the
  // text of that failure is what gets compared.
  EXPECT_EQ(attempt([&] {
              property->set(*object);
              return property->get(*object);
            }),
            c.afterSet);
}

std::vector<ObjectCase> objectCases() {
  const auto msSql = [](engine::Host& host) { return std::make_unique<engine::MsSqlDatabase>(host); };
  const auto mySql = [](engine::Host& host) { return std::make_unique<engine::MySqlDatabase>(host); };
  // Every property needs an entry here: at() throws for a name that is missing, so a property
  // added to properties() alone is noticed when the cases are built.
  const std::map<std::string, std::string> defaults = {{"WinNTAuthentication", "false"},
                                                       {"UserId", ""},
                                                       {"Password", ""},
                                                       {"PortNo", "0"},
                                                       {"DbName", ""},
                                                       {"Server", ""},
                                                       {"CopyTableContent", "false"},
                                                       {"ConvertMode", "1"},
                                                       {"ReplaceSpaceWithUnderscore", "false"},
                                                       {"ConvertRelationships", "false"}};
  std::vector<ObjectCase> cases;
  for (const Property& p : properties()) {
    cases.push_back({"MsSql", msSql, p.name, defaults.at(p.name), p.afterSet});
    if (p.name == "WinNTAuthentication") {
      // MySQL has no integrated security: reading and setting both fail, and nothing is stored.
      cases.push_back(
          {"MySql", mySql, p.name, "error 11 MySql Invalid Property Access", "error 11 MySql Invalid Property Access"});
    } else {
      cases.push_back({"MySql", mySql, p.name, defaults.at(p.name), p.afterSet});
    }
  }
  return cases;
}

// GoogleTest allows letters, digits and underscores in these names and wants each to be unique,
// hence "MySql_PortNo" here and not the dotted form of PrintTo.
INSTANTIATE_TEST_SUITE_P(BothKinds, NewObject, testing::ValuesIn(objectCases()),
                         [](const auto& test) { return test.param.kind + "_" + test.param.property; });

}  // namespace
