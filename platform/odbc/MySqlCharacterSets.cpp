/*
 * Works out how many bytes a text takes in a MySQL character set, or gives no value when the set
 * cannot hold one of its characters. Sets with a simple rule are counted character by character;
 * others are converted by iconv into a scratch buffer and only the output size is kept. A set that
 * neither way covers is counted as UTF-8.
 */
#include "platform/odbc/MySqlCharacterSets.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/ado/Windows1252.h"

namespace odbc {

namespace {

std::size_t utf8Bytes(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// MySQL's latin1 is Windows-1252, with the five bytes that code page leaves out kept as the C1
// controls of the same value.
bool inLatin1(char32_t c) {
  // The range test must precede the lookup, as it keeps the index within 0 to 31: U+0081 reads
  // entry 1.
  return ado::windows1252Byte(c) || (c >= 0x80 && c <= 0x9F && ado::windows1252High[c - 0x80] == 0);
}

// MySQL names of the character sets iconv knows under another name.
const char* iconvName(std::string_view charset) {
  static constexpr std::pair<const char*, const char*> names[] = {
      {"big5", "BIG5"},         {"cp850", "CP850"},
      {"koi8r", "KOI8-R"},      {"latin2", "ISO-8859-2"},
      {"ujis", "EUC-JP"},       {"sjis", "SHIFT_JIS"},
      {"hebrew", "ISO-8859-8"}, {"tis620", "TIS-620"},
      {"euckr", "EUC-KR"},      {"koi8u", "KOI8-U"},
      {"gb2312", "GB2312"},     {"greek", "ISO-8859-7"},
      {"cp1250", "CP1250"},     {"gbk", "GBK"},
      {"latin5", "ISO-8859-9"}, {"armscii8", "ARMSCII-8"},
      {"cp866", "CP866"},       {"macroman", "MACINTOSH"},
      {"cp852", "CP852"},       {"latin7", "ISO-8859-13"},
      {"cp1251", "CP1251"},     {"cp1256", "CP1256"},
      {"cp1257", "CP1257"},     {"cp932", "CP932"},
      {"eucjpms", "EUC-JP-MS"}, {"macce", "MAC-CENTRALEUROPE"}};
  for (const auto& [mysql, iconv] : names)
    if (charset == mysql) return iconv;
  return nullptr;
}

std::optional<std::size_t> iconvLength(const std::u32string& text, const char* target) {
  const iconv_t converter = iconv_open(target, "UTF-32LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::vector<char> input(text.size() * 4);
  // Writes the low byte first whatever the host's byte order, to match UTF-32LE: U+20AC becomes AC
  // 20 00 00.
  for (std::size_t i = 0; i < text.size(); ++i)
    for (int b = 0; b < 4; ++b)
      input[i * 4 + static_cast<std::size_t>(b)] = static_cast<char>((text[i] >> (8 * b)) & 0xFF);
  char* in = input.data();
  std::size_t inLeft = input.size();
  std::size_t total = 0;
  bool representable = true;
  std::array<char, 4096> output{};
  while (inLeft > 0) {
    char* out = output.data();
    std::size_t outLeft = output.size();
    // E2BIG only means the buffer is full: iconv has advanced in and inLeft, so the next pass
    // continues there. 5000 single-byte characters take two passes, 4096 + 904. Another error
    // means the text does not convert.
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG) {
      representable = false;
      break;
    }
    total += output.size() - outLeft;
  }
  iconv_close(converter);
  if (!representable) return std::nullopt;
  return total;
}

}  // namespace

std::optional<std::size_t> mySqlEncodedLength(const std::u32string& text, std::string_view charset) {
  std::size_t bytes = 0;
  // Stops at the first character the set lacks. For "aé", utf8mb3 gives 1 + 2 = 3, latin1 gives 2
  // and ascii no value.
  const auto each = [&](auto&& allowed, auto&& size) -> std::optional<std::size_t> {
    for (char32_t c : text) {
      if (!allowed(c)) return std::nullopt;
      bytes += size(c);
    }
    return bytes;
  };
  const auto any = [](char32_t) { return true; };
  const auto bmp = [](char32_t c) { return c < 0x10000; };
  if (charset == "utf8mb3" || charset == "utf8") return each(bmp, utf8Bytes);
  if (charset == "latin1") return each(inLatin1, [](char32_t) { return 1; });
  if (charset == "ascii") return each([](char32_t c) { return c < 0x80; }, [](char32_t) { return 1; });
  if (charset == "ucs2") return each(bmp, [](char32_t) { return 2; });
  if (charset == "utf16" || charset == "utf16le") return each(any, [](char32_t c) { return c < 0x10000 ? 2 : 4; });
  if (charset == "utf32") return each(any, [](char32_t) { return 4; });
  if (const char* name = iconvName(charset)) {
    // iconvLength gives no value both for a set it cannot open and for a text that does not fit.
    // Probing first tells them apart, so a set missing from iconv falls through to the UTF-8 count
    // instead of refusing the text.
    const iconv_t probe = iconv_open(name, "UTF-32LE");
    if (probe != reinterpret_cast<iconv_t>(-1)) {
      iconv_close(probe);
      return iconvLength(text, name);
    }
  }
  return each(any, utf8Bytes);  // utf8mb4, binary, and sets this cannot judge
}

}  // namespace odbc
