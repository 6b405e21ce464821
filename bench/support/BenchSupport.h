#pragma once

// Helpers the benchmark programs share: the median of samples taken by hand, a file written
// durably with plain system calls (the disk's share of a save), and the least work a sealed save
// needs in plain C calls (the save's baseline).

#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace benchsupport {

inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// Writes the bytes to path + ".tmp", flushes it, renames it over `path` and flushes the folder.
inline bool DurableWrite(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return ok;
}

// A sealed save the shortest way: AES-256-CBC of the payload and HMAC-SHA256 of the signed lines
// through OpenSSL's EVP calls, Base64 by EVP_EncodeBlock, the envelope laid out in one buffer,
// written once to a temporary, flushed, renamed over `path`, the folder flushed. Keys (32 bytes)
// are derived by the caller once; the IV is 16 bytes. The file reads as the game's save.
inline bool MinimalSealedWrite(const char* path, const char* folder, std::string_view payload,
                               std::string_view hash, const unsigned char* encKey,
                               const unsigned char* macKey, const unsigned char* iv) {
  static const char kHead[] = "\xEF\xBB\xBF{\"version\":1,\"accountBindingHash\":\"";
  static const char kIv[] = "\",\"ivBase64\":\"";
  static const char kCipher[] = "\",\"cipherTextBase64\":\"";
  static const char kMac[] = "\",\"hmacBase64\":\"";
  static const char kTail[] = "\"}";
  const size_t cipherMax = payload.size() + 16;
  const size_t cipher64Max = (cipherMax + 2) / 3 * 4;
  std::vector<unsigned char> cipher(cipherMax);
  std::vector<char> file(sizeof(kHead) + hash.size() + sizeof(kIv) + 24 + sizeof(kCipher) +
                         cipher64Max + 1 + sizeof(kMac) + 44 + sizeof(kTail));
  int n = 0, last = 0;
  EVP_CIPHER_CTX* aes = EVP_CIPHER_CTX_new();
  bool ok = aes && EVP_EncryptInit_ex(aes, EVP_aes_256_cbc(), nullptr, encKey, iv) == 1 &&
            EVP_EncryptUpdate(aes, cipher.data(), &n,
                              reinterpret_cast<const unsigned char*>(payload.data()),
                              int(payload.size())) == 1 &&
            EVP_EncryptFinal_ex(aes, cipher.data() + n, &last) == 1;
  EVP_CIPHER_CTX_free(aes);
  if (!ok) return false;

  char* at = file.data();
  auto put = [&at](const void* data, size_t size) {
    std::memcpy(at, data, size);
    at += size;
  };
  put(kHead, sizeof(kHead) - 1);
  char* const hashAt = at;
  put(hash.data(), hash.size());
  put(kIv, sizeof(kIv) - 1);
  char* const ivAt = at;
  at += EVP_EncodeBlock(reinterpret_cast<unsigned char*>(at), iv, 16);
  const size_t ivSize = size_t(at - ivAt);
  put(kCipher, sizeof(kCipher) - 1);
  char* const cipherAt = at;
  at += EVP_EncodeBlock(reinterpret_cast<unsigned char*>(at), cipher.data(), n + last);
  const size_t cipherSize = size_t(at - cipherAt);
  put(kMac, sizeof(kMac) - 1);

  // Signed: "1", the hash, the IV and the cipher text, one per line.
  EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  EVP_MAC_CTX* mac = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
  char digestName[] = "SHA256";
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
      OSSL_PARAM_construct_end()};
  unsigned char digest[32];
  size_t digestSize = 0;
  auto update = [mac](const void* data, size_t size) {
    return EVP_MAC_update(mac, static_cast<const unsigned char*>(data), size) == 1;
  };
  ok = mac && EVP_MAC_init(mac, macKey, 32, params) == 1 && update("1\n", 2) &&
       update(hashAt, hash.size()) && update("\n", 1) && update(ivAt, ivSize) && update("\n", 1) &&
       update(cipherAt, cipherSize) && EVP_MAC_final(mac, digest, &digestSize, sizeof(digest)) == 1;
  EVP_MAC_CTX_free(mac);
  EVP_MAC_free(hmac);
  if (!ok) return false;
  at += EVP_EncodeBlock(reinterpret_cast<unsigned char*>(at), digest, 32);
  put(kTail, sizeof(kTail) - 1);

  char temp[4096];
  std::snprintf(temp, sizeof(temp), "%s.tmp", path);
  const int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const size_t size = size_t(at - file.data());
  ok = ::write(fd, file.data(), size) == ssize_t(size) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp, path) == 0;
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = dir >= 0 && ::fsync(dir) == 0 && ok;
  if (dir >= 0) ::close(dir);
  return ok;
}

}  // namespace benchsupport
