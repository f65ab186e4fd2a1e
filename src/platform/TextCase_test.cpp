/*
 * Pins down the edges of comparing and trimming: bytes beyond ASCII, prefixes, and texts made of
 * blanks alone. The static_asserts also require the comparisons to work at compile time.
 */
#include "platform/TextCase.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCaseTest, EqualNoCaseFoldsAsciiLettersOnly)
{
    static_assert(nPlatform::EqualNoCase("Debug", "dEBUG"));
    EXPECT_TRUE(nPlatform::EqualNoCase("SOFTWARE\\Merrowind", "software\\merrowind"));
    EXPECT_FALSE(nPlatform::EqualNoCase("key", "keys"));
    EXPECT_FALSE(nPlatform::EqualNoCase("\xC4", "\xE4"));  // Windows-1252 letters stay as they are
    // '[' and '{' are 32 apart, like 'A' and 'a', but are not letters, so folding must leave them
    // alone.
    EXPECT_FALSE(nPlatform::EqualNoCase("[", "{"));
}

TEST(TextCaseTest, LessNoCaseOrdersAsciiLettersOfEitherCaseAlike)
{
    static_assert(nPlatform::LessNoCase("Alpha", "beta") && !nPlatform::LessNoCase("beta", "Alpha"));
    EXPECT_FALSE(nPlatform::LessNoCase("beta", "BETA"));
    EXPECT_FALSE(nPlatform::LessNoCase("BETA", "beta"));
    // With all shared letters equal, the shorter text comes first.
    EXPECT_TRUE(nPlatform::LessNoCase("bet", "Beta"));
    // As a signed char, \xE9 would be negative and sort before 'g'.
    EXPECT_TRUE(nPlatform::LessNoCase("gamma", "\xE9"));  // bytes above 127 come last
}

TEST(TextCaseTest, TrimBlanksTakesBlanksOffBothEnds)
{
    struct tCase {
        const char* fText;
        const char* fTrimmed;
    };
    const tCase cases[] = {
        {"  a b \t", "a b"}, {"\tkey=1\r", "key=1"}, {"\r\n x\n", "x"}, {" \t\r\n", ""}, {"", ""}, {"a", "a"},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(nPlatform::TrimBlanks(c.fText), c.fTrimmed) << c.fText;
}

}  // namespace
