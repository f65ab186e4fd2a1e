// The lists in a real window under the virtual display: castc compiles the lists' panel
// (testdata/ui/lists.scene), the game stage shows a score list of 40 rows with its scroll
// bar and arrow buttons and a chat box, and the X server's own pointer steps the list
// with the bottom arrow, picks a row and drags the thumb to the end; the chat box shows
// the chat pool after a refresh; the race drop list opens a column of rows and a picked
// row posts the race command, which the test applies as the battle screen does; the hull
// picked in the same way fills the class list from a fixture ship table, and the closed
// class list shows "Random" and then the picked class. Each point is checked on the
// window read back (and kept as a PNG), and a second run in the process gives the same.
#include "QvTestPaths.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/testing/ForeignWindowTestSupport.h"
#include "ui/DropList.h"
#include "ui/ListBox.h"
#include "ui/MessageBoxes.h"
#include "ui/ScrollBar.h"
#include "ui/ShipFilterLists.h"
#include "ui/ShipFilterListsTestSupport.h"
#include "ui/UICommands.h"
#include "ui/testing/WidgetWindowTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nListsWindowTest {

using nTesting::tScreenshot;

// The panel's places (testdata/ui/lists.scene); rows are 9 pixels high (Sans12: blocks
// of 5 x 9, advancing 6).
constexpr int32_t kListX = 10, kListY = 10, kListRight = 250;
// Band b of the list starts at kListY + b * 9. Ten bands are visible, so with 40 rows the highest
// top row is 30.
constexpr int32_t kRow = 9;
constexpr int32_t kBarX = 252, kBarY = 30;
// The corner of the bottom arrow; the clicks are offset from it by 2 or 18 pixels each way.
constexpr int32_t kDownX = 280, kDownY = 80;
constexpr int32_t kChatX = 10, kChatY = 120;
constexpr int32_t kRows = 40;
// A drop list's closed band takes the first 20 pixels and row r opens in band r + 1, with its
// middle at y = top + (r + 1) * 20 + 10. Race row 2 is therefore clicked at 120 + 60 + 10 = 190.
// The hull and class lists use the same pitch.
constexpr int32_t kRacesX = 230, kRacesY = 120, kRacesRow = 20;
constexpr int32_t kHullsX = 10, kHullsY = 220;
constexpr int32_t kClassesX = 100, kClassesY = 220;
// The class entry's glyphs (Sans12) in the middle of the closed list's 20-pixel band.
constexpr int32_t kClassTextY = kClassesY + 10;

using nWidgetWindowTest::Near;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00;
// 7 * 8 = 56 = 0x38 for red and green, from the 15-bit levels.
constexpr uint32_t kSelectedBackground = 0x383800;  // (7, 7, 0)
constexpr uint32_t kThumbRed = 0xFF0000;
constexpr uint32_t kCyan = 0x00FFFF;
constexpr uint32_t kGrey = 0x606060;
// Both green and blue must be low, so the yellow and white of the score list's text do not count
// as red.
bool Reddish(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) > 150 && ((rgb >> 8) & 0xFF) < 60 && (rgb & 0xFF) < 60;
}

// The middle of a glyph in band b of the list, at the character position.
int32_t BandY(int32_t band)
{
    // Adding 4 gives the middle of the 9 pixel rows: band 2 is read at 10 + 18 + 4 = 32.
    return kListY + band * kRow + 4;
}
// Adding 2 gives the middle column of a block 5 pixels wide, clear of the one-pixel gap before the
// next: character 4 of the score list is read at 10 + 24 + 2 = 36.
int32_t CharX(int32_t left, int32_t character)
{
    return left + character * 6 + 2;
}

// Both managers are reached through free functions and outlast a fixture, so they are emptied
// before the fixture table is loaded and again in TearDown.
void ResetTables()
{
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
}

// The closed class list's text covers exactly the first n character places.
bool TextSpans(const tScreenshot& shot, int32_t n)
{
    // Every one of the eight places has to agree with c < n, so a glyph too many fails as surely
    // as a missing one. For "Random" places 0 to 5 must be white and 6 and 7 must not.
    bool spans = true;
    for (int32_t c = 0; c < 8; ++c)
        spans = spans && Near(shot.At(CharX(kClassesX, c), kClassTextY), kWhite) == (c < n);
    return spans;
}

// The sink is a plain function that cannot reach the fixture, so the recorded commands live in a
// static. They are cleared in SetUp and again before each drop list pick.
std::vector<std::pair<uint32_t, tUICommandData>>& Commands()
{
    static std::vector<std::pair<uint32_t, tUICommandData>> commands;
    return commands;
}
bool RecordCommand(uint32_t code, const tUICommandData& data)
{
    Commands().emplace_back(code, data);
    return true;
}
// Applies the recorded commands of one code as the battle screen does.
void ApplyCommands(int32_t code)
{
    // Commands of other codes are passed over, and matching ones are applied in the order they
    // were posted. The first data word is the picked row.
    for (const auto& [recorded, data] : Commands())
        if (recorded == static_cast<uint32_t>(code))
            ShipFilterLists().ApplyCommand(code, static_cast<int32_t>(data[0]));
}

// The defaults differ from every expected value (-1 where a row or position is expected), so a
// step that did not run shows up as a failure.
struct tSeen {
    bool fNameShown = false;
    bool fScoreShown = false;
    bool fNoDollar = false;
    int32_t fTopAfterArrows = -1;
    bool fRowThreeOnTop = false;
    int32_t fSelection = -1;
    bool fSelectedMarked = false;
    std::vector<uint32_t> fSelectionCommand;
    int32_t fTopAfterDrag = -1;
    bool fLastRowShown = false;
    bool fThumbAtEnd = false;
    int32_t fChatRows = 0;
    int32_t fChatTop = -1;
    bool fNewestChatShown = false;
    bool fRaceRowsInAColumn = false;
    std::vector<uint32_t> fRacePick;
    int32_t fRaceShown = -1;
    bool fRaceClosed = false;
    std::vector<std::string> fClasses;
    bool fRandomShown = false;
    bool fPickedClassShown = false;
    int32_t fClassShown = -1;

    bool operator==(const tSeen&) const = default;
};

class ListsWindow : public nWidgetWindowTest::WidgetWindowTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp so that the base already sees the taller stage. The open hull
        // list needs it: from y = 220, the closed band and four rows reach 220 + 5 * 20 = 320.
        fStage.fHeight = 320;
        WidgetWindowTest::SetUp();
        if (IsSkipped())
            return;
        CompileCast({std::string(QV_SOURCE_DIR) + "/testdata/ui/lists.scene"});
        nTestFiles::WriteUtf16(At("prog/assets/strings/aastrings.txt"), u"|ClassEntry|Entry\n");
        const std::string table = nShipFilterTest::FilterShipTable();
        nTestFiles::WriteBytes(At("prog/assets/specs/shiplist.txt"), std::vector<uint8_t>(table.begin(), table.end()));
        // The managers are emptied first, then given the test's program folder, because Load names
        // the table by a path below that folder.
        ResetTables();
        ShipSpecManager().SetProgramFolder(At("prog"));
        FighterSpecMgr().SetFolder(At("prog"));
        ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
        // Cleared before the sink is set, so that the second test does not start with the first
        // one's commands.
        Commands().clear();
        SetUICommandSink(RecordCommand);
    }
    void TearDown() override
    {
        // This also runs when a step failed before the last one could clean up, so the sink and
        // the current stage are let go here in any case.
        SetUICommandSink(nullptr);
        SetCurrentUIStage(nullptr);
        ResetTables();
        WidgetWindowTest::TearDown();
    }

    tSeen RunOnce(const std::string& prefix)
    {
        tSeen seen;
        tListBox_Select* scores = nullptr;
        tListBox_Base* chat = nullptr;
        tDropList* races = nullptr;
        tDropList* hulls = nullptr;
        tDropList* classes = nullptr;
        uint64_t window = 0;
        int32_t scoresId = 0;
        // A failed ASSERT leaves only this lambda, not the step that called it. The window is
        // captured by reference because it is still 0 here and is set in the first step.
        const auto click = [&](int32_t x, int32_t y) { ASSERT_TRUE(fInput.mClick(window, x, y)); };
        RunSteps({
            [&] {
                OpenView();
                // Set before the scene is shown. The five race rows are all probed later, and hull
                // row 3 is the last of four visible rows, so it can be clicked without scrolling.
                ShipFilterLists().RaceList().SetVisibleCount(5);
                ShipFilterLists().HullList().SetVisibleCount(4);
                ASSERT_NE(fStage.mShowScene("lists"), nullptr);
                races = dynamic_cast<tDropList*>(fStage.mFindControl("lists", "races"));
                hulls = dynamic_cast<tDropList*>(fStage.mFindControl("lists", "hulls"));
                classes = dynamic_cast<tDropList*>(fStage.mFindControl("lists", "classes"));
                ASSERT_NE(races, nullptr);
                ASSERT_NE(hulls, nullptr);
                ASSERT_NE(classes, nullptr);
                SetCurrentUIStage(&fStage);
                scores = dynamic_cast<tListBox_Select*>(fStage.mFindControl("lists", "Scores"));
                chat = dynamic_cast<tListBox_Base*>(fStage.mFindControl("lists", "chatscrollbox"));
                ASSERT_NE(scores, nullptr);
                ASSERT_NE(chat, nullptr);
                scoresId = scores->mGetAssetId();
                // The style is read, changed and written back so that its other values stay as
                // they were. The fill is what the "picked" step looks for at the row's right end,
                // away from the text.
                tListRowStyle style = scores->mGetStyle(tListBox_Base::kDefaultStyle);
                style.fFillSelected = 1;
                scores->mSetStyle(tListBox_Base::kDefaultStyle, style);
                scores->mSetSelectionNotify(true, nullptr);
                for (int32_t i = 0; i < kRows; ++i) {
                    // Row 0 reads "Name0$100" and row 39 "Name9$139": the part before the '$' is
                    // the name and the part after it the score. Names repeat every ten rows, while
                    // each score is different.
                    const tString text(("Name" + std::to_string(i % 10) + "$" + std::to_string(100 + i)).c_str());
                    scores->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, -1);
                }
                window = nTesting::X11WindowOf(tApplication::GetMainWindow()->Id());
                ASSERT_NE(window, 0u);
                Frame();
            },
            Until([&] { return Near(Shot(prefix + "start").At(CharX(kListX, 0), BandY(0)), kYellow); }),
            [&] {
                // Row 0 is selected (the first row selects itself): its text is yellow.
                const tScreenshot shot = Shot(prefix + "start");
                // Row 0 is selected and so may be filled; its own right end gives the colour to
                // compare with, not a fixed one.
                const uint32_t background = shot.At(kListRight - 2, BandY(0));
                seen.fNameShown = Near(shot.At(CharX(kListX, 4), BandY(0)), kYellow);
                seen.fScoreShown = Near(shot.At(CharX(kListX + tListBox_Select::kScoreColumn, 2), BandY(0)), kYellow);
                seen.fNoDollar = true;
                // The scan starts at the left edge of character place 5, where a '$' after "Name0"
                // would stand (x = 40), and runs up to the score column. Each pixel has to equal
                // the background exactly.
                for (int32_t x = CharX(kListX, 5) - 2; x < kListX + tListBox_Select::kScoreColumn; ++x)
                    seen.fNoDollar = seen.fNoDollar && shot.At(x, BandY(0)) == background;
                // The three clicks land on different corners of the arrow, and each waits for the
                // list to move before the next is sent. The waits accept a larger top row, so a
                // step that is too long is caught by the expected value of exactly 3.
                click(kDownX + 2, kDownY + 2);
            },
            Until([&] { return scores->mGetTop() >= 1; }),
            [&] { click(kDownX + 18, kDownY + 18); },
            Until([&] { return scores->mGetTop() >= 2; }),
            [&] { click(kDownX + 2, kDownY + 18); },
            Until([&] { return scores->mGetTop() >= 3; }),
            [&] {
                Frame();
                const tScreenshot shot = Shot(prefix + "arrows");
                seen.fTopAfterArrows = scores->mGetTop();
                // The selection is still on row 0, which has scrolled out, so the same point that
                // was yellow at the start is now white.
                seen.fRowThreeOnTop = Near(shot.At(CharX(kListX, 0), BandY(0)), kWhite);
                // Row 5 lies in band 2.
                click(kListX + 100, BandY(2));
            },
            Until([&] { return scores->mGetSelection() == 5; }),
            [&] {
                Frame();
                const tScreenshot shot = Shot(prefix + "picked");
                seen.fSelection = scores->mGetSelection();
                seen.fSelectedMarked = Near(shot.At(kListRight - 2, BandY(2)), kSelectedBackground) &&
                                       Near(shot.At(CharX(kListX, 0), BandY(2)), kYellow);
                // The list's id is turned into 1 for a match, so the result can be compared with
                // fixed numbers. A later selection command overwrites an earlier one, which leaves
                // the one from the pick.
                for (const auto& [code, data] : Commands())
                    if (code == tListBox_Select::kSelectionCommand)
                        seen.fSelectionCommand = {data[0] == static_cast<uint32_t>(scoresId) ? 1u : 0u, data[1],
                                                  data[2]};
                // The thumb: position 3 of 30 on a 38-pixel track.
                const int32_t thumbY = kBarY + 3 + 6;
                // 3 * 38 / 30 gives 3 whole pixels, and 6 more reach into the thumb, so it is held
                // at y = 39. A pull of 60 pixels goes well past the 35 left on the track, so the
                // list must stop at its last position, 30.
                ASSERT_TRUE(fInput.mDrag(window, kBarX + 4, thumbY, kBarX + 4, thumbY + 60));
            },
            Until([&] { return scores->mGetTop() == kRows - 10; }),
            [&] {
                Frame();
                const tScreenshot shot = Shot(prefix + "dragged");
                seen.fTopAfterDrag = scores->mGetTop();
                // Row 39 ("Name9$139") in the last band.
                seen.fLastRowShown = Near(shot.At(CharX(kListX, 0), BandY(9)), kWhite) &&
                                     Near(shot.At(CharX(kListX + tListBox_Select::kScoreColumn, 2), BandY(9)), kWhite);
                // The bar ends at y = 80, so y = 78 is red only when the thumb has come down to
                // the end.
                seen.fThumbAtEnd = Near(shot.At(kBarX + 4, kBarY + 50 - 2), kThumbRed);
                // These 29 lines and the wrapped one below take 29 + 2 = 31 rows. With ten rows
                // visible, the newest is in view when the top row is 31 - 10 = 21.
                for (int32_t i = 0; i < 29; ++i)
                    AddChatLine(tString(("Ann : line " + std::to_string(i) + "\n").c_str()), ListColour(31, 0, 0));
                AddChatLine(tString("Bob : a long line that wraps once in the box\n"), ListColour(31, 0, 0));
                RefreshChatBox();
                Frame();
            },
            Until([&] { return Reddish(Shot(prefix + "chat").At(CharX(kChatX, 2), kChatY + 9 * kRow + 4)); }),
            [&] {
                const tScreenshot shot = Shot(prefix + "chat");
                seen.fChatRows = chat->mGetCount();
                seen.fChatTop = chat->mGetTop();
                // Band 9 is the last one in the box, read at y = 120 + 81 + 4 = 205, where the
                // second half of the wrapped line stands.
                seen.fNewestChatShown = Reddish(shot.At(CharX(kChatX, 2), kChatY + 9 * kRow + 4));
                click(kRacesX + 5, kRacesY + 5);
            },
            Until([&] { return races->mIsOpen(); }),
            [&] {
                Frame();
                const tScreenshot shot = Shot(prefix + "races");
                // Five rows under the list: a cyan left piece, a grey middle and a cyan right.
                seen.fRaceRowsInAColumn = true;
                // The rows are read at y = 150, 170, 190, 210 and 230, each at one point per
                // piece.
                for (int32_t row = 0; row < 5; ++row) {
                    const int32_t y = kRacesY + (row + 1) * kRacesRow + kRacesRow / 2;
                    seen.fRaceRowsInAColumn = seen.fRaceRowsInAColumn && Near(shot.At(kRacesX + 10, y), kCyan) &&
                                              Near(shot.At(kRacesX + 30, y), kGrey) &&
                                              Near(shot.At(kRacesX + 50, y), kCyan);
                }
                // Emptied just before the click, so that the race command found afterwards comes
                // from this pick.
                Commands().clear();
                click(kRacesX + 10, kRacesY + 3 * kRacesRow + kRacesRow / 2);
            },
            Until([&] { return !races->mIsOpen(); }),
            [&] {
                // The pick only posts a command. The shown row is read after the command has been
                // applied, since it is the applied value that the closed list shows.
                for (const auto& [code, data] : Commands())
                    if (code == static_cast<uint32_t>(tShipFilterLists::kRaceCommand)) {
                        seen.fRacePick = {code, data[0]};
                        ShipFilterLists().ApplyCommand(static_cast<int32_t>(code), static_cast<int32_t>(data[0]));
                    }
                seen.fRaceShown = races->mGetShownData().fSelected;
                seen.fRaceClosed = !races->mIsOpen();
                click(kHullsX + 5, kHullsY + 5);
            },
            Until([&] { return hulls->mIsOpen(); }),
            [&] {
                Frame();
                // The click below lands at y = 220 + 80 + 10 = 310, still inside the 320-pixel
                // stage.
                Commands().clear();
                // Hull row 3 (hull type 2) lies in the fourth band under the list.
                click(kHullsX + 10, kHullsY + 4 * kRacesRow + kRacesRow / 2);
            },
            Until([&] { return !hulls->mIsOpen(); }),
            [&] {
                ApplyCommands(tShipFilterLists::kHullCommand);
                // GetEntry gives null past the last entry, which ends the loop. The hull command
                // has to be applied first, as it is what fills this list.
                for (int32_t i = 0; const tString* entry = ShipFilterLists().ClassList().GetEntry(i); ++i)
                    seen.fClasses.emplace_back(entry->mGetChars());
                Frame();
            },
            Until([&] { return Near(Shot(prefix + "classes").At(CharX(kClassesX, 0), kClassTextY), kWhite); }),
            [&] {
                // The wait before this looked at the first glyph only; here the whole width of the
                // text is checked.
                seen.fRandomShown = TextSpans(Shot(prefix + "classes"), 6);
                click(kClassesX + 5, kClassesY + 5);
            },
            Until([&] { return classes->mIsOpen(); }),
            [&] {
                Frame();
                Commands().clear();
                // Class row 2 ("Fang") in the third band under the list.
                click(kClassesX + 10, kClassesY + 3 * kRacesRow + kRacesRow / 2);
            },
            Until([&] { return !classes->mIsOpen(); }),
            [&] {
                ApplyCommands(tShipFilterLists::kClassCommand);
                seen.fClassShown = classes->mGetShownData().fSelected;
                // The next wait watches character place 5, the last letter of "Random". "Fang" has
                // only four letters, so that place loses its white once the new text is drawn.
                Frame();
            },
            Until([&] { return !Near(Shot(prefix + "class").At(CharX(kClassesX, 5), kClassTextY), kWhite); }),
            [&] {
                seen.fPickedClassShown = TextSpans(Shot(prefix + "class"), 4);
                // The list pointers come from the stage's controls, so all that is read through
                // them is taken before this.
                fStage.mClearStage();
                SetCurrentUIStage(nullptr);
                CloseView();
            },
        });
        return seen;
    }
};

// EXPECT rather than ASSERT lets one run report every point that differs, and the caller still
// stores the result afterwards.
void ExpectTheListsWereDriven(const tSeen& seen)
{
    EXPECT_TRUE(seen.fNameShown) << "the name at the row's left";
    EXPECT_TRUE(seen.fScoreShown) << "the score 200 pixels further right";
    EXPECT_TRUE(seen.fNoDollar) << "no '$' between them";
    EXPECT_EQ(seen.fTopAfterArrows, 3) << "three clicks on the bottom arrow";
    EXPECT_TRUE(seen.fRowThreeOnTop);
    EXPECT_EQ(seen.fSelection, 5);
    EXPECT_TRUE(seen.fSelectedMarked) << "the picked row in the selected colours";
    EXPECT_EQ(seen.fSelectionCommand, (std::vector<uint32_t>{1, 5, 4})) << "514 with the list's id, the row, a release";
    EXPECT_EQ(seen.fTopAfterDrag, kRows - 10) << "the thumb dragged to the end";
    EXPECT_TRUE(seen.fLastRowShown) << "row 39 in the last band";
    EXPECT_TRUE(seen.fThumbAtEnd);
    EXPECT_EQ(seen.fChatRows, 31) << "thirty lines, one of them wrapped";
    EXPECT_EQ(seen.fChatTop, 21) << "the newest row visible";
    EXPECT_TRUE(seen.fNewestChatShown);
    EXPECT_TRUE(seen.fRaceRowsInAColumn) << "the open race list's rows in a column";
    EXPECT_EQ(seen.fRacePick, (std::vector<uint32_t>{65823, 2})) << "row 2 picked";
    EXPECT_EQ(seen.fRaceShown, 2) << "the applied command reaches the list through its value";
    EXPECT_TRUE(seen.fRaceClosed);
    // The entries are in row order, so "Fang" is row 2, the row clicked and then expected as the
    // shown class.
    EXPECT_EQ(seen.fClasses, (std::vector<std::string>{"Random", "Talon", "Fang", "Claw"}))
        << "the hull pick fills the class list";
    EXPECT_TRUE(seen.fRandomShown) << "the closed class list shows \"Random\"";
    EXPECT_EQ(seen.fClassShown, 2);
    EXPECT_TRUE(seen.fPickedClassShown) << "the closed class list shows the picked class";
}

// Kept outside the fixture, which is made anew for each test.
std::optional<tSeen>& FirstRun()
{
    static std::optional<tSeen> seen;
    return seen;
}

TEST_F(ListsWindow, ThePointerScrollsAndPicksAndTheChatBoxShowsThePool)
{
    const tSeen seen = RunOnce("lists_first_");
    for (const auto& box : fBoxes.fBoxes)
        ADD_FAILURE() << "message box: " << box.fText;
    ExpectTheListsWereDriven(seen);
    FirstRun() = seen;
}

TEST_F(ListsWindow, ASecondRunInTheProcessSeesTheSame)
{
    const tSeen seen = RunOnce("lists_second_");
    ExpectTheListsWereDriven(seen);
    // Nothing is stored when this test is run alone; the fixed expectations above still apply
    // then.
    if (FirstRun()) {
        EXPECT_EQ(seen, *FirstRun());
    }
}

}  // namespace nListsWindowTest
