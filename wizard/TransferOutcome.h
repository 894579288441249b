#pragma once
// How the last transfer went, as its events told it; a batch run's exit status is read from it.
namespace wizard {

struct TransferOutcome {
  bool ended = false;       // ConversionEnded arrived
  int failedTables = 0;     // tables reported failed; at the end, every listed table not converted
  int errorsReported = 0;   // ErrorOccured reports
  int convertedTables = 0;  // TableConversionSuccessed reports
  int listedTables = 0;     // the table count ConversionStarted announced
};

}  // namespace wizard
