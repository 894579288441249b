#pragma once
// How the wizard reports a run-time error that its traps catch.
#include <QString>
#include <cstdint>
#include <functional>

namespace wizard {

// "Unkown error " & number & " - " & description, with the error icon and the program's title.
void reportUnknownError(std::int32_t number, const QString& description);
// Runs `action`. A run-time error it raises (ado::Error, or any std::exception, counted as
// unspecified) is reported as above, and false returned; the end of the program passes through.
bool runReported(const std::function<void()>& action);

}  // namespace wizard
