#include "platform/system/Settings.h"

#include <QSettings>

namespace sys {

QString readSetting(const Setting& setting) {
  // A new store each time: a value changed while the program runs is seen at the next read.
  QSettings store(QSettings::UserScope, QStringLiteral("Tablora"), QStringLiteral("Tablora"));
  return store
      .value(QString::fromUtf8(setting.section) + '/' + QString::fromUtf8(setting.key),
             QString::fromUtf8(setting.defaultValue))
      .toString();
}

}  // namespace sys
