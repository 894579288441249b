#include "wizard/Encryptor.h"

#include <array>

namespace wizard {

namespace {

struct Block {
  char16_t first;  // first plain character of the class
  char16_t last;
  char16_t shift;
};

// Capitals to U+00C0..U+00D9, small letters to U+00E0..U+00F9, digits to U+00B0..U+00B9: three
// disjoint blocks of printable characters, clear of the C1 controls.
constexpr std::array<Block, 3> Blocks = {{{u'A', u'Z', 0x7F}, {u'a', u'z', 0x7F}, {u'0', u'9', 0x80}}};

QString mapped(const QString& text, bool encrypting) {
  QString out = text;
  for (QChar& ch : out) {
    const char16_t code = ch.unicode();
    for (const Block& block : Blocks) {
      const char16_t from = encrypting ? block.first : static_cast<char16_t>(block.first + block.shift);
      const char16_t to = encrypting ? block.last : static_cast<char16_t>(block.last + block.shift);
      if (code < from || code > to) continue;
      ch = QChar(static_cast<char16_t>(encrypting ? code + block.shift : code - block.shift));
      break;
    }
  }
  return out;
}

}  // namespace

QString Encryptor::Encrypt(const QString& icText) const {
  return mapped(icText, true);
}
QString Encryptor::Decrypt(const QString& icText) const {
  return mapped(icText, false);
}
bool Encryptor::RoundTrips(const QString& text) const {
  return Decrypt(Encrypt(text)) == text;
}

}  // namespace wizard
