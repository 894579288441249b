#pragma once

namespace wizard {

// The start procedure: loads the wizard, shows it, and runs the program until the wizard ends
// it. Returns the program's exit status.
int Main();

}  // namespace wizard
