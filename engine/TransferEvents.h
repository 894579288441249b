#pragma once
// The nine transfer events of a database object, in declaration order. One listener is bound to
// each object; events arrive synchronously, in the order raised.
#include <cstdint>
#include <string>

namespace engine {

class TransferEvents {
 public:
  virtual ~TransferEvents() = default;
  virtual void ErrorOccured(const std::string& Message, std::int32_t messageStyle, const std::string& source) = 0;
  virtual void ConversionStarted(std::int32_t intNoOfTables, bool blnRelationsIncluded) = 0;
  virtual void ConversionEnded() = 0;
  virtual void TableConversionSuccessed(const std::string& strTableName) = 0;
  virtual void TableConversionFailed(const std::string& strTableName) = 0;
  virtual void TableContentTransferStarted(const std::string& strTableName, std::int32_t lngNoOfRecords) = 0;
  virtual void TableRecordConverted() = 0;
  virtual void TableConversionStarted(const std::string& strTableName) = 0;
  virtual void TableRelationsConversionStarted(const std::string& strTableName) = 0;
};

}  // namespace engine
