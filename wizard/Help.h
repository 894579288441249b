#pragma once
// The wizard's way to the program's help viewer.
#include <QString>
#include <cstdint>

namespace wizard {

void setHelpFile(const QString& path);
// Opens the help file at the topic of `contextId`.
void showHelpContext(std::int32_t contextId);

}  // namespace wizard
