// The single-player campaign in the game program on the sample tree under the virtual
// display, driven only by the X server's own input: the main menu's "Campaign" leads to
// the campaign hub and back; "Skirmish" and the set-up menu's "QuickStart" lead to the
// selector of saved campaigns, empty in a new tree; "NewGame" shows the new-campaign
// screen with the three sample templates in name order, "Border Marches" selected and
// described and the empire's logo shown; a name is typed; "BeginNewCampaign" shows the
// empire's loading pictures while the servers start inside the program, a click each to
// the fourth and out once the servers run; the character is made and logged on and the
// campaign's main screen opens on its map. A click on the hex above the player's moves
// the player there (the move's gauge, then the icon on that hex); the news tab shows the
// stories of the turns passed; "Save / Load" and "SaveGame" save the campaign under the
// offered name; "Leave Campaign" and its confirmation take the stack down and lead back
// to the selector, which lists the save; its "LoadGame" opens the map again with the
// icon on the moved-to hex. Closing the window there ends the program with status 0. The tree's single-player profile
// has turns of 8 s and moves of 2 s. Each step waits for its screen, keeps it as a PNG and is checked at known points;
// the run fails at the first step not reached, naming it.
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramSteps.h"
#include "app/testing/ScreenPixels.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSingleCampaignRunTest {

namespace {

using nProgramTest::ButtonAt;
using nProgramTest::CountPixels;
using nProgramTest::Near;
using nProgramTest::tStep;
using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

// Text of the scene's rectangle: its white pixels, or a selected row's red ones.
bool IsWhite(uint32_t pixel)
{
    return Near(pixel, 0xFFFFFF) || Near(pixel, 0xFF0000);
}
int TextPixels(const tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h)
{
    return CountPixels(shot, X(x), Y(y), w, h, IsWhite);
}
// The rows of a list (scene coordinates, rows of the given height) that hold text.
int TextRows(const tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t rows, int32_t rowHeight)
{
    int count = 0;
    for (int32_t row = 0; row < rows; ++row)
        count += TextPixels(shot, x, y + row * rowHeight, w, rowHeight) > 10 ? 1 : 0;
    return count;
}

// The campaign hub ("campaign"): its continue and back buttons, no set-up menu between.
bool ShowsCampaignHub(const tScreenshot& shot)
{
    return ButtonAt(shot, 230, 200) && ButtonAt(shot, 230, 420) && !ButtonAt(shot, 230, 390);
}

// The selector of saved campaigns: its new, load and delete buttons over the bottom row.
bool ShowsSelector(const tScreenshot& shot)
{
    return ButtonAt(shot, 16, 356) && ButtonAt(shot, 176, 356) && ButtonAt(shot, 336, 356) && ButtonAt(shot, 16, 440) &&
           ButtonAt(shot, 536, 440);
}
// The saves' list (the campaign names' column): its rows with text.
int SavedRows(const tScreenshot& shot)
{
    return TextRows(shot, 16, 66, 200, 10, 16);
}

// The new-campaign screen: its begin button, and no selector's buttons.
bool ShowsNewCampaignScreen(const tScreenshot& shot)
{
    return ButtonAt(shot, 470, 346) && ButtonAt(shot, 16, 440) && !ButtonAt(shot, 176, 356);
}
// Its templates' list, and the selected template's title and description.
int TemplateRows(const tScreenshot& shot)
{
    return TextRows(shot, 336, 206, 288, 7, 17);
}
bool ShowsTemplateDetails(const tScreenshot& shot)
{
    return TextPixels(shot, 336, 44, 288, 20) > 30 && TextPixels(shot, 336, 68, 288, 110) > 60;
}

// The empire's logo: a framed square, its frame light.
bool ShowsLogo(const tScreenshot& shot)
{
    return Near(shot.At(X(25), Y(65)), 0xF0F0F0) && Near(shot.At(X(86), Y(126)), 0xF0F0F0);
}

// A loading picture: its line of text, no new-campaign buttons.
bool ShowsLoader(const tScreenshot& shot)
{
    return TextPixels(shot, 120, 346, 400, 16) > 20 && !ButtonAt(shot, 16, 440) && !ButtonAt(shot, 104, 440);
}

// The ink of the news list's stories (yellow, green or white), and its rows (13 pixels
// high, window coordinates) that show some.
bool IsStoryInk(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 0x90 && ((pixel >> 8) & 0xFF) > 0x70;
}
int StoryRows(const tScreenshot& shot)
{
    int rows = 0;
    for (int32_t row = 130; row < 370; row += 13)
        rows += CountPixels(shot, 118, row, 470, 13, IsStoryInk) > 30 ? 1 : 0;
    return rows;
}

// On the map tab at its start (window coordinates): the Vehlani start hex's centre, the
// player's icon in it (the top left corner of its square), and the centre of the hex
// above.
constexpr int32_t kStartHex[2] = {257, 318};
constexpr int32_t kPlayerIcon[2] = {248, 309};
constexpr int32_t kTargetHex[2] = {257, 230};

class SingleCampaignRun : public nProgramTest::tProgramStepsTest {
protected:
    SingleCampaignRun() : tProgramStepsTest("SingleCampaignRun")
    {
        // Turns of 8 s, the first 8 s in, and moves of 2 s.
        fPrepareTree = [](const nProgramTest::tProgramTree& tree) {
            const auto set = [&tree](const std::string& file, const std::string& key, const char* value) {
                std::string text = nPlatform::ReadFileText(tree.Path() + "/" + file);
                const size_t at = text.find(key + " = ");
                ASSERT_NE(at, std::string::npos) << key;
                const size_t from = at + key.size() + 3;
                text.replace(from, text.find_first_not_of("0123456789", from) - from, value);
                tree.Write(file, text);
            };
            set("Profiles/SinglePlayer/Time.gf", "MilliSecondsPerTurn", "8000");
            set("Profiles/SinglePlayer/Time.gf", "DelayBeforeFirstTurn", "8000");
            set("Profiles/SinglePlayer/Movement.gf", "MovementDelayInMilliseconds", "2000");
        };
    }

    std::function<void(uint64_t)> Click(int32_t sceneX, int32_t sceneY)
    {
        return [this, sceneX, sceneY](uint64_t window) {
            fWindow = window;
            fInput.mClick(window, X(sceneX), Y(sceneY));
        };
    }
    // The next loading picture: its stage's bar other than the picture before's.
    std::function<bool(const std::string&, const tScreenshot&)> NextPicture()
    {
        return [this](const std::string&, const tScreenshot& shot) {
            const bool next =
                ShowsLoader(shot) && nProgramTest::DiffersInWindow(fPicture, shot, X(120), Y(326), 400, 16);
            if (next)
                fPicture = shot;
            return next;
        };
    }
    // The campaign's main screen before the move.
    tScreenshot fBeforeMove;
    // The map once the player arrived.
    tScreenshot fArrived;
    uint64_t fWindow = 0;
    int fLooks = 0;
    tScreenshot fPicture;
    std::function<void(uint64_t)> ClickInWindow(int32_t x, int32_t y)
    {
        return [this, x, y](uint64_t window) { fInput.mClick(window, x, y); };
    }
    std::function<void(uint64_t)> Type(const std::vector<const char*>& keys)
    {
        return [this, keys](uint64_t) {
            for (const char* key : keys)
                fInput.mPressKey(key);
        };
    }

    // From the intro through the hub and back to the selector, empty.
    std::vector<tStep> ToTheSelector()
    {
        return {
            {nullptr, [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); },
             [](const std::string&, const tScreenshot& shot) { return Near(shot.At(X(600), Y(40)), 0x102040); }},
            {"SelectGame", Type({"a"}),
             [](const std::string&, const tScreenshot& shot) { return nProgramTest::ShowsMainMenu(shot); }},
            {"campaign", Click(250, 100),
             [](const std::string&, const tScreenshot& shot) { return ShowsCampaignHub(shot); }},
            {"GoBack", Click(250, 434),
             [](const std::string&, const tScreenshot& shot) { return nProgramTest::ShowsMainMenu(shot); }},
            {"CS_setup", Click(250, 130),
             [](const std::string&, const tScreenshot& shot) { return nProgramTest::ShowsSetupMenu(shot); }},
            {"SingleCampaignSelector", Click(250, 284),
             [](const std::string&, const tScreenshot& shot) { return ShowsSelector(shot) && SavedRows(shot) == 0; }},
        };
    }

    // From the selector through the new-campaign screen (the empire's logo shown), its
    // name typed, to the campaign's main screen.
    std::vector<tStep> ToTheCampaignMap()
    {
        return {
            {"SingleCampaignScreen", Click(90, 370),
             [](const std::string&, const tScreenshot& shot) {
                 return ShowsNewCampaignScreen(shot) && TemplateRows(shot) == 3 && ShowsTemplateDetails(shot) &&
                        ShowsLogo(shot);
             }},
            {"CharacterName", Click(100, 172),
             [](const std::string&, const tScreenshot& shot) { return ShowsNewCampaignScreen(shot); }},
            {"NameTyped",
             Type({"BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "R", "o", "a", "d",
                   "r", "u", "n", "n", "e", "r"}),
             [](const std::string&, const tScreenshot& shot) { return TextPixels(shot, 24, 162, 290, 20) > 40; }},
            // The first loading picture while the servers start, its gauge growing.
            {"D_MetaLoader1", Click(540, 360),
             [this](const std::string&, const tScreenshot& shot) {
                 fPicture = shot;
                 return ShowsLoader(shot);
             }},
            {"D_MetaLoader2", Click(320, 200), NextPicture()},
            {"D_MetaLoader3", Click(320, 200), NextPicture()},
            {"D_MetaLoader4", Click(320, 200), NextPicture()},
            // Out of the pictures once the servers are up (a click before that shows the
            // last picture again), the character made and logged on: the campaign's main
            // screen on its map.
            {"PanelMgr", Click(320, 200),
             [this](const std::string&, const tScreenshot& shot) {
                 if (ShowsLoader(shot) && ++fLooks % 20 == 0)
                     fInput.mClick(fWindow, X(320), Y(200));
                 fBeforeMove = shot;
                 return !ShowsLoader(shot) && nProgramTest::ShowsNormalMap(shot);
             }},
            // A click on the hex above the player's (the pointer then moved off the map):
            // the move's gauge fills, and after the move the player's icon has left its
            // hex for that one.
            {"Move",
             [this](uint64_t window) {
                 fInput.mClick(window, kTargetHex[0], kTargetHex[1]);
                 fInput.mMoveTo(window, 700, 560);
             },
             [](const std::string&, const tScreenshot& shot) { return nProgramTest::ShowsMovementGauge(shot); }},
            {"Arrived", nullptr,
             [this](const std::string&, const tScreenshot& shot) {
                 fArrived = shot;
                 return !nProgramTest::ShowsMovementGauge(shot) && nProgramTest::ShowsNormalMap(shot) &&
                        nProgramTest::DiffersInWindow(fBeforeMove, shot, kPlayerIcon[0], kPlayerIcon[1], 18, 18) &&
                        nProgramTest::DiffersInWindow(fBeforeMove, shot, kPlayerIcon[0] + kTargetHex[0] - kStartHex[0],
                                                      kPlayerIcon[1] + kTargetHex[1] - kStartHex[1], 18, 18);
             }},
            // The news tab: the map server's stories of the turns that passed, in lines.
            {"News", ClickInWindow(240, 22),
             [](const std::string&, const tScreenshot& shot) {
                 return !nProgramTest::ShowsNormalMap(shot) && StoryRows(shot) >= 3;
             }},
            // "Save / Load": the dialog (drawn in window coordinates) with its title and the
            // offered name, the template's; "SaveGame": the dialog's list shows the save.
            {"SavenLoad", ClickInWindow(650, 376),
             [](const std::string&, const tScreenshot& shot) {
                 return CountPixels(shot, 120, 110, 200, 20, IsWhite) > 20 &&
                        CountPixels(shot, 120, 400, 360, 20, IsWhite) > 20;
             }},
            {"SaveGame", ClickInWindow(528, 406),
             [](const std::string&, const tScreenshot& shot) {
                 return CountPixels(shot, 120, 140, 240, 240, IsWhite) > 20;
             }},
            // "Leave Campaign", its confirmation, and back to the selector, the stack down.
            {"LeaveConfirmation", ClickInWindow(700, 414),
             [](const std::string&, const tScreenshot& shot) { return Near(shot.At(X(171), Y(171)), 0xA0B0D0); }},
            {"SelectorAgain", ClickInWindow(X(205), Y(269)),
             [](const std::string&, const tScreenshot& shot) { return ShowsSelector(shot) && SavedRows(shot) >= 1; }},
            // The save, selected, by "LoadGame": the loading picture, then the campaign's map
            // with the player's icon on the hex it moved to.
            {"LoadGame", Click(200, 370),
             [](const std::string&, const tScreenshot& shot) { return !ShowsSelector(shot); }},
            {"PanelMgrAgain", nullptr,
             [this](const std::string&, const tScreenshot& shot) {
                 const int32_t x = kPlayerIcon[0] + kTargetHex[0] - kStartHex[0];
                 const int32_t y = kPlayerIcon[1] + kTargetHex[1] - kStartHex[1];
                 return !ShowsLoader(shot) && nProgramTest::ShowsNormalMap(shot) &&
                        !nProgramTest::DiffersInWindow(fArrived, shot, x, y, 18, 18);
             }},
        };
    }
};

TEST_P(SingleCampaignRun, ANewCampaignLeadsFromTheMainMenuToTheCampaignMap)
{
    std::vector<tStep> steps = ToTheSelector();
    const std::vector<tStep> screen = ToTheCampaignMap();
    steps.insert(steps.end(), screen.begin(), screen.end());
    RunSteps(nProgramTest::kGameProgram, {}, "road", steps, nullptr, std::chrono::seconds(60));
}

INSTANTIATE_TEST_SUITE_P(Views, SingleCampaignRun, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nSingleCampaignRunTest
