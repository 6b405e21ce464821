/*
 * Encrypts save JSON into an envelope and opens it again. The text is encrypted with AES-256-CBC,
 * then an HMAC-SHA256 is taken over the version, account binding hash, IV and cipher text;
 * decryption checks that HMAC first. Encryption and HMAC use separate secrets, each hashed into a
 * key. Encrypt yields the envelope as a struct, while EncryptToText writes its JSON directly, so
 * both must keep the same fields and HMAC input.
 */
#include "game/SaveSystem/SaveCryptoHelper.h"

#include <exception>
#include <stdexcept>

#include "engine/io/Base64.h"
#include "engine/io/JsonWriter.h"
#include "squad/Settings.h"

namespace game {

SaveCryptoSecrets SaveCryptoSecrets::FromBuildSettings() {
  return {squad::settings::kSaveEncryptionPassphrase, squad::settings::kSaveHmacPassphrase};
}

SaveEnvelopeData SaveCryptoHelper::Encrypt(std::string_view plainJson,
                                           std::string_view accountBindingHash) {
  // A fresh IV for each call makes equal save texts encrypt to different cipher texts.
  eng::Bytes iv = eng::Crypto::RandomBytes(kIvSize);
  return Encrypt(plainJson, accountBindingHash, SaveCryptoSecrets::FromBuildSettings(), iv);
}

SaveEnvelopeData SaveCryptoHelper::Encrypt(std::string_view plainJson,
                                           std::string_view accountBindingHash,
                                           const SaveCryptoSecrets& secrets, eng::ByteView iv) {
  // CBC needs an IV of exactly one AES block, 16 bytes.
  if (iv.size() != kIvSize) {
    throw std::invalid_argument("save IV must be 16 bytes, got " + std::to_string(iv.size()));
  }
  std::string cipherError;
  eng::Bytes cipher = eng::Crypto::Aes256CbcEncrypt(DeriveKey(secrets.encryptionSecret), iv,
                                                    plainJson, &cipherError);
  // An empty result is how a failed encryption is recognised here.
  if (cipher.empty()) throw std::runtime_error("save encryption failed: " + cipherError);

  SaveEnvelopeData envelope;
  envelope.version = 1;
  envelope.accountBindingHash = std::string(accountBindingHash);
  envelope.ivBase64 = eng::Base64::Encode(iv);
  envelope.cipherTextBase64 = eng::Base64::Encode(cipher);
  // Must come last, since the HMAC covers the four fields filled in above.
  envelope.hmacBase64 = ComputeHmacBase64(envelope, secrets);
  return envelope;
}

std::string SaveCryptoHelper::EncryptToText(std::string_view plainJson,
                                            std::string_view accountBindingHash) {
  eng::Bytes iv = eng::Crypto::RandomBytes(kIvSize);
  return EncryptToText(plainJson, accountBindingHash, SaveCryptoSecrets::FromBuildSettings(), iv);
}

std::string SaveCryptoHelper::EncryptToText(std::string_view plainJson,
                                            std::string_view accountBindingHash,
                                            const SaveCryptoSecrets& secrets, eng::ByteView iv) {
  if (iv.size() != kIvSize) {
    throw std::invalid_argument("save IV must be 16 bytes, got " + std::to_string(iv.size()));
  }
  std::string cipherError;
  const eng::Bytes cipher = eng::Crypto::Aes256CbcEncrypt(DeriveKey(secrets.encryptionSecret), iv,
                                                          plainJson, &cipherError);
  if (cipher.empty()) throw std::runtime_error("save encryption failed: " + cipherError);

  // The fields of SaveEnvelopeData::WriteJson, in its order.
  const std::string ivBase64 = eng::Base64::Encode(iv);
  const std::size_t cipherSize = eng::Base64::EncodedSize(cipher.size());
  std::string text;
  text.reserve(cipherSize + accountBindingHash.size() * 6 + 192);
  eng::JsonWriter writer(text);
  writer.BeginObject();
  writer.Field("version", 1);
  writer.Field("accountBindingHash", accountBindingHash);
  writer.Field("ivBase64", ivBase64);
  writer.Key("cipherTextBase64");
  // Points at room inside `text`, which spares a separate Base64 string. It must be used before
  // the next field is appended, as growth could move the buffer.
  char* const letters = writer.StringInPlace(cipherSize);
  eng::Base64::EncodeTo(cipher, letters);
  // Covers the raw values, not their escaped JSON form, because TryDecrypt recomputes it from
  // parsed fields. The leading "1" has to equal the version written above.
  const eng::Crypto::Digest mac = eng::Crypto::HmacSha256(
      DeriveKey(secrets.hmacSecret),
      {"1\n", accountBindingHash, "\n", ivBase64, "\n", std::string_view(letters, cipherSize)});
  writer.Field("hmacBase64", eng::Base64::Encode(mac));
  writer.EndObject();
  return text;
}

bool SaveCryptoHelper::TryDecrypt(const SaveEnvelopeData* envelope, std::string& plainJson,
                                  std::string& error) {
  return TryDecrypt(envelope, plainJson, error, SaveCryptoSecrets::FromBuildSettings());
}

// Reports failure through the return value and `error` instead of throwing, and leaves `plainJson`
// empty whenever it returns false.
bool SaveCryptoHelper::TryDecrypt(const SaveEnvelopeData* envelope, std::string& plainJson,
                                  std::string& error, const SaveCryptoSecrets& secrets) {
  plainJson.clear();
  error.clear();
  if (envelope == nullptr) {
    error = "Save envelope is missing.";
    return false;
  }
  try {
    // Checked before any decoding, so an altered envelope or a different HMAC secret stops here.
    // The binding hash is covered by the HMAC but not compared with an account.
    if (!FixedTimeEquals(ComputeHmacBase64(*envelope, secrets), envelope->hmacBase64)) {
      error = "Save integrity check failed.";
      return false;
    }
    eng::Bytes cipher;
    if (!eng::Base64::Decode(envelope->cipherTextBase64, cipher)) {
      throw std::runtime_error("cipher text is not valid Base64");
    }
    eng::Bytes iv;
    if (!eng::Base64::Decode(envelope->ivBase64, iv)) {
      throw std::runtime_error("IV is not valid Base64");
    }
    eng::Bytes plain;
    std::string cipherError;
    if (!eng::Crypto::Aes256CbcDecrypt(DeriveKey(secrets.encryptionSecret), iv, cipher, plain,
                                       &cipherError)) {
      // Caught below, like the other throws in this block, and reported with the "Save decrypt
      // failed: " prefix.
      throw std::runtime_error(cipherError);
    }
    plainJson = eng::ToString(plain);
    return true;
  } catch (const std::exception& e) {
    plainJson.clear();
    error = std::string("Save decrypt failed: ") + e.what();
    return false;
  } catch (...) {
    plainJson.clear();
    error = "Save decrypt failed: unknown error";
    return false;
  }
}

std::string SaveCryptoHelper::ComputeHmacBase64(const SaveEnvelopeData& envelope) {
  return ComputeHmacBase64(envelope, SaveCryptoSecrets::FromBuildSettings());
}

std::string SaveCryptoHelper::ComputeHmacBase64(const SaveEnvelopeData& envelope,
                                                const SaveCryptoSecrets& secrets) {
  // The integrity payload's pieces fed one by one: joining them would copy the cipher text.
  const std::string version = std::to_string(envelope.version);
  // The order and the newline separators define the stored HMAC; changing either makes existing
  // saves fail their integrity check.
  return eng::Base64::Encode(eng::Crypto::HmacSha256(
      DeriveKey(secrets.hmacSecret), {version, "\n", envelope.accountBindingHash, "\n",
                                      envelope.ivBase64, "\n", envelope.cipherTextBase64}));
}

// Joins the same bytes that ComputeHmacBase64 feeds piecewise: version 1, hash "h", IV "i" and
// cipher text "c" give "1\nh\ni\nc".
std::string SaveCryptoHelper::BuildIntegrityPayload(const SaveEnvelopeData& envelope) {
  std::string text = std::to_string(envelope.version);
  text += '\n';
  text += envelope.accountBindingHash;
  text += '\n';
  text += envelope.ivBase64;
  text += '\n';
  text += envelope.cipherTextBase64;
  return text;
}

eng::Crypto::Digest SaveCryptoHelper::DeriveKey(std::string_view secret) {
  // SHA-256 turns a secret of any length into 32 bytes, the key size AES-256 requires.
  return eng::Crypto::Sha256(secret);
}

bool SaveCryptoHelper::FixedTimeEquals(std::optional<std::string_view> left,
                                       std::optional<std::string_view> right) {
  // A missing value on either side compares as unequal, even when both are missing.
  return left && right && eng::Crypto::ConstantTimeEquals(*left, *right);
}

}  // namespace game
