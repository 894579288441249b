#pragma once
// Text from files and servers shown on standard error or in a log, where a control character
// would move the cursor, recolour the terminal or break the line.
#include <QString>

namespace sys {

// `text` with every control character (C0, DEL and C1) written as \xHH; all else as it stands.
QString printable(const QString& text);

// Whether `text` holds a control character.
bool holdsControlCharacter(const QString& text);

}  // namespace sys
