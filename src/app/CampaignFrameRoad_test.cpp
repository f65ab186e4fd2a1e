// The campaign's main screen in the campaign start program, driven as a player would
// drive it (the X server's own input) on the sample tree: the single-player stack starts
// and "PanelMgr" shows its navigator and banner; "Leave Campaign" opens the leave
// confirmation and "Cancel" returns; "Save / Load" opens the dialog; a
// typed name and "Save" list the save with its race and date beside the one the database
// server made as it started; "Leave Campaign" and "Quit"
// take the stack down, and the program ends with status 0 after "campaign down".
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramSteps.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCampaignFrameRoadTest {

namespace {

using nProgramTest::Near;
using nProgramTest::tStep;
using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

constexpr uint32_t kRadioOn = 0x20C040;
constexpr uint32_t kPanelFrame = 0xA0B0D0;

// White or nearly white pixels of the rectangle (window coordinates): text.
int WhitePixels(const tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int count = 0;
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t column = x; column < x + w; ++column)
            count += Near(shot.At(column, row), 0xFFFFFF) ? 1 : 0;
    return count;
}

// The main screen (800 x 600, the whole window): the map's navigator button chosen and
// the single-player banner's text.
bool ShowsMainScreen(const tScreenshot& shot)
{
    return Near(shot.At(15, 19), kRadioOn) && !Near(shot.At(125, 19), kRadioOn) &&
           WhitePixels(shot, 200, 572, 400, 20) > 20;
}

// The leave confirmation (640 x 480, centred): its panel's frame.
bool ShowsLeaveConfirmation(const tScreenshot& shot)
{
    return Near(shot.At(X(171), Y(171)), kPanelFrame);
}

// Pixels of the rectangle with a bright red channel: white or red (selected) text.
int BrightPixels(const tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int count = 0;
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t column = x; column < x + w; ++column)
            count += ((shot.At(column, row) >> 16) & 0xFF) > 0xC0 ? 1 : 0;
    return count;
}

// The save and load dialog: its panel's frame.
bool ShowsSaveLoad(const tScreenshot& shot)
{
    return Near(shot.At(101, 101), kPanelFrame);
}
// Row n of the saved games: its name, race and date columns hold text.
bool ShowsSavedRow(const tScreenshot& shot, int32_t n)
{
    const int32_t top = 142 + 16 * n;
    return BrightPixels(shot, 120, top, 240, 14) > 10 && BrightPixels(shot, 370, top, 120, 14) > 10 &&
           BrightPixels(shot, 500, top, 180, 14) > 10;
}

class CampaignFrameRoad : public nProgramTest::tProgramStepsTest {
protected:
    CampaignFrameRoad() : tProgramStepsTest("CampaignFrame") {}

    std::function<void(uint64_t)> ClickAt(int32_t x, int32_t y)
    {
        return [this, x, y](uint64_t window) { fInput.mClick(window, x, y); };
    }
};

TEST_P(CampaignFrameRoad, TheStackStartsTheScreenLeavesSavesAndTheStackGoesDown)
{
    std::vector<tStep> steps = {
        {"PanelMgr", nullptr,
         [](const std::string& output, const tScreenshot& shot) {
             return nProgramTest::Holds(output, "logged on alice") && ShowsMainScreen(shot);
         }},
        {"Exit_Meta", ClickAt(700, 414),
         [](const std::string&, const tScreenshot& shot) { return ShowsLeaveConfirmation(shot); }},
        {nullptr, ClickAt(X(365), Y(269)),
         [](const std::string&, const tScreenshot& shot) {
             return !ShowsLeaveConfirmation(shot) && WhitePixels(shot, 200, 572, 400, 20) > 20;
         }},
        {"SavenLoad", ClickAt(700, 380),
         [](const std::string&, const tScreenshot& shot) {
             // The database server has saved the campaign once as it started.
             return ShowsSaveLoad(shot) && ShowsSavedRow(shot, 0) && !ShowsSavedRow(shot, 1);
         }},
        {nullptr, ClickAt(200, 410), [](const std::string&, const tScreenshot&) { return true; }},
    };
    for (const char* key : {"f", "i", "r", "s", "t", "space", "t", "u", "r", "n"})
        steps.push_back({nullptr, [this, key](uint64_t) { fInput.mPressKey(key); },
                         [](const std::string&, const tScreenshot&) { return true; }});
    steps.push_back({"Saved", ClickAt(528, 405),
                     [](const std::string&, const tScreenshot& shot) { return ShowsSavedRow(shot, 1); }});
    steps.push_back({"LeaveAgain", ClickAt(700, 414),
                     [](const std::string&, const tScreenshot& shot) { return ShowsLeaveConfirmation(shot); }});
    RunSteps(nProgramTest::kCampaignStartProgram, {}, "road", steps, ClickAt(X(205), Y(269)));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(nProgramTest::Holds(fRun.fOutput, "campaign down")) << fRun.fOutput;
    EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
    EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
}

INSTANTIATE_TEST_SUITE_P(GLView, CampaignFrameRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nCampaignFrameRoadTest
