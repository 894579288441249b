#include "platform/system/ShellOpen.h"

#include <QDesktopServices>

namespace sys {

// Goes through Qt's desktop services and drops the returned flag.
void ShellOpen(const QUrl& address) {
  QDesktopServices::openUrl(address);
}

}  // namespace sys
