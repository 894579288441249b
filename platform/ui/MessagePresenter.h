#pragma once
// The seam behind the program's message box: the skinned box in the program, a recording
// presenter in tests. ShowMessage and AskYesNo (dialogs/MessageBox.h) apply their own rules (title,
// MessageResult, batch mode) and hand the box to show to the presenter in place.
#include <QString>
#include <cstdint>

namespace ui {

enum class MessageKind { Notice, Question };
enum class MessageAnswer { Ok, Yes, No, Closed };  // Closed: the title-bar close image

struct MessageRequest {
  MessageKind kind = MessageKind::Notice;
  QString prompt;
  std::int32_t buttons = 0;
  QString title;  // as shown, after the blank-title rule
};

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual MessageAnswer present(const MessageRequest& request) = 0;
};

// The presenter in place of the skinned box; nullptr (the default) means the skinned box.
MessagePresenter* messagePresenter() noexcept;
void setMessagePresenter(MessagePresenter* presenter) noexcept;

}  // namespace ui
