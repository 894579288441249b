#include <gtest/gtest.h>

#include <QApplication>

// For test programs with windows: a QApplication, offscreen unless QT_QPA_PLATFORM says otherwise.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
