/*
 * Drives lists and scroll bars with hand-built events and checks the resulting tops, selections,
 * pixels, queued notifications and recorded commands. ListBoxTest supplies a stage, a font with
 * rows 7 high and a 16-bit pixel buffer that the lists draw into. ScrollBarTest builds on it with
 * a clock that moves only when a test writes sNow, so the repeat timing is exact once mTick is
 * called. Events mostly go straight to mHandleEvent, without the stage routing them.
 */
#include "ui/ListBox.h"

#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Scroll/Slider.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Surface/Surface.h"
#include "ui/MessagePoolTestSupport.h"
#include "ui/ScrollBar.h"
#include "ui/SiblingSearch.h"
#include "ui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nListBoxTest {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 120;

// A null text becomes a printable word, because building a std::string from a null pointer is
// undefined.
std::string Narrow(const tString* text)
{
    return text != nullptr ? std::string(text->mGetChars()) : "(null)";
}

// Lays the event out as mHandleScroll reads it: sender in slot 4, code in 5, value in 6 and target
// in 7. The sender is a plain pointer so that tests can pass one that is no scroll bar.
tUIEvent ScrollEvent(tObjBase* target, const void* sender, int32_t code, int32_t value = 0)
{
    tUIEvent event;
    event.mSetType(nUIEvent::kScroll);
    event.mSetObject(4, sender);
    event.mSetWord(5, code);
    event.mSetWord(6, value);
    event.mSetObject(7, target);
    return event;
}

class ListBoxTest : public nWidgetTest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The surface draws straight into this buffer, so the buffer is sized first and must not
        // be reallocated afterwards. It starts at 0, so any other value shows that something was
        // drawn. The row pitch is kWidth * 2 because a pixel takes two bytes.
        fPixels.assign(static_cast<size_t>(kWidth * kHeight), 0);
        fSurface.mReset(fPixels.data(), 0, 0, kWidth, kHeight, kWidth * 2, 0, 0);
        // The stage is its own: its children are on a stage and draw into the test's surface.
        fStage.mSetStage(&fStage);
    }
    // A list of rows 7 high on the stage at (0, 0) with the given height.
    template <class T = tListBox_Select>
    T* MakeList(int32_t height, int32_t rows)
    {
        auto* list = new T;
        list->mSetBounds(0, 0, kWidth, height);
        fStage.mAddChild(list);
        list->mSetSurface(&fSurface);
        // The font comes before the rows because each insertion derives the visible-row count from
        // the line height: 35 pixels hold 5 rows of 7, but only 3 at the height of 10 used without
        // a font.
        list->mSetFont(fFont.get());
        for (int32_t i = 0; i < rows; ++i) {
            const tString text(("row" + std::to_string(i)).c_str());
            // In a select list the first of these insertions also makes row 0 the selection, which
            // later tests rely on.
            list->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, -1);
        }
        return list;
    }
    // Performs no range check; the point must lie within 320 x 120.
    uint16_t At(int32_t x, int32_t y) const { return fPixels[static_cast<size_t>(y * kWidth + x)]; }

    std::unique_ptr<tBitmapFontEx> fFont = nMessagePoolTest::BlockFont(4, 7);
    std::vector<uint16_t> fPixels;
    tSurface fSurface;
};

TEST_F(ListBoxTest, ANewListDrawsNothingAndItsRowsAreTenHigh)
{
    tListBox_Select list;
    list.mSetBounds(0, 0, 100, 50);
    list.mSetSurface(&fSurface);
    EXPECT_EQ(list.mGetRowHeight(), 10);
    list.mDraw(nullptr);
    // Every pixel still has its starting value 0, so nothing was drawn.
    EXPECT_EQ(std::count(fPixels.begin(), fPixels.end(), 0), kWidth * kHeight);
    EXPECT_EQ(list.mGetItemText(0), nullptr);
    EXPECT_EQ(list.mGetSelection(), -1);
    // Three components of 31 fill the low 15 bits, 0x7FFF, and bit 31 marks a direct colour.
    EXPECT_EQ(ListColour(31, 31, 31), 0x80007FFFu);
}

TEST_F(ListBoxTest, LoadingTakesTheFlagsTheColourAndTheScrollBarsName)
{
    tCastWriter writer;
    // The members are numbered from 1 in the order they are added, so the two bars named "Bar" are
    // 1 and 4, "Other" is 2 and the text asset added below is 5.
    for (const char* name : {"Bar", "Other", "List", "Bar"}) {
        auto asset = std::make_unique<tSliderAsset>(11, 1);
        asset->fName = name;
        writer.mAdd(std::move(asset));
    }
    auto text = std::make_unique<tStaticTextAsset>(21, 0);
    text->fName = "List";
    text->fWidth = 80;
    text->fHeight = 40;
    text->fTextRecord.fText = "Bar";
    // Alignment code 3 in the top byte, which the list turns into draw flags 130, and font number
    // 8 in the low byte.
    text->fTextRecord.fStyleWord = 0x03000008;
    text->fTextRecord.fColors[0] = ListColour(1, 2, 3);
    // Zero leaves the default selected colour in place, which is why (31, 31, 0) is expected
    // below.
    text->fTextRecord.fColors[1] = 0;
    writer.mAdd(std::move(text));
    OpenWriter(writer);
    // Objects without depth go to the front: the children run after, list, near, other,
    // far.
    auto* far = Add<tScrollBar>(&fStage, 1);
    Add<tVisObject>(&fStage, 2);
    auto* near = Add<tScrollBar>(&fStage, 1);
    auto* list = Add<tListBox_Select>(&fStage, 5);
    auto* after = Add<tScrollBar>(&fStage, 4);
    ASSERT_EQ(list->mGetPrevious(), after);
    ASSERT_EQ(list->mGetNext(), near);
    list->mLoadFromAsset(5);
    EXPECT_EQ(list->mGetDrawFlags(), 130);
    EXPECT_EQ(Rect16Width(list->mGetBounds()), 80);
    EXPECT_EQ(list->mGetStyle(tListBox_Base::kDefaultStyle).fText, ListColour(1, 2, 3));
    EXPECT_EQ(list->mGetStyle(tListBox_Base::kDefaultStyle).fSelectedText, ListColour(31, 31, 0));
    // Has to be read before mGetScrollBar, whose search empties the name.
    EXPECT_EQ(std::string(list->mGetScrollBarName().mGetChars()), "Bar");
    EXPECT_EQ(list->mGetScrollBar(), after) << "the preceding siblings first";
    // The search leaves out the object it starts from: this bar is itself named "Bar", yet the
    // next one is found.
    EXPECT_EQ(FindSiblingByName(*after, tString("Bar")), near) << "then the following ones, nearest first";
    EXPECT_TRUE(list->mGetScrollBarName().mLength() == 0) << "the search runs once";
    // The helper returns a sibling of any kind; it is the list that accepts only a scroll bar.
    EXPECT_EQ(FindSiblingByName(*list, tString("Other")), list->mGetNext()->mGetNext());
    EXPECT_EQ(FindSiblingByName(*list, tString("None")), nullptr);
    (void)far;
}

TEST_F(ListBoxTest, AppendingAtTheEndFollowsTheNewestRowOnlyWithAutoScroll)
{
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        // Height 35 shows 5 rows of 7, so 12 rows give a highest top of 12 - 5 = 7.
        auto* list = MakeList<tListBox_Base>(35, 0);
        list->mSetAutoScroll(automatic);
        for (int32_t i = 0; i < 12; ++i) {
            const tString text("line");
            EXPECT_EQ(list->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, -1), i);
        }
        EXPECT_EQ(list->mGetVisibleRows(), 5);
        // With auto-scroll each append finds the list at its end and moves it on, from the sixth
        // row to the twelfth: 7 steps. Without it the top stays at 0.
        EXPECT_EQ(list->mGetTop(), automatic ? 7 : 0);
        EXPECT_EQ(list->mGetMaximumTop(), 7);
        // The list leaves the stage before it is deleted, so the second round starts with a list
        // of its own.
        fStage.mRemoveChild(list, false);
        delete list;
    }
}

TEST_F(ListBoxTest, RemovingTheTopRowMovesTheTopUpFirst)
{
    auto* list = MakeList(35, 10);
    ASSERT_TRUE(list->mSetTop(4));
    // The removed row is the top itself, so the top drops to 3 and the old row 5 takes index 4.
    EXPECT_TRUE(list->mRemoveAt(4));
    EXPECT_EQ(list->mGetTop(), 3);
    EXPECT_EQ(Narrow(list->mGetItemText(4)), "row5");
    // Nine rows remain, numbered 0 to 8, so index 9 is just past the end.
    EXPECT_FALSE(list->mRemoveAt(9));
    EXPECT_FALSE(list->mSetTop(9));
    // An index with no row gives fixed answers: -1 for the style, 0 for the data and a refusal
    // when setting.
    EXPECT_EQ(list->mGetItemStyle(20), -1);
    EXPECT_EQ(list->mGetItemData(20), 0u);
    EXPECT_FALSE(list->mSetItemData(20, 1));
}

TEST_F(ListBoxTest, ScrollCodesMoveTheTopWithinItsRange)
{
    // Never joins the stage; it only has to be alive, because the list looks the sender up among
    // the live bars.
    tScrollBar bar;
    // The columns are the starting top, the scroll code, its value, whether the event is accepted
    // and the top afterwards. A known code at its limit is accepted without moving, while codes 0
    // and 10 are refused.
    struct tCase {
        int32_t fStart;
        int32_t fCode;
        int32_t fValue;
        bool fAccepted;
        int32_t fTop;
    };
    // 20 rows, 5 visible: the top runs from 0 to 15.
    const std::vector<tCase> cases = {
        {4, 1, 0, true, 4},  {4, 2, 0, true, 4},  {4, 7, 0, true, 4},   {4, 9, 0, true, 4},   {4, 3, 0, true, 3},
        {0, 3, 0, true, 0},  {4, 4, 0, true, 5},  {15, 4, 0, true, 15}, {7, 5, 0, true, 2},   {3, 5, 0, true, 0},
        {0, 5, 0, true, 0},  {7, 6, 0, true, 12}, {12, 6, 0, true, 15}, {15, 6, 0, true, 15}, {4, 8, 19, true, 19},
        {4, 8, 20, true, 4}, {4, 8, -1, true, 4}, {4, 10, 0, false, 4}, {4, 0, 0, false, 4},
    };
    auto* list = MakeList(35, 20);
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fCode << " from " << c.fStart);
        // Each case sets its own starting top, so the cases do not depend on their order.
        ASSERT_TRUE(list->mSetTop(c.fStart));
        tUIEvent event = ScrollEvent(list, &bar, c.fCode, c.fValue);
        EXPECT_EQ(list->mHandleEvent(event), c.fAccepted);
        EXPECT_EQ(list->mGetTop(), c.fTop);
    }
    ASSERT_TRUE(list->mSetTop(4));
    // Code 4 would move the top from 4 to 5, so each refusal here can be told from an accepted
    // step by the final check that the top is still 4.
    tUIEvent other = ScrollEvent(&bar, &bar, 4);
    EXPECT_FALSE(list->mHandleEvent(other)) << "another target";
    int32_t notABar = 0;
    // The address of an int is compared with the live bars, not used as one.
    tUIEvent stranger = ScrollEvent(list, &notABar, 4);
    EXPECT_FALSE(list->mHandleEvent(stranger)) << "a sender that is no scroll bar";
    tUIEvent gone = ScrollEvent(list, nullptr, 4);
    {
        // The inner scope ends the bar's life while the event keeps its address, which must no
        // longer count as live.
        tScrollBar destroyed;
        gone.mSetObject(4, &destroyed);
    }
    EXPECT_FALSE(list->mHandleEvent(gone)) << "a bar destroyed since";
    EXPECT_EQ(list->mGetTop(), 4);
}

TEST_F(ListBoxTest, ANewStyleKeyCopiesTheDefaultAndAnUnusedKeyReadsZeros)
{
    auto* list = MakeList(35, 0);
    const tString text("x");
    list->mInsertItem(&text, 7, 0, -1);
    // Key 7 was unknown, so the insertion copied the default style for it.
    EXPECT_EQ(list->mGetStyleMap().at(7), list->mGetStyle(tListBox_Base::kDefaultStyle));
    // Merely reading key 9 adds it with zeros; unlike an insertion, it does not copy the default.
    EXPECT_EQ(list->mGetStyle(9), tListRowStyle{});
    EXPECT_EQ(list->mGetStyleMap().count(9), 1u);
    list->mSetItemStyle(0, 12);
    EXPECT_EQ(list->mGetItemStyle(0), 12);
    // mSetItemStyle also copies the default for a new key, shown here by its dark yellow selected
    // background.
    EXPECT_EQ(list->mGetStyleMap().at(12).fSelectedBackground, ListColour(7, 7, 0));
}

TEST_F(ListBoxTest, ADollarSplitsARowIntoANameAndAScoreColumn)
{
    auto* list = MakeList(35, 0);
    const tString score("Alpha$120");
    list->mInsertItem(&score, tListBox_Base::kDefaultStyle, 0, -1);
    list->mDraw(nullptr);
    // Red 31 << 10 plus green 31 << 5 is 0x7FE0; the 16-bit pixel has no bit 31.
    const uint16_t text = 0x7FE0;  // the first row is selected: (31, 31, 0)
    EXPECT_EQ(At(1, 2), text) << "the name at the row's left";
    EXPECT_EQ(At(201, 2), text) << "the score 200 pixels further right";
    EXPECT_EQ(At(211, 2), text);
    // The name ends before x = 25, so an unsplit row would put the '$' and the digits in this gap.
    for (int32_t x = 25; x < 200; ++x)
        EXPECT_EQ(At(x, 2), 0) << "no '$' or text at " << x;
}

TEST_F(ListBoxTest, TheSelectedRowDrawsInTheSelectedColours)
{
    auto* list = MakeList(35, 3);
    // mGetStyle hands out a copy, so the change takes effect only through mSetStyle.
    tListRowStyle style = list->mGetStyle(tListBox_Base::kDefaultStyle);
    style.fFillSelected = 1;
    list->mSetStyle(tListBox_Base::kDefaultStyle, style);
    ASSERT_EQ(list->mSetSelection(1), 1);
    list->mDraw(nullptr);
    // Row 1 covers y 7 to 13, and x = 300 lies well right of its short text, so the background
    // shows. The colour (7, 7, 0) packs to 0x1C00 + 0xE0 = 0x1CE0.
    EXPECT_EQ(At(300, 7 + 3), 0x1CE0) << "the selected background (7, 7, 0)";
    EXPECT_EQ(At(1, 7 + 3), 0x7FE0) << "the selected text (31, 31, 0)";
    // Only the selected fill was switched on, so row 0 keeps the buffer's 0 beside its text.
    EXPECT_EQ(At(300, 3), 0) << "a normal row is not filled";
    EXPECT_EQ(At(1, 3), 0x7FFF);
}

// A selection the screen sets asks for the list to be drawn again when it changes.
TEST_F(ListBoxTest, SettingAnotherSelectionRedrawsTheList)
{
    // Stands in for the stage: the list's redraw requests reach its parent as mInvalidateRect,
    // where they are counted.
    struct tCountingParent : tObjBase {
        void mInvalidateRect(const tRect16&) override { ++fCount; }
        int fCount = 0;
    } counter;
    auto* list = new tListBox_Select;
    list->mSetBounds(0, 0, kWidth, 35);
    counter.mAddChild(list);
    for (const char* row : {"a", "b", "c"}) {
        const tString text(row);
        list->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, -1);
    }
    // The insertions have already requested redraws, so only the difference from here on counts.
    // Row 0 is selected at this point.
    const int before = counter.fCount;
    EXPECT_EQ(list->mSetSelection(2), 2);
    EXPECT_EQ(counter.fCount - before, 1);
    EXPECT_EQ(list->mSetSelection(2), 2);
    EXPECT_EQ(list->mSetSelection(3), -1);
    EXPECT_EQ(counter.fCount - before, 1) << "the same row or none: nothing to draw";
    EXPECT_EQ(list->mGetSelection(), 2);
    // The list is taken out and deleted before the local parent goes out of scope.
    delete counter.mRemoveChild(list, false);
}

TEST_F(ListBoxTest, AReleaseOverARowSelectsItAndReportsIt)
{
    // Height 70 has room for 10 rows but holds 4, which leaves an empty area inside the bounds for
    // the last check.
    auto* list = MakeList(70, 4);
    list->mSetAssetId(33);
    std::vector<std::string> called;
    list->mSetSelectionNotify(true, [&called](const tString& text) { called.emplace_back(text.mGetChars()); });
    // Inserting row 0 selected it before any callback was set, so setting one reports it
    // immediately.
    EXPECT_EQ(called, std::vector<std::string>{"row0"}) << "the selection the first row made, at once";
    called.clear();
    // y = 17 falls in row 2, which covers 14 to 20. The press is accepted but neither selects nor
    // reports.
    tUIEvent press = tUIEvent::Mouse(nUIEvent::kLeftDown, 5, 2 * 7 + 3);
    EXPECT_TRUE(list->mHandleEvent(press));
    EXPECT_EQ(list->mGetSelection(), 0);
    EXPECT_TRUE(nGlueTest::RecordedCommandData().empty());
    tUIEvent release = tUIEvent::Mouse(nUIEvent::kLeftUp, 5, 2 * 7 + 3);
    EXPECT_TRUE(list->mHandleEvent(release));
    EXPECT_EQ(list->mGetSelection(), 2);
    ASSERT_EQ(nGlueTest::RecordedCommandData().size(), 1u);
    EXPECT_EQ(nGlueTest::RecordedCommandData()[0].first, tListBox_Select::kSelectionCommand);
    // The command carries the list's asset id 33, the row 2 and the type of the releasing event.
    EXPECT_EQ(nGlueTest::RecordedCommandData()[0].second, (tUICommandData{33, 2, nUIEvent::kLeftUp}));
    EXPECT_EQ(called, std::vector<std::string>{"row2"});
    // y = 38 gives 38 / 7 = row 5, past the last row 3 although still inside the bounds. The event
    // is left unhandled and the selection stays.
    tUIEvent below = tUIEvent::Mouse(nUIEvent::kLeftUp, 5, 5 * 7 + 3);
    EXPECT_FALSE(list->mHandleEvent(below)) << "below the last row";
    EXPECT_EQ(list->mGetSelection(), 2);
    EXPECT_EQ(nGlueTest::RecordedCommandData().size(), 1u);
}

TEST_F(ListBoxTest, TheSelectionFollowsInsertionsAndRemovals)
{
    auto* list = MakeList(70, 0);
    const tString text("x");
    list->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, -1);
    EXPECT_EQ(list->mGetSelection(), 0) << "the first row into an empty list";
    list->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, -1);
    list->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, -1);
    ASSERT_EQ(list->mSetSelection(1), 1);
    list->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, 0);
    EXPECT_EQ(list->mGetSelection(), 2) << "an insertion before it moves it down";
    // Position 3 lies after the selected row 2, so the selection does not move.
    list->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, 3);
    EXPECT_EQ(list->mGetSelection(), 2);
    list->mRemoveAt(0);
    EXPECT_EQ(list->mGetSelection(), 1) << "a removal before it moves it up";
    ASSERT_EQ(list->mGetCount(), 4);
    ASSERT_EQ(list->mSetSelection(3), 3);
    // Row 3 was both selected and last; with 3 rows left the selection falls back to 2.
    list->mRemoveAt(3);
    EXPECT_EQ(list->mGetSelection(), 2) << "the removed last row";
    // The count is now 3, and an index equal to it is refused, as -1 is. A refusal keeps the old
    // selection.
    EXPECT_EQ(list->mSetSelection(list->mGetCount()), -1);
    EXPECT_EQ(list->mSetSelection(-1), -1);
    EXPECT_EQ(list->mGetSelection(), 2);
    list->mClear();
    EXPECT_EQ(list->mGetSelection(), -1);
    EXPECT_EQ(list->mGetSelectedText(), nullptr);
}

// The scroll bar.

class ScrollBarTest : public ListBoxTest {
protected:
    // The tick source is set as a plain function, so the time it returns has to be static.
    static uint32_t Now() { return sNow; }
    void SetUp() override
    {
        ListBoxTest::SetUp();
        sNow = 1000;
        // The tick source and the UI time both start at 1000, so the repeat delays below are
        // counted from there.
        SetUITickSource(&Now);
        SetUITime(1000);
        // The event queue is shared between tests; leftovers would upset the counts and sequences
        // checked later.
        while (GetEvtMgr().mGetEvent(fDrained)) {}
    }
    void TearDown() override
    {
        // Removes the test's clock so that later tests do not run on it.
        SetUITickSource(nullptr);
        while (GetEvtMgr().mGetEvent(fDrained)) {}
        ListBoxTest::TearDown();
    }
    // A vertical bar at (400, 0) of 10 x 100 with a 10 x 10 thumb over 0..max, sending to
    // the recorder.
    tScrollBar* MakeBar(int32_t maximum)
    {
        tCastWriter writer;
        writer.mAdd(Slider(10, 100));
        OpenWriter(writer);
        auto* bar = new tScrollBar;
        bar->mLoadFromAsset(1);
        EXPECT_FALSE(bar->mIsHorizontal());
        // Moves the bar away from the asset's position but keeps its size of 10 x 100, which the
        // press coordinates rely on.
        bar->mSetBounds(400, 0, 410, 100);
        // A thumb 10 long on a track of 100 leaves 90 pixels of travel.
        bar->mSetThumb(&fThumbImage, 10, 10);
        fStage.mAddChild(bar);
        fRecorder = new tRecorder;
        fStage.mAddChild(fRecorder);
        EXPECT_TRUE(bar->mSetRange(0, maximum, false));
        return bar;
    }
    struct tRecorder : tVisObject {
        // Keeps the code and value of any event that reaches it.
        bool mHandleEvent(tUIEvent& event) override
        {
            fSeen.emplace_back(event.mWord(5), event.mWord(6));
            return true;
        }
        std::vector<std::pair<int32_t, int32_t>> fSeen;
    };
    void Send(tScrollBar* bar, int32_t type, int32_t x, int32_t y)
    {
        tUIEvent event = tUIEvent::Mouse(type, x, y);
        bar->mHandleEvent(event);
    }

    static inline uint32_t sNow = 0;
    uint32_t fThumbImage = 0;
    tRecorder* fRecorder = nullptr;
    tUIEvent fDrained;
};

TEST_F(ScrollBarTest, TheRangeClampsThePositionAndRefusesBadSpans)
{
    tScrollBar bar;
    ASSERT_TRUE(bar.mSetRange(0, 5, false));
    ASSERT_TRUE(bar.mSetPosition(3, false));
    // Position 3 lies below the new range 10 to 20 and is raised to 10.
    EXPECT_TRUE(bar.mSetRange(10, 20, false));
    EXPECT_EQ(bar.mGetPosition(), 10);
    EXPECT_FALSE(bar.mSetRange(5, 4, false));
    // INT32_MAX - (-1) is 2^31, one more than a signed 32-bit number can hold; the next line's
    // span of 2^31 - 1 just fits.
    EXPECT_FALSE(bar.mSetRange(-1, INT32_MAX, false)) << "a span of 2^31";
    EXPECT_TRUE(bar.mSetRange(0, INT32_MAX, false));
    int32_t low = -1, high = -1;
    // Either end can be asked for alone, with null for the other.
    bar.mGetRange(&low, nullptr);
    bar.mGetRange(nullptr, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, INT32_MAX);
    EXPECT_TRUE(bar.mSetPosition(INT32_MAX, false));
    EXPECT_EQ(bar.mGetPosition(), INT32_MAX);
}

TEST_F(ScrollBarTest, AnEmptyRangeHasNoThumbAndIgnoresPresses)
{
    // Lowest and highest are both 0, so there is nowhere for a thumb to travel.
    tScrollBar* bar = MakeBar(0);
    tRect16 thumb;
    EXPECT_FALSE(bar->mThumbRect(thumb));
    tUIEvent press = tUIEvent::Mouse(nUIEvent::kLeftDown, 405, 50);
    EXPECT_FALSE(bar->mHandleEvent(press));
    EXPECT_EQ(bar->mGetTracking(), tScrollBar::kNone);
}

TEST_F(ScrollBarTest, HoldingTheTrackPagesAtThePressThenEveryHundredMillisecondsFromHalfASecond)
{
    tScrollBar* bar = MakeBar(10);
    // With no target name, notifications go to the UI queue, where they pile up and can be
    // counted.
    bar->mSetTargetName(tString());
    ASSERT_TRUE(bar->mSetPosition(10, false));
    // The thumb lies at the bottom (90..100): 50 is before it.
    Send(bar, nUIEvent::kLeftDown, 405, 50);
    EXPECT_EQ(bar->mGetTracking(), tScrollBar::kPageBefore);
    int32_t posted = GetEvtMgr().mGetCount();
    EXPECT_EQ(posted, 1) << "no target: the notification waits on the UI queue";
    // The press at 1000 sends the first page. The next is due at 1500 and further ones 100 ms
    // apart; times between, such as 1499, 1550 and 1699, add none.
    const std::vector<std::pair<uint32_t, int32_t>> ticks = {{1100, 1}, {1499, 1}, {1500, 2}, {1550, 2},
                                                             {1600, 3}, {1699, 3}, {1700, 4}};
    for (const auto& [now, count] : ticks) {
        sNow = now;
        bar->mTick();
        EXPECT_EQ(GetEvtMgr().mGetCount(), count) << now;
    }
    tUIEvent event;
    ASSERT_TRUE(GetEvtMgr().mGetEvent(event));
    EXPECT_EQ(event.mType(), nUIEvent::kScroll);
    EXPECT_EQ(event.mWord(5), tScrollBar::kPageBefore);
    EXPECT_EQ(event.mObject<tScrollBar>(4), bar);
    // A queued notification still names its sender but has no target.
    EXPECT_EQ(event.mObject<tObjBase>(7), nullptr);
    Send(bar, nUIEvent::kLeftUp, 405, 50);
    EXPECT_EQ(bar->mGetTracking(), tScrollBar::kNone);
}

TEST_F(ScrollBarTest, ADragSendsEachChangeAndSnapsBackFarOutside)
{
    tScrollBar* bar = MakeBar(9);
    bar->mSetTargetName(tString("Recorder"));
    // The recorder has no cast name: the bar spends its five lookups and then posts.
    Send(bar, nUIEvent::kLeftDown, 405, 5);
    ASSERT_EQ(bar->mGetTracking(), tScrollBar::kMoved);
    // The drag counts from the press at y = 5 inside the thumb. 45 of the 90 pixels make half of
    // 9, and 4.5 is cut to 4.
    Send(bar, nUIEvent::kMouseMove, 405, 5 + 45);
    EXPECT_EQ(bar->mGetDragValue(), 4) << "45 of 90 pixels over 0..9";
    Send(bar, nUIEvent::kMouseMove, 405, 5 + 90);
    EXPECT_EQ(bar->mGetDragValue(), 9);
    // At x = 505 the pointer is 95 pixels right of the bar, far enough for the drag to fall back
    // to the position, still 0.
    Send(bar, nUIEvent::kMouseMove, 405 + 100, 5 + 90);
    EXPECT_EQ(bar->mGetDragValue(), 0) << "snapped back to the position";
    Send(bar, nUIEvent::kLeftUp, 405 + 100, 5 + 90);
    std::vector<std::pair<int32_t, int32_t>> seen;
    tUIEvent event;
    while (GetEvtMgr().mGetEvent(event))
        seen.emplace_back(event.mWord(5), event.mWord(6));
    // Code 8 is sent at the press and at each change of value, the snap back included; the release
    // then sends 7 with the value in force, 0.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{8, 0}, {8, 4}, {8, 9}, {8, 0}, {7, 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(ScrollBarTest, AReleaseInsideTheGrownAreaKeepsTheDraggedValue)
{
    tScrollBar* bar = MakeBar(9);
    Send(bar, nUIEvent::kLeftDown, 405, 5);
    // x = 420 is 10 pixels past the bar's right edge, near enough for the drag to go on; y = 95 is
    // the full 90 pixels of travel.
    Send(bar, nUIEvent::kMouseMove, 405 + 15, 5 + 90);
    Send(bar, nUIEvent::kLeftUp, 405 + 15, 5 + 90);
    tUIEvent event;
    tUIEvent last;
    // Empties the queue to keep only the newest event, the release.
    while (GetEvtMgr().mGetEvent(event))
        last = event;
    EXPECT_EQ(last.mWord(5), tScrollBar::kReleased);
    EXPECT_EQ(last.mWord(6), 9);
}

TEST_F(ScrollBarTest, ABarWithoutAWiderSideIsHorizontal)
{
    tCastWriter writer;
    writer.mAdd(Slider(20, 20, "Scores.x"));
    writer.mAdd(Slider(10, 90, "Scores"));
    OpenWriter(writer);
    tScrollBar square, tall;
    square.mLoadFromAsset(1);
    tall.mLoadFromAsset(2);
    // Equal sides count as horizontal; only a height greater than the width makes a bar vertical.
    EXPECT_TRUE(square.mIsHorizontal());
    EXPECT_FALSE(tall.mIsHorizontal());
    // The target name stops at the dot, so "Scores.x" and "Scores" name the same list.
    EXPECT_EQ(std::string(square.mGetTargetName().mGetChars()), "Scores");
    EXPECT_EQ(std::string(tall.mGetTargetName().mGetChars()), "Scores");
    EXPECT_EQ(Rect16Height(tall.mGetBounds()), 90);
}

// The arrow buttons step the bar they name, which steps its list.
TEST_F(ScrollBarTest, ArrowButtonsStepTheListOfTheBarTheyName)
{
    tCastWriter writer;
    auto list = std::make_unique<tStaticTextAsset>(21, 0);
    list->fName = "Scores";
    list->fWidth = 300;
    list->fHeight = 35;
    // The two find each other by name: the list's text names the bar, and the bar's own text names
    // the list.
    list->fTextRecord.fText = "ScoresBar";
    writer.mAdd(std::move(list));
    auto bar = Slider(10, 35, "Scores");
    bar->fName = "ScoresBar";
    writer.mAdd(std::move(bar));
    OpenWriter(writer);
    auto* scores = Add<tListBox_Select>(&fStage, 1);
    // The list loads before its bar exists. That works because the bar is first looked up when a
    // row is inserted, and by then it is on the stage.
    scores->mLoadFromAsset(1);
    auto* scrollBar = Add<tScrollBar>(&fStage, 2);
    scrollBar->mLoadFromAsset(2);
    // Replaces any font the load found, before the rows go in, so that 35 pixels give 5 visible
    // rows.
    scores->mSetFont(fFont.get());
    for (int32_t i = 0; i < 20; ++i) {
        const tString text("row");
        scores->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, -1);
    }
    auto* down = Add<tScrollBarButton>(&fStage, 0);
    // The part before the dot names the target and the part after it the direction. "bottom" steps
    // forward and "top" back; an unknown word such as "sideways" also steps back.
    down->mApplyText(tString("ScoresBar.bottom"));
    auto* up = Add<tScrollBarButton>(&fStage, 0);
    up->mApplyText(tString("ScoresBar.top"));
    auto* odd = Add<tScrollBarButton>(&fStage, 0);
    odd->mApplyText(tString("ScoresBar.sideways"));
    EXPECT_FALSE(down->mIsDecrement());
    EXPECT_TRUE(up->mIsDecrement());
    EXPECT_TRUE(odd->mIsDecrement());
    EXPECT_EQ(std::string(down->mGetTargetText().mGetChars()), "ScoresBar");
    // A step passes from the button to the bar, from there as a scroll notification to the list,
    // and the list then sets the bar's position.
    down->mStep();
    down->mStep();
    EXPECT_EQ(scores->mGetTop(), 2);
    EXPECT_EQ(scrollBar->mGetPosition(), 2) << "the list moves its bar's thumb";
    up->mStep();
    EXPECT_EQ(scores->mGetTop(), 1);
    odd->mStep();
    EXPECT_EQ(scores->mGetTop(), 0);

    // Held, the bottom arrow steps at the press, then every 100 ms from 500 ms.
    down->mSetBounds(300, 0, 320, 20);
    // Lets the button's rectangle decide the hit, so the press at (305, 5) counts.
    down->mSetState(down->mGetState() | tObjBase::kHitBounds);
    tUIEvent press = tUIEvent::Mouse(nUIEvent::kLeftDown, 305, 5);
    ASSERT_TRUE(down->mHandleEvent(press));
    // The earlier steps left the top at 0, and the press itself makes the first step.
    EXPECT_EQ(scores->mGetTop(), 1);
    const std::vector<std::pair<uint32_t, int32_t>> ticks = {{1100, 1}, {1499, 1}, {1500, 2}, {1599, 2},
                                                             {1600, 3}, {1650, 3}, {1700, 4}};
    for (const auto& [now, top] : ticks) {
        sNow = now;
        down->mTick();
        EXPECT_EQ(scores->mGetTop(), top) << now;
    }
    tUIEvent release = tUIEvent::Mouse(nUIEvent::kLeftUp, 305, 5);
    down->mHandleEvent(release);
    // Far beyond the next repeat, so a button still held would step here.
    sNow = 3000;
    down->mTick();
    EXPECT_EQ(scores->mGetTop(), 4) << "released: no more steps";
}

TEST_F(ScrollBarTest, AnArrowButtonMovesASliderTargetByTen)
{
    tCastWriter writer;
    auto asset = Slider(100, 0);
    asset->fName = "Volume";
    writer.mAdd(std::move(asset));
    OpenWriter(writer);
    auto* slider = Add<tSlider>(&fStage, 1);
    slider->mSetMax(100);
    // Starting midway leaves room to move ten in either direction.
    slider->mSetValue(50);
    auto* right = Add<tScrollBarButton>(&fStage, 0);
    right->mApplyText(tString("Volume.right"));
    auto* left = Add<tScrollBarButton>(&fStage, 0);
    left->mApplyText(tString("Volume.left"));
    right->mStep();
    EXPECT_EQ(slider->GetValue(), 60);
    left->mStep();
    // The second step left goes below the starting value: 50, 60, 50, 40.
    left->mStep();
    EXPECT_EQ(slider->GetValue(), 40);
}
}  // namespace nListBoxTest
