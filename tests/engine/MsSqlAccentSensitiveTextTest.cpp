// Text that MS SQL Server compares ignoring case but not accents, copied into the test run's
// MariaDB server: values that differ only in their accents stay apart in MySQL's keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "tests/engine/MsSqlTransferFixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Transfer : testsupport::MsSqlTransfer {
  explicit Transfer(std::int16_t mode) : MsSqlTransfer("accents", mode) {}

  // Gives one string per row, with the columns separated by tabs. The newline that ends the output
  // adds no empty string, because getline stops there.
  std::vector<std::string> query(const std::string& sql) const {
    std::vector<std::string> lines;
    std::istringstream out(mysql.run(sql));
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }
};

// Keeps the error reports: rfind with position 0 matches at the start only, so an event that
// merely mentions the word is left out.
std::vector<std::string> reports(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  for (const std::string& e : events)
    if (e.rfind("ErrorOccured", 0) == 0) out.push_back(e);
  return out;
}

// "resume" and "résumé" in the primary key, like "e" and "é" in the unique index, would be
// duplicates under a collation that ignores accents, and rows would be refused. Both modes are
// run, each with its own servers' contents.
TEST(MsSqlAccentSensitiveText, KeysThatDifferInTheirAccentsAllArrive) {
  for (const std::int16_t mode : {engine::ConvertModeOverwrite, engine::ConvertModeMerge}) {
    SCOPED_TRACE(mode == engine::ConvertModeMerge ? "merge" : "overwrite");
    Transfer t(mode);
    t.server.database("Shop")
        .table("Words")
        .column("word", "nvarchar(20) not null collate SQL_Latin1_General_CP1_CI_AS")
        .column("code", "nvarchar(10) collate Latin1_General_CI_AS")
        .column("loose", "nvarchar(10) collate Latin1_General_CI_AI")
        .primaryKey("PK_Words", {"word"})
        .uniqueIndex("UQ code", {"code"})
        .row({"resume", "e", "x"})
        .row({"résumé", "é", "x"})
        .row({"aÙ", "o", "x"})
        .row({"aÚ", "ö", "x"});
    t.source.TransferToDest(t.destination, {"Words"});
    EXPECT_THAT(reports(t.events.folded()), IsEmpty());
    // Ordering by binary compares bytes, so the order does not hang on the collation under test:
    // in UTF-8, Ù is C3 99 and Ú is C3 9A.
    EXPECT_THAT(t.query("select word, code from Words order by binary word"),
                ElementsAre("aÙ\to", "aÚ\tö", "resume\te", "résumé\té"));
    // Case still does not count, as on the source; an accent-insensitive column needs nothing.
    EXPECT_THAT(t.query("select word from Words where word = 'RESUME' or code = 'O' order by binary word"),
                ElementsAre("aÙ", "resume"));
    // A column that has the database's own collation reads as "default", so the test does not
    // depend on which one that is. Only the two _AS columns get a collation of their own.
    EXPECT_THAT(t.query("select column_name, if(collation_name = @@collation_database, 'default', collation_name) "
                        "from information_schema.columns where table_schema = database() and table_name = 'Words' "
                        "order by ordinal_position"),
                ElementsAre("word\tutf8mb4_uca1400_as_ci", "code\tutf8mb4_uca1400_as_ci", "loose\tdefault"));
  }
}

}  // namespace
