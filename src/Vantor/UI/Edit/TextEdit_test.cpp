/*
 * Drives a text field through its fixture's stage with keys, mouse events, bound values and
 * drawing, and checks the text, caret and selection after each. Tests built on the fixture start
 * with one placed field that takes typed keys at once. Key rules are mostly in a table: a row sets
 * text, selection and caret, sends one key and says whether the field kept it or passed it on. The
 * drawing test reads pixel columns back, so its numbers depend on the 3-pixel margin and the glyph
 * width of 5 pixels.
 */
#include "Vantor/UI/Edit/TextEdit.h"

#include "Vantor/UI/Edit/EditTestSupport.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "Vantor/UI/Values/Connector.h"
#include "values/StringValue.h"

#include <gtest/gtest.h>

namespace {

using nEditTest::kGlyph;
using nEditTest::kInk;
using nEditTest::Narrow;

// Selections set straight, as a drag would leave them.
class tOpenEdit : public tTextEdit {
public:
    // Nothing is checked here, so callers must keep start <= end <= the text's length. The caret
    // is separate because it can stand at either end of a selection, depending on which way the
    // drag went.
    void Select(uint16_t start, uint16_t end, uint16_t caret)
    {
        fSelStart = start;
        fSelEnd = end;
        fCaret = caret;
    }
};

class TextEditTest : public nEditTest::EditTest {
protected:
    // The tests count from these bounds, top 20 and bottom 40: a mouse y of 30 is inside, row 23
    // crosses the glyphs' ink, and row 36 lies below the ink but still inside the caret and the
    // selection band.
    void SetUp() override
    {
        EditTest::SetUp();
        // Room for 20 characters: 100 pixels of text inside the 3-pixel margins.
        Place(fField, 10, 20, 10 + 20 * kGlyph + 6, 40);
    }
    tOpenEdit fField;
};

TEST_F(TextEditTest, TypedKeysGoInAtTheCaret)
{
    Type(u"abd");
    // The caret steps from 3 back to 2, so the c goes in between b and d and leaves the caret at
    // 3, not at the text's end.
    Type({tTextEdit::kKeyLeft});
    Type(u"c");
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "abcd");
    EXPECT_EQ(fField.mGetCaret(), 3);
    EXPECT_TRUE(fField.mHasText());
}

TEST_F(TextEditTest, AFieldOfMaximumLengthThreeHoldingThreeIgnoresAFourth)
{
    fField.mSetMaxLength(3);
    Type(u"abc");
    // The field keeps the key even though it refuses the character, so a full field does not let
    // typing through to its parents.
    EXPECT_FALSE(PassedOn('d'));
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "abc");
    EXPECT_EQ(fField.mGetCaret(), 3);
}

TEST_F(TextEditTest, ACharacterThatWouldNotFitIsDropped)
{
    // Three glyphs and two margins make 21 pixels, which leaves 15 for text; a fourth character
    // would need 20.
    fField.mSetBounds(10, 20, 10 + 3 * kGlyph + 6, 40);
    Type(u"abcd");
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "abc");
}

TEST_F(TextEditTest, KeysWithoutTheFocusGoOnAndChangeNothing)
{
    // Giving the focus to the stage itself takes it from the field without needing a second
    // control.
    ASSERT_TRUE(fStage.mSetFocus(&fStage));
    ASSERT_FALSE(fField.mHasFocus());
    EXPECT_TRUE(PassedOn('a'));
    EXPECT_EQ(fField.mGetTextRef().mLength(), 0);
}

// One key press: the state before it, the key, and the state expected after it. fName becomes part
// of the test's name, so it must be unique and hold only letters, digits or underscores.
struct tKeyCase {
    const char* fName;
    const char* fText;
    uint16_t fSelStart, fSelEnd, fCaret;
    int32_t fKey;
    const char* fExpected;
    uint16_t fCaretAfter;
    bool fPassedOn;
    uint16_t fSelStartAfter = 0xFFFF, fSelEndAfter = 0xFFFF;  // default: collapsed at the caret
};

class TextEditKeys : public TextEditTest, public testing::WithParamInterface<tKeyCase> {};

TEST_P(TextEditKeys, EditCaretAndSelection)
{
    const tKeyCase& c = GetParam();
    fField.mSetText(tString(c.fText));
    // This must follow mSetText(), which moves the caret to the end and collapses the selection
    // when the text changes.
    fField.Select(c.fSelStart, c.fSelEnd, c.fCaret);
    EXPECT_EQ(PassedOn(c.fKey), c.fPassedOn);
    EXPECT_EQ(Narrow(fField.mGetTextRef()), c.fExpected);
    EXPECT_EQ(fField.mGetCaret(), c.fCaretAfter);
    EXPECT_EQ(fField.mGetSelStart(), c.fSelStartAfter == 0xFFFF ? c.fCaretAfter : c.fSelStartAfter);
    EXPECT_EQ(fField.mGetSelEnd(), c.fSelEndAfter == 0xFFFF ? c.fCaretAfter : c.fSelEndAfter);
}

using K = tTextEdit;
// The caret in a selection row is chosen to tell rules apart. Right with 1 to 3 selected starts
// with the caret at 1, so landing on 3 shows that it goes to the selection's end and not one step
// on to 2. Typing x over that selection removes "bc" and leaves "axd" with the caret after the x,
// at 2. Tab, Enter and Escape collapse to wherever the caret is, 3 in one row and 1 in another. Up
// goes to the parents without a selection, but with one it is kept and the selection stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditKeys,
    testing::Values(tKeyCase{"BackspaceAtZeroDoesNothing", "abc", 0, 0, 0, K::kKeyBackspace, "abc", 0, false},
                    tKeyCase{"BackspaceTakesTheCharacterBefore", "abc", 2, 2, 2, K::kKeyBackspace, "ac", 1, false},
                    tKeyCase{"DeleteTakesTheCharacterAfter", "abc", 1, 1, 1, K::kKeyDelete, "ac", 1, false},
                    tKeyCase{"DeleteAtTheEndDoesNothing", "abc", 3, 3, 3, K::kKeyDelete, "abc", 3, false},
                    tKeyCase{"LeftStopsAtZero", "abc", 0, 0, 0, K::kKeyLeft, "abc", 0, false},
                    tKeyCase{"RightStopsAtTheEnd", "abc", 3, 3, 3, K::kKeyRight, "abc", 3, false},
                    tKeyCase{"HomeAndEnd", "abc", 2, 2, 2, K::kKeyHome, "abc", 0, false},
                    tKeyCase{"EndGoesToTheLength", "abc", 1, 1, 1, K::kKeyEnd, "abc", 3, false},
                    tKeyCase{"TypingOverASelectionReplacesIt", "abcd", 1, 3, 3, 'x', "axd", 2, false},
                    tKeyCase{"BackspaceDeletesTheSelection", "abcd", 1, 3, 3, K::kKeyBackspace, "ad", 1, false},
                    tKeyCase{"LeftGoesToTheSelectionStart", "abcd", 1, 3, 3, K::kKeyLeft, "abcd", 1, false},
                    tKeyCase{"RightGoesToTheSelectionEnd", "abcd", 1, 3, 1, K::kKeyRight, "abcd", 3, false},
                    tKeyCase{"TabIsLeftToTheParentsAndCollapses", "abcd", 1, 3, 3, K::kKeyTab, "abcd", 3, true},
                    tKeyCase{"EnterIsLeftToTheParentsAndCollapses", "abcd", 1, 3, 1, K::kKeyEnter, "abcd", 1, true},
                    tKeyCase{"EscapeIsLeftToTheParentsAndCollapses", "abcd", 0, 4, 4, K::kKeyEscape, "abcd", 4, true},
                    tKeyCase{"UpIsNotHandledWithoutASelection", "abcd", 2, 2, 2, K::kKeyUp, "abcd", 2, true},
                    tKeyCase{"AnyLowKeyIsTakenWithASelection", "abcd", 1, 3, 3, K::kKeyUp, "abcd", 3, false, 1, 3},
                    tKeyCase{"ModifierBitsAreIgnored", "ab", 2, 2, 2, 'C' | 0x20000, "abC", 3, false}),
    [](const testing::TestParamInfo<tKeyCase>& info) { return info.param.fName; });

TEST_F(TextEditTest, SettingTheSameTextKeepsTheCaretAndAnotherMovesItToTheEnd)
{
    fField.mSetText(tString("hello"));
    EXPECT_EQ(fField.mGetCaret(), 5);
    Type({tTextEdit::kKeyHome});
    // Home put the caret at 0; setting equal text must leave it there, so a repeated update does
    // not disturb someone who is editing.
    fField.mSetText(tString("hello"));
    EXPECT_EQ(fField.mGetCaret(), 0);
    fField.mSetText(tString("hi"));
    EXPECT_EQ(fField.mGetCaret(), 2);
    EXPECT_EQ(fField.mGetSelStart(), 2);
    EXPECT_EQ(fField.mGetSelEnd(), 2);
}

TEST_F(TextEditTest, APressPlacesTheCaretAndADragSelectsBothWays)
{
    fField.mSetText(tString("abcdefgh"));
    const int32_t left = fField.mGetBounds().fLeft;
    // A character's position is taken once x passes its middle moved 3 pixels right.
    Mouse(nUIEvent::kLeftDown, left + 2 * kGlyph, 30);
    // Text starts 3 pixels in, so position k + 1 begins at offset 3 + 5k + 2. Offset 10 is exactly
    // where position 2 begins.
    EXPECT_EQ(fField.mGetCaret(), 2);
    EXPECT_TRUE(fField.mIsDragging());
    Mouse(nUIEvent::kMouseMove, left + 5 * kGlyph + 4, 30);
    EXPECT_EQ(fField.mGetSelStart(), 2);
    // Offset 29 still gives 5, and one pixel more reaches 3 + 25 + 2 = 30, where position 6
    // begins.
    EXPECT_EQ(fField.mGetSelEnd(), 5);
    Mouse(nUIEvent::kMouseMove, left + 5 * kGlyph + 5, 30);
    EXPECT_EQ(fField.mGetSelEnd(), 6);
    // Back past the anchor: the start follows, the end stays where it was.
    Mouse(nUIEvent::kMouseMove, left, 30);
    // The end stays at 6, the furthest point of the drag, and does not return to the anchor at 2.
    EXPECT_EQ(fField.mGetSelStart(), 0);
    EXPECT_EQ(fField.mGetSelEnd(), 6);
    Mouse(nUIEvent::kLeftUp, left, 30);
    EXPECT_FALSE(fField.mIsDragging());
    // Past the text's end: its length.
    Mouse(nUIEvent::kLeftDown, left + 90, 30);
    EXPECT_EQ(fField.mGetCaret(), 8);
}

TEST_F(TextEditTest, AClickTakesTheFocusFromAnotherField)
{
    tOpenEdit other;
    Place(other, 10, 60, 100, 80);
    // Placing the second field leaves the first without the focus, so the click has to win it
    // back.
    EXPECT_FALSE(fField.mHasFocus());
    Mouse(nUIEvent::kLeftDown, 20, 30);
    Mouse(nUIEvent::kLeftUp, 20, 30);
    EXPECT_TRUE(fField.mHasFocus());
    EXPECT_FALSE(other.mHasFocus());
    Type(u"q");
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "q");
    EXPECT_EQ(other.mGetTextRef().mLength(), 0);
}

TEST_F(TextEditTest, EditsArePublishedToTheBoundValueAndItsChangesReplaceTheText)
{
    tValueI<tString> name;
    tConnector player;
    player.SetNamedValue(&name, "name");
    RegisterConnector(&player, "player");
    // Disabled first, so that the check after connecting shows the field was enabled by it.
    fField.mSetDisabled(1);
    ASSERT_TRUE(fField.mConnectByName(tString("player.name")));
    // Attaching enables the field and takes the value's (empty) text.
    EXPECT_FALSE(fField.mIsDisabled());
    Type(u"ab");
    EXPECT_EQ(Narrow(name.mGetText()), "ab");
    Type({tTextEdit::kKeyBackspace});
    EXPECT_EQ(Narrow(name.mGetText()), "a");
    // A change from the value's side replaces the whole text and puts the caret at its end, 3, as
    // mSetText() does with new text.
    name.Set(tString("zed"));
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "zed");
    EXPECT_EQ(fField.mGetCaret(), 3);
    // The field belongs to the fixture and outlives the local value and connector, so it has to
    // let go of them before they are destroyed.
    fField.Detach();
    UnregisterConnector("player");
}

TEST_F(TextEditTest, DrawsTheTextTheCaretAndTheSelection)
{
    fField.mSetText(tString("abc"));
    Draw(fField);
    const int32_t left = fField.mGetBounds().fLeft;
    const int32_t inkRow = 20 + 3;
    // The glyphs' ink columns, then the caret's two lines after the third character.
    const int32_t ink = nFontTest::kInkColumn;
    const int32_t caret = left + 3 * kGlyph + 2;
    EXPECT_EQ(
        Columns(inkRow, kInk, left, left + 40),
        (std::vector<int>{left + 3 + ink, left + 3 + kGlyph + ink, left + 3 + 2 * kGlyph + ink, caret, caret + 1}));
    // Row 36 is below the glyphs' ink, so only the caret's two columns show there.
    EXPECT_EQ(Columns(40 - 3 - 1, kInk, left, left + 40), (std::vector<int>{caret, caret + 1}));

    // A selection: a band of the first colour from its start to its end, no caret.
    std::fill(fPixels.begin(), fPixels.end(), 0);
    fField.Select(1, 3, 3);
    Draw(fField);
    const uint16_t band = Pixel(left + kGlyph + 3, 30);
    EXPECT_EQ(band, TextEditDefaultColors()[0] & 0xFFFF);
    // Characters 1 and 2 are covered: two glyphs of 5 pixels make ten columns, from offset 5 + 3 =
    // 8 to 17.
    EXPECT_EQ(Columns(36, band, left, left + 40),
              (std::vector<int>{left + kGlyph + 3, left + kGlyph + 4, left + kGlyph + 5, left + kGlyph + 6,
                                left + kGlyph + 7, left + kGlyph + 8, left + kGlyph + 9, left + kGlyph + 10,
                                left + kGlyph + 11, left + kGlyph + 12}));

    // Without the focus: the text only.
    std::fill(fPixels.begin(), fPixels.end(), 0);
    ASSERT_TRUE(fStage.mSetFocus(&fStage));
    ASSERT_FALSE(fField.mHasFocus());
    Draw(fField);
    // No caret or band is left in the low row, while the ink row below still shows one column for
    // each of the three glyphs.
    EXPECT_EQ(Columns(36, kInk, left, left + 40), std::vector<int>{});
    EXPECT_EQ(Columns(inkRow, kInk, left, left + 40).size(), 3u);
}

}  // namespace

namespace {

TEST_F(TextEditTest, AMaskedFieldShowsStarsAndKeepsWhatWasTyped)
{
    fField.mSetMasked(true);
    Type(u"sesame");
    EXPECT_EQ(Narrow(fField.mGetTextRef()), "sesame");
    // Only the shown text is starred, one star for each character; the stored text stays readable
    // to the program, and turning the mask off shows it again without retyping.
    EXPECT_EQ(Narrow(fField.mShownText()), "******");
    fField.mSetMasked(false);
    EXPECT_EQ(Narrow(fField.mShownText()), "sesame");
    EXPECT_TRUE(tMaskedTextEdit().mIsMasked());
}

}  // namespace
