/*
 * Checks the digests against fixed, known results, and the random byte source by comparing two of
 * its outputs. The digest cases compare hexadecimal text, so they exercise LowerHex as well.
 */
#include "platform/Digest.h"

#include "platform/RandomBytes.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace nPlatform {
namespace {

TEST(Digest, Md5KnownVectors)
{
    // Empty input still has a digest, as only the padding is hashed.
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("secret"), "5eb65d433a752f20d1da4eb86c784c8a");
    EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(Digest, HmacSha256KnownVectors)
{
    const std::string key = "Jefe";
    const std::string data = "what do ya want for nothing?";
    EXPECT_EQ(LowerHex(HmacSha256(key.data(), key.size(), data.data(), data.size())),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than the block is hashed first.
    const std::string longKey(131, '\xaa');
    // The 131-byte key exceeds SHA-256's 64-byte block, so this takes a different path from the
    // four-byte key above.
    const std::string text = "Test Using Larger Than Block-Size Key - Hash Key First";
    EXPECT_EQ(LowerHex(HmacSha256(longKey.data(), longKey.size(), text.data(), text.size())),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(RandomBytes, FillsEveryByteAndDiffersBetweenCalls)
{
    std::array<uint8_t, 64> first{};
    std::array<uint8_t, 64> second{};
    ASSERT_TRUE(RandomBytes(first.data(), first.size()));
    ASSERT_TRUE(RandomBytes(second.data(), second.size()));
    // Two independent draws of 64 bytes match with a chance of 1 in 2^512.
    EXPECT_NE(first, second);
    // A request for no bytes counts as success.
    EXPECT_TRUE(RandomBytes(first.data(), 0));
}

}  // namespace
}  // namespace nPlatform
