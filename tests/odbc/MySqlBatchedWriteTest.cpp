// Rows written through the updatable record set in batches: every refused row is refused for
// itself, in the order of the rows, and the rows stored are those a row-by-row writer stores
// under the same rules (merge: a duplicate key drops its row; anything else ends the copy there).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/odbc/MySqlFixture.h"

namespace {

using ado::Variant;

constexpr int rowCount = 2500;  // the last 500 rows are held until the record set's Close
constexpr std::int32_t duplicateKey = 1062;
constexpr std::int32_t checkFailed = 4025;

struct Report {
  std::int32_t native;
  std::string description;
  bool operator==(const Report&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Report& r) {
  return out << r.native << " " << r.description;
}

struct Outcome {
  std::vector<Report> reports;
  std::string stored;
};

class MySqlBatchedWriteTest : public testsupport::MySqlTest {
 protected:
  static std::string definition(const std::string& name, const std::string& engine) {
    return "create table " + name +
           " (id int primary key, v varchar(20) not null default 'dflt', n int, constraint n_ok check (n >= 0))"
           " engine=" +
           engine;
  }

  // The copy's rules over the record set: one AddNew ... Update per row, a row refused for a
  // duplicate key passed over in merge mode, any other refusal ending the copy at once (the
  // record set then goes without Close). Every refusal is listed, the passed-over ones too. The
  // rows whose `v` stays unassigned take the default.
  Outcome copy(const std::vector<int>& bad, const std::set<int>& unassigned, bool merge) {
    Outcome outcome;
    ado::Connection connection = connect();
    std::optional<ado::Recordset> target(std::in_place);
    target->Open("`target`", connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    const auto goesOn = [&](auto&& operation) {
      try {
        operation();
        return true;
      } catch (const ado::Error&) {
        const ado::ErrorEntry& first = connection.Errors().at(0);
        outcome.reports.push_back({first.NativeError, first.Description});
        return merge && first.Number == ado::errc::ErrorsInCommand && first.NativeError == duplicateKey;
      }
    };
    bool ended = false;
    for (int id = 1; id <= rowCount && !ended; ++id) {
      target->AddNew();
      target->Fields()["id"].setValue(Variant::fromInt(id));
      if (!unassigned.count(id)) target->Fields()["v"].setValue(Variant::fromText("row " + std::to_string(id)));
      const bool refused = std::find(bad.begin(), bad.end(), id) != bad.end();
      target->Fields()["n"].setValue(Variant::fromInt(refused ? -1 : id));
      if (!goesOn([&] { target->Update(); })) ended = true;
    }
    while (!ended && target->IsOpen())
      if (!goesOn([&] { target->Close(); })) ended = true;
    target.reset();
    outcome.stored = db.run(
        "select count(*), coalesce(sum(id), 0), coalesce(group_concat(id order by id), '') "
        "from target where id between 1 and " +
        std::to_string(rowCount) + " and v not like 'old%'");
    return outcome;
  }

  static std::string duplicateOf(int id) { return "Duplicate entry '" + std::to_string(id) + "' for key 'PRIMARY'"; }
};

struct Case {
  const char* name;
  const char* engine;
  bool merge;
  std::vector<int> existing;  // rows already in the table: their source rows meet a duplicate key
  std::vector<int> bad;       // rows the table's check refuses
};

TEST_F(MySqlBatchedWriteTest, RefusedRowsAreReportedForThemselvesAndNoRowAfterAnEndIsKept) {
  const std::vector<Case> cases = {
      {"no refusal", "InnoDB", false, {}, {}},
      {"first row of a batch", "InnoDB", false, {1001}, {}},
      {"middle row of a batch", "InnoDB", false, {1500}, {}},
      {"last row of a batch", "InnoDB", false, {2000}, {}},
      {"last row, held until Close", "InnoDB", false, {2500}, {}},
      {"first row of all", "InnoDB", false, {1}, {}},
      {"merge: several rows passed over", "InnoDB", true, {1, 999, 1000, 1001, 1500, 1502, 2000, 2499, 2500}, {}},
      {"merge: a refusal other than a duplicate ends the copy", "InnoDB", true, {1200, 1300}, {1400, 1401}},
      {"merge: the end comes in the held rows", "InnoDB", true, {2100}, {2200}},
      {"MyISAM, overwrite", "MyISAM", false, {1500}, {}},
      {"MyISAM, merge", "MyISAM", true, {1200, 1300}, {1400}},
  };
  // Rows that leave a field to its default break a batch where their shape changes.
  const std::set<int> unassigned = {10, 11, 1700, 2498};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.run("drop table if exists target; drop table if exists expected; " + definition("target", c.engine) + "; " +
           definition("expected", c.engine));
    for (int id : c.existing) db.run("insert into target (id, v, n) values (" + std::to_string(id) + ", 'old', 0)");

    // What the rules give row by row.
    std::vector<Report> reports;
    std::vector<int> kept;
    std::string expected;
    for (int id = 1; id <= rowCount; ++id) {
      const bool exists = std::find(c.existing.begin(), c.existing.end(), id) != c.existing.end();
      if (exists) {
        reports.push_back({duplicateKey, duplicateOf(id)});
        if (c.merge) continue;
        break;
      }
      if (std::find(c.bad.begin(), c.bad.end(), id) != c.bad.end()) {
        reports.push_back({checkFailed, "CONSTRAINT `n_ok` failed for `" + db.name() + "`.`target`"});
        break;
      }
      kept.push_back(id);
      const std::string v = unassigned.count(id) ? "default" : "'row " + std::to_string(id) + "'";
      expected += (expected.empty() ? "insert into expected (id, v, n) values " : ",") + ("(" + std::to_string(id)) +
                  ", " + v + ", " + std::to_string(id) + ")";
    }
    if (!expected.empty()) db.run(expected);
    long long sum = 0;
    std::string list;
    for (int id : kept) {
      sum += id;
      list += (list.empty() ? "" : ",") + std::to_string(id);
    }

    const Outcome outcome = copy(c.bad, unassigned, c.merge);
    EXPECT_THAT(outcome.reports, testing::ElementsAreArray(reports));
    EXPECT_EQ(outcome.stored, std::to_string(kept.size()) + "\t" + std::to_string(sum) + "\t" + list + "\n");
    db.run("delete from target where v = 'old'");
    EXPECT_EQ(db.run("checksum table target"),
              db.run("checksum table expected").replace(0, db.name().size() + 9, db.name() + ".target"));
  }
}

TEST_F(MySqlBatchedWriteTest, ALostConnectionIsReportedForTheFirstRowNotStored) {
  for (const char* engine : {"InnoDB", "MyISAM"}) {
    SCOPED_TRACE(engine);
    db.run("drop table if exists target; " + definition("target", engine));
    ado::Connection connection = connect();
    std::optional<ado::Recordset> target(std::in_place);
    target->Open("`target`", connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    std::optional<int> reportedAt;
    std::int32_t reportedNumber = 0;
    for (int id = 1; id <= 1500 && !reportedAt; ++id) {
      if (id == 1201) {
        // Every connection of the record set's own, in the middle of a batch.
        db.run(
            "select concat('kill ', group_concat(id separator '; kill ')) into @kills from "
            "information_schema.processlist where db = database() and id <> connection_id(); "
            "prepare k from @kills; execute k");
      }
      target->AddNew();
      target->Fields()["id"].setValue(Variant::fromInt(id));
      target->Fields()["n"].setValue(Variant::fromInt(id));
      try {
        target->Update();
      } catch (const ado::Error& e) {
        reportedAt = id;
        reportedNumber = e.Number();
      }
    }
    if (!reportedAt) {
      try {
        target->Close();
        ADD_FAILURE() << "the rows held since the connection was lost were written";
      } catch (const ado::Error& e) {
        reportedAt = 1500;
        reportedNumber = e.Number();
      }
    }
    target.reset();
    // Killed between statements, the connection is gone (08S01); killed during one, the driver
    // says the server was lost during the query (2013), as it does when its read timeout ends, so
    // that is reported as a timeout.
    EXPECT_THAT(reportedNumber, testing::AnyOf(ado::errc::Unspecified, ado::errc::AbortLimitReached));
    const std::string stored = db.run("select count(*), coalesce(max(id), 0) from target");
    const auto tab = stored.find('\t');
    const int count = std::stoi(stored.substr(0, tab));
    EXPECT_EQ(std::to_string(count), stored.substr(tab + 1, stored.size() - tab - 2)) << "the stored rows are 1 to n";
    EXPECT_LE(count, 1200) << "no row after the loss is stored";
    EXPECT_GE(count, std::string(engine) == "MyISAM" ? 1200 : 1000) << "the rows before the loss are kept";
  }
}

}  // namespace

namespace {

// Values of every kind, batched (bound as arrays, or as literals where a long value does not fit
// an array's slot) and row by row: both tables end up holding the same.
TEST_F(MySqlBatchedWriteTest, BatchedValuesAreStoredAsRowByRowStoresThem) {
  const std::string columns =
      "(id int primary key, i int, u bigint unsigned, f float, d double, m decimal(12,4), dt datetime(6),"
      " t text, b blob, flag bit(1), v varchar(10))";
  db.run("create table batched " + columns + " engine=InnoDB; create table single " + columns + " engine=MyISAM");
  const std::string awkward = "it's \\ \"q\" \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 ' or 1=1 -- ";
  for (const char* table : {"`batched`", "`single`"}) {
    ado::Connection connection = connect();
    ado::Recordset rows;
    rows.Open(table, connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    for (int id = 1; id <= 1200; ++id) {
      rows.AddNew();
      const auto set = [&](const char* field, const Variant& value) { rows.Fields()[field].setValue(value); };
      set("id", Variant::fromInt(id));
      set("i", id % 7 == 0 ? Variant::null() : Variant::fromInt(std::int64_t{-id} * 1000));
      set("u", Variant::fromText(std::to_string(18446744073709551615ULL - static_cast<unsigned>(id))));
      set("f", Variant::fromDouble(id / 3.0));
      set("d", Variant::fromText(std::to_string(id) + ".1e-3"));
      set("m", Variant::fromText("-" + std::to_string(id) + ".0625"));
      set("dt", Variant::fromText("2001-02-03 04:05:06." + std::to_string(100000 + id)));
      // Rows 500 to 509 hold a text too long for an array's slot.
      set("t",
          Variant::fromText(id >= 500 && id < 510 ? std::string(5000, 'L') + awkward : awkward + std::to_string(id)));
      set("b", Variant::fromText("0x00FF27" + std::string(id % 5 == 0 ? "" : "5C22")));
      set("flag", Variant::fromText(id % 2 ? "True" : "False"));
      if (id % 11 != 0) set("v", Variant::fromText("x" + std::to_string(id % 100)));
      rows.Update();
    }
    rows.Close();
  }
  const auto content = [&](const std::string& table) {
    return db.run(
        "select count(*), md5(group_concat(concat_ws('|', id, ifnull(i, 'N'), u, f, d, m, dt, hex(t), hex(b),"
        " flag + 0, ifnull(v, 'N')) order by id separator '/')) from " +
        table);
  };
  EXPECT_EQ(content("batched"), content("single"));
  EXPECT_EQ(content("batched").substr(0, 5), "1200\t");
  EXPECT_EQ(db.run("select count(*) from batched where v = 'dflt' or v is null"), "109\n");
}

}  // namespace

namespace {

std::string hexOf(std::string_view bytes) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

// Texts, batched and row by row, reach the server exact, into utf8mb4 and Latin-1 columns: bound
// as their UTF-8 bytes (the connection's character set is utf8mb4), they pass the driver's own
// conversion from UTF-16 by, which took a unit whose low byte is D8 to DB ("\u00D8", "\u4ED8") for
// the start of a surrogate pair and so added bytes to the text or ran past its end.
TEST_F(MySqlBatchedWriteTest, TextsArriveAsTheirBytes) {
  // The 256 characters of MySQL's latin1 (Windows-1252, the five bytes it leaves out kept as C1
  // controls), in UTF-8 and in their bytes; and U+0000 to U+00FF in UTF-8.
  constexpr char32_t high[] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  const auto utf8 = [](char32_t c) {
    std::string out;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
  };
  std::string everyLatin1, everyByte, firstCodePoints;
  for (char32_t c = 0; c < 256; ++c) {
    everyLatin1 += utf8(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c);
    everyByte += static_cast<char>(c);
    firstCodePoints += utf8(c);
  }
  struct TextCase {
    std::optional<std::string> text;  // nullopt: Null
    std::optional<std::string> latin1;
    std::string_view latin1Bytes;  // as the Latin-1 column holds it
  };
  const std::string nul("a\0b", 3);
  const std::vector<TextCase> cases = {
      {firstCodePoints, everyLatin1, everyByte},
      {"\xF0\x9F\x98\x80\xF0\x9D\x84\x9E \xE4\xB8\xAD\xE6\x96\x87 \xEF\xBF\xBD", "\xC3\xA9", "\xE9"},  // 😀𝄞 中文 U+FFFD
      {"", "", ""},
      {"\xC3\x98", "\xC3\x98", "\xD8"},                                                         // Ø alone
      {"\xE4\xBB\x98\xC3\x99x\xC3\x9A\xC3\x9B", "\xC3\x99x\xC3\x9A\xC3\x9B", "\xD9x\xDA\xDB"},  // 付Ùx ÚÛ
      {std::nullopt, std::nullopt, ""},
      {nul, nul, nul},
      {"it's \\ \"q\" ' or 1=1 -- ", "\xC2\xA0\xC3\xBF", "\xA0\xFF"},
  };
  const std::string columns =
      "(id int primary key, u varchar(300) character set utf8mb4, l varchar(300) character set latin1,"
      " t text character set utf8mb4, b varbinary(300))";
  db.run("create table batched " + columns + " engine=InnoDB; create table single " + columns + " engine=MyISAM");
  constexpr int rows = 1200;
  for (const char* table : {"`batched`", "`single`"}) {
    ado::Connection connection = connect();
    ado::Recordset target;
    target.Open(table, connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    for (int id = 0; id < rows; ++id) {
      const TextCase& c = cases[static_cast<std::size_t>(id) % cases.size()];
      const auto text = [](const std::optional<std::string>& t) { return t ? Variant::fromText(*t) : Variant::null(); };
      target.AddNew();
      target.Fields()["id"].setValue(Variant::fromInt(id));
      target.Fields()["u"].setValue(text(c.text));
      target.Fields()["l"].setValue(text(c.latin1));
      target.Fields()["t"].setValue(text(c.text));
      target.Fields()["b"].setValue(c.text ? Variant::fromBytes(ado::Bytes(everyByte.begin(), everyByte.end()))
                                           : Variant::null());
      target.Update();
    }
    target.Close();
  }
  std::string expected;
  for (int id = 0; id < rows; ++id) {
    const TextCase& c = cases[static_cast<std::size_t>(id) % cases.size()];
    const std::string text = c.text ? hexOf(*c.text) : "N";
    expected += std::to_string(id) + "\t" + text + "\t" + (c.latin1 ? hexOf(c.latin1Bytes) : "N") + "\t" + text + "\t" +
                (c.text ? hexOf(everyByte) : "N") + "\n";
  }
  const auto content = [&](const std::string& table) {
    return db.run(
        "select id, ifnull(hex(u), 'N'), ifnull(hex(l), 'N'), ifnull(hex(t), 'N'), ifnull(hex(b), 'N') from " + table +
        " order by id");
  };
  EXPECT_EQ(content("batched"), expected);
  EXPECT_EQ(content("single"), expected);
}

}  // namespace
