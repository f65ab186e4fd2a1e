/*
 * Checks the style defaults, the colour words, the text shown for watched values and the pixels
 * drawn. The first tests need neither font nor surface. The drawing tests use a fixture that
 * writes a font and its list, then draw into a small surface and count the pixels of one colour.
 */
#include "Vantor/UI/StaticText/StaticText.h"

#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/FontTestSupport.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "Vantor/UI/Values/Connector.h"
#include "values/Value.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Keeps the low byte of each character, which is enough for the ASCII texts compared here.
std::string Narrow(const tString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i]);
    return out;
}

TEST(TextRecord, AStyleWordOfZeroTakesEveryDefault)
{
    tStaticText text;
    text.mSetTextRecord(tTextRecord{});
    EXPECT_EQ(text.mGetRecord().fStyleWord, 0x0101010Cu);  // size 12, face 1, plain, left
    EXPECT_EQ(text.mGetRecord().fColors[0], tTextRecord::kDirectBlack);
}

TEST(TextRecord, GivenBytesAreKeptAndMissingOnesDefaulted)
{
    tTextRecord record;
    // The two middle bytes are 0 and take 01 01 from the default 0x0101010C; 0E and 02 are kept,
    // which gives 0x0201010E.
    record.fStyleWord = 0x0200000E;
    tStaticText text;
    text.mSetTextRecord(record);
    EXPECT_EQ(text.mGetRecord().fStyleWord, 0x0201010Eu);  // size 14, centre; face 1, style 1
}

TEST(TextRecord, ColourWordsGiveTheirPixel)
{
    // With bit 31 set the low 16 bits are the pixel; without it only the low byte counts, so the
    // same digits give 0x34.
    EXPECT_EQ(tTextRecord::ToPixel16(0x80001234u), 0x1234);
    EXPECT_EQ(tTextRecord::ToPixel16(0x00001234u), 0x34);
}

TEST(StaticText, AWatchedIntegerShowsItsValueAndACodeTwoClearsIt)
{
    tValue<int32_t> score;
    tConnector game;
    game.SetNamedValue(&score, "score");
    RegisterConnector(&game, "game");
    tStaticText text;
    ASSERT_TRUE(text.mConnectByName("game.score"));
    score.Set(-42);
    EXPECT_EQ(Narrow(text.mGetShownText()), "-42");
    // The code is sent by hand, so clearing the text is tested apart from Detach.
    score.mNotify(tNotifier::kDetached);
    EXPECT_EQ(Narrow(text.mGetShownText()), "");
    text.Detach();
    UnregisterConnector("game");
}

TEST(StaticText, AnUnknownKindOfValueShowsQuestionMarks)
{
    tNotifier other;
    tStaticText text;
    // Attaching alone makes the text ask for its value. A plain tNotifier matches neither the text
    // nor the integer cast.
    other.mAttach(&text);
    EXPECT_EQ(Narrow(text.mGetShownText()), "???");
    text.Detach();
}

constexpr uint32_t kMono8 = 0x10208u;  // face 2, style 1, size 8

class StaticTextDraw : public nFontTest::FontFolder {
protected:
    void SetUp() override
    {
        FontFolder::SetUp();
        WriteFont("mono8.fnt", nFontTest::MakeFont(kMono8, 32, 126));
        WriteList("mono8.fnt\n");
    }
    // Goes through mRow and stops at the width, so row order and padding bytes do not affect the
    // count.
    static int Count(const tSurface& s, uint16_t pixel)
    {
        int n = 0;
        for (int y = 0; y < s.mGetHeight(); ++y)
            for (int x = 0; x < s.mGetWidth(); ++x)
                n += s.mRow(y)[x] == pixel;
        return n;
    }
};

TEST_F(StaticTextDraw, AnEmptyTextDrawsNothingEvenWithColours)
{
    // The pitch is in bytes: 40 pixels of 2 bytes make 80.
    tSurface surface(0, 0, 40, 12, 80, 0, 0);
    tStaticText text;
    tTextRecord record;
    record.fStyleWord = kMono8;
    record.fColors[0] = 0x80007FFF;
    text.mSetTextRecord(record);
    text.mSetSurface(&surface);
    text.mSetBounds(0, 0, 40, 12);
    const tRect16 clip = MakeRect16(0, 0, 40, 12);
    text.mDraw(&clip);
    EXPECT_EQ(Count(surface, 0x7FFF), 0);
    text.mShowText("A");
    text.mDraw(&clip);
    EXPECT_GT(Count(surface, 0x7FFF), 0);
    text.mSetSurface(nullptr);
}

TEST_F(StaticTextDraw, AColourWordOfZeroFallsBackToColourZero)
{
    tSurface surface(0, 0, 40, 12, 80, 0, 0);
    tTextRecord record;
    record.fStyleWord = kMono8;
    record.fColors[0] = 0x80001234;
    const tRect16 clip = MakeRect16(0, 0, 40, 12);
    // Index 2 is asked for while its word is still 0, so the pixels come out in colour 0's 0x1234.
    record.mDraw(&surface, tString("A"), clip, 2, &clip);
    EXPECT_GT(Count(surface, 0x1234), 0);
    record.fColors[2] = 0x80000555;
    record.mDraw(&surface, tString("A"), clip, 2, &clip);
    EXPECT_GT(Count(surface, 0x0555), 0);
    // The second draw covers the same glyph pixels, so nothing of the first colour may remain.
    EXPECT_EQ(Count(surface, 0x1234), 0);
}

}  // namespace
