#pragma once
// The desktop's "open" action: a web address opens in the user's browser.
#include <QUrl>

namespace sys {

// Asks the desktop to open `address`; whether it could is not reported.
void ShellOpen(const QUrl& address);

}  // namespace sys
