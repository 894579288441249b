/*
 * Stands in for the engine's host without showing anything: messages and log lines are appended to
 * public vectors in call order, and the batch-mode answer is whatever the test last set.
 */
#pragma once
// An engine host for tests: records the boxes and log lines the engine produces.
#include <string>
#include <vector>

#include "engine/Host.h"

namespace testsupport {

struct ShownMessage {
  std::string prompt;
  std::int32_t buttons = 0;
  std::string title;
  // Lets a test compare a recorded box, or the whole vector, with expected values in one step.
  bool operator==(const ShownMessage&) const = default;
};

class TestHost final : public engine::Host {
 public:
  explicit TestHost(bool batchMode = false) : batchMode_(batchMode) {}

  void ShowMessage(const std::string& prompt, std::int32_t buttons, const std::string& title) override {
    messages.push_back({prompt, buttons, title});
  }
  bool IsBatchMode() const override { return batchMode_; }
  void WriteLogLine(const std::string& line) override { logLines.push_back(line); }
  // Handles no events; it only counts how often the engine yielded.
  void DoEvents() override { ++pumps; }

  void setBatchMode(bool batchMode) { batchMode_ = batchMode; }

  std::vector<ShownMessage> messages;
  std::vector<std::string> logLines;
  int pumps = 0;

 private:
  bool batchMode_;
};

}  // namespace testsupport
