#include "wizard/PortNumber.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/ado/Error.h"

namespace wizard {

bool isNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
  return number.match(text.trimmed()).hasMatch();
}

std::uint16_t toPortNo(const QString& text) {
  bool read = false;
  const double value = std::nearbyint(text.trimmed().toDouble(&read));
  // A number text that cannot be read as a double is too large for one.
  if (!read || !(value >= 0 && value <= 65535)) throw ado::Error(ado::errc::Overflow, "Tablora", "Overflow");
  return static_cast<std::uint16_t>(value);
}

}  // namespace wizard
