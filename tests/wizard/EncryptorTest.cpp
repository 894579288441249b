/*
 * Checks how Encryptor disguises text by shifting three classes of characters into blocks of the
 * upper half of Latin-1. Encrypt moves letters and digits and leaves the rest, Decrypt moves
 * whatever lies in a block back, and RoundTrips tells whether a text survives both.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "wizard/Encryptor.h"

namespace {

using wizard::Encryptor;

// The first and last character fix a block: letters move up by 0x7F (0x41 to 0xC0), digits by 0x80
// (0x30 to 0xB0).
TEST(Encryptor, MovesEachClassIntoItsOwnBlockAndBack) {
  struct Case {
    QString plain;
    QString scrambled;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"A", QString(QChar(0xC0))},
      {"Z", QString(QChar(0xD9))},
      {"a", QString(QChar(0xE0))},
      {"z", QString(QChar(0xF9))},
      {"0", QString(QChar(0xB0))},
      {"9", QString(QChar(0xB9))},
      // Blanks, punctuation and everything else stand unchanged.
      {" -_!;", " -_!;"},
      {QString::fromUtf8("ß€𝄞"), QString::fromUtf8("ß€𝄞")},
  };
  const Encryptor encryptor;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain.toStdString());
    EXPECT_EQ(encryptor.Encrypt(c.plain), c.scrambled);
    EXPECT_EQ(encryptor.Decrypt(c.scrambled), c.plain);
  }
}

TEST(Encryptor, EveryLetterAndDigitLandsInTheUpperHalfOfLatin1WithoutClashes) {
  const Encryptor encryptor;
  // Shared by the three classes, so a clash between two blocks is found as well as one inside a
  // block.
  QSet<QChar> seen;
  for (const char* chars : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789"}) {
    for (const QChar plain : QString::fromLatin1(chars)) {
      const QString scrambled = encryptor.Encrypt(plain);
      ASSERT_EQ(scrambled.size(), 1);
      EXPECT_GE(scrambled[0].unicode(), 0xA0) << "outside the printable upper half: " << plain.toLatin1();
      EXPECT_LE(scrambled[0].unicode(), 0xFF);
      EXPECT_FALSE(seen.contains(scrambled[0])) << "two characters scramble alike: " << plain.toLatin1();
      seen.insert(scrambled[0]);
    }
  }
}

// Encrypt leaves a character that already lies in a block as it is, but Decrypt then takes it for
// a moved one: x² comes back as x2.
TEST(Encryptor, APasswordRoundTripsUnlessItHoldsACharacterOfABlock) {
  struct Case {
    QString password;
    bool roundTrips;
  };
  const std::vector<Case> cases = {
      {"S3cret pass, word!", true},        {QString::fromUtf8("naïve"), false},  // U+00EF: the small letters' block
      {QString::fromUtf8("Straße"), true},                                       // U+00DF lies between the blocks
      {QString::fromUtf8("Ärger"), false},                                       // U+00C4: the capitals' block
      {QString::fromUtf8("x²"), false},                                          // U+00B2: the digits' block
  };
  const Encryptor encryptor;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password.toStdString());
    const QString scrambled = encryptor.Encrypt(c.password);
    EXPECT_EQ(scrambled.size(), c.password.size());
    EXPECT_EQ(encryptor.Decrypt(scrambled) == c.password, c.roundTrips);
    EXPECT_EQ(encryptor.RoundTrips(c.password), c.roundTrips);
  }
}

}  // namespace
