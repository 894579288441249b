/*
 * Converts text between UTF-8 and UTF-16, one code point at a time. toUtf16 and toUtf8 put U+FFFD
 * in place of malformed input, while codePoints gives up at the first malformed sequence.
 */
#include "platform/odbc/Utf16.h"

#include "platform/ado/Utf8.h"

namespace odbc {

namespace {

constexpr char32_t replacement = 0xFFFD;

// The code point that starts at `at`, moving `at` past it; U+FFFD for what is no UTF-8.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  const ado::Utf8Sequence sequence = ado::utf8SequenceAt(text, at);
  at += sequence.length;
  return sequence.wellFormed() ? sequence.value : replacement;
}

}  // namespace

Utf16 toUtf16(std::string_view utf8) {
  Utf16 out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const char32_t c = nextCodePoint(utf8, at);
    if (c < 0x10000) {
      out += static_cast<SQLWCHAR>(c);
    } else {
      // Past U+FFFF a code point takes two units: U+1F600 less 0x10000 is 0xF600, whose upper bits
      // 0x3D give D83D and lower ten bits 0x200 give DE00.
      out += static_cast<SQLWCHAR>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<SQLWCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::optional<std::u32string> codePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const ado::Utf8Sequence sequence = ado::utf8SequenceAt(utf8, at);
    if (!sequence.wellFormed()) return std::nullopt;
    out += sequence.value;
    at += sequence.length;
  }
  return out;
}

std::string toUtf8(const SQLWCHAR* text, std::size_t length) {
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const char32_t unit = text[i];
    // A high surrogate forms a pair only with a low one inside the length; the extra step of i
    // then skips that second half.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ado::appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // A surrogate without its partner has no UTF-8 form.
      ado::appendUtf8(out, replacement);
    } else {
      ado::appendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace odbc
