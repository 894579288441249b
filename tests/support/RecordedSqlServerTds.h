#pragma once
// Inside the recorded SQL Server: the TDS 7.4 tokens its network face sends, written from what
// the server holds: column descriptions and rows of each type, messages, the end of a result.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/Error.h"
#include "platform/ado/Variant.h"
#include "platform/odbc/MsSqlTypes.h"

namespace testsupport::recorded {

class TdsWriter {
 public:
  void byte(std::uint8_t value) { out_.push_back(value); }
  void u16(std::uint16_t value);
  void u32(std::uint32_t value);
  void u64(std::uint64_t value);
  void bytes(const void* data, std::size_t size);
  // UTF-16LE, as TDS carries text.
  void ucs2(std::string_view utf8);
  // A text with its length in characters before it: one byte (B_VARCHAR) or two (US_VARCHAR).
  void byteText(std::string_view utf8);
  void shortText(std::string_view utf8);

  const std::vector<std::uint8_t>& data() const noexcept { return out_; }
  std::size_t size() const noexcept { return out_.size(); }
  void clear() { out_.clear(); }

 private:
  std::vector<std::uint8_t> out_;
};

// COLMETADATA for a result's columns.
void writeColumns(TdsWriter& out, const std::vector<odbc::MsSqlSystemColumn>& columns);
// ROW: one value per column, of the kinds the recorded server holds.
void writeRow(TdsWriter& out, const std::vector<odbc::MsSqlSystemColumn>& columns,
              const std::vector<ado::Variant>& row);

// DONE (or DONEPROC) with its status bits.
inline constexpr std::uint16_t doneMore = 0x0001;
inline constexpr std::uint16_t doneError = 0x0002;
inline constexpr std::uint16_t doneCount = 0x0010;
inline constexpr std::uint16_t doneAttention = 0x0020;
void writeDone(TdsWriter& out, std::uint16_t status, std::uint64_t rows = 0, bool procedure = false);

// An ERROR token, or INFO for information (SQLSTATE 01xxx), for each entry of a failure.
void writeMessages(TdsWriter& out, const ado::ErrorList& entries);
void writeMessage(TdsWriter& out, std::int32_t number, std::uint8_t severity, std::string_view text);

// What a server sends after a login it accepts: the database, the collation, the acknowledgement.
void writeLoginAccepted(TdsWriter& out, std::string_view database);

}  // namespace testsupport::recorded
