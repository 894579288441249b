/*
 * Converts quoted names in one pass, with inName deciding whether a back quote opens or closes a
 * name.
 */
#include "engine/Util.h"

namespace engine {

std::string Util::ReplaceDashes(std::string_view s) const {
  std::string out;
  out.reserve(s.size() + 2);
  bool inName = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (!inName) {
      if (c == '`') {
        out += '[';
        inName = true;
      } else {
        out += c;
      }
    } else if (c == '`') {
      // Looking one character ahead tells a doubled back quote from the closing one: `a``b]`
      // becomes [a`b]]].
      if (i + 1 < s.size() && s[i + 1] == '`') {
        out += '`';
        ++i;
      } else {
        out += ']';
        inName = false;
      }
    } else {
      out += c;
      if (c == ']') out += ']';
    }
  }
  return out;
}

}  // namespace engine
