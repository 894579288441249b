#pragma once
// A message presenter for tests: records every box and answers from a script.
#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/MessagePresenter.h"

namespace testsupport {

class RecordingPresenter final : public ui::MessagePresenter {
 public:
  // Installs itself for its lifetime, restoring the presenter that was in place before.
  RecordingPresenter();
  ~RecordingPresenter() override;
  RecordingPresenter(const RecordingPresenter&) = delete;
  RecordingPresenter& operator=(const RecordingPresenter&) = delete;

  ui::MessageAnswer present(const ui::MessageRequest& request) override;

  // Answers for the next boxes, in order; once used up, a notice gets Ok and a question No.
  void script(std::initializer_list<ui::MessageAnswer> answers) { answers_.insert(answers_.end(), answers); }
  // Called while a box is "shown" (to act as the user would, say).
  void onPresent(std::function<void(const ui::MessageRequest&)> action) { action_ = std::move(action); }

  const std::vector<ui::MessageRequest>& requests() const noexcept { return requests_; }
  QStringList prompts() const;
  void clear() { requests_.clear(); }

 private:
  ui::MessagePresenter* previous_;
  std::deque<ui::MessageAnswer> answers_;
  std::function<void(const ui::MessageRequest&)> action_;
  std::vector<ui::MessageRequest> requests_;
};

}  // namespace testsupport
