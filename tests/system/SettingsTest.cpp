/*
 * Checks how readSetting treats absent, stored and empty values, with the user's QSettings store
 * moved into a temporary folder. SetUp has to move it first, because the new path holds only for
 * QSettings objects made afterwards.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "platform/system/Settings.h"

namespace {

// Each test reads and writes a settings store of its own.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
  }
  static void store(const QString& key, const QString& value) {
    // The temporary object is destroyed at the end of the statement, which writes the value to
    // disk before the next read.
    QSettings(QSettings::UserScope, "Tablora", "Tablora").setValue(key, value);
  }

  QTemporaryDir folder_;
};

TEST_F(SettingsTest, AbsentValueGivesTheDefault) {
  EXPECT_EQ(sys::readSetting(sys::settings::CurrentSkin), "Blue");
  EXPECT_EQ(sys::readSetting(sys::settings::MySqlDriver), "MariaDB Unicode");
}

TEST_F(SettingsTest, StoredValueIsReadAndAChangeSeenAtTheNextRead) {
  store("Options/Current Skin", "Green");
  EXPECT_EQ(sys::readSetting(sys::settings::CurrentSkin), "Green");
  store("Options/Current Skin", "");
  EXPECT_EQ(sys::readSetting(sys::settings::CurrentSkin), "");  // present but empty is not absent
  // Another key was never stored, so its default still applies.
  EXPECT_EQ(sys::readSetting(sys::settings::MsSqlDriver), "FreeTDS");
}

TEST_F(SettingsTest, StoreIsTheUsersTabloraFile) {
  store("Options/Current Skin", "Green");
  EXPECT_TRUE(QFileInfo::exists(folder_.filePath("Tablora/Tablora.conf")));
}

}  // namespace
