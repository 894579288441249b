// The transfer events of both database objects. The progress display of the last page is built
// on these handlers; until then the events change nothing on the screen.
#include "wizard/frmWizard.h"

namespace wizard {

void frmWizard::dbMsSqlRef_ErrorOccured(const std::string&, std::int32_t, const std::string&) {}
void frmWizard::dbMsSqlRef_ConversionStarted(std::int32_t, bool) {}
void frmWizard::dbMsSqlRef_ConversionEnded() {}
void frmWizard::dbMsSqlRef_TableConversionSuccessed(const std::string&) {}
void frmWizard::dbMsSqlRef_TableConversionFailed(const std::string&) {}
void frmWizard::dbMsSqlRef_TableContentTransferStarted(const std::string&, std::int32_t) {}
void frmWizard::dbMsSqlRef_TableRecordConverted() {}
void frmWizard::dbMsSqlRef_TableConversionStarted(const std::string&) {}
void frmWizard::dbMsSqlRef_TableRelationsConversionStarted(const std::string&) {}

}  // namespace wizard
