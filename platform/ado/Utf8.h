#pragma once
// UTF-8 sequences read one at a time, and code points written as UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ado {

// One sequence of a UTF-8 text, as its bytes give it.
struct Utf8Sequence {
  char32_t value = 0;      // the bits the sequence carries
  std::size_t length = 0;  // bytes read: the whole sequence, or the lead byte and the continuations before the fault
  bool complete = false;   // a lead byte followed by every continuation byte it announces

  // Complete and the shortest form of a Unicode scalar value: not overlong, no surrogate, nothing
  // beyond U+10FFFF.
  constexpr bool wellFormed() const noexcept {
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
    return complete && value >= least && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
  }
};

// The sequence that starts at `text[at]`; `at` stands inside the text.
constexpr Utf8Sequence utf8SequenceAt(std::string_view text, std::size_t at) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  const std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
  Utf8Sequence sequence;
  sequence.length = 1;
  if (length == 0) return sequence;
  sequence.value = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
  for (; sequence.length < length; ++sequence.length) {
    const std::size_t i = at + sequence.length;
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return sequence;
    sequence.value = (sequence.value << 6) | (byte(i) & 0x3F);
  }
  sequence.complete = true;
  return sequence;
}

inline void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace ado
