/*
 * Both functions ignore their argument and return without any effect.
 */
#include "wizard/Help.h"

namespace wizard {

void setHelpFile(const QString&) {}
void showHelpContext(std::int32_t) {}

}  // namespace wizard
