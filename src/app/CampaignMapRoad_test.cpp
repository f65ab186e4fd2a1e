// The campaign's map and news tabs in the campaign start program, driven by the X
// server's input on the sample tree, its probe (QV_CAMPAIGN_PROBE=1) telling what the
// client holds: the map tab draws the served map's hexes in their owners' tints over
// the map window, Page Up twice shows the tiny hexes and Page Down the normal ones
// again; a right click on a hex writes its four information lines into the chat;
// "MetaMain_News" shows the news panel with the map server's politics stories
// merged and written as lines, every subscription on; "Leave Campaign" and "Quit" take
// the stack down. The PNGs are kept as CampaignMapRoad_*.png.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramSteps.h"

namespace nCampaignMapRoadTest {

namespace {

using nProgramTest::Near;
using nProgramTest::tStep;
using nTesting::tScreenshot;

// The map window of the map tab (window coordinates).
constexpr int32_t kMapLeft = 113;
constexpr int32_t kMapTop = 126;
constexpr int32_t kMapWidth = 522;
constexpr int32_t kMapHeight = 342;

int Count(const tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h, bool (*test)(uint32_t))
{
    int count = 0;
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t column = x; column < x + w; ++column)
            count += test(shot.At(column, row)) ? 1 : 0;
    return count;
}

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
    return Count(shot, kMapLeft, kMapTop, kMapWidth, kMapHeight, IsTinted) > kMapWidth * kMapHeight / 2;
}

// Zoom 2: the tiny hexes lie in the window's middle, the scene's ground around them.
bool ShowsTinyMap(const tScreenshot& shot)
{
    return IsUniform(shot, kMapLeft + 10, kMapTop + 10, 120, 60) &&
           Count(shot, 330, 250, 80, 80, IsTinted) > 80 * 80 / 2;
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
        rows += Count(shot, 118, row, 300, 13, IsStoryInk) > 30 ? 1 : 0;
    return rows >= 17;
}

class CampaignMapRoad : public nProgramTest::tProgramStepsTest {
protected:
    CampaignMapRoad() : tProgramStepsTest("CampaignMapRoad") {}

    std::function<void(uint64_t)> ClickAt(int32_t x, int32_t y)
    {
        return [this, x, y](uint64_t window) { fInput.mClick(window, x, y); };
    }
    std::function<void(uint64_t)> Key(const char* name)
    {
        return [this, name](uint64_t) { fInput.mPressKey(name); };
    }
};

TEST_P(CampaignMapRoad, TheMapTabZoomsAndTheNewsTabListsTheServersStories)
{
    const std::vector<tStep> steps = {
        {"Map", nullptr,
         [](const std::string& output, const tScreenshot& shot) {
             return nProgramTest::Holds(output, "logged on alice") && nProgramTest::Holds(output, "map size 10 x 8") &&
                    ShowsNormalMap(shot);
         }},
        {nullptr, Key("Prior"), [](const std::string&, const tScreenshot& shot) { return ShowsTinyMap(shot); }},
        {"Tiny", Key("Prior"), [](const std::string&, const tScreenshot& shot) { return ShowsTinyMap(shot); }},
        {"Normal", Key("Next"), [](const std::string&, const tScreenshot& shot) { return ShowsNormalMap(shot); }},
        {"HexInformation", [this](uint64_t window) { fInput.mClick(window, 330, 300, 3); },
         [](const std::string& output, const tScreenshot&) {
             // The hex's four information lines, as chat lines.
             return nProgramTest::Holds(output, "chat Scan (") && nProgramTest::Holds(output, "chat Defense : ") &&
                    nProgramTest::Holds(output, "chat Economy : ") && nProgramTest::Holds(output, "chat Impedence : ");
         }},
        {"News", ClickAt(237, 21),
         [](const std::string& output, const tScreenshot& shot) {
             return nProgramTest::Holds(output, "subscriptions Universal -- ON;Personal -- ON;Empire -- ON;") &&
                    nProgramTest::Holds(output, "story The Tovashi Assembly is at WAR with the Pardaxi Compact.") &&
                    ShowsNewsLines(shot);
         }},
        {"LeaveConfirmation", ClickAt(700, 414), [](const std::string&, const tScreenshot& shot) {
             return Near(shot.At(nProgramTest::X(171), nProgramTest::Y(171)), 0xA0B0D0);
         }},
    };
    RunSteps(nProgramTest::kCampaignStartProgram, {"QV_CAMPAIGN_PROBE=1"}, "road", steps,
             ClickAt(nProgramTest::X(205), nProgramTest::Y(269)));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(nProgramTest::Holds(fRun.fOutput, "campaign down")) << fRun.fOutput;
    EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
    EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
}

INSTANTIATE_TEST_SUITE_P(GLView, CampaignMapRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nCampaignMapRoadTest
