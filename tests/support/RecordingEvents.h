/*
 * Turns transfer events into text so that a test can compare a whole run with a list of strings.
 * Every override formats its arguments and passes the line to one private helper, which appends it
 * to a public vector. Nothing here clears that vector, so an object used for two runs holds both.
 * A separate method returns a shortened copy for long runs and leaves the recording as it is.
 */
#pragma once
// A transfer-event listener for tests: each event becomes one line of text, in the order raised,
// e.g. "ConversionStarted(2, true)", "TableConversionStarted(a b)", "TableRecordConverted()",
// "ErrorOccured(text | 16 | Insertion Error)".
#include <string>
#include <vector>

#include "engine/TransferEvents.h"

namespace testsupport {

class RecordingEvents final : public engine::TransferEvents {
 public:
  void ErrorOccured(const std::string& Message, std::int32_t messageStyle, const std::string& source) override {
    add("ErrorOccured(" + Message + " | " + std::to_string(messageStyle) + " | " + source + ")");
  }
  void ConversionStarted(std::int32_t intNoOfTables, bool blnRelationsIncluded) override {
    add("ConversionStarted(" + std::to_string(intNoOfTables) + ", " + (blnRelationsIncluded ? "true" : "false") + ")");
  }
  void ConversionEnded() override { add("ConversionEnded()"); }
  void TableConversionSuccessed(const std::string& t) override { add("TableConversionSuccessed(" + t + ")"); }
  void TableConversionFailed(const std::string& t) override { add("TableConversionFailed(" + t + ")"); }
  void TableContentTransferStarted(const std::string& t, std::int32_t n) override {
    add("TableContentTransferStarted(" + t + ", " + std::to_string(n) + ")");
  }
  void TableRecordConverted() override { add("TableRecordConverted()"); }
  void TableConversionStarted(const std::string& t) override { add("TableConversionStarted(" + t + ")"); }
  void TableRelationsConversionStarted(const std::string& t) override {
    add("TableRelationsConversionStarted(" + t + ")");
  }

  // The events with runs of TableRecordConverted() folded into one "TableRecordConverted() x n".
  std::vector<std::string> folded() const;
  std::vector<std::string> events;

 private:
  void add(std::string line) { events.push_back(std::move(line)); }
};

inline std::vector<std::string> RecordingEvents::folded() const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < events.size();) {
    std::size_t j = i;
    while (j < events.size() && events[j] == events[i]) ++j;
    // With i = 4 and j = 7, three record events become one line ending in "x 3". A single one
    // keeps its plain text, and repeats of other events are copied out in full, so an unexpected
    // duplicate still shows.
    if (events[i] == "TableRecordConverted()" && j - i > 1)
      out.push_back("TableRecordConverted() x " + std::to_string(j - i));
    else
      out.insert(out.end(), events.begin() + static_cast<std::ptrdiff_t>(i),
                 events.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
  return out;
}

}  // namespace testsupport
