/*
 * Spells bytes as a hexadecimal literal; no bytes give just "0x".
 */
#include "engine/HexCode.h"

namespace engine {

std::string HexCode(const ado::Bytes& bytedata) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out = "0x";
  out.reserve(2 + 2 * bytedata.size());
  for (const std::uint8_t b : bytedata) {
    // High half first: 47 gives '2', then 'F'.
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

}  // namespace engine
