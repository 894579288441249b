#pragma once
// Every notice, prompt and error of the program goes through these two.
#include <QString>
#include <cstdint>

namespace dialogs {

// The answer of the last box: 6 after "OK" or "Yes", 7 after "No"; 0 when the program starts.
extern std::int32_t MessageResult;

// A notice with one "OK" button. Buttons chooses the icon only (16 error, 64 information, any
// other value exclamation). A blank Title becomes the program's title, in the caller's variable
// too. In a batch run no box opens: the text goes to standard error and, when open, to the log.
void ShowMessage(const QString& Prompt, std::int32_t Buttons, QString& Title);
void ShowMessage(const QString& Prompt, std::int32_t Buttons, const QString& Title = QString());
// A question with "Yes" and "No" (32 shows the question icon). The answer is left in
// MessageResult, which is 7 ("No") unless "Yes" was pressed.
void AskYesNo(const QString& Prompt, std::int32_t Buttons, QString& Title);
void AskYesNo(const QString& Prompt, std::int32_t Buttons, const QString& Title = QString());

}  // namespace dialogs
