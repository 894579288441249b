/*
 * Passes the transfer events on to the wizard, arguments unchanged, inside the sender's own call:
 * the transfer goes on only when the handler returns. The handlers carry the dbMsSqlRef_ prefix
 * even when a MySQL object is the sender. The sink keeps nothing but a reference to the wizard,
 * which must therefore outlive it.
 */
#include "wizard/EventSink.h"

#include "wizard/frmWizard.h"

namespace wizard {

void EventSink::ErrorOccured(const std::string& Message, std::int32_t messageStyle, const std::string& source) {
  wizard_.dbMsSqlRef_ErrorOccured(Message, messageStyle, source);
}
void EventSink::ConversionStarted(std::int32_t intNoOfTables, bool blnRelationsIncluded) {
  wizard_.dbMsSqlRef_ConversionStarted(intNoOfTables, blnRelationsIncluded);
}
void EventSink::ConversionEnded() {
  wizard_.dbMsSqlRef_ConversionEnded();
}
void EventSink::TableConversionSuccessed(const std::string& strTableName) {
  wizard_.dbMsSqlRef_TableConversionSuccessed(strTableName);
}
void EventSink::TableConversionFailed(const std::string& strTableName) {
  wizard_.dbMsSqlRef_TableConversionFailed(strTableName);
}
void EventSink::TableContentTransferStarted(const std::string& strTableName, std::int32_t lngNoOfRecords) {
  wizard_.dbMsSqlRef_TableContentTransferStarted(strTableName, lngNoOfRecords);
}
// Names no table: which one the record belongs to follows only from the events that came before.
void EventSink::TableRecordConverted() {
  wizard_.dbMsSqlRef_TableRecordConverted();
}
void EventSink::TableConversionStarted(const std::string& strTableName) {
  wizard_.dbMsSqlRef_TableConversionStarted(strTableName);
}
void EventSink::TableRelationsConversionStarted(const std::string& strTableName) {
  wizard_.dbMsSqlRef_TableRelationsConversionStarted(strTableName);
}

}  // namespace wizard
