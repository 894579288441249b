#pragma once
// The start of a batch run: `tablora NAME.dcs`.
#include <QString>

namespace wizard {

class frmWizard;

// Replays the settings file `settingsName` with `wizard` (loaded in batch mode) and returns the
// program's exit status: 0 only when the conversion ended, no table failed or reported an error
// and the log took every line; 1 without a run when the previous run of the same file still holds
// its lock. A relative name is found in the user's data folder, which becomes the working folder, as
// it is for the scheduled runs. Every failure is told on standard error; once the log is open,
// there as well.
int RunBatch(frmWizard& wizard, const QString& settingsName);

}  // namespace wizard
