/*
 * Checks hashing, signing, encryption and Base64 against fixed answers, round trips and input that
 * must be refused. The fixed answers matter because a round trip alone would also pass if both
 * directions shared the same mistake. The AES tests draw on one set of key, IV and text constants,
 * which the Hex helper builds when the program starts.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Base64.h"
#include "engine/io/Crypto.h"

namespace {

using eng::Base64;
using eng::Bytes;
using eng::Crypto;

// Turns pairs of digits into bytes, so "0b0c" gives 0x0b and 0x0c. An odd last digit is dropped,
// and a pair without any hex digit makes std::stoi throw.
Bytes Hex(std::string_view hex) {
  Bytes out;
  // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an empty
  // text.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

TEST(Crypto, Sha256KnownAnswers) {
  EXPECT_EQ(Crypto::Sha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Crypto::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Ties the raw digest and the hex form together, so the answers above vouch for both.
  EXPECT_EQ(Crypto::ToHex(Crypto::Sha256(eng::ToBytes("abc"))), Crypto::Sha256Hex("abc"));
}

TEST(Crypto, HmacSha256KnownAnswers) {
  EXPECT_EQ(Crypto::ToHex(Crypto::HmacSha256(Bytes(20, 0x0b), "Hi There")),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(Crypto::ToHex(Crypto::HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // Fed in parts (empty ones among them, an empty key too), the same message signs the same.
  EXPECT_EQ(Crypto::ToHex(Crypto::HmacSha256("Jefe", {"what do ya ", "", "want for nothing?"})),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  const std::string big(100000, 'x');
  // SHA-256 works in blocks of 64 bytes, so a split at 33 ends a part in the middle of a block and
  // the rest must be carried on from there.
  EXPECT_EQ(Crypto::HmacSha256("", {big.substr(0, 33), "", big.substr(33)}),
            Crypto::HmacSha256("", big));
  // HMAC hashes a key longer than the 64-byte block before using it, a path the short keys above
  // do not reach. Empty braces must sign like an empty text.
  EXPECT_EQ(Crypto::HmacSha256(Bytes(200, 0x5a), {}), Crypto::HmacSha256(Bytes(200, 0x5a), ""));
}

// 32 bytes, the key size AES-256 requires.
const Bytes kKey = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kIv = Hex("000102030405060708090a0b0c0d0e0f");
const Bytes kPlain =
    Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
// Holds the four blocks for kPlain alone, without a padding block. That also makes it the sample
// for missing padding further down.
const Bytes kCipher =
    Hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(Crypto, Aes256CbcKnownAnswerWithPadding) {
  Bytes cipher = Crypto::Aes256CbcEncrypt(kKey, kIv, kPlain);
  ASSERT_EQ(cipher.size(), kPlain.size() + 16) << "a whole block of padding is added";
  // 64 bytes of text become 80 of cipher. Only the first 64 can be compared, as the constant does
  // not cover the padding.
  EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 64), kCipher);
  Bytes plain;
  std::string error;
  ASSERT_TRUE(Crypto::Aes256CbcDecrypt(kKey, kIv, cipher, plain, &error)) << error;
  EXPECT_EQ(plain, kPlain);
}

TEST(Crypto, AesRoundTripsEveryLengthAroundABlock) {
  Bytes key = Crypto::RandomBytes(32);
  Bytes iv = Crypto::RandomBytes(16);
  // Lengths just below, at and above one and two blocks, plus the empty text and a long one.
  for (size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 1000u}) {
    Bytes plain(length, static_cast<uint8_t>(length));
    Bytes cipher = Crypto::Aes256CbcEncrypt(key, iv, plain);
    // At least one byte of padding is added, so an exact multiple grows by a whole block: 15 gives
    // 16, 16 gives 32 and 0 gives 16.
    EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
    Bytes back;
    ASSERT_TRUE(Crypto::Aes256CbcDecrypt(key, iv, cipher, back)) << length;
    EXPECT_EQ(back, plain);
  }
}

TEST(Crypto, AesDecryptRefusesBadInputWithAReason) {
  Bytes valid = Crypto::Aes256CbcEncrypt(kKey, kIv, "secret text");
  Bytes otherKey = kKey;
  // One flipped bit keeps the length valid, so the size check cannot be what stops this key.
  otherKey[0] ^= 1;
  Bytes tampered = valid;
  // The 11-byte text fits in one block, so changing its last byte scrambles the text and padding
  // together. Key, IV and change are fixed, which makes the outcome repeatable; another change
  // might happen to end in valid padding.
  tampered.back() ^= 0x5a;
  struct Case {
    const char* name;
    Bytes key, iv, cipher;
    const char* reasonFragment;
  };
  // In the case without a padding block, the text ends in byte 0x10, which is 16 and a plausible
  // padding length. Refusing it takes a look at the other padding bytes, not just the last one.
  const std::vector<Case> cases = {
      {"short key", Bytes(31, 1), kIv, valid, "key"},
      {"long key", Bytes(33, 1), kIv, valid, "key"},
      {"short iv", kKey, Bytes(15, 1), valid, "iv"},
      {"empty cipher", kKey, kIv, Bytes{}, "multiple of 16"},
      {"partial block", kKey, kIv, Bytes(valid.begin(), valid.end() - 1), "multiple of 16"},
      {"no padding block", kKey, kIv, kCipher, "padding"},
      {"tampered last block", kKey, kIv, tampered, "padding"},
  };
  for (const auto& c : cases) {
    // Starts with content, so an empty result proves that a failure clears it.
    Bytes out = {9, 9};
    std::string error;
    EXPECT_FALSE(Crypto::Aes256CbcDecrypt(c.key, c.iv, c.cipher, out, &error)) << c.name;
    EXPECT_TRUE(out.empty()) << c.name;
    EXPECT_NE(error.find(c.reasonFragment), std::string::npos) << c.name << ": " << error;
  }
  // A wrong key either fails the padding check or yields other bytes; never the plain text.
  Bytes out;
  if (Crypto::Aes256CbcDecrypt(otherKey, kIv, valid, out)) {
    EXPECT_NE(eng::ToString(out), "secret text");
  }

  std::string error;
  // 16 bytes is a valid AES key size, but not for AES-256. An empty result can only mean failure,
  // because even an empty text encrypts to 16 bytes.
  EXPECT_TRUE(Crypto::Aes256CbcEncrypt(Bytes(16, 0), kIv, "x", &error).empty());
  EXPECT_NE(error.find("key"), std::string::npos);
}

TEST(Crypto, RandomBytesAndConstantTimeEquals) {
  Bytes a = Crypto::RandomBytes(16);
  Bytes b = Crypto::RandomBytes(16);
  EXPECT_EQ(a.size(), 16u);
  // Two equal draws of 16 random bytes are so unlikely that this does not make the test
  // unreliable.
  EXPECT_NE(a, b);
  EXPECT_TRUE(Crypto::RandomBytes(0).empty());

  EXPECT_TRUE(Crypto::ConstantTimeEquals("abc", "abc"));
  EXPECT_TRUE(Crypto::ConstantTimeEquals("", ""));
  EXPECT_FALSE(Crypto::ConstantTimeEquals("abc", "abd"));
  // A common beginning is not enough: the lengths must match too. Only the results are checked
  // here, not the timing.
  EXPECT_FALSE(Crypto::ConstantTimeEquals("abc", "abcd"));
  EXPECT_FALSE(Crypto::ConstantTimeEquals("", "a"));
  EXPECT_TRUE(Crypto::ConstantTimeEquals(a, Bytes(a)));
}

TEST(Base64, KnownVectorsRoundTrip) {
  // The lengths from 0 to 6 cover each remainder after division by three, and so two, one and no
  // padding symbols.
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64::Encode(plain), encoded);
    Bytes out = {1};
    ASSERT_TRUE(Base64::Decode(encoded, out)) << encoded;
    EXPECT_EQ(eng::ToString(out), plain);
  }
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  Bytes back;
  ASSERT_TRUE(Base64::Decode(Base64::Encode(all), back));
  EXPECT_EQ(back, all);
  // The bits of fb ff split into 62, 63 and 60, giving "+/8=", so both symbols that differ in the
  // URL-safe alphabet appear.
  EXPECT_NE(Base64::Encode(Bytes{0xfb, 0xff}).find_first_of("+/"), std::string::npos);
}

// Long inputs go sixteen letters a step: every letter at every place of a step, and every length
// around the steps' ends (the last bytes go one group at a time), against letters chosen first
// and packed into bytes.
TEST(Base64, EveryLetterAtEveryPlaceOfLongInputs) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string letters;
  // Adding i / 64 shifts the alphabet by one letter per round of 64. Over the 64 rounds each
  // letter therefore visits each place: letter 0 is A, letter 64 is B.
  for (std::size_t i = 0; i < 16 * 256; ++i) letters += alphabet[(i + i / 64) % 64];
  Bytes bytes;
  for (std::size_t i = 0; i < letters.size(); i += 4) {
    std::uint32_t n = 0;
    // The shift binds tighter than the or. Four 6-bit indexes fill 24 bits: "ABCD" is 0, 1, 2, 3
    // and gives the bytes 00 10 83.
    for (std::size_t k = 0; k < 4; ++k) n = n << 6 | std::uint32_t(alphabet.find(letters[i + k]));
    bytes.insert(bytes.end(), {std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
  }
  EXPECT_EQ(Base64::Encode(bytes), letters);
  for (std::size_t size = 0; size <= 64; ++size) {
    SCOPED_TRACE(size);
    const Bytes head(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
    const std::string encoded = Base64::Encode(head);
    ASSERT_EQ(encoded.size(), Base64::EncodedSize(size));
    // Only full groups match the chosen letters. For 16 bytes that is five groups, or 20 letters;
    // the last byte is encoded with padding and may differ.
    const std::size_t whole = size / 3 * 4;
    EXPECT_EQ(encoded.substr(0, whole), letters.substr(0, whole));
    Bytes back;
    ASSERT_TRUE(Base64::Decode(encoded, back));
    EXPECT_EQ(back, head);
  }
}

TEST(Base64, StrictDecodingRefuses) {
  // The row with zero bytes passes its length to the string, which would otherwise end at the
  // first zero. It is eight long, so the length rule is not what refuses it.
  const std::vector<std::string> refused = {
      "Zg",          // length not a multiple of 4
      "Zg=",         // short padding
      "Zm9vY",       // stray symbol
      "Zm9v YmFy",   // white space inside
      "Zm9vYmFy\n",  // trailing new line
      " Zm9v",       // leading space
      "Zm9v\tYmE=",  // tab
      "Zm8*",        // outside the alphabet
      "Zm9v-_==",    // URL-safe alphabet
      "=Zm8",        // padding first
      "Zm=8",        // padding in the middle of a group
      "Zg==Zg==",    // padding before the end
      "Z===",        // three padding symbols
      "====",        // only padding
      "Zh==",        // unused bits set (one byte)
      "Zm9=",        // unused bits set (two bytes)
      std::string("Zm9v\0\0\0\0", 8),
      "Zm9\xC3\xA9",
  };
  for (const auto& text : refused) {
    Bytes out = {7};
    EXPECT_FALSE(Base64::Decode(text, out)) << '"' << text << '"';
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
