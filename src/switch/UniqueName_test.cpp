/*
 * Checks names as plain bytes: their order, how text is joined and cut, the class names taken from
 * class keys, and the streamed form with its limit. The order cases and the bad counts are tables
 * run through parameterized tests, where PrintTo shows a case by its name. Streaming writes with
 * Framed under flags 0 and reads with ReadFramed under flags 8, whose result is the number of
 * bytes consumed.
 */
#include "switch/UniqueName.h"

#include "common/Debug/Exception.h"
#include "switch/testing/RecordTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>

class tTestRelay {
    QV_CLASS_KEY(tTestRelay, ".?AVtTestRelay@@")
};

namespace nTest {
class tRelayS {
    QV_CLASS_KEY(tRelayS, ".?AVtRelayS@nTest@@")
};
}  // namespace nTest

namespace {

using nSwitch::tUniqueName;
using namespace nSwitchTest;

tUniqueName Named(const std::string& bytes)
{
    // Filled through SetBytes, not the two-string constructor, so a zero byte in a case reaches
    // the name uncut.
    tUniqueName name;
    name.SetBytes(bytes);
    return name;
}

struct tOrderCase {
    const char* fName;
    std::string fLeft;
    std::string fRight;
    bool fLess;
    bool fEqual;
};

void PrintTo(const tOrderCase& c, std::ostream* out)
{
    *out << c.fName;
}

class UniqueNameOrderTest : public testing::TestWithParam<tOrderCase> {};

TEST_P(UniqueNameOrderTest, UnsignedBytesThenLength)
{
    const tOrderCase& c = GetParam();
    EXPECT_EQ(Named(c.fLeft) < Named(c.fRight), c.fLess);
    EXPECT_EQ(Named(c.fLeft) == Named(c.fRight), c.fEqual);
    // Unequal names must be ordered one way only: "abd" < "abc" is false, so "abc" < "abd" has to
    // be true.
    if (!c.fEqual) {
        EXPECT_EQ(Named(c.fRight) < Named(c.fLeft), !c.fLess);
    }
}

// The byte E9 is 233 and sorts after "A", which is 65; compared as a signed char it would be -23
// and come first. The explicit length 1 keeps the single zero byte, which a plain C string would
// turn into an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, UniqueNameOrderTest,
                         testing::Values(tOrderCase{"PrefixFirst", "ab", "abc", true, false},
                                         tOrderCase{"HighByteAfterLetter", "A", std::string("\xE9", 1), true, false},
                                         tOrderCase{"EmptyEqualsEmpty", "", "", false, true},
                                         tOrderCase{"EmptySortsFirst", "", std::string("\x00", 1), true, false},
                                         tOrderCase{"SameBytes", "Desk", "Desk", false, true},
                                         tOrderCase{"SameLengthDiffers", "abd", "abc", false, false}),
                         [](const testing::TestParamInfo<tOrderCase>& info) { return std::string(info.param.fName); });

TEST(UniqueNameTest, TwoStringsAreSecondThenFirst)
{
    EXPECT_EQ(tUniqueName("Panel", "Desk").GetBytes(), "DeskPanel");
}

TEST(UniqueNameTest, AZeroByteCutsTheText)
{
    // The length 6 carries the zero byte and "nel" into the constructor, so it is the cut of the
    // joined text that leaves "DeskPa".
    EXPECT_EQ(tUniqueName(std::string("Pa\0nel", 6), "Desk").GetBytes(), "DeskPa");
    tUniqueName name;
    name.SetFromCString("ab\0cd");
    EXPECT_EQ(name.GetBytes(), "ab");
}

TEST(UniqueNameTest, ServerNamesComeFromTheClassKey)
{
    EXPECT_EQ(nSwitch::ServerName<tTestRelay>().GetBytes(), " *~Server~* tTestRelay");
    EXPECT_EQ(nSwitch::ServerName<nTest::tRelayS>().GetBytes(), " *~Server~* nTest::tRelayS");
    EXPECT_EQ(tUniqueName::Of<tTestRelay>("x").GetBytes(), "xtTestRelay");
}

TEST(UniqueNameTest, TextFormIsTheBytes)
{
    std::ostringstream text;
    text << Named("ab");
    EXPECT_EQ(text.str(), "ab");
}

TEST(UniqueNameTest, StreamsCountAndBytes)
{
    EXPECT_EQ(Framed(Named("ab"), 0), (tBytes{0x02, 0x00, 0x00, 0x00, 0x61, 0x62}));
    tUniqueName back;
    // Six bytes are consumed: four for the count and two for the name.
    EXPECT_EQ(ReadFramed(tBytes{0x02, 0x00, 0x00, 0x00, 0x61, 0x62}, 8, back), 6u);
    EXPECT_EQ(back.GetBytes(), "ab");
}

struct tBadCountCase {
    const char* fName;
    tBytes fBytes;
};

void PrintTo(const tBadCountCase& c, std::ostream* out)
{
    *out << c.fName;
}

class UniqueNameBadCountTest : public testing::TestWithParam<tBadCountCase> {};

TEST_P(UniqueNameBadCountTest, ThrowsBeforeReserving)
{
    // Starts with bytes in it, so that being empty afterwards proves the failed read cleared it.
    tUniqueName name = Named("old");
    EXPECT_THROW(ReadFramed(GetParam().fBytes, 8, name), nException::tOutOfBounds);
    EXPECT_TRUE(name.IsEmpty());
}

tBytes CountOf1025()
{
    // 01 04 00 00 is 0x0401, or 1025, lowest byte first. All 1025 bytes follow it, so it is the
    // limit and not a short stream that refuses this count.
    tBytes bytes{0x01, 0x04, 0x00, 0x00};
    bytes.resize(4 + 1025, 'x');
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Cases, UniqueNameBadCountTest,
                         testing::Values(tBadCountCase{"AllOnesWithThreeLeft", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}},
                                         tBadCountCase{"AboveTheLimit", CountOf1025()},
                                         tBadCountCase{"CutCount", {0x02, 0x00}}),
                         [](const testing::TestParamInfo<tBadCountCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST(UniqueNameTest, TheLimitItselfIsRead)
{
    // 0x0400 is 1024, which passes because only a larger count is refused; 4 + 1024 makes the 1028
    // bytes read.
    tBytes bytes{0x00, 0x04, 0x00, 0x00};
    bytes.resize(4 + 1024, 'y');
    tUniqueName name;
    EXPECT_EQ(ReadFramed(bytes, 8, name), 1028u);
    EXPECT_EQ(name.GetBytes(), std::string(1024, 'y'));
}

TEST(UniqueNameTest, CopyAndSelfAssignment)
{
    tUniqueName name = Named("abc");
    tUniqueName copy(name);
    EXPECT_TRUE(copy == name);
    tUniqueName& alias = copy;
    // Both sides are one object, so the assignment returns early and the bytes must survive.
    copy = alias;
    EXPECT_EQ(copy.GetBytes(), "abc");
}

}  // namespace
