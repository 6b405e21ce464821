/*
 * Wraps OpenSSL for SHA-256, HMAC-SHA256, AES-256-CBC, random bytes and constant-time comparison.
 * Hash, HMAC and random failures throw, while the cipher functions report through their result and
 * an optional error text. OpenSSL contexts sit in unique_ptrs, so early returns and exceptions
 * free them. Calls share no state except the HMAC algorithm, which is fetched once.
 */
#include "engine/io/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>

namespace eng {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// The EVP init calls take bare pointers without lengths, so a short key or iv would be read past
// its end if it were not refused here.
bool CheckKeyIv(ByteView key, ByteView iv, std::string* error) {
  if (key.size() != 32) {
    SetError(error, "AES-256 key must be 32 bytes, got " + std::to_string(key.size()));
    return false;
  }
  if (iv.size() != 16) {
    SetError(error, "AES-CBC iv must be 16 bytes, got " + std::to_string(iv.size()));
    return false;
  }
  return true;
}

// Feeds large inputs in chunks that fit the int lengths of the EVP calls.
constexpr size_t kChunk = size_t(1) << 30;

}  // namespace

Crypto::Digest Crypto::Sha256(ByteView data) {
  Digest digest{};
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  unsigned int length = 0;
  bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
  // Empty data skips the loop, and the final call then gives the digest of the empty message. A
  // failed step clears `ok` and stops the rest.
  for (size_t at = 0; ok && at < data.size(); at += kChunk) {
    size_t n = std::min(kChunk, data.size() - at);
    ok = EVP_DigestUpdate(ctx.get(), data.data() + at, n) == 1;
  }
  ok = ok && EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) == 1 && length == 32;
  if (!ok) throw std::runtime_error("SHA-256 failed");
  return digest;
}

// The parts are fed in order as one message, so their boundaries do not count: {"ab", "c"} and
// {"a", "bc"} give the same digest.
Crypto::Digest Crypto::HmacSha256(ByteView key, std::initializer_list<ByteView> parts) {
  // Fetched once: looking the algorithm up by name is a good part of a short message's cost.
  static EVP_MAC* const kHmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  struct MacCtxDeleter {
    void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
  };
  // The fetched algorithm is kept for the life of the process. If the fetch failed, the null is
  // kept too and each call throws.
  std::unique_ptr<EVP_MAC_CTX, MacCtxDeleter> ctx(kHmac ? EVP_MAC_CTX_new(kHmac) : nullptr);
  char digestName[] = "SHA256";
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
      OSSL_PARAM_construct_end()};
  // A null key tells EVP_MAC_init that no key is being supplied, so an empty key needs a real
  // pointer with length 0.
  static const uint8_t kEmpty = 0;
  bool ok =
      ctx && EVP_MAC_init(ctx.get(), key.empty() ? &kEmpty : key.data(), key.size(), params) == 1;
  for (const ByteView& part : parts) {
    if (ok && !part.empty()) ok = EVP_MAC_update(ctx.get(), part.data(), part.size()) == 1;
  }
  Digest digest{};
  size_t length = 0;
  ok = ok && EVP_MAC_final(ctx.get(), digest.data(), &length, digest.size()) == 1 && length == 32;
  if (!ok) throw std::runtime_error("HMAC-SHA256 failed");
  return digest;
}

std::string Crypto::Sha256Hex(ByteView data) { return ToHex(Sha256(data)); }

Crypto::Digest Crypto::HmacSha256(ByteView key, ByteView data) {
  Digest digest{};
  unsigned int length = 0;
  static const uint8_t kEmpty = 0;
  // HMAC() takes the key length as an int, which the cast below would otherwise cut. The data
  // length is a size_t and needs no chunks.
  if (key.size() > size_t(INT_MAX)) throw std::runtime_error("HMAC key too long");
  // HMAC() wants non-null pointers even for empty inputs.
  const uint8_t* keyData = key.empty() ? &kEmpty : key.data();
  const uint8_t* msgData = data.empty() ? &kEmpty : data.data();
  if (!HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), msgData, data.size(),
            digest.data(), &length) ||
      length != 32) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return digest;
}

// An empty result means failure, even when no error text is asked for: padding makes each
// successful output at least 16 bytes, also for empty input.
Bytes Crypto::Aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plain, std::string* error) {
  if (!CheckKeyIv(key, iv, error)) return {};
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1) {
    SetError(error, "cipher initialisation failed");
    return {};
  }
  // Padding adds 1 to 16 bytes, so 16 spare bytes suffice: 20 bytes of input get a 36-byte buffer
  // and end as 32, while 32 bytes end as 48.
  Bytes out(plain.size() + 16);
  size_t written = 0;
  for (size_t at = 0; at < plain.size(); at += kChunk) {
    int n = static_cast<int>(std::min(kChunk, plain.size() - at));
    int outLen = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data() + written, &outLen, plain.data() + at, n) != 1) {
      SetError(error, "encryption failed");
      return {};
    }
    // An update emits only whole blocks and holds back the remainder, so the next write position
    // follows outLen, not n.
    written += static_cast<size_t>(outLen);
  }
  int finalLen = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &finalLen) != 1) {
    SetError(error, "encryption failed");
    return {};
  }
  out.resize(written + static_cast<size_t>(finalLen));
  return out;
}

bool Crypto::Aes256CbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Bytes& out,
                              std::string* error) {
  // Cleared first and assigned only at the end, so `out` is empty after any failure.
  out.clear();
  if (!CheckKeyIv(key, iv, error)) return false;
  // CBC with padding yields whole blocks and at least one: lengths 0 and 20 are refused, 16 is
  // accepted.
  if (cipher.empty() || cipher.size() % 16 != 0) {
    SetError(error, "cipher text length " + std::to_string(cipher.size()) +
                        " is not a positive multiple of 16");
    return false;
  }
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1) {
    SetError(error, "cipher initialisation failed");
    return false;
  }
  // EVP_DecryptUpdate may need room for a block more than its input, hence the 16 spare bytes.
  Bytes result(cipher.size() + 16);
  size_t written = 0;
  for (size_t at = 0; at < cipher.size(); at += kChunk) {
    int n = static_cast<int>(std::min(kChunk, cipher.size() - at));
    int outLen = 0;
    if (EVP_DecryptUpdate(ctx.get(), result.data() + written, &outLen, cipher.data() + at, n) !=
        1) {
      SetError(error, "decryption failed");
      return false;
    }
    written += static_cast<size_t>(outLen);
  }
  int finalLen = 0;
  // The last block is held back until this call, which checks and strips the padding; a padding
  // failure can therefore show up only after the earlier blocks were decrypted.
  if (EVP_DecryptFinal_ex(ctx.get(), result.data() + written, &finalLen) != 1) {
    SetError(error, "bad padding (wrong key or corrupted data)");
    // Wipes the plain bytes written so far before the buffer is freed; unlike a plain memset, this
    // call is not optimized away.
    OPENSSL_cleanse(result.data(), result.size());
    return false;
  }
  // For 20 plain bytes in 32 cipher bytes, the update wrote 16 and the final call 4, so the result
  // shrinks to 20.
  result.resize(written + static_cast<size_t>(finalLen));
  out = std::move(result);
  return true;
}

// RAND_bytes takes an int count, hence the chunks. Failure throws, so a caller does not receive a
// partly filled buffer.
Bytes Crypto::RandomBytes(size_t count) {
  Bytes out(count);
  for (size_t at = 0; at < count; at += kChunk) {
    int n = static_cast<int>(std::min(kChunk, count - at));
    if (RAND_bytes(out.data() + at, n) != 1) throw std::runtime_error("random generator failed");
  }
  return out;
}

bool Crypto::ConstantTimeEquals(ByteView a, ByteView b) {
  // Unequal lengths return at once, so only the contents are compared in constant time, not the
  // length.
  if (a.size() != b.size()) return false;
  // Empty views may hold null pointers, which are kept away from the compare call.
  if (a.empty()) return true;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Crypto::ToHex(ByteView bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High half first, in lower case: byte 0xAF becomes "af".
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace eng
