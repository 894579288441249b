#pragma once
// The settings store (QSettings, user scope, organisation and application "Tablora"): every key
// the program reads, with its default, in one table.
#include <QString>

namespace sys {

struct Setting {
  const char* section;
  const char* key;
  const char* defaultValue;
};

namespace settings {
inline constexpr Setting CurrentSkin{"Options", "Current Skin", "Blue"};
inline constexpr Setting MySqlDriver{"Drivers", "MySQL", "MariaDB Unicode"};
inline constexpr Setting MsSqlDriver{"Drivers", "MS SQL Server", "FreeTDS"};
inline constexpr Setting TdsVersion{"Drivers", "TDS Version", "7.4"};
// Seconds; see odbc::DriverSettings.
inline constexpr Setting MySqlLoginTimeout{"Timeouts", "MySQL login", "15"};
inline constexpr Setting MySqlCommandTimeout{"Timeouts", "MySQL command", "30"};
inline constexpr Setting MySqlLongCommandTimeout{"Timeouts", "MySQL long command", "3600"};
}  // namespace settings

// The stored value, or the setting's default when none is stored.
QString readSetting(const Setting& setting);

}  // namespace sys
