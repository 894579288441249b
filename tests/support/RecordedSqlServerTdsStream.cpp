/*
 * Moves whole TDS messages over a socket and picks values out of their payloads. readMessage joins
 * incoming packets until one is marked as the last, and sendReply does the reverse, cutting a
 * payload into numbered packets that sendAll pushes out. The u16At and ucs2At helpers read
 * little-endian data with bounds checks, and readLogin builds on them to follow the offsets in a
 * login packet. Socket failures come back as false, while payloads that end early make these
 * readers throw.
 */
#include "tests/support/RecordedSqlServerTdsStream.h"

#include <sys/socket.h>

#include <algorithm>
#include <stdexcept>

#include "platform/odbc/Utf16.h"

namespace testsupport::recorded {

constexpr std::size_t packetSize = 4096;
constexpr std::size_t headerSize = 8;

namespace {

// recv may deliver less than asked for, so it is repeated until the size is reached. A size of 0
// succeeds without reading, which covers a packet that is only a header.
bool readExactly(int socket, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::recv(socket, data, size, 0);
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

// On false the message may hold the packets read so far and must not be used as complete.
bool readMessage(int socket, Message& message) {
  message.payload.clear();
  message.packets.clear();
  for (;;) {
    std::uint8_t header[headerSize];
    if (!readExactly(socket, header, headerSize)) return false;
    // The header's length is big-endian, unlike the payload's numbers, and includes the header: 00
    // 0C means 12, so 4 bytes of data follow. Below 8 the subtraction further down would wrap
    // around.
    const std::size_t length = static_cast<std::size_t>(header[2]) << 8 | header[3];
    if (length < headerSize) return false;
    const std::size_t start = message.payload.size();
    message.payload.resize(start + length - headerSize);
    if (!readExactly(socket, message.payload.data() + start, length - headerSize)) return false;
    message.packets.insert(message.packets.end(), header, header + headerSize);
    message.packets.insert(message.packets.end(), message.payload.begin() + static_cast<std::ptrdiff_t>(start),
                           message.payload.end());
    message.type = header[0];
    if (header[1] & 0x01) return true;
  }
}

bool sendAll(int socket, const std::uint8_t* data, std::size_t size) {
  for (std::size_t sent = 0; sent < size;) {
    // MSG_NOSIGNAL turns a closed peer into an error result; without it SIGPIPE could end the
    // process.
    const ssize_t n = ::send(socket, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// A payload of 10000 bytes goes out as packets with 4088, 4088 and 1824 bytes of data. The loop
// tests at its end so that an empty payload still sends one packet, with the end mark.
bool sendReply(int socket, const std::vector<std::uint8_t>& payload) {
  std::size_t offset = 0;
  std::uint8_t packetNumber = 1;
  do {
    const std::size_t chunk = std::min(packetSize - headerSize, payload.size() - offset);
    const bool last = offset + chunk == payload.size();
    std::vector<std::uint8_t> packet{Reply,
                                     static_cast<std::uint8_t>(last ? 0x01 : 0x00),
                                     static_cast<std::uint8_t>((chunk + headerSize) >> 8),
                                     static_cast<std::uint8_t>(chunk + headerSize),
                                     0,
                                     0,
                                     packetNumber++,
                                     0};
    packet.insert(packet.end(), payload.begin() + static_cast<std::ptrdiff_t>(offset),
                  payload.begin() + static_cast<std::ptrdiff_t>(offset + chunk));
    if (!sendAll(socket, packet.data(), packet.size())) return false;
    offset += chunk;
  } while (offset < payload.size());
  return true;
}

std::uint16_t u16At(const std::vector<std::uint8_t>& data, std::size_t at) {
  return static_cast<std::uint16_t>(data.at(at) | data.at(at + 1) << 8);
}

std::string ucs2At(const std::vector<std::uint8_t>& data, std::size_t at, std::size_t characters) {
  odbc::Utf16 text;
  for (std::size_t i = 0; i < characters; ++i) text += static_cast<SQLWCHAR>(u16At(data, at + 2 * i));
  return odbc::toUtf8(text);
}

// The first four bytes are the headers' total length, themselves included, so the value is also
// the offset of the text. Data shorter than that gives 0.
std::size_t afterHeaders(const std::vector<std::uint8_t>& data) {
  return data.size() >= 4 ? static_cast<std::size_t>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24) : 0;
}

TdsLogin readLogin(const std::vector<std::uint8_t>& data) {
  // Pairs of offset and length start at byte 36, four bytes per slot; the length counts
  // characters, not bytes. Slot 1, the user, has its offset at byte 40 and its length at 42.
  const auto field = [&](std::size_t slot) {
    return std::pair<std::size_t, std::size_t>(u16At(data, 36 + 4 * slot), u16At(data, 38 + 4 * slot));
  };
  TdsLogin login;
  login.tdsVersion = static_cast<std::uint32_t>(data.at(4) | data.at(5) << 8 | data.at(6) << 16) |
                     static_cast<std::uint32_t>(data.at(7)) << 24;
  const auto [userAt, userLength] = field(1);
  login.user = ucs2At(data, userAt, userLength);
  // The password's bytes have their halves swapped and are xor-ed with 0xA5.
  const auto [passwordAt, passwordLength] = field(2);
  // Building a vector from iterators checks no bounds, unlike at(), so the range is tested here
  // first.
  if (passwordAt + 2 * passwordLength > data.size()) throw std::runtime_error("the login packet ends early");
  std::vector<std::uint8_t> password(data.begin() + static_cast<std::ptrdiff_t>(passwordAt),
                                     data.begin() + static_cast<std::ptrdiff_t>(passwordAt + 2 * passwordLength));
  for (auto& b : password) {
    // The xor has to come before the swap, undoing the client's steps in reverse: 0xB3 becomes
    // 0x16 and then 0x61, the letter "a".
    b ^= 0xA5;
    b = static_cast<std::uint8_t>((b >> 4) | (b << 4));
  }
  login.password = ucs2At(password, 0, passwordLength);
  const auto [databaseAt, databaseLength] = field(8);
  login.database = ucs2At(data, databaseAt, databaseLength);
  return login;
}

}  // namespace testsupport::recorded
