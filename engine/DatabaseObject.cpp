/*
 * Supplies the shared parts of the database classes that need code: an event sink that is there
 * even when none is bound, and failure reports that go to the log or the screen.
 */
#include "engine/DatabaseObject.h"

namespace engine {

namespace {
// Empty handlers let callers raise events without testing for a listener.
class NoListener final : public TransferEvents {
 public:
  void ErrorOccured(const std::string&, std::int32_t, const std::string&) override {}
  void ConversionStarted(std::int32_t, bool) override {}
  void ConversionEnded() override {}
  void TableConversionSuccessed(const std::string&) override {}
  void TableConversionFailed(const std::string&) override {}
  void TableContentTransferStarted(const std::string&, std::int32_t) override {}
  void TableRecordConverted() override {}
  void TableConversionStarted(const std::string&) override {}
  void TableRelationsConversionStarted(const std::string&) override {}
};
}  // namespace

TransferEvents& DatabaseObject::events() const noexcept {
  // Static because a reference to it is returned; it holds no state, so all objects can share it.
  static NoListener none;
  return listener_ != nullptr ? *listener_ : none;
}

void DatabaseObject::reportFailure(const std::string& prompt, const std::string& logLine,
                                   const std::string& title) const {
  if (host().IsBatchMode())
    host().WriteLogLine(logLine);
  else
    host().ShowMessage(prompt, 16, title);
}

}  // namespace engine
