/*
 * Makes control characters visible as hexadecimal escapes, scanning first so that text without any
 * is returned as it came.
 */
#include "platform/system/Printable.h"

#include <algorithm>

namespace sys {

namespace {

bool isControl(QChar c) {
  return c.category() == QChar::Other_Control;
}

}  // namespace

QString printable(const QString& text) {
  if (!holdsControlCharacter(text)) return text;
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    // A tab (9) becomes \x09 and an escape (27) becomes \x1B; padding keeps two digits.
    if (isControl(c))
      out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, '0');
    else
      out += c;
  }
  return out;
}

bool holdsControlCharacter(const QString& text) {
  return std::any_of(text.begin(), text.end(), isControl);
}

}  // namespace sys
