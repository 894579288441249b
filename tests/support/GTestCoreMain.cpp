#include <gtest/gtest.h>

#include <QCoreApplication>

// For test programs that use Qt's core (processes, files, the application's folder) but no window.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
