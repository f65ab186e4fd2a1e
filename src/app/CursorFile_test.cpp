/*
 * Checks the cursor loader from end to end: a tCurSpec is built into bytes, written to a folder
 * and loaded by name. The fixture's Load turns the outcome into text, empty for success, so one
 * comparison covers both loading and the expected report. A fixed image checks the decoded pixels,
 * a table varies the spec's fields around the loader's limits, and the last tests cut the file
 * short or ask for one that is missing.
 */
#include "app/CursorFile.h"

#include "Vantor/Base/File/ErrInfo.h"
#include "app/testing/CursorTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using nCursorTest::BuildCursor;
using nCursorTest::tCurSpec;

constexpr const char* kOk = "";
constexpr const char* kInvalid = "Cursor file is invalid.\n";
constexpr const char* kTooBig = "Cursor image is too big.\n";
constexpr const char* kReadError = "Error reading cursor image.\n";

class CursorFileTest : public testing::Test {
protected:
    // The report's text, "" when the file loads.
    std::string Load(const std::vector<uint8_t>& bytes, tCursorImage* out = nullptr)
    {
        // Each call writes the same name, so tests that call Load in a loop need the write to
        // replace the previous bytes.
        fFolder.Write("c.cur", bytes);
        try {
            tCursorImage cursor = LoadCursorFile("c.cur");
            // Filled only on success; after a report the caller's cursor keeps its old value.
            if (out)
                *out = std::move(cursor);
            return kOk;
        } catch (const tErrInfo& error) {
            // An EXPECT, so a wrong module is recorded and the message is still returned for the
            // caller's own comparison.
            EXPECT_NE(std::string(error.fLocation).find("Module: app\\vqxMouseMgr_Ex"), std::string::npos)
                << error.fLocation;
            return error.fMessage;
        }
    }

    nCursorTest::tCursorFolder fFolder;
};

TEST_F(CursorFileTest, RowsAreFlippedAndTheMaskPaletteAndHotSpotKept)
{
    tCurSpec spec;
    spec.fWidth = 3;
    spec.fHeight = 2;
    spec.fHotX = 2;
    spec.fHotY = 1;
    // Listed top row first. Without the flip in the loader, mIndex(0, 0) would give 0, the start
    // of the second row, instead of 1.
    spec.fPixels = {1, 2, 3, 0, 1, 2};
    // One marks a transparent pixel: here (2, 0) and (0, 1). The two rows differ, so a mask left
    // unflipped would show too.
    spec.fMask = {0, 0, 1, 1, 0, 0};
    tCursorImage cursor;
    ASSERT_EQ(Load(BuildCursor(spec), &cursor), kOk);
    EXPECT_EQ(cursor.fWidth, 3);
    EXPECT_EQ(cursor.fHeight, 2);
    EXPECT_EQ(cursor.fHotX, 2);
    EXPECT_EQ(cursor.fHotY, 1);
    // Three pixels take 24 bits, rounded up to 32, so each row carries one padding byte; the three
    // mask bits are padded to the same 4 bytes.
    EXPECT_EQ(cursor.fImageRowLength, 4u);
    EXPECT_EQ(cursor.fMaskRowLength, 4u);
    EXPECT_EQ(cursor.mIndex(0, 0), 1);
    EXPECT_EQ(cursor.mIndex(2, 0), 3);
    EXPECT_EQ(cursor.mIndex(0, 1), 0);
    EXPECT_FALSE(cursor.mIsTransparent(0, 0));
    EXPECT_TRUE(cursor.mIsTransparent(2, 0));
    EXPECT_TRUE(cursor.mIsTransparent(0, 1));
    EXPECT_FALSE(cursor.mIsTransparent(1, 1));
    ASSERT_EQ(cursor.mPaletteCount(), 4u);
    // Entry 1 is red: blue, green, red and 255.
    EXPECT_EQ(std::vector<uint8_t>(cursor.fPalette.begin() + 4, cursor.fPalette.begin() + 8),
              (std::vector<uint8_t>{0, 0, 255, 255}));
}

// One row of the table: fChange edits a default spec before it is built, and fExpected is the text
// Load must return. Cases that end in a report leave fPaletteCount at 0, as it is not looked at.
struct tCurCase {
    const char* fName;
    std::function<void(tCurSpec&)> fChange;
    const char* fExpected;
    uint32_t fPaletteCount = 0;  // checked when the file loads
};

// Lets the test library print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const tCurCase& c)
{
    return out << c.fName;
}

class CursorFileCases : public CursorFileTest, public testing::WithParamInterface<tCurCase> {};

TEST_P(CursorFileCases, LoadOrReport)
{
    const tCurCase& c = GetParam();
    tCurSpec spec;
    c.fChange(spec);
    tCursorImage cursor;
    // Must stop the test on a mismatch: after an unexpected report the cursor is still empty and
    // its palette count means nothing.
    ASSERT_EQ(Load(BuildCursor(spec), &cursor), c.fExpected);
    if (std::string(c.fExpected).empty()) {
        EXPECT_EQ(cursor.mPaletteCount(), c.fPaletteCount);
    }
}

std::vector<uint32_t> Greys(uint32_t count)
{
    std::vector<uint32_t> palette;
    // The multiplication repeats the low byte in all three channels: entry 2 is 0x020202. The byte
    // wraps, so entry 256 is black again and counts past 256 stay valid colours.
    for (uint32_t i = 0; i < count; ++i)
        palette.push_back((i & 0xFF) * 0x010101u);
    return palette;
}

// Limits are tried on both sides where it matters: 32 loads and 33 does not. An info height of 66
// halves to 33. With 300 colours used, the case with 300 entries present loads 256, while the one
// that keeps the default palette runs out of file. An offset of 2 makes the info width start at
// the directory's width and height bytes, so any height above 0 puts it over 32.
const tCurCase kCurCases[] = {
    {"ThirtyTwoSquareLoads", [](tCurSpec& s) { s.fWidth = s.fHeight = 32; }, kOk, 4},
    {"ThirtyThreeWideIsTooBig", [](tCurSpec& s) { s.fWidth = 33, s.fHeight = 32; }, kTooBig},
    {"ThirtyThreeHighIsTooBig", [](tCurSpec& s) { s.fWidth = 32, s.fHeight = 33; }, kTooBig},
    {"FourBitIsTooBig", [](tCurSpec& s) { s.fBitCount = 4; }, kTooBig},
    {"TwentyFourBitIsTooBig", [](tCurSpec& s) { s.fBitCount = 24; }, kTooBig},
    {"CompressedIsTooBig", [](tCurSpec& s) { s.fCompression = 1; }, kTooBig},
    {"AnInfoWidthOfThirtyThreeIsTooBig", [](tCurSpec& s) { s.fInfoWidth = 33; }, kTooBig},
    {"ANegativeInfoWidthIsTooBig", [](tCurSpec& s) { s.fInfoWidth = -4; }, kTooBig},
    {"AnInfoHeightOfSixtySixIsTooBig", [](tCurSpec& s) { s.fInfoHeight = 66; }, kTooBig},
    {"ANegativeInfoHeightIsTooBig", [](tCurSpec& s) { s.fInfoHeight = -8; }, kTooBig},
    {"TypeOneIsInvalid", [](tCurSpec& s) { s.fType = 1; }, kInvalid},
    {"TwoImagesAreInvalid", [](tCurSpec& s) { s.fCount = 2; }, kInvalid},
    {"NoImageIsInvalid", [](tCurSpec& s) { s.fCount = 0; }, kInvalid},
    {"SixteenColoursUsedAreSixteenEntries", [](tCurSpec& s) { s.fColoursUsed = 16, s.fPalette = Greys(16); }, kOk, 16},
    {"NoColoursUsedAreTwoHundredFiftySix", [](tCurSpec& s) { s.fColoursUsed = 0, s.fPalette = Greys(256); }, kOk, 256},
    {"MoreThanTwoHundredFiftySixAreCappedAndSkipped",
     [](tCurSpec& s) { s.fColoursUsed = 300, s.fPalette = Greys(300); }, kOk, 256},
    {"ColoursUsedPastTheFileAreAReadError", [](tCurSpec& s) { s.fColoursUsed = 300; }, kReadError},
    {"AHugeColoursUsedIsAReadError", [](tCurSpec& s) { s.fColoursUsed = 0xFFFFFFFFu; }, kReadError},
    {"IndicesPastThePaletteLoad", [](tCurSpec& s) { s.fColoursUsed = 2, s.fPalette = Greys(2); }, kOk, 2},
    {"AnImageOffsetPastTheFileIsAReadError", [](tCurSpec& s) { s.fOffset = 5000; }, kReadError},
    {"AnImageOffsetPastTwoGigabytesIsAReadError", [](tCurSpec& s) { s.fOffset = 0x80000010u; }, kReadError},
    {"AnImageOffsetInsideTheHeaderReadsGarbageSafely", [](tCurSpec& s) { s.fOffset = 2; }, kTooBig},
    {"AZeroSizeLoadsEmpty", [](tCurSpec& s) { s.fWidth = s.fHeight = 0; }, kOk, 4},
};

// The case name becomes part of the test's name, so each must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CursorFileCases, testing::ValuesIn(kCurCases),
                         [](const testing::TestParamInfo<tCurCase>& info) { return std::string(info.param.fName); });

// Every cut of the file, inside a header field, the palette or the rows, is a short
// read: reported, never an over-read (the sanitizers watch).
TEST_F(CursorFileTest, EveryCutOfTheFileIsAReadError)
{
    // Nine pixels need 12-byte colour rows and 4-byte mask rows, so some cuts fall inside padding;
    // those must fail too, since rows are read with their padding.
    tCurSpec spec;
    spec.fWidth = 9;
    spec.fHeight = 3;
    const std::vector<uint8_t> whole = BuildCursor(spec);
    // The whole file must load first, otherwise the failures below could come from something other
    // than the cut.
    ASSERT_EQ(Load(whole), kOk);
    // Starts at an empty file and stops one byte short of the whole.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_EQ(Load(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))),
                  kReadError)
            << length;
}

TEST_F(CursorFileTest, AFileThatCannotBeOpenedIsAReadError)
{
    try {
        LoadCursorFile("missing.cur");
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const tErrInfo& error) {
        EXPECT_STREQ(error.fMessage, kReadError);
    }
}

}  // namespace
