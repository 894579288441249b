#pragma once
// Inside the recorded SQL Server: the procedure calls (RPC requests) of its network face, read
// into the procedure and its parameters, each parameter's value written back as the T-SQL
// literal it stands for, so that a parameterised statement runs as the same statement with its
// values in place.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport::recorded {

struct RpcParameter {
  std::string name;     // "@P1"; "" when the caller gave none
  std::string literal;  // "N'abc'", "12", "0x0A0B", "NULL"
};

struct RpcCall {
  std::string procedure;          // by name, or the name of the procedure number
  std::uint16_t procedureId = 0;  // 0 when called by name
  std::vector<RpcParameter> parameters;
};

// The procedure numbers TDS gives the system procedures.
inline constexpr std::uint16_t spExecuteSql = 10;

// Reads the first call of an RPC request from `at` (after the ALL_HEADERS); throws
// std::runtime_error naming what it cannot read (a parameter type it does not know, a short packet).
RpcCall readRpc(const std::vector<std::uint8_t>& data, std::size_t at);

// `statement` with each parameter named in it (@P1 ...), outside quotes and comments, replaced by
// its literal; names compare ignoring case.
std::string withParameters(std::string_view statement, const std::vector<RpcParameter>& parameters);

// The names an sp_executesql declaration list gives: "@P1 nvarchar(4000),@P2 int" gives @P1, @P2.
std::vector<std::string> declaredNames(std::string_view declarations);

// A parameter's literal back as the text it holds: N'it''s' gives "it's".
std::string literalText(std::string_view literal);

}  // namespace testsupport::recorded
