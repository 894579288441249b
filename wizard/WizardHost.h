#pragma once
// What the database objects need of the wizard: its message box, the batch-mode test, the open
// conversion log and the event pump.
#include <optional>

#include "engine/Host.h"
#include "platform/system/TextFile.h"

namespace wizard {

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
