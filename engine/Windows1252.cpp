/*
 * Filters text character by character, copying the original UTF-8 bytes of those the code page can
 * hold.
 */
#include "engine/Windows1252.h"

#include "platform/ado/Utf8.h"
#include "platform/ado/Windows1252.h"

namespace engine {

std::string throughWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const ado::Utf8Sequence sequence = ado::utf8SequenceAt(utf8, at);
    if (!sequence.complete) {
      out += '?';
      // Skipping a single byte lets decoding resume at the next one, so a valid character after a
      // broken sequence survives.
      ++at;
      continue;
    }
    if (ado::windows1252Byte(sequence.value))
      out.append(utf8.substr(at, sequence.length));
    else
      out += '?';
    at += sequence.length;
  }
  return out;
}

}  // namespace engine
