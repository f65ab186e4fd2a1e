/*
 * Checks the text template through its public calls: percent signs, padding, cut-off digits, error
 * codes, copies, and, with a string table loaded from a temporary file, keyed references and the
 * fallback among alternatives. Format returns the expansion as a narrow string, while Raised turns
 * a thrown code into a number, so that both outcomes can be compared directly. Tests that need the
 * table use a fixture which loads it and starts the parts.
 */
#include "Vantor/Base/StrMgr/FormatStr.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "Vantor/Base/StrMgr/StringTag.h"
#include "Vantor/Base/StrMgr/TagInfo.h"

#include <gtest/gtest.h>

namespace {

std::string Narrow(const tString& s)
{
    return s.mGetChars();
}

std::string Format(tFormatStr& format, const char* pattern)
{
    tString out;
    format.mFormat(out, pattern);
    return Narrow(out);
}

// The code a call raises, or -1.
template <class tCall>
int Raised(tCall&& call)
{
    // Other exception types pass through. The value for no exception has to lie outside the codes,
    // and 0 is taken by kFormatNoSpec.
    try {
        call();
    } catch (eFormatException e) {
        return e;
    }
    return -1;
}

TEST(FormatStr, PlainTextAndPercentSigns)
{
    tFormatStr format;
    format.mAddIntTag("count", 7);
    EXPECT_EQ(Format(format, "no tags here"), "no tags here");
    EXPECT_EQ(Format(format, "%%"), "%");
    EXPECT_EQ(Format(format, "100%%!"), "100%!");
    // The last character joins the open literal, so this percent sign starts no reference.
    EXPECT_EQ(Format(format, "ends with %"), "ends with %");
    EXPECT_EQ(Format(format, ""), "");
    EXPECT_EQ(Format(format, "%count%%%%count%"), "7%7");
}

TEST(FormatStr, WidthAndAlignment)
{
    tFormatStr format;
    format.mAddIntTag("count", 7);
    format.mAddIntTag("neg", -42);
    format.mAddCharTag("name", "Kestrel");
    format.mAddCharTag("wide:9:L", tString("ab"));
    EXPECT_EQ(Format(format, "%count%"), "7");
    EXPECT_EQ(Format(format, "[%count:3%]"), "[  7]");
    EXPECT_EQ(Format(format, "[%count:3:L%]"), "[7  ]");
    EXPECT_EQ(Format(format, "[%count:L%]"), "[7]");
    EXPECT_EQ(Format(format, "%neg%"), "-42");
    // Kestrel has 7 letters, so width 9 puts two spaces before it, after the one in the pattern.
    EXPECT_EQ(Format(format, "Ship %name%, %$:name:9%."), "Ship Kestrel,   Kestrel.");
    // The tag's own width applies first, then the reference's.
    EXPECT_EQ(Format(format, "[%wide%]"), "[ab       ]");
    // Seven spaces fill ab up to 9, then three in front make 12.
    EXPECT_EQ(Format(format, "[%wide:12%]"), "[   ab       ]");

    tString result;
    format.mGetResult(result);
    EXPECT_EQ(Narrow(result), "[   ab       ]");
    EXPECT_EQ(Narrow(format.mGetPattern()), "[%wide:12%]");
}

TEST(FormatStr, FloatingPointDigitsAreTruncated)
{
    tFormatStr format;
    format.mAddDoubleTag("#:speed", 2.75);
    format.mAddDoubleTag("fixed:0:3", 0.5);
    EXPECT_EQ(Format(format, "%speed:0:2%"), "2.75");
    // One digit is the default here, and 2.75 is cut to 2.7, not rounded to 2.8.
    EXPECT_EQ(Format(format, "%speed%"), "2.7");
    EXPECT_EQ(Format(format, "%speed:6:2%"), "  2.75");
    EXPECT_EQ(Format(format, "%fixed:0:1%"), "0.500");  // the tag's own precision wins
    EXPECT_EQ(FormatTruncatedFixed(3.999, 2), "3.99");
    EXPECT_EQ(FormatTruncatedFixed(-1.5, 1), "-1.5");
}

TEST(FormatStr, ErrorCodes)
{
    tFormatStr empty;
    EXPECT_EQ(Raised([&] { Format(empty, "%count%"); }), kFormatUnknownTag);

    tFormatStr format;
    format.mAddIntTag("count", 7);
    format.mAddCharTag("name", "x");
    format.mAddIntTag("$RANK:level", 2);
    EXPECT_EQ(Raised([&] { format.mAddIntTag(nullptr, 1); }), kFormatNoSpec);
    EXPECT_EQ(Raised([&] { format.mAddIntTag("", 1); }), kFormatNoSpec);
    // A character tag refuses the # category, and the double tag below refuses $.
    EXPECT_EQ(Raised([&] { format.mAddCharTag("#:name", "x"); }), kFormatNoName);
    EXPECT_EQ(Raised([&] { format.mAddDoubleTag("$:speed", 1.0); }), kFormatNoName);
    EXPECT_EQ(Raised([&] { format.mAddIntTag("#:3", 1); }), kFormatNoName);
    EXPECT_EQ(Raised([&] { Format(format, "%missing%"); }), kFormatUnknownTag);
    // The three key mismatches: a keyed tag without a key in the reference, a key for a character
    // tag that has none, and two different keys.
    EXPECT_EQ(Raised([&] { Format(format, "%level%"); }), kFormatKeyMismatch);
    EXPECT_EQ(Raised([&] { Format(format, "%$RANK:name%"); }), kFormatKeyMismatch);
    EXPECT_EQ(Raised([&] { Format(format, "%$OTHER:level%"); }), kFormatKeyMismatch);
    // A $ with an empty key asks for a text tag, and count holds a number.
    EXPECT_EQ(Raised([&] { Format(format, "%$:count%"); }), kFormatNotText);
    EXPECT_EQ(Raised([&] { Format(format, "%#:3%"); }), kFormatNoName);

    // A failed expansion leaves the last result.
    EXPECT_EQ(Format(format, "ok %count%"), "ok 7");
    EXPECT_EQ(Raised([&] { Format(format, "%missing%"); }), kFormatUnknownTag);
    tString result;
    format.mGetResult(result);
    EXPECT_EQ(Narrow(result), "ok 7");
}

TEST(FormatStr, NewerTagsHideOlderOnesAlsoInACopy)
{
    tFormatStr format;
    format.mAddIntTag("n", 1);
    format.mAddIntTag("n", 2);
    format.mAddCharTag("t", "text");
    EXPECT_EQ(Format(format, "%n% %t%"), "2 text");

    tFormatStr copy;
    // The assignment below must drop this tag.
    copy.mAddIntTag("other", 9);
    copy = format;
    EXPECT_EQ(Format(copy, "%n% %t%"), "2 text");
    EXPECT_EQ(Raised([&] { Format(copy, "%other%"); }), kFormatUnknownTag);
    // Would lose the tags if operator= did not test for its own address.
    copy = copy;
    EXPECT_EQ(Format(copy, "%n%"), "2");
}

// Loads three entries into a string manager and starts the parts for each test. Since members are
// built in order, the registry sandbox is in place before fPart exists and until after it is
// destroyed.
class FormatStrTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fTemp.Path());
        // A line with an empty key adds an alternative to the entry above: RANK has 0 Ensign, 1
        // Lieutenant and 2 Captain.
        nTestFiles::WriteUtf16(fTemp / "strings.txt", u"|RANK|Ensign\n||Lieutenant\n||Captain\n"
                                                      u"|GREET|Hello %missing%\n||Hail %name%\n||Hi %name%, %count%\n"
                                                      u"|BROKEN|%nope%\n||%gone%\n");
        ASSERT_TRUE(fPart.mLoadFile("strings.txt", false));
        tPart::mSelectAll();
        tPart::mStartAll();
    }
    void TearDown() override { tPart::mStopAll(); }

    nPlatform::tTestFolder fTemp;
    tPart::tRegistrySandbox fSandbox;
    tgStrManager fPart;
};

TEST_F(FormatStrTableTest, KeyedReferencesPickAlternatives)
{
    tFormatStr format;
    format.mAddIntTag("$RANK:level", 2);
    format.mAddIntTag("plain", 1);
    EXPECT_EQ(Format(format, "Rank: %$RANK:level%"), "Rank: Captain");
    // An integer tag without a key takes the one in the reference: value 1 picks Lieutenant, 10
    // letters, padded to 12.
    EXPECT_EQ(Format(format, "[%$RANK:plain:12:L%]"), "[Lieutenant  ]");
    EXPECT_EQ(Format(format, "%$RANK-X:level%"), "???");  // the key up to '-' fits; no entry RANK-X
    EXPECT_EQ(Raised([&] { Format(format, "%level%"); }), kFormatKeyMismatch);

    tStringTag rank("RANK");
    format.mAddStringTag("title", rank);
    EXPECT_EQ(Format(format, "%title%"), "Ensign");
    tStringTag pattern("GREET");
    tString out;
    format.mAddCharTag("name", "Kestrel");
    EXPECT_EQ(Raised([&] { format.mFormat(out, pattern); }), kFormatUnknownTag);
    // mFormat stores the pattern before it expands it, so the failed one is what remains.
    EXPECT_EQ(Narrow(format.mGetPattern()), "Hello %missing%");
}

TEST_F(FormatStrTableTest, VariantsFallBackToTheNextThatExpands)
{
    tFormatStr format;
    format.mAddCharTag("name", "Kestrel");
    tString out;
    format.mFormatVariant(out, "GREET", 1);
    EXPECT_EQ(Narrow(out), "Hail Kestrel");
    // Alternative 2 needs count; it goes on at 0 (fails) and then 1.
    format.mFormatVariant(out, "GREET", 2);
    EXPECT_EQ(Narrow(out), "Hail Kestrel");
    // Alternative 0 refers to the unknown tag missing, so 1 is used.
    format.mFormatVariant(out, "GREET", 0);
    EXPECT_EQ(Narrow(out), "Hail Kestrel");
    format.mAddIntTag("count", 3);
    format.mFormatVariant(out, "GREET", 2);
    EXPECT_EQ(Narrow(out), "Hi Kestrel, 3");

    // Both alternatives fail; the search ends when it comes round to its starting index.
    EXPECT_EQ(Raised([&] { format.mFormatVariant(out, "BROKEN", 0); }), kFormatNoAlternative);
    EXPECT_EQ(Raised([&] { format.mFormatVariant(out, "BROKEN", 1); }), kFormatNoAlternative);
    // No entry at all: its only text is "???", which expands.
    format.mFormatVariant(out, "MISSING", 0);
    EXPECT_EQ(Narrow(out), "???");
}

}  // namespace
