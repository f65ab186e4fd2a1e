// The campaign's map and news tabs in the campaign start program, driven by the X
// server's input on the sample tree (moves of 10 s), its probe (QV_CAMPAIGN_PROBE=1)
// telling what the client holds: the map tab draws the served map's hexes in their
// owners' tints over the map window, Page Up twice shows the tiny hexes and Page Down
// the normal ones again; a middle click centres the view on alice, a left click on a
// neighbour held by another empire moves her there (the arrow of the travel time and
// its filling gauge, then her arrival), F11 gives that hex to her empire as the score
// server would, and a right click on it writes its four information lines into the
// chat; "MetaMain_News" shows the news panel with the map server's politics stories
// written as lines, the sort menu sorts them by urgency and the subscriptions' menu
// switches the universal and then the empire stories off; "Leave Campaign" and "Quit"
// take the stack down. The PNGs are kept as CampaignMapRoad_*.png.
#include "app/testing/CampaignRoadSteps.h"
#include "app/testing/ScreenPixels.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCampaignMapRoadTest {

namespace {

using nProgramTest::CountPixels;
using nProgramTest::IsGaugeFill;
using nProgramTest::Near;
using nProgramTest::tStep;
using nTesting::tScreenshot;

// The map window of the map tab (window coordinates).
constexpr int32_t kMapLeft = 113;
constexpr int32_t kMapTop = 126;
constexpr int32_t kMapWidth = 522;
constexpr int32_t kMapHeight = 342;

// Every pixel of the rectangle the colour of its first.
bool IsUniform(const tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h)
{
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t column = x; column < x + w; ++column)
            if (shot.At(column, row) != shot.At(x, y))
                return false;
    return true;
}
// A hex body in a race tint: some channel well lit.
bool IsTinted(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 0x50 || ((pixel >> 8) & 0xFF) > 0x50 || (pixel & 0xFF) > 0x50;
}

// Zoom 1: the map (10 x 8 hexes) covers the window, in many tints.
bool ShowsNormalMap(const tScreenshot& shot)
{
    return CountPixels(shot, kMapLeft, kMapTop, kMapWidth, kMapHeight, IsTinted) > kMapWidth * kMapHeight / 2;
}

// Zoom 2: the tiny hexes lie in the window's middle, the scene's ground around them.
bool ShowsTinyMap(const tScreenshot& shot)
{
    return IsUniform(shot, kMapLeft + 10, kMapTop + 10, 120, 60) &&
           CountPixels(shot, 330, 250, 80, 80, IsTinted) > 80 * 80 / 2;
}

// The movement gauge's bar (window coordinates) and its red fill.
constexpr int32_t kGaugeLeft = 660;
constexpr int32_t kGaugeTop = 470;
constexpr int32_t kGaugeWidth = 120;
constexpr int32_t kGaugeHeight = 12;

// The gauge of a move under way: some of its bar filled, from its left end.
bool ShowsMovementGauge(const tScreenshot& shot)
{
    return IsGaugeFill(shot.At(kGaugeLeft, kGaugeTop + kGaugeHeight / 2)) &&
           CountPixels(shot, kGaugeLeft, kGaugeTop, kGaugeWidth, kGaugeHeight, IsGaugeFill) >= kGaugeHeight;
}

// The ink of the map server's politics stories (empire news of medium urgency), as the
// 15-bit pixel of the story's colour draws it.
bool IsStoryInk(uint32_t pixel)
{
    const uint32_t red = (pixel >> 16) & 0xFF;
    const uint32_t green = (pixel >> 8) & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    return red >= 150 && red <= 200 && green >= 115 && green <= 160 && blue >= 20 && blue <= 50;
}

// The news list's lines: text in the stories' colour in the list's rows.
bool ShowsNewsLines(const tScreenshot& shot)
{
    int rows = 0;
    for (int32_t row = 130; row < 440; row += 13)
        rows += CountPixels(shot, 118, row, 300, 13, IsStoryInk) > 30 ? 1 : 0;
    return rows >= 17;
}

// The departure arrow's duration to the hex, in ms, or -1: the travel time the map
// server gave (the move's delay with the hex's own cost), never the provisional arrow's
// 120,000.
int DepartureArrowMs(const std::string& output, const std::string& to)
{
    const std::string head = "-> " + to + " ";
    for (size_t at = output.find(head); at != std::string::npos; at = output.find(head, at + 1)) {
        const int ms = std::atoi(output.c_str() + at + head.size());
        if (ms > 0 && ms != 120000)
            return ms;
    }
    return -1;
}

// The open menus' rows (the row image's face).
bool IsMenuRow(uint32_t pixel)
{
    return Near(pixel, 0x949294);
}

// The number after the text's last "lines ", or -1.
int LastLineCount(const std::string& output)
{
    const size_t at = output.rfind("lines ");
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 6);
}

// The news line count the probe gave with the subscriptions' labels, or -1.
int LinesWith(const std::string& output, const std::string& labels)
{
    const size_t at = output.find("subscriptions " + labels + " lines ");
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + labels.size() + 21);
}

class CampaignMapRoad : public nProgramTest::tCampaignRoadTest {
protected:
    CampaignMapRoad() : tCampaignRoadTest("CampaignMapRoad")
    {
        // Moves take 10 s: long enough for a loaded machine's screenshots to see the
        // gauge filling, short enough for the road.
        fPrepareTree = [](const nProgramTest::tProgramTree& tree) {
            // The single-player profile's moves.
            std::string movement = nPlatform::ReadFileText(tree.Path() + "/Profiles/SinglePlayer/Movement.gf");
            const std::string delay = "MovementDelayInMilliseconds = 20000";
            const size_t at = movement.find(delay);
            ASSERT_NE(at, std::string::npos);
            movement.replace(at, delay.size(), "MovementDelayInMilliseconds = 10000");
            tree.Write("Profiles/SinglePlayer/Movement.gf", movement);
        };
    }

    std::function<void(uint64_t)> Key(const char* name)
    {
        return [this, name](uint64_t) { fInput.mPressKey(name); };
    }
    // Keeps the probe's last move target: its hex and screen point.
    void Track(const std::string& output)
    {
        if (const int lines = LastLineCount(output); lines >= 0)
            fLines = lines;
        for (size_t at = output.find("move target ("); at != std::string::npos;
             at = output.find("move target (", at + 1)) {
            int column = 0, row = 0, x = 0, y = 0;
            if (std::sscanf(output.c_str() + at, "move target (%d, %d) at (%d, %d)", &column, &row, &x, &y) == 4) {
                fTarget = "(" + std::to_string(column) + ", " + std::to_string(row) + ")";
                fTargetX = x;
                fTargetY = y;
                fTargetScan = "Scan ( " + std::to_string(column) + " , " + std::to_string(row) + " )";
            }
        }
    }
    // Each step's check, after the probe's lines were tracked.
    std::function<bool(const std::string&, const tScreenshot&)>
    Tracked(std::function<bool(const std::string&, const tScreenshot&)> done)
    {
        return [this, done](const std::string& output, const tScreenshot& shot) {
            Track(output);
            return done(output, shot);
        };
    }

    std::string fTarget;
    std::string fTargetScan;
    int32_t fTargetX = -1;
    int32_t fTargetY = -1;
    // Where she moves to.
    std::string fTo;
    std::string fToScan;
    int32_t fToX = -1;
    int32_t fToY = -1;
    // The news lines the probe gave last, and when a subscription was clicked.
    int fLines = -1;
    int fLinesBefore = -1;
};

TEST_P(CampaignMapRoad, TheMapTabMovesTheCharacterAndTheNewsTabSortsAndFiltersTheServersStories)
{
    const std::vector<tStep> steps = {
        {"Map", nullptr, Tracked([this](const std::string& output, const tScreenshot& shot) {
             return nProgramTest::Holds(output, "logged on alice") && nProgramTest::Holds(output, "map size 10 x 8") &&
                    !fTarget.empty() && ShowsNormalMap(shot);
         })},
        {nullptr, Key("Prior"),
         Tracked([](const std::string&, const tScreenshot& shot) { return ShowsTinyMap(shot); })},
        {"Tiny", Key("Prior"), Tracked([](const std::string&, const tScreenshot& shot) { return ShowsTinyMap(shot); })},
        {"Normal", Key("Next"),
         Tracked([](const std::string&, const tScreenshot& shot) { return ShowsNormalMap(shot); })},
        // Back from the tiny hexes the old middle is the middle; a middle click centres
        // the view on her again.
        {nullptr, [this](uint64_t window) { fInput.mClick(window, 200, 200, 2); },
         Tracked([](const std::string& output, const tScreenshot&) {
             return nProgramTest::Holds(output, "move target (");
         })},
        // A left click on a neighbour held by another empire: the provisional arrow, then
        // the departure's of the travel time, its gauge filling.
        {"Move",
         [this](uint64_t window) {
             fTo = fTarget;
             fToX = fTargetX;
             fToY = fTargetY;
             fToScan = fTargetScan;
             fInput.mClick(window, fToX, fToY);
         },
         Tracked([this](const std::string& output, const tScreenshot& shot) {
             return DepartureArrowMs(output, fTo) > 0 && ShowsMovementGauge(shot);
         })},
        {"Arrival", nullptr, Tracked([this](const std::string& output, const tScreenshot&) {
             return nProgramTest::Holds(output, "character at " + fTo) && nProgramTest::Holds(output, "arrow gone");
         })},
        // The score server gives her new hex to her empire.
        {"Award", Key("F11"), Tracked([this](const std::string& output, const tScreenshot&) {
             return nProgramTest::Holds(output, "hex changed " + fTo);
         })},
        {"HexInformation", [this](uint64_t window) { fInput.mClick(window, fToX, fToY, 3); },
         Tracked([this](const std::string& output, const tScreenshot&) {
             // The hex's four information lines, as chat lines; hers now, no tension asked.
             return nProgramTest::Holds(output, "chat " + fToScan) && nProgramTest::Holds(output, "chat Defense : ") &&
                    nProgramTest::Holds(output, "chat Economy : ") && nProgramTest::Holds(output, "chat Impedence : ");
         })},
        {"News", ClickAt(237, 21), Tracked([](const std::string& output, const tScreenshot& shot) {
             return nProgramTest::Holds(output, "subscriptions Universal -- ON;Personal -- ON;Empire -- ON;") &&
                    nProgramTest::Holds(output, "story The Tovashi Assembly is at WAR with the Pardaxi Compact.") &&
                    ShowsNewsLines(shot);
         })},
        // The sort menu opens its three rows below it; the third sorts by urgency.
        {"SortMenu", ClickAt(80, 55), Tracked([](const std::string&, const tScreenshot& shot) {
             return CountPixels(shot, 12, 66, 40, 50, IsMenuRow) > 600;
         })},
        {"SortedByUrgency", ClickAt(40, 109), Tracked([](const std::string& output, const tScreenshot&) {
             return nProgramTest::Holds(output, "sort menu Sorted By Urgency") && nProgramTest::Holds(output, "story ");
         })},
        // The subscriptions' menu: its first row switches the universal stories off (the
        // sample campaign has none yet: the lines stay), its third the empire's, among
        // them the politics stories.
        {"SubscriptionMenu", ClickAt(225, 55), Tracked([](const std::string&, const tScreenshot& shot) {
             return CountPixels(shot, 157, 66, 40, 50, IsMenuRow) > 600;
         })},
        {"Universal",
         [this](uint64_t window) {
             fLinesBefore = fLines;
             fInput.mClick(window, 185, 73);
         },
         Tracked([this](const std::string& output, const tScreenshot&) {
             // Nothing hidden; a story may have come since.
             return LinesWith(output, "Universal -- OFF;Personal -- ON;Empire -- ON;") >= fLinesBefore;
         })},
        {nullptr, ClickAt(225, 55), Tracked([](const std::string&, const tScreenshot& shot) {
             return CountPixels(shot, 157, 66, 40, 50, IsMenuRow) > 600;
         })},
        {"Empire",
         [this](uint64_t window) {
             fLinesBefore = fLines;
             fInput.mClick(window, 185, 109);
         },
         Tracked([this](const std::string& output, const tScreenshot& shot) {
             const int lines = LinesWith(output, "Universal -- OFF;Personal -- ON;Empire -- OFF;");
             return lines >= 0 && lines < fLinesBefore && !ShowsNewsLines(shot);
         })},
    };
    RunAndQuit(steps);
}

INSTANTIATE_TEST_SUITE_P(GLView, CampaignMapRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nCampaignMapRoadTest
