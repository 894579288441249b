#pragma once
// Inside the recorded SQL Server and its stand-ins: TDS messages on a socket, read and written
// packet by packet, and the fields of a login packet.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::recorded {

enum PacketType : std::uint8_t {
  SqlBatch = 0x01,
  Rpc = 0x03,
  Reply = 0x04,
  Attention = 0x06,
  TransactionManager = 0x0E,
  Login7 = 0x10,
  PreLogin = 0x12
};

struct Message {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> payload;  // the packets' data, without their headers
  std::vector<std::uint8_t> packets;  // the packets as they arrived, headers included
};

// One message: the packets up to the one marked as its end; false when the stream ends first.
bool readMessage(int socket, Message& message);
// Sends `payload` as a reply in packets of 4096 bytes; false when the peer has gone.
bool sendReply(int socket, const std::vector<std::uint8_t>& payload);
// Sends bytes as they are; false when the peer has gone.
bool sendAll(int socket, const std::uint8_t* data, std::size_t size);

std::uint16_t u16At(const std::vector<std::uint8_t>& data, std::size_t at);
std::string ucs2At(const std::vector<std::uint8_t>& data, std::size_t at, std::size_t characters);
// Where the text of a batch or procedure call starts: after its ALL_HEADERS.
std::size_t afterHeaders(const std::vector<std::uint8_t>& data);

// What a login packet carries.
struct TdsLogin {
  std::string user;
  std::string password;
  std::string database;
  std::uint32_t tdsVersion = 0;  // 0x74000004 for TDS 7.4
};
TdsLogin readLogin(const std::vector<std::uint8_t>& data);

}  // namespace testsupport::recorded
