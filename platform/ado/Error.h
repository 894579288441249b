#pragma once
// The one failure type of the data layer, and the program's run-time error: a number (32-bit,
// HRESULTs are negative), a source and a description, as ADO's error object gives them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ado {

// Error numbers the program tests. HRESULTs are written as signed 32-bit values.
namespace errc {
inline constexpr std::int32_t ErrorsInCommand = static_cast<std::int32_t>(0x80040E14);     // DB_E_ERRORSINCOMMAND
inline constexpr std::int32_t IntegrityViolation = static_cast<std::int32_t>(0x80040E2F);  // DB_E_INTEGRITYVIOLATION
inline constexpr std::int32_t AbortLimitReached =
    static_cast<std::int32_t>(0x80040E31);  // DB_E_ABORTLIMITREACHED (timeout)
inline constexpr std::int32_t ErrorsOccurred =
    static_cast<std::int32_t>(0x80040E21);  // DB_E_ERRORSOCCURRED (multiple-step)
inline constexpr std::int32_t Unspecified = static_cast<std::int32_t>(0x80004005);  // E_FAIL (connection failures)
inline constexpr std::int32_t FileExists =
    static_cast<std::int32_t>(0x80070050);  // a scheduled task of that name exists
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t InvalidPropertyAccess = 11;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t FileNotFound = 53;
inline constexpr std::int32_t InputPastEndOfFile = 62;
inline constexpr std::int32_t ItemNotFound = 3265;      // adErrItemNotFound: no catalogue item of that name
inline constexpr std::int32_t BadArguments = 3001;      // adErrInvalidArgument
inline constexpr std::int32_t NoCurrentRecord = 3021;   // adErrNoCurrentRecord: BOF or EOF
inline constexpr std::int32_t NotSupported = 3251;      // adErrFeatureNotAvailable
inline constexpr std::int32_t ObjectClosed = 3704;      // adErrObjectClosed
inline constexpr std::int32_t ObjectOpen = 3705;        // adErrObjectOpen
inline constexpr std::int32_t ConnectionClosed = 3709;  // adErrInvalidConnection
}  // namespace errc

// One entry of a connection's Errors list.
struct ErrorEntry {
  std::int32_t Number = 0;       // the ADO number (an HRESULT such as 0x80040E14)
  std::int32_t NativeError = 0;  // the server's or the client library's own number
  std::string Description;       // without driver prefixes such as "[FreeTDS][SQL Server]"
  std::string SQLState;
  bool operator==(const ErrorEntry&) const = default;
};
using ErrorList = std::vector<ErrorEntry>;

class Error : public std::runtime_error {
 public:
  Error(std::int32_t number, std::string source, std::string description, ErrorList providerErrors = {});

  std::int32_t Number() const noexcept { return number_; }
  const std::string& Source() const noexcept { return source_; }
  const std::string& Description() const noexcept { return description_; }
  // The provider's entries of this very failure: the Errors list that the failing connection holds
  // right after it. Empty when the failure is not the provider's (a missing catalogue item, say).
  const ErrorList& ProviderErrors() const noexcept { return providerErrors_; }

 private:
  std::int32_t number_;
  std::string source_;
  std::string description_;
  ErrorList providerErrors_;
};

}  // namespace ado
