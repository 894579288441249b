/*
 * Holds one process-wide pointer that it does not own, so a presenter must outlive its stay here.
 */
#include "platform/ui/MessagePresenter.h"

namespace ui {

namespace {
MessagePresenter* presenterInPlace = nullptr;
}

MessagePresenter* messagePresenter() noexcept {
  return presenterInPlace;
}
void setMessagePresenter(MessagePresenter* presenter) noexcept {
  presenterInPlace = presenter;
}

}  // namespace ui
