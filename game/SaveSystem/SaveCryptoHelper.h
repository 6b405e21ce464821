#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/Bytes.h"
#include "engine/io/Crypto.h"
#include "game/SaveSystem/SaveEnvelopeData.h"

namespace game {

// The two pass phrases the keys are derived from. The game uses the build's settings; tests
// pass fixed phrases so that envelopes come out the same on every build.
struct SaveCryptoSecrets {
  std::string_view encryptionSecret;
  std::string_view hmacSecret;

  static SaveCryptoSecrets FromBuildSettings();
};

// Encrypts a payload into a signed envelope and checks and decrypts it again.
class SaveCryptoHelper {
 public:
  SaveCryptoHelper() = delete;

  static constexpr size_t kIvSize = 16;

  // A new envelope with a fresh random IV. Throws when the cipher fails.
  static SaveEnvelopeData Encrypt(std::string_view plainJson, std::string_view accountBindingHash);
  // The same with given phrases and IV (known-answer tests). Throws std::invalid_argument for an
  // IV that is not 16 bytes.
  static SaveEnvelopeData Encrypt(std::string_view plainJson, std::string_view accountBindingHash,
                                  const SaveCryptoSecrets& secrets, eng::ByteView iv);

  // The same envelope as its file text, byte for byte Encrypt(...).ToJsonText(), laid out in one
  // string: the cipher text's letters are written in place and signed where they lie.
  static std::string EncryptToText(std::string_view plainJson, std::string_view accountBindingHash);
  static std::string EncryptToText(std::string_view plainJson, std::string_view accountBindingHash,
                                   const SaveCryptoSecrets& secrets, eng::ByteView iv);

  // True with the payload text; false with "Save envelope is missing.", "Save integrity check
  // failed." or "Save decrypt failed: " + reason. The signature is checked before anything is
  // decoded. Never throws.
  static bool TryDecrypt(const SaveEnvelopeData* envelope, std::string& plainJson,
                         std::string& error);
  static bool TryDecrypt(const SaveEnvelopeData* envelope, std::string& plainJson,
                         std::string& error, const SaveCryptoSecrets& secrets);

  static std::string ComputeHmacBase64(const SaveEnvelopeData& envelope);
  static std::string ComputeHmacBase64(const SaveEnvelopeData& envelope,
                                       const SaveCryptoSecrets& secrets);
  // version, accountBindingHash, ivBase64 and cipherTextBase64 joined by line feeds.
  static std::string BuildIntegrityPayload(const SaveEnvelopeData& envelope);
  // SHA-256 of the phrase's UTF-8 bytes; derived again for every operation.
  static eng::Crypto::Digest DeriveKey(std::string_view secret);
  // False when either text is missing or the lengths differ; otherwise compares every character
  // without an early exit.
  static bool FixedTimeEquals(std::optional<std::string_view> left,
                              std::optional<std::string_view> right);
};

}  // namespace game
