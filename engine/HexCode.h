#pragma once
// Binary values as the hexadecimal literal both dialects read: "0x" and two upper-case digits per
// byte.
#include <string>

#include "platform/ado/Variant.h"

namespace engine {

std::string HexCode(const ado::Bytes& bytedata);

}  // namespace engine
