#pragma once
// The start of a batch run: `tablora NAME.dcs`.
#include <QString>

namespace wizard {

class frmWizard;

// Replays the settings file `settingsName` with `wizard` (loaded in batch mode) and returns the
// program's exit status: 0 only when the conversion ended and no table failed or reported an
// error. A relative name is found in the user's data folder, which becomes the working folder, as
// it is for the scheduled runs. Every failure is told on standard error; once the log is open,
// there as well.
int RunBatch(frmWizard& wizard, const QString& settingsName);

}  // namespace wizard
