/*
 * Puts itself in place as the message presenter while it lives, keeps a copy of each request and
 * returns scripted answers, then defaults.
 */
#include "tests/support/RecordingPresenter.h"

#include <QStringList>

namespace testsupport {

RecordingPresenter::RecordingPresenter() : previous_(ui::messagePresenter()) {
  ui::setMessagePresenter(this);
}

RecordingPresenter::~RecordingPresenter() {
  ui::setMessagePresenter(previous_);
}

ui::MessageAnswer RecordingPresenter::present(const ui::MessageRequest& request) {
  requests_.push_back(request);
  // Runs after the request is stored and before an answer is picked, so the action can still
  // script the answer to this box.
  if (action_) action_(request);
  if (!answers_.empty()) {
    const ui::MessageAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  return request.kind == ui::MessageKind::Question ? ui::MessageAnswer::No : ui::MessageAnswer::Ok;
}

QStringList RecordingPresenter::prompts() const {
  QStringList out;
  for (const auto& request : requests_) out << request.prompt;
  return out;
}

}  // namespace testsupport
