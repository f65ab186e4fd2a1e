/*
 * Checks the stored password texts from three sides: the exact text for known inputs, the round
 * trip of fresh hashes through CheckPassword, and the refusal of malformed texts. The fixed texts
 * use a single round or two, which keeps them quick; only the fresh hashes run the full default
 * count.
 */
#include "platform/PasswordHash.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// These four bytes appear as 73616c74 in the stored texts.
const std::vector<uint8_t> kSalt = {'s', 'a', 'l', 't'};

// PBKDF2-HMAC-SHA256 of "password" and "salt", 32 bytes (the published test vectors).
TEST(PasswordHashTest, KnownVectors)
{
    EXPECT_EQ(nPlatform::HashPasswordWithSalt("password", kSalt, 1),
              "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_EQ(nPlatform::HashPasswordWithSalt("password", kSalt, 2),
              "pbkdf2-sha256$2$73616c74$ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    // Zero rounds are refused with an empty text and a reason.
    EXPECT_EQ(nPlatform::HashPasswordWithSalt("password", kSalt, 0), "");
    EXPECT_FALSE(nPlatform::PasswordHashErrorText().empty());
}

TEST(PasswordHashTest, FreshHashesHaveTheirOwnSaltAndCheckOnlyTheirPassword)
{
    const std::string first = nPlatform::HashPassword("s'cret");
    const std::string second = nPlatform::HashPassword("s'cret");
    const std::string prefix = "pbkdf2-sha256$100000$";
    // rfind from position 0 can match only at the start, so this is a test for the prefix.
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    // 16 salt bytes make 32 digits, then one '$', then 32 hash bytes make 64 digits: 21 + 97 = 118
    // characters.
    EXPECT_EQ(first.size(), prefix.size() + 32 + 1 + 64);
    EXPECT_EQ(first.find("s'cret"), std::string::npos);
    // The same password twice: only the random salt makes the texts differ.
    EXPECT_NE(first, second);
    EXPECT_TRUE(nPlatform::CheckPassword("s'cret", first));
    EXPECT_TRUE(nPlatform::CheckPassword("s'cret", second));
    EXPECT_FALSE(nPlatform::CheckPassword("secret", first));
    EXPECT_FALSE(nPlatform::CheckPassword("", first));
}

class PasswordHashMalformedTest : public testing::TestWithParam<const char*> {};

TEST_P(PasswordHashMalformedTest, MatchesNothing)
{
    EXPECT_FALSE(nPlatform::CheckPassword("password", GetParam()));
    EXPECT_FALSE(nPlatform::PasswordHashErrorText().empty());
}

// Most entries spoil one part of the valid one-round text for "password", so a parser that let the
// fault pass could report a match: "1x" read as 1 would. 4294967295 still fits 32 bits and is
// refused by the limit on rounds, not by the number parser.
const char* const kMalformed[] = {
    "",
    "password",
    "pbkdf2-sha1$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
    "pbkdf2-sha256$1$73616c74",
    "pbkdf2-sha256$$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
    "pbkdf2-sha256$0$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
    "pbkdf2-sha256$-1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
    "pbkdf2-sha256$4294967295$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
    "pbkdf2-sha256$1x$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
    "pbkdf2-sha256$1$7361zz74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
    "pbkdf2-sha256$1$73616c7$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
    "pbkdf2-sha256$1$73616c74$",
    "pbkdf2-sha256$1$$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
    "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c",
};

INSTANTIATE_TEST_SUITE_P(Cases, PasswordHashMalformedTest, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index stands in for the text.
                             return "Case" + std::to_string(info.index);
                         });

TEST(PasswordHashTest, UpperCaseDigitsCheckAlike)
{
    // The digits are decoded before the comparison, so their case does not matter.
    EXPECT_TRUE(nPlatform::CheckPassword(
        "password", "pbkdf2-sha256$1$73616C74$120FB6CFFCF8B32C43E7225256C4F837A86548C92CCC35480805987CB70BE17B"));
    // Only the last digit differs, b against c, which shows that the comparison reaches the last
    // byte.
    EXPECT_FALSE(nPlatform::CheckPassword(
        "password", "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17c"));
}

}  // namespace
