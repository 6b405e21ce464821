/*
 * Checks how a save payload is sealed into an envelope and opened again: AES-256-CBC under one
 * key, then an HMAC-SHA-256 under another over the version, account hash, IV and cipher text.
 * Fixed phrases and a fixed IV make the result repeatable, so it can be compared with written-out
 * text and with a second implementation built directly on OpenSSL. The failure tests follow the
 * order in which opening works: a missing envelope, then the integrity check, then decoding and
 * decryption. Two parameterised suites divide on that order, as one changes an envelope and leaves
 * the old HMAC while the other signs the change again.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Base64.h"
#include "engine/io/Bytes.h"
#include "game/SaveSystem/SaveCryptoHelper.h"
#include "game/SaveSystem/SaveEnvelopeData.h"
#include "game/SaveSystem/SaveIdentityHelper.h"

namespace {

using game::SaveCryptoHelper;
using game::SaveCryptoSecrets;
using game::SaveEnvelopeData;

// The expected cipher text and HMAC below were made with these phrases, so changing either one
// invalidates them.
const SaveCryptoSecrets kTestSecrets{"test.cipher.phrases.words.joined.2024",
                                     "test.signs.phrase.words.ok.2024"};
// In a raw literal the backslashes are real characters, so the payload holds JSON escapes as well
// as multi-byte text. Encryption has to treat it as bytes, not as characters.
const std::string kPlain = R"({"saveVersion":1,"saveTimeUtc":"","note":"备份 \"ok\""})";
const std::string kGuestHash = game::SaveIdentityHelper::GetAccountBindingHash("", "");

eng::Bytes FixedIv() {
  eng::Bytes iv(16);
  // The steps run 3, 20, 37 and so on up to 241. The last one, 15 * 17 + 3 = 258, exceeds a byte
  // and the cast keeps 2.
  for (size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<uint8_t>(i * 17 + 3);
  return iv;
}

SaveEnvelopeData KnownEnvelope() {
  return SaveCryptoHelper::Encrypt(kPlain, kGuestHash, kTestSecrets, FixedIv());
}

// An independent check of the envelope with the cryptographic library itself.
std::vector<uint8_t> Sha256Of(std::string_view text) {
  // The length comes from the view, so a zero byte inside the text would be hashed like any other.
  std::vector<uint8_t> digest(SHA256_DIGEST_LENGTH);
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
  return digest;
}

// Returns nothing for bad Base64, an IV that is not 16 bytes or a failure in OpenSSL. It does not
// look at the HMAC, so it checks the encryption separately from the signature.
std::optional<std::string> ReferenceDecrypt(const SaveEnvelopeData& envelope,
                                            std::string_view phrase) {
  eng::Bytes iv, cipher;
  if (!eng::Base64::Decode(envelope.ivBase64, iv) ||
      !eng::Base64::Decode(envelope.cipherTextBase64, cipher) || iv.size() != 16) {
    return std::nullopt;
  }
  std::vector<uint8_t> key = Sha256Of(phrase);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // OpenSSL may need up to one extra block of room while decrypting, hence the 16 bytes on top of
  // the cipher size.
  std::vector<uint8_t> out(cipher.size() + 16);
  int n1 = 0, n2 = 0;
  // The calls must run in this order, and the chain stops at the first that fails. With padding
  // on, the update holds back the last block, and the final call checks its padding and writes the
  // rest after the first n1 bytes. For 64 cipher bytes hiding 57 plain ones, n1 is 48 and n2 is 9.
  bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) == 1 &&
            EVP_DecryptUpdate(ctx, out.data(), &n1, cipher.data(), int(cipher.size())) == 1 &&
            EVP_DecryptFinal_ex(ctx, out.data() + n1, &n2) == 1;
  // Freed before the result is examined, so the context is released on failure too.
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  return std::string(out.begin(), out.begin() + n1 + n2);
}

std::string ReferenceHmacBase64(const SaveEnvelopeData& envelope, std::string_view phrase) {
  std::vector<uint8_t> key = Sha256Of(phrase);
  // The signed text is put together here by hand rather than through BuildIntegrityPayload, so a
  // change to its order or separators there makes the two results differ.
  std::string text = std::to_string(envelope.version) + "\n" + envelope.accountBindingHash + "\n" +
                     envelope.ivBase64 + "\n" + envelope.cipherTextBase64;
  unsigned char mac[32];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), int(key.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &length);
  return eng::Base64::Encode(eng::Bytes(mac, mac + length));
}

TEST(SaveCryptoHelper, KnownAnswerEnvelope) {
  SaveEnvelopeData envelope = KnownEnvelope();
  // Computed once and cross-checked with the openssl command line tool.
  EXPECT_EQ(envelope.ToJsonText(),
            R"({"version":1,"accountBindingHash":)"
            R"("84983c60f7daadc1cb8698621f802c0d9f9a3c3c295c810748fb048115c186ec",)"
            R"("ivBase64":"AxQlNkdYaXqLnK2+z+DxAg==",)"
            R"("cipherTextBase64":"1boPCa6RB+nZlPHE1fgy5oUs+gvcgacL9IPp+Y21KttjpB9e5XdcpuZR)"
            R"(c68ndmEnJlGJWdQ8Z7OnOQOD1mvR7Q==",)"
            R"("hmacBase64":"0goHB9e87F3/5wCyG+HVtTmNmBHcVXe6p25kJiA14Hw="})");
  // Stable across calls: nothing but the IV varies between saves.
  EXPECT_EQ(KnownEnvelope(), envelope);

  EXPECT_EQ(envelope.version, 1);
  EXPECT_EQ(envelope.accountBindingHash, kGuestHash);
  EXPECT_EQ(envelope.ivBase64, eng::Base64::Encode(FixedIv()));
  eng::Bytes cipher, mac;
  ASSERT_TRUE(eng::Base64::Decode(envelope.cipherTextBase64, cipher));
  // Whole blocks are counted and one is added, because padding takes at least one byte. A payload
  // of 57 bytes gives 57 / 16 + 1 = 4 blocks, or 64 bytes, and one of exactly 48 would give 64 as
  // well.
  EXPECT_EQ(cipher.size(), (kPlain.size() / 16 + 1) * 16);  // PKCS7 always adds padding
  ASSERT_TRUE(eng::Base64::Decode(envelope.hmacBase64, mac));
  EXPECT_EQ(mac.size(), 32u);

  // This and the next check recompute both halves outside the helper, so a mistake made in sealing
  // and opening alike cannot cancel itself out.
  EXPECT_EQ(ReferenceDecrypt(envelope, kTestSecrets.encryptionSecret), kPlain);
  EXPECT_EQ(ReferenceHmacBase64(envelope, kTestSecrets.hmacSecret), envelope.hmacBase64);

  std::string plain, error;
  ASSERT_TRUE(SaveCryptoHelper::TryDecrypt(&envelope, plain, error, kTestSecrets)) << error;
  EXPECT_EQ(plain, kPlain);
  // On success the error text is left empty.
  EXPECT_EQ(error, "");
}

// The file text laid out in one string is the envelope's text to the byte: payloads around the
// cipher's blocks and Base64's groups, long ones, and hashes that need escapes.
TEST(SaveCryptoHelper, FileTextIsTheEnvelopesText) {
  std::vector<std::string> plains = {"", kPlain, std::string(200'000, 'x')};
  // AES works in blocks of 16 bytes and Base64 in groups of 3, so both line up at multiples of 48.
  // A payload of 47 pads to 48 bytes, which Base64 writes without an equals sign, while 48 pads to
  // 64 bytes and ends in two.
  for (std::size_t size : {1, 15, 16, 17, 47, 48, 49, 191, 192, 193}) {
    std::string plain;
    for (std::size_t i = 0; i < size; ++i) plain += static_cast<char>('a' + i % 26);
    plains.push_back(plain);
  }
  // The third hash has a quote, a backslash and a line feed, so the direct text route has to
  // escape it just as the JSON writer does.
  for (const std::string& hash : {kGuestHash, std::string(), std::string("q\"uote\\ 名\n")}) {
    for (const std::string& plain : plains) {
      SCOPED_TRACE(plain.size());
      // Both sides get the same IV, since a fresh one on each side would make the texts differ for
      // that reason alone.
      EXPECT_EQ(SaveCryptoHelper::EncryptToText(plain, hash, kTestSecrets, FixedIv()),
                SaveCryptoHelper::Encrypt(plain, hash, kTestSecrets, FixedIv()).ToJsonText());
    }
  }
  // One byte too many is refused here, and a test further down does the same for one too few.
  EXPECT_THROW(SaveCryptoHelper::EncryptToText(kPlain, kGuestHash, kTestSecrets, eng::Bytes(17)),
               std::invalid_argument);
  // The build's phrases with a fresh IV: a text that opens as the payload.
  const std::optional<SaveEnvelopeData> sealed =
      SaveEnvelopeData::Parse(SaveCryptoHelper::EncryptToText(kPlain, kGuestHash));
  ASSERT_TRUE(sealed);
  std::string plain, error;
  // TryDecrypt takes a pointer so that it can report a missing envelope, hence the address of the
  // optional's value.
  ASSERT_TRUE(SaveCryptoHelper::TryDecrypt(&*sealed, plain, error)) << error;
  EXPECT_EQ(plain, kPlain);
}

TEST(SaveCryptoHelper, KeysAreTheDigestsOfThePhrases) {
  // The key is copied into a vector so it can be compared with the digest from OpenSSL. Any phrase
  // length works because the digest is 32 bytes, the size an AES-256 key needs.
  auto key = SaveCryptoHelper::DeriveKey(kTestSecrets.encryptionSecret);
  EXPECT_EQ(std::vector<uint8_t>(key.begin(), key.end()), Sha256Of(kTestSecrets.encryptionSecret));
  // An empty phrase is accepted and hashed like any other.
  auto empty = SaveCryptoHelper::DeriveKey("");
  EXPECT_EQ(std::vector<uint8_t>(empty.begin(), empty.end()), Sha256Of(""));
}

TEST(SaveCryptoHelper, IntegrityPayloadHasExactlyThreeLineFeeds) {
  SaveEnvelopeData envelope = KnownEnvelope();
  std::string text = SaveCryptoHelper::BuildIntegrityPayload(envelope);
  EXPECT_EQ(text, "1\n" + kGuestHash + "\n" + envelope.ivBase64 + "\n" + envelope.cipherTextBase64);
  // Hex digits and Base64 contain no line feed, so the three that are counted are the separators
  // between the four fields.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_NE(text.back(), '\n');

  // The HMAC field is set to x and must not appear, since a signature cannot cover itself. The
  // text ends in a line feed here because the cipher text after the last separator is empty.
  EXPECT_EQ(SaveCryptoHelper::BuildIntegrityPayload(SaveEnvelopeData{0, "", "", "", "x"}),
            "0\n\n\n");
}

TEST(SaveCryptoHelper, BuildSettingsRoundTripWithAFreshIvEachTime) {
  SaveEnvelopeData first = SaveCryptoHelper::Encrypt(kPlain, kGuestHash);
  SaveEnvelopeData second = SaveCryptoHelper::Encrypt(kPlain, kGuestHash);
  // In CBC mode the IV feeds the first block and each block feeds the next, so a new IV changes
  // the cipher text. The HMAC covers both and changes with them.
  EXPECT_NE(first.ivBase64, second.ivBase64);
  EXPECT_NE(first.cipherTextBase64, second.cipherTextBase64);
  EXPECT_NE(first.hmacBase64, second.hmacBase64);

  for (const SaveEnvelopeData* envelope : {&first, &second}) {
    std::string plain, error;
    ASSERT_TRUE(SaveCryptoHelper::TryDecrypt(envelope, plain, error)) << error;
    EXPECT_EQ(plain, kPlain);
  }
  // An envelope made with other phrases does not pass the build's check.
  SaveEnvelopeData foreign = KnownEnvelope();
  std::string plain, error;
  EXPECT_FALSE(SaveCryptoHelper::TryDecrypt(&foreign, plain, error));
  // Wrong phrases are caught by the HMAC before decryption starts, which is why this is the
  // integrity message and not a decrypt failure.
  EXPECT_EQ(error, "Save integrity check failed.");
}

TEST(SaveCryptoHelper, EmptyPayloadStillEncryptsToOneBlock) {
  SaveEnvelopeData envelope = SaveCryptoHelper::Encrypt("", "", kTestSecrets, FixedIv());
  eng::Bytes cipher;
  ASSERT_TRUE(eng::Base64::Decode(envelope.cipherTextBase64, cipher));
  // With no plain bytes, the padding fills a whole block: sixteen bytes, each with the value 16.
  EXPECT_EQ(cipher.size(), 16u);
  // The old content shows that the output is replaced even when the decrypted text is empty.
  std::string plain = "stale", error;
  EXPECT_TRUE(SaveCryptoHelper::TryDecrypt(&envelope, plain, error, kTestSecrets));
  EXPECT_EQ(plain, "");
}

TEST(SaveCryptoHelper, EncryptRefusesAnIvOfTheWrongLength) {
  EXPECT_THROW(SaveCryptoHelper::Encrypt(kPlain, kGuestHash, kTestSecrets, eng::Bytes(15)),
               std::invalid_argument);
}

TEST(SaveCryptoHelper, MissingEnvelope) {
  std::string plain = "stale", error;
  EXPECT_FALSE(SaveCryptoHelper::TryDecrypt(nullptr, plain, error));
  EXPECT_EQ(error, "Save envelope is missing.");
  // The output is cleared on failure, so a caller cannot mistake earlier text for a decrypted
  // save.
  EXPECT_EQ(plain, "");
}

// Changes a character to another character of the Base64 alphabet.
char OtherBase64Char(char c) { return c == 'A' ? 'B' : 'A'; }

// Digits and signs have no case and come back unchanged, so swapped Base64 keeps its length and
// stays within its alphabet.
std::string SwapCase(std::string text) {
  for (char& c : text) {
    c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : char(std::toupper(c));
  }
  return text;
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits or
// underscores. The function edits the envelope in place.
struct TamperCase {
  const char* name;
  std::function<void(SaveEnvelopeData&)> change;
};

class SaveTamperCases : public testing::TestWithParam<TamperCase> {};

TEST_P(SaveTamperCases, FailTheIntegrityCheck) {
  SaveEnvelopeData envelope = KnownEnvelope();
  GetParam().change(envelope);
  // Guards against an edit that changes nothing, which would leave a valid envelope and make the
  // checks below fail for a misleading reason.
  ASSERT_NE(envelope, KnownEnvelope());
  std::string plain = "stale", error;
  EXPECT_FALSE(SaveCryptoHelper::TryDecrypt(&envelope, plain, error, kTestSecrets));
  EXPECT_EQ(error, "Save integrity check failed.");
  EXPECT_EQ(plain, "");
}

// The edits cover every field of the envelope, including the HMAC itself. None of them signs the
// envelope again, so the stored HMAC no longer fits the fields.
INSTANTIATE_TEST_SUITE_P(
    OneChange, SaveTamperCases,
    testing::Values(
        TamperCase{"CipherTextFirstChar",
                   [](SaveEnvelopeData& e) {
                     e.cipherTextBase64[0] = OtherBase64Char(e.cipherTextBase64[0]);
                   }},
        TamperCase{"CipherTextMiddleChar",
                   [](SaveEnvelopeData& e) {
                     // The cipher text has 88 characters, so this is the one at index 44, where p
                     // becomes A. The result is still valid Base64, which leaves the HMAC as the
                     // thing that catches it.
                     char& c = e.cipherTextBase64[e.cipherTextBase64.size() / 2];
                     c = OtherBase64Char(c);
                   }},
        TamperCase{"IvChar",
                   [](SaveEnvelopeData& e) { e.ivBase64[3] = OtherBase64Char(e.ivBase64[3]); }},
        TamperCase{"BindingHashChar",
                   [](SaveEnvelopeData& e) {
                     // Turns the d at index 10 into 0, so the hash still looks like proper hex.
                     e.accountBindingHash[10] = e.accountBindingHash[10] == '0' ? '1' : '0';
                   }},
        TamperCase{"BindingHashOfAnotherAccount",
                   [](SaveEnvelopeData& e) {
                     // A well-formed hash of another account is refused too, because the hash is
                     // part of the signed text. A save therefore cannot be moved to another
                     // account by replacing this field.
                     e.accountBindingHash =
                         game::SaveIdentityHelper::GetAccountBindingHash("zelv", "42");
                   }},
        TamperCase{"Version", [](SaveEnvelopeData& e) { e.version = 2; }},
        TamperCase{"HmacChar",
                   [](SaveEnvelopeData& e) { e.hmacBase64[5] = OtherBase64Char(e.hmacBase64[5]); }},
        TamperCase{"HmacLetterCase",
                   [](SaveEnvelopeData& e) { e.hmacBase64 = SwapCase(e.hmacBase64); }},
        TamperCase{"HmacEmpty", [](SaveEnvelopeData& e) { e.hmacBase64.clear(); }},
        TamperCase{"HmacTrailingSpace", [](SaveEnvelopeData& e) { e.hmacBase64 += " "; }}),
    [](const testing::TestParamInfo<TamperCase>& info) { return std::string(info.param.name); });

// Bodies that are signed correctly (so they pass the integrity check) but cannot be decrypted.
struct BadBodyCase {
  const char* name;
  std::function<void(SaveEnvelopeData&)> change;
  // Text that must occur somewhere in the error, matched with its exact case. It ties each row to
  // its own cause, since the opening words are the same for all.
  const char* reasonFragment;
};

class SaveBadBodyCases : public testing::TestWithParam<BadBodyCase> {};

TEST_P(SaveBadBodyCases, ReportDecryptFailure) {
  SaveEnvelopeData envelope = KnownEnvelope();
  GetParam().change(envelope);
  // Signing has to come after the edit. With the old HMAC, opening would stop at the integrity
  // check and never reach the decoding and decryption steps meant here.
  envelope.hmacBase64 = SaveCryptoHelper::ComputeHmacBase64(envelope, kTestSecrets);
  std::string plain = "stale", error;
  EXPECT_FALSE(SaveCryptoHelper::TryDecrypt(&envelope, plain, error, kTestSecrets));
  // A reverse search limited to position 0 succeeds only if the error begins with this text.
  EXPECT_EQ(error.rfind("Save decrypt failed: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().reasonFragment), std::string::npos) << error;
  EXPECT_GT(error.size(), std::string("Save decrypt failed: ").size());
  EXPECT_EQ(plain, "");
}

INSTANTIATE_TEST_SUITE_P(
    SignedButBroken, SaveBadBodyCases,
    testing::Values(
        BadBodyCase{"CipherTextNotBase64",
                    [](SaveEnvelopeData& e) { e.cipherTextBase64 = "not*base64"; },
                    "cipher text is not valid Base64"},
        BadBodyCase{"IvNotBase64", [](SaveEnvelopeData& e) { e.ivBase64 = "%%%%"; },
                    "IV is not valid Base64"},
        BadBodyCase{"IvOf15Bytes",
                    [](SaveEnvelopeData& e) { e.ivBase64 = eng::Base64::Encode(eng::Bytes(15)); },
                    "15"},
        BadBodyCase{"IvMissing", [](SaveEnvelopeData& e) { e.ivBase64.clear(); }, "iv"},
        BadBodyCase{"CipherTextEmpty", [](SaveEnvelopeData& e) { e.cipherTextBase64.clear(); },
                    "length 0"},
        BadBodyCase{"CipherTextNotWholeBlocks",
                    [](SaveEnvelopeData& e) {
                      // Twenty bytes are one block and four bytes over, so this is valid Base64
                      // that CBC cannot decrypt.
                      e.cipherTextBase64 = eng::Base64::Encode(eng::Bytes(20, 7));
                    },
                    "length 20"},
        BadBodyCase{"BadPadding",
                    [](SaveEnvelopeData& e) {
                      // Make the last plain byte 0, which no PKCS7 padding ever is. With a
                      // single block, the IV alone decides the plain block.
                      e = SaveCryptoHelper::Encrypt("short", kGuestHash, kTestSecrets, FixedIv());
                      eng::Bytes iv = FixedIv();
                      // The five bytes of the payload are followed by 11 padding bytes of value
                      // 11. Decryption combines the block with the IV by exclusive or, so flipping
                      // 11 in the last IV byte turns the last plain byte into 11 ^ 11 = 0.
                      iv[15] ^= uint8_t(16 - 5);
                      e.ivBase64 = eng::Base64::Encode(iv);
                    },
                    "padding"}),
    [](const testing::TestParamInfo<BadBodyCase>& info) { return std::string(info.param.name); });

TEST(SaveCryptoHelper, FixedTimeEqualsTable) {
  struct Case {
    // The optional keeps a missing value apart from an empty one: two empty texts are equal, but a
    // missing value equals nothing, not even another missing one.
    std::optional<std::string_view> left, right;
    bool expected;
  };
  const Case cases[] = {
      {std::nullopt, "", false},
      {"", std::nullopt, false},
      {std::nullopt, std::nullopt, false},
      {"", "", true},
      {"ab", "a", false},
      {"abc", "abd", false},
      {"abc", "abc", true},
      {"Abc", "abc", false},
      {"xbc", "abc", false},
  };
  // The rows place the difference at the first character, at the last one and in the length, and
  // each must be found. Missing sides are printed as a word, because reading an empty optional is
  // not allowed.
  for (const Case& c : cases) {
    EXPECT_EQ(SaveCryptoHelper::FixedTimeEquals(c.left, c.right), c.expected)
        << (c.left ? std::string(*c.left) : "<missing>") << " vs "
        << (c.right ? std::string(*c.right) : "<missing>");
  }
}

}  // namespace
