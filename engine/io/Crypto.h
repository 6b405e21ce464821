#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/io/Bytes.h"

namespace eng {

// Hashing, message authentication, symmetric encryption and random bytes.
class Crypto {
 public:
  using Digest = std::array<uint8_t, 32>;

  static Digest Sha256(ByteView data);
  static std::string Sha256Hex(ByteView data);
  static Digest HmacSha256(ByteView key, ByteView data);
  // The same over the parts joined, without joining them.
  static Digest HmacSha256(ByteView key, std::initializer_list<ByteView> parts);

  // AES-256-CBC with PKCS#7 padding. The key must be 32 bytes and the iv 16 bytes; otherwise
  // encryption returns empty bytes (a real cipher text is never empty) and sets `error`.
  static Bytes Aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plain,
                                std::string* error = nullptr);
  // Returns false with a reason on a wrong key or iv length, a cipher text that is not a whole
  // number of blocks, or bad padding (which is also what a wrong key usually gives).
  static bool Aes256CbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Bytes& out,
                               std::string* error = nullptr);

  // Cryptographically strong random bytes; throws std::runtime_error if the generator fails
  // rather than hand out weak bytes.
  static Bytes RandomBytes(size_t count);

  // Compares without an early exit; different lengths compare unequal.
  static bool ConstantTimeEquals(ByteView a, ByteView b);

  // Lowercase hex.
  static std::string ToHex(ByteView bytes);
};

}  // namespace eng
