/*
 * Runs wizard actions so that a failure ends in a message box and a false result: ado::Error keeps
 * its own number, while other std::exception types are given ado::errc::Unspecified.
 */
#include "wizard/ReportedErrors.h"

#include "dialogs/MessageBox.h"
#include "platform/ado/Error.h"

namespace wizard {

void reportUnknownError(std::int32_t number, const QString& description) {
  dialogs::ShowMessage("Unkown error " + QString::number(number) + " - " + description, 16);
}

bool runReported(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const ado::Error& error) {
    reportUnknownError(error.Number(), QString::fromStdString(error.Description()));
  } catch (const std::exception& error) {
    reportUnknownError(ado::errc::Unspecified, QString::fromUtf8(error.what()));
  }
  return false;
}

}  // namespace wizard
