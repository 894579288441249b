#pragma once
// Receives the transfer events of one database object of the current pair and runs the wizard's
// one set of handlers with them, whichever kind of server sent them.
#include "engine/TransferEvents.h"

namespace wizard {

class frmWizard;

class EventSink final : public engine::TransferEvents {
 public:
  explicit EventSink(frmWizard& wizard) : wizard_(wizard) {}

  void ErrorOccured(const std::string& Message, std::int32_t messageStyle, const std::string& source) override;
  void ConversionStarted(std::int32_t intNoOfTables, bool blnRelationsIncluded) override;
  void ConversionEnded() override;
  void TableConversionSuccessed(const std::string& strTableName) override;
  void TableConversionFailed(const std::string& strTableName) override;
  void TableContentTransferStarted(const std::string& strTableName, std::int32_t lngNoOfRecords) override;
  void TableRecordConverted() override;
  void TableConversionStarted(const std::string& strTableName) override;
  void TableRelationsConversionStarted(const std::string& strTableName) override;

 private:
  frmWizard& wizard_;
};

}  // namespace wizard
