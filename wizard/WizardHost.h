#pragma once
// What the database objects need of the wizard: its message box, the batch-mode test, the open
// conversion log and the event pump.
#include <optional>

#include "engine/Host.h"
#include "platform/system/TextFile.h"

namespace wizard {

// Appends `line` to `log` when it holds an open file. A log that cannot take the line is told on
// standard error, and false returned.
bool appendToLog(std::optional<sys::TextFile>& log, const QString& line);

class WizardHost final : public engine::Host {
 public:
  // `log` is the wizard's tsLog: written while it holds an open file.
  explicit WizardHost(std::optional<sys::TextFile>& log) : log_(log) {}

  void ShowMessage(const std::string& prompt, std::int32_t buttons, const std::string& title) override;
  bool IsBatchMode() const override;
  void WriteLogLine(const std::string& line) override;
  void DoEvents() override;

 private:
  std::optional<sys::TextFile>& log_;
};

}  // namespace wizard
