/*
 * Pins how a provider and user id become an identity string, a hash of it and a save file name.
 * One table runs through all three and through SaveAccountData, so the helper and the stored
 * account cannot drift apart. A pair with either part blank after trimming is the guest.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/SaveSystem/SaveAccountData.h"
#include "game/SaveSystem/SaveIdentityHelper.h"

namespace {

using game::SaveAccountData;
using game::SaveIdentityHelper;

// The hashes are written out instead of computed, because they are part of file names on disk: a
// change in trimming, separator or hashing would make the game look for existing saves under other
// names.
constexpr const char* kGuestHash =
    "84983c60f7daadc1cb8698621f802c0d9f9a3c3c295c810748fb048115c186ec";
constexpr const char* kZelv42Hash =
    "fa4ea8c92c8d9fc303310437c2d151b307c65dc712c6279650dd349783dc8f1c";
constexpr const char* kZelv123Hash =
    "35b41e63ea482857f3cbede5d95bf591d64f3c5e17d8fe9d193b2989cf899d08";

// The provider and userId are raw input; the remaining fields are what must come out of them.
struct IdentityCase {
  const char* name;
  std::string provider;
  std::string userId;
  bool guest;
  std::string identity;
  std::string hash;
};

class SaveIdentityCases : public testing::TestWithParam<IdentityCase> {};

TEST_P(SaveIdentityCases, IdentityHashAndFileName) {
  const IdentityCase& c = GetParam();
  EXPECT_EQ(SaveIdentityHelper::IsGuestAccount(c.provider, c.userId), c.guest);
  EXPECT_EQ(SaveIdentityHelper::GetIdentityString(c.provider, c.userId), c.identity);
  EXPECT_EQ(SaveIdentityHelper::GetAccountBindingHash(c.provider, c.userId), c.hash);
  std::string fileName = SaveIdentityHelper::GetSaveFileName(c.provider, c.userId);
  if (c.guest) {
    EXPECT_EQ(fileName, "save_guest.dat");
  } else {
    EXPECT_EQ(fileName, "save_" + c.hash + ".dat");
    // 5 characters for \"save_\", 64 hex digits and 4 for \".dat\" make 73.
    EXPECT_EQ(fileName.size(), 73u);
  }

  SaveAccountData account = SaveAccountData::ForAccount(c.provider, c.userId);
  EXPECT_EQ(account.bindingHash, c.hash);
  // A guest record drops both names, even when one was given, as in the case with user id \"x\"
  // and no provider.
  if (c.guest) {
    EXPECT_EQ(account.provider, "");
    EXPECT_EQ(account.userId, "");
  } else {
    // The stored names are the trimmed ones, so joining them with a colon gives the identity
    // again.
    EXPECT_EQ(account.provider + ":" + account.userId, c.identity);
  }
}

// Trimming covers Unicode spaces too, such as the ideographic and the no-break space, not just
// ASCII ones. Several spellings of zelv and 42 must share one hash, or one player would have
// several saves.
INSTANTIATE_TEST_SUITE_P(
    Accounts, SaveIdentityCases,
    testing::Values(
        IdentityCase{"SpacedUserId", "zelv", " 42 ", false, "zelv:42", kZelv42Hash},
        IdentityCase{"SpacedBoth", " zelv ", " 42 ", false, "zelv:42", kZelv42Hash},
        IdentityCase{"UnicodeSpaces", "\u3000zelv\t", "42\u00A0", false, "zelv:42", kZelv42Hash},
        IdentityCase{"Plain", "zelv", "123", false, "zelv:123", kZelv123Hash},
        // Letter case is part of the identity; only the hex digits are lowercase.
        IdentityCase{"LetterCaseKept", "Zelv", "AbC", false, "Zelv:AbC",
                     "c4ea45d3267ce513b1cd286501652e368f65d88d9cb0c409366cbf572fda2a43"},
        IdentityCase{"SpacesOnlyUserId", "zelv", "   ", true, "guest", kGuestHash},
        IdentityCase{"EmptyProvider", "", "x", true, "guest", kGuestHash},
        IdentityCase{"BothEmpty", "", "", true, "guest", kGuestHash},
        IdentityCase{"IdeographicSpaceProvider", "\u3000", "7", true, "guest", kGuestHash}),
    [](const testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.name); });

TEST(SaveIdentityHelper, Sha256HexIsLowercaseAndCoversEmptyInput) {
  EXPECT_EQ(SaveIdentityHelper::ComputeSha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Ties the guest constant to its source: it is the hash of the plain word guest.
  EXPECT_EQ(SaveIdentityHelper::ComputeSha256Hex("guest"), kGuestHash);
}

}  // namespace
