/*
 * Checks the help reader against the Help.chm in the build's bin folder, and the contents reader
 * against small sitemaps written into the tests. The ChmFile tests open a file first and then ask
 * the result for topics, title and page bytes, so most of them need the built help. The
 * ChmContents tests hand bytes straight to readSitemap and need no file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/system/ChmContents.h"
#include "platform/system/ChmFile.h"

namespace {

// The two literals are joined before QStringLiteral takes them, so TABLORA_BINARY_DIR must be
// defined as a quoted string.
const QString ShippedHelp = QStringLiteral(TABLORA_BINARY_DIR "/bin/Help.chm");

TEST(ChmFile, ShippedHelpMapsEveryWizardContext) {
  const auto help = sys::ChmFile::open(ShippedHelp);
  ASSERT_TRUE(help);
  // The position is the context number: 0 is /step1-direction.htm, 8 the last page. A context
  // added to the help would make 9, checked below as unknown, a valid number.
  const char* topics[] = {"/step1-direction.htm",    "/mssql-mysql-source.htm",   "/mssql-mysql-target.htm",
                          "/mssql-mysql-tables.htm", "/mssql-mysql-transfer.htm", "/mysql-mssql-source.htm",
                          "/mysql-mssql-target.htm", "/mysql-mssql-tables.htm",   "/mysql-mssql-transfer.htm"};
  for (std::uint32_t context = 0; context < std::size(topics); ++context) {
    EXPECT_EQ(help->topicForContext(context), QString(topics[context])) << context;
  }
  EXPECT_FALSE(help->topicForContext(9));
  EXPECT_FALSE(help->topicForContext(0xFFFFFFFF));
}

TEST(ChmFile, ReadsTopicsAndSettings) {
  const auto help = sys::ChmFile::open(ShippedHelp);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->title(), "Tablora Help");
  EXPECT_EQ(help->contentsFile(), "/contents.hhc");
  // No leading slash here, although topicForContext gives names with one: read has to accept the
  // bare form.
  const auto topic = help->read("mssql-mysql-tables.htm");
  ASSERT_TRUE(topic);
  EXPECT_TRUE(topic->contains("<title>Step 4 - Select tables to transfer</title>"));
  EXPECT_FALSE(help->read("/no-such-topic.htm"));
}

TEST(ChmFile, MissingOrForeignFileDoesNotOpen) {
  QTemporaryDir folder;
  EXPECT_FALSE(sys::ChmFile::open(folder.filePath("Help.chm")));
  QFile notHelp(folder.filePath("notes.chm"));
  ASSERT_TRUE(notHelp.open(QIODevice::WriteOnly));
  // The file exists and is not empty but lacks the CHM signature, so only its content can be the
  // reason for refusal.
  notHelp.write(QByteArray(4096, 'x'));
  notHelp.close();
  EXPECT_FALSE(sys::ChmFile::open(notHelp.fileName()));
}

TEST(ChmContents, NestedListsBecomeChildren) {
  // The inner list follows the entry without a Local, which makes Cod its child. Cod's object also
  // differs in letter case, quote marks and parameter order.
  const QByteArray sitemap = R"(<HTML><BODY><UL>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="Start"><param name="Local" value="start.htm"></OBJECT>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="Fish &amp; chips"></OBJECT>
    <UL>
      <LI><object type="text/sitemap"><PARAM NAME="Local" VALUE='cod.htm'><PARAM NAME="Name" VALUE="Cod"></object>
    </UL>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="End"><param name="Local" value="end.htm"></OBJECT>
  </UL></BODY></HTML>)";
  const auto entries = sys::readSitemap(sitemap);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Start");
  EXPECT_EQ(entries[0].local, "start.htm");
  EXPECT_EQ(entries[1].name, "Fish & chips");
  EXPECT_TRUE(entries[1].local.isEmpty());
  ASSERT_EQ(entries[1].children.size(), 1u);
  EXPECT_EQ(entries[1].children[0].name, "Cod");
  EXPECT_EQ(entries[1].children[0].local, "cod.htm");
  EXPECT_EQ(entries[2].name, "End");
}

TEST(ChmContents, StrayListTagsLoseNothing) {
  // One end tag comes before any list, and three follow two openings; the entry must still come
  // out at the top level.
  const QByteArray sitemap = R"(</UL><UL><UL>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="Only"></OBJECT></UL></UL></UL>)";
  const auto entries = sys::readSitemap(sitemap);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Only");
}

}  // namespace
