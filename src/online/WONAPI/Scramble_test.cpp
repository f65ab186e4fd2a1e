/*
 * Holds the scramble to fixed bytes and text, so a change to the block layout, the use of the key
 * or the alphabet shows as a mismatch. The two steps are tested apart and then once joined.
 */
#include "online/WONAPI/Scramble.h"

#include "platform/Digest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace WONAPI {
namespace {

using nPlatform::LowerHex;

TEST(Scramble, ChallengeGivesAsManyBytesAsItHas)
{
    EXPECT_EQ(LowerHex(ScrambleChallenge("abcdef", "qv2kx7")), "8bfddcb93aee");
    EXPECT_EQ(LowerHex(ScrambleChallenge("xyz", "qv2kx7")), "e2c553");
    // Forty bytes take a second block, counted 1.
    EXPECT_EQ(LowerHex(ScrambleChallenge(std::string(40, 'A'), "qv2kx7")),
              "70425f1189c25dceeff5a3fa66d2643ff3d36e7bb98e249b53cff3ef40123834e5da8076fd1c714d");
    EXPECT_TRUE(ScrambleChallenge("", "qv2kx7").empty());
    EXPECT_NE(ScrambleChallenge("abcdef", "qv2kx8"), ScrambleChallenge("abcdef", "qv2kx7"));
}

TEST(Scramble, EncodingWritesSixBitsACharacterWithoutPadding)
{
    struct tCase {
        std::vector<uint8_t> fBytes;
        const char* fText;
    };
    // The cases cover whole groups, tails of one and two bytes, and both ends of the alphabet.
    const tCase cases[] = {
        {{}, ""},
        {{0xFF}, "/w"},
        {{0xFF, 0xFF}, "//8"},
        {{0x00, 0x00, 0x00}, "AAAA"},
        {{0xFB, 0xEF, 0xBE, 0x01}, "++++AQ"},
        {{0x8b, 0xfd, 0xdc, 0xb9, 0x3a, 0xee}, "i/3cuTru"},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(EncodeScrambled(c.fBytes), c.fText) << c.fText;
    // The bytes e2 c5 53 from the test above split into 56, 44, 21 and 19.
    EXPECT_EQ(ScrambledAnswer("xyz", "qv2kx7"), "4sVT");
}

}  // namespace
}  // namespace WONAPI
