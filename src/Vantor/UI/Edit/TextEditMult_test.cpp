/*
 * Drives a multi-line field with keys, mouse events and bound values, then compares its text, line
 * lengths, tabs, bounds and pixels. The field starts at exactly its minimum height, eight lines of
 * 20 pixels, so any change in height comes from the line count. Expected texts show a line break
 * as '|'.
 */
#include "Vantor/UI/Edit/TextEditMult.h"

#include "Vantor/UI/Edit/EditTestSupport.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "Vantor/UI/Values/Connector.h"
#include "values/StringValue.h"

#include <gtest/gtest.h>

namespace {

using nEditTest::kGlyph;
using nEditTest::kInk;
using nEditTest::Narrow;
using K = tTextEdit;

// Opens the protected selection and caret, since neither keys nor drags leave a range selected in
// this field. The values are set as given, without clamping.
class tOpenMult : public tTextEditMult {
public:
    void Select(uint16_t start, uint16_t end, uint16_t caret)
    {
        fSelStart = start;
        fSelEnd = end;
        fCaret = caret;
    }
};

constexpr int32_t kTop = 10;
constexpr int32_t kLeft = 20;

class TextEditMultTest : public nEditTest::EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        fField.mSetLineHeight(20);
        fField.mSetMinLines(8);
        Place(fField, kLeft, kTop, kLeft + 100, kTop + 8 * 20);
    }
    std::vector<int32_t> Lines() const { return fField.mGetLines(); }
    int32_t Height() const { return Rect16Height(fField.mGetBounds()); }

    tOpenMult fField;
};

// Enter arrives as 13 and is stored as 10. The second line starts at 3, so the tab in its column 1
// is recorded at 4, counted from the start of the text.
TEST_F(TextEditMultTest, EnterAndTabAreTypedIntoTheText)
{
    Type(u"ab\rc\td");
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "ab|c\td");
    EXPECT_EQ(Lines(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(fField.mGetLineCount(), 2);
    EXPECT_EQ(fField.mGetCurLine(), 2);
    EXPECT_EQ(fField.mGetLineStart(), 3);
    EXPECT_EQ(fField.mGetCaret(), 3);
    EXPECT_EQ(fField.mGetTabs(), std::vector<int32_t>{4});
    EXPECT_FALSE(PassedOn(K::kKeyEnter));
}

TEST_F(TextEditMultTest, EnterInsideALineMovesItsRestToANewLine)
{
    Type(u"abcd");
    Type({K::kKeyLeft, K::kKeyLeft, K::kKeyEnter});
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "ab|cd");
    EXPECT_EQ(Lines(), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(fField.mGetCaret(), 0);
    EXPECT_EQ(fField.mGetLineStart(), 3);
}

// The selected "bc" stays: 'x' goes in at caret 3, and the selection collapses behind it at 4.
TEST_F(TextEditMultTest, ATypedKeyIsInsertedAtTheCaretAndDropsTheSelection)
{
    fField.mSetText(tString("abcd"));
    fField.Select(1, 3, 3);
    Type(u"x");
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "abcxd");
    EXPECT_EQ(fField.mGetCaret(), 4);
    EXPECT_EQ(fField.mGetSelStart(), 4);
    EXPECT_EQ(fField.mGetSelEnd(), 4);
}

TEST_F(TextEditMultTest, BackspaceAtTheStartOfLineTwoJoinsItToLineOne)
{
    fField.mSetText(tString("ab\ncd"));
    Type({K::kKeyHome, K::kKeyBackspace});
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "abcd");
    EXPECT_EQ(Lines(), std::vector<int32_t>{4});
    EXPECT_EQ(fField.mGetCurLine(), 1);
    EXPECT_EQ(fField.mGetCaret(), 2);
    // At the very start of the text nothing goes.
    Type({K::kKeyHome, K::kKeyBackspace});
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "abcd");
}

// One key pressed from a given line and column. The default text suits keys that only move; a case
// that edits names its own result.
struct tMoveCase {
    const char* fName;
    int32_t fKey;
    uint16_t fLine;   // the caret starts on this line of "abc|de|fghi" ...
    uint16_t fCaret;  // ... at this column
    uint16_t fLineAfter;
    uint16_t fCaretAfter;
    const char* fText = "abc|de|fghi";
};

class TextEditMultMoves : public TextEditMultTest, public testing::WithParamInterface<tMoveCase> {};

TEST_P(TextEditMultMoves, GoAcrossLines)
{
    const tMoveCase& c = GetParam();
    fField.mSetText(tString("abc\nde\nfghi"));
    Type({K::kKeyUp, K::kKeyUp});
    for (int n = 1; n < c.fLine; ++n)
        Type({K::kKeyDown});
    Type({K::kKeyHome});
    for (int n = 0; n < c.fCaret; ++n)
        Type({K::kKeyRight});
    // Checked first, so that a wrong starting place is not taken for a failure of the key under
    // test.
    ASSERT_EQ(fField.mGetCurLine(), c.fLine);
    ASSERT_EQ(fField.mGetCaret(), c.fCaret);
    Type(std::u16string(1, static_cast<char16_t>(c.fKey)));
    EXPECT_EQ(fField.mGetCurLine(), c.fLineAfter);
    EXPECT_EQ(fField.mGetCaret(), c.fCaretAfter);
    EXPECT_EQ(Narrow(fField.mGetTextRef()), c.fText);
    EXPECT_EQ(fField.mGetSelStart(), fField.mGetCaret());
    EXPECT_EQ(fField.mGetSelEnd(), fField.mGetCaret());
}

INSTANTIATE_TEST_SUITE_P(Keys, TextEditMultMoves,
                         testing::Values(tMoveCase{"LeftFromALineStartGoesToThePreviousEnd", K::kKeyLeft, 2, 0, 1, 3},
                                         tMoveCase{"LeftAtTheTextStartStays", K::kKeyLeft, 1, 0, 1, 0},
                                         tMoveCase{"RightFromALineEndGoesToTheNextStart", K::kKeyRight, 1, 3, 2, 0},
                                         tMoveCase{"RightAtTheLastEndStays", K::kKeyRight, 3, 4, 3, 4},
                                         tMoveCase{"UpClampsToTheShorterLine", K::kKeyUp, 3, 4, 2, 2},
                                         tMoveCase{"DownKeepsTheColumn", K::kKeyDown, 1, 1, 2, 1},
                                         tMoveCase{"DownOnTheLastLineStays", K::kKeyDown, 3, 2, 3, 2},
                                         tMoveCase{"EndGoesToTheLineLength", K::kKeyEnd, 3, 1, 3, 4},
                                         tMoveCase{"DeleteAtALineEndJoinsTheNext", K::kKeyDelete, 2, 2, 2, 2,
                                                   "abc|defghi"},
                                         tMoveCase{"DeleteAtTheTextEndDoesNothing", K::kKeyDelete, 3, 4, 3, 4},
                                         tMoveCase{"BackspaceWithinALine", K::kKeyBackspace, 3, 2, 3, 1, "abc|de|fhi"}),
                         [](const testing::TestParamInfo<tMoveCase>& info) { return info.param.fName; });

// Seven Enters make eight lines, which fit 160 pixels; the next two add 20 each. Of the nine
// Backspaces only the first two lower the field, from 200 to 180 to 160.
TEST_F(TextEditMultTest, NineLinesAreOneLineHeightTallerThanEightAndRemovingNeverGoesBelowEight)
{
    Type(u"\r\r\r\r\r\r\r");
    ASSERT_EQ(fField.mGetLineCount(), 8);
    EXPECT_EQ(Height(), 160);
    Type(u"\r");
    EXPECT_EQ(Height(), 180);
    Type(u"\r");
    EXPECT_EQ(Height(), 200);
    for (int n = 0; n < 9; ++n)
        Type({K::kKeyBackspace});
    EXPECT_EQ(fField.mGetLineCount(), 1);
    EXPECT_EQ(Height(), 160);
}

// Ten lines are two beyond the minimum: 160 + 2 * 20 = 200. Setting "other" brings the height back
// to 160; without that, the second long text would reach 240.
TEST_F(TextEditMultTest, SettingALongTextAgainDoesNotGrowTheFieldOnceMore)
{
    const tString text("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    fField.mSetText(text);
    EXPECT_EQ(fField.mGetLineCount(), 10);
    EXPECT_EQ(Height(), 200);
    fField.mSetText(tString("other"));
    fField.mSetText(text);
    EXPECT_EQ(Height(), 200);
    EXPECT_EQ(fField.mGetCurLine(), 10);
    EXPECT_EQ(fField.mGetCaret(), 2);
}

// The 1701 lines are 1693 beyond the minimum, so the bottom would be 170 + 1693 * 20 = 34030, past
// the 16-bit limit. A wrapped bottom would show as a negative height.
TEST_F(TextEditMultTest, GrowingPastTheCoordinateRangeStopsAtItsEdge)
{
    fField.mSetText(tString(std::string(1700, '\n')));
    EXPECT_EQ(fField.mGetLineCount(), 1701);
    EXPECT_EQ(fField.mGetBounds().fBottom, 32767);
    EXPECT_GT(Height(), 0);
}

TEST_F(TextEditMultTest, TabsMoveWithEditsAndMeasureAsFourSpaces)
{
    fField.mSetText(tString("a\tb\tc"));
    EXPECT_EQ(fField.mGetTabs(), (std::vector<int32_t>{1, 3}));
    // The widest line: "a", four spaces, "b", four spaces, "c".
    EXPECT_EQ(fField.mGetWidest(), 11 * kGlyph);
    EXPECT_EQ(fField.mGetBounds().fRight, kLeft + 11 * kGlyph + 6);
    // Two characters typed at the start move both tabs on by two.
    Type({K::kKeyHome});
    Type(u"xy");
    EXPECT_EQ(fField.mGetTabs(), (std::vector<int32_t>{3, 5}));
    // Deleting the first tab drops it and moves the second back.
    Type({K::kKeyRight, K::kKeyRight, K::kKeyBackspace});
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "xyab\tc");
    EXPECT_EQ(fField.mGetTabs(), std::vector<int32_t>{4});
    EXPECT_EQ(fField.mGetWidest(), 9 * kGlyph);
}

// 'a', the break and 'b' fill the three places, so 'c' is dropped.
TEST_F(TextEditMultTest, TheMaximumLengthCountsLineBreaks)
{
    fField.mSetMaxLength(3);
    Type(u"a\rbc");
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "a|b");
}

TEST_F(TextEditMultTest, APressPicksTheLineUnderItAndTheColumn)
{
    fField.mSetText(tString("abc\nde\nfghi"));
    // The row comes from (27 - 2) / 20 + 1 = 2, leaving out the 2-pixel margin at the top.
    Mouse(nUIEvent::kLeftDown, kLeft + 2 * kGlyph, kTop + 2 + 20 + 5);
    EXPECT_EQ(fField.mGetCurLine(), 2);
    EXPECT_EQ(fField.mGetLineStart(), 4);
    EXPECT_EQ(fField.mGetCaret(), 2);
    // A drag does not select.
    Mouse(nUIEvent::kMouseMove, kLeft, kTop + 25);
    EXPECT_EQ(fField.mGetSelStart(), fField.mGetSelEnd());
    Mouse(nUIEvent::kLeftUp, kLeft, kTop + 25);
    // Below the last line the current line stays; the column is clamped to it.
    Mouse(nUIEvent::kLeftDown, kLeft + 3 * kGlyph + 4, kTop + 100);
    EXPECT_EQ(fField.mGetCurLine(), 2);
    EXPECT_EQ(fField.mGetCaret(), 2);
}

// The press is near the top, yet the line set last stays current; only the column follows x.
TEST_F(TextEditMultTest, WithoutALineHeightAPressKeepsTheCurrentLine)
{
    fField.mSetLineHeight(0);
    fField.mSetText(tString("abc\nde"));
    Mouse(nUIEvent::kLeftDown, kLeft + kGlyph, kTop + 5);
    EXPECT_EQ(fField.mGetCurLine(), 2);
    EXPECT_EQ(fField.mGetCaret(), 1);
}

TEST_F(TextEditMultTest, TheSetTextIsPublishedOnceAndEditsFollow)
{
    tValueI<tString> notes;
    tConnector pad;
    pad.SetNamedValue(&notes, "notes");
    RegisterConnector(&pad, "pad");
    ASSERT_TRUE(fField.mConnectByName(tString("pad.notes")));
    // Setting the bound value fills the field, and the keys typed next must come back in the
    // value.
    notes.Set(tString("one\ntwo"));
    EXPECT_EQ(fField.mGetLineCount(), 2);
    Type(u"\rx");
    EXPECT_EQ(Narrow(notes.mGetText()), "one|two|x");
    // The field belongs to the fixture and outlives the local value and connector, so it must let
    // go of them first.
    fField.Detach();
    UnregisterConnector("pad");
}

// The second line is current after the set, so the caret belongs on its row alone. The rows 13
// pixels down lie below the characters' ink but within the caret's height, which tells the two
// apart.
TEST_F(TextEditMultTest, DrawsTheBevelEachLineOnItsRowAndTheCaret)
{
    fField.mSetText(tString("ab\n\tc"));
    Draw(fField);
    const tRect16 b = fField.mGetBounds();
    // Focused: the face of state 3 inside the light top edge.
    EXPECT_EQ(Pixel(b.fLeft + 40 / 2, b.fTop + 10), TextEditDefaultColors()[9] & 0xFFFF);
    EXPECT_EQ(Pixel(b.fLeft + 5, b.fTop), TextEditDefaultColors()[10] & 0xFFFF);
    const int32_t ink = nFontTest::kInkColumn;
    EXPECT_EQ(Columns(b.fTop + 3, kInk, b.fLeft, b.fRight), (std::vector<int>{b.fLeft + 3 + ink, b.fLeft + 8 + ink}));
    // Line 2: the tab as four spaces, then 'c'; the caret after it on that row.
    const int32_t caret = b.fLeft + 5 * kGlyph + 3;
    EXPECT_EQ(Columns(b.fTop + 20 + 3, kInk, b.fLeft, b.fRight),
              (std::vector<int>{b.fLeft + 3 + 4 * kGlyph + ink, caret, caret + 1}));
    EXPECT_EQ(Columns(b.fTop + 20 + 13, kInk, b.fLeft, b.fRight), (std::vector<int>{caret, caret + 1}));
    EXPECT_EQ(Columns(b.fTop + 13, kInk, b.fLeft, b.fRight), std::vector<int>{});
}

}  // namespace
