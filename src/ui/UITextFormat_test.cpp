/*
 * Pins down the texts produced for floats, for bound values of different kinds and for string
 * table templates. The first two tests need no setup. The last one writes a table file into a
 * temporary folder and makes the same formatter call before and after a string manager is running,
 * so both the untouched and the filled text are seen.
 */
#include "ui/UITextFormat.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "values/StringValue.h"
#include "values/Value.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// Keeps the low byte of each character, which is enough for the ASCII texts compared here.
std::string NarrowText(const tString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

TEST(UITextFormat, FloatsShowTwoTruncatedDecimalsWithTheSignFirst)
{
    struct tCase {
        float fValue;
        const char* fText;
    };
    // 0.999 tells truncation from rounding, which would give 1.00. 3e9 lies beyond the int32_t
    // maximum of 2147483647, and -1e20 prints the exact value of the nearest float. Negative zero
    // loses its sign.
    const tCase cases[] = {
        {2.0625f, "2.06"},
        {3.5f, "3.50"},
        {-0.5f, "-0.50"},
        {0.0f, "0.00"},
        {-0.0f, "0.00"},
        {0.999f, "0.99"},
        {-12.25f, "-12.25"},
        {3e9f, "3000000000.00"},
        {-1e20f, "-100000002004087734272.00"},
        {std::numeric_limits<float>::quiet_NaN(), "???"},
        {std::numeric_limits<float>::infinity(), "???"},
        {-std::numeric_limits<float>::infinity(), "???"},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(NarrowText(FormatTwoDecimals(c.fValue)), c.fText) << c.fValue;
}

TEST(UITextFormat, BoundValuesShowByTheirKind)
{
    tValueI<tString> text(tString("Kestrel"));
    tValue<int32_t> count(-42);
    tValue<float> speed(2.0625f);
    // A plain notifier is none of the three value kinds, so it must end in the same fallback as
    // null.
    tNotifier other;
    EXPECT_EQ(NarrowText(BoundValueText(&text)), "Kestrel");
    EXPECT_EQ(NarrowText(BoundValueText(&count)), "-42");
    EXPECT_EQ(NarrowText(BoundValueText(&speed)), "2.06");
    EXPECT_EQ(NarrowText(BoundValueText(&other)), "???");
    EXPECT_EQ(NarrowText(BoundValueText(nullptr)), "???");
}

TEST(UITextFormat, TheFormattersFillTheTablesTemplates)
{
    nPlatform::tTestFolder temp;
    SetCRTFileRootForTesting(temp.Path());
    // A row with an empty tag adds a variant to the tag above it: index 1 of VesselStats is the
    // "Count" template.
    nTestFiles::WriteUtf16(temp / "strings.txt", u"|VesselStats|Ratio %moveratio%\n||Count %moveratio%\n"
                                                 u"|FilmDetail|Title: %title%\n|Plain|One\n||Two\n");
    tPart::tRegistrySandbox sandbox;
    tString out("kept");
    SetScreenTextValueFloat("VesselStats", 0, "moveratio", 1.5f, out);
    EXPECT_EQ(NarrowText(out), "kept") << "without a string manager nothing changes";
    {
        tgStrManager part;
        tPart::mSelectAll();
        tPart::mStartAll();
        ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile("strings.txt", false));
        SetScreenTextValueFloat("VesselStats", 0, "moveratio", 1.5f, out);
        EXPECT_EQ(NarrowText(out), "Ratio 1.50");
        SetScreenTextValueInt("VesselStats", 1, "moveratio", 7, out);
        EXPECT_EQ(NarrowText(out), "Count 7");
        SetScreenTextValue("FilmDetail", 0, "title", tString("Dawn"), out);
        EXPECT_EQ(NarrowText(out), "Title: Dawn");
        LookupUIString("Plain", 1, out);
        EXPECT_EQ(NarrowText(out), "Two");
        // out still holds "Two" here; a known text shows that the next call wrote nothing. Its
        // template asks for %title% but gets only "other", so it cannot expand.
        out = tString("kept");
        SetScreenTextValue("FilmDetail", 0, "other", tString("x"), out);
        EXPECT_EQ(NarrowText(out), "kept") << "a template that does not expand leaves the text";
        // The part is stopped while it still exists; it is destroyed at the end of this block.
        tPart::mStopAll();
    }
    SetCRTFileRootForTesting("");
}

}  // namespace
