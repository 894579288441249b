/*
 * Chooses between measuring by terminator and an explicit count, which keeps text after an
 * embedded NUL.
 */
#include "platform/odbc/TextLength.h"

#include <sqlext.h>

namespace odbc {

SQLINTEGER textLength(const Utf16& text, const Backend& backend) {
  if (backend.terminatesTexts() && text.find(SQLWCHAR{0}) == Utf16::npos) return SQL_NTS;
  return static_cast<SQLINTEGER>(text.size());
}

}  // namespace odbc
