// The player's side panel and medals tab in the campaign start program, driven by the X
// server's input on the sample tree with turns of 8 s, its probe (QV_CAMPAIGN_PROBE=1)
// telling the campaign turn the side panel keeps: "PanelMgr" shows the side panel with
// alice's bank, rank and name and her first ship's condition gauge; after the clock's
// next turn break the date text changes; "MetaMain_Medals" shows the medals tab's
// background "MetaMedals" beside "Medals"; "Leave Campaign" and "Quit" take the stack
// down. The PNGs are kept as PlayerPanelsRoad_*.png.
#include "app/testing/CampaignRoadSteps.h"
#include "app/testing/ScreenPixels.h"
#include "platform/testing/FolderTestSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nPlayerPanelsRoadTest {

namespace {

using nProgramTest::CountPixels;
using nProgramTest::IsGaugeFill;
using nProgramTest::IsLightPixel;
using nProgramTest::Near;
using nProgramTest::tStep;
using nTesting::tScreenshot;

// The side panel's texts and first gauge (window coordinates, the frame's right column).
constexpr int32_t kColumnLeft = 712;
constexpr int32_t kColumnWidth = 86;
constexpr int32_t kBankTop = 80;
constexpr int32_t kDateTop = 96;
// Rank and name run wider, to the column's left.
constexpr int32_t kNameTop = 112;
constexpr int32_t kNameLeft = 600;
constexpr int32_t kNameWidth = 198;
constexpr int32_t kTextHeight = 14;
constexpr int32_t kGaugeTop = 166;
constexpr int32_t kGaugeWidth = 80;
constexpr int32_t kGaugeHeight = 10;
// The medals tab's background field, and the medals scene's "GoBack" button.
constexpr uint32_t kMedalsField = 0x406080;
constexpr int32_t kRadioOnX = 15;
constexpr int32_t kRadioOnY = 19;
constexpr uint32_t kRadioOn = 0x20C040;

bool ShowsText(const tScreenshot& shot, int32_t top, int32_t left = kColumnLeft, int32_t width = kColumnWidth)
{
    return CountPixels(shot, left, top, width, kTextHeight, IsLightPixel) > 10;
}

// A ship in full health: the whole bar filled from its left end.
bool ShowsFirstGauge(const tScreenshot& shot)
{
    return IsGaugeFill(shot.At(kColumnLeft, kGaugeTop + kGaugeHeight / 2)) &&
           CountPixels(shot, kColumnLeft, kGaugeTop, kGaugeWidth, kGaugeHeight, IsGaugeFill) >
               kGaugeWidth * kGaugeHeight * 3 / 4;
}

std::vector<uint32_t> DatePixels(const tScreenshot& shot)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = kDateTop; y < kDateTop + kTextHeight; ++y)
        for (int32_t x = kColumnLeft; x < kColumnLeft + kColumnWidth; ++x)
            pixels.push_back(shot.At(x, y));
    return pixels;
}

// The last turn the probe printed, -2 before any.
int LastTurn(const std::string& output)
{
    const std::string text = "campaign turn ";
    const size_t at = output.rfind(text);
    return at == std::string::npos ? -2 : std::atoi(output.c_str() + at + text.size());
}

class PlayerPanelsRoad : public nProgramTest::tCampaignRoadTest {
protected:
    PlayerPanelsRoad() : tCampaignRoadTest("PlayerPanelsRoad")
    {
        // Turns of 8 s, the first 8 s in (the single-player profile's clock).
        fPrepareTree = [](const nProgramTest::tProgramTree& tree) {
            std::string time = nPlatform::ReadFileText(tree.Path() + "/Profiles/SinglePlayer/Time.gf");
            for (const char* key : {"MilliSecondsPerTurn = ", "DelayBeforeFirstTurn = "}) {
                const size_t at = time.find(key);
                ASSERT_NE(at, std::string::npos) << key;
                const size_t value = at + std::string(key).size();
                time.replace(value, time.find_first_not_of("0123456789", value) - value, "8000");
            }
            tree.Write("Profiles/SinglePlayer/Time.gf", time);
        };
    }
};

TEST_P(PlayerPanelsRoad, TheSidePanelShowsTheCharacterAndTheTurningDateAndTheMedalsTabItsScenes)
{
    std::vector<uint32_t> date;
    int firstTurn = -2;
    const std::vector<tStep> steps = {
        {"PanelMgr", nullptr,
         [&](const std::string& output, const tScreenshot& shot) {
             date = DatePixels(shot);
             firstTurn = LastTurn(output);
             return nProgramTest::Holds(output, "dock ships 1") && firstTurn >= 0 && ShowsText(shot, kBankTop) &&
                    ShowsText(shot, kNameTop, kNameLeft, kNameWidth) && ShowsText(shot, kDateTop) &&
                    ShowsFirstGauge(shot);
         }},
        {"TurnBreak", nullptr,
         [&](const std::string& output, const tScreenshot& shot) {
             return LastTurn(output) > firstTurn && ShowsText(shot, kDateTop) && DatePixels(shot) != date;
         }},
        {"Medals", ClickAt(567, 21),
         [](const std::string&, const tScreenshot& shot) {
             // The background's field beside the medals scene, whose backdrop covers the
             // navigator and whose "GoBack" button shows.
             return Near(shot.At(670, 210), kMedalsField) && !Near(shot.At(kRadioOnX, kRadioOnY), kRadioOn) &&
                    Near(shot.At(443, 450), nProgramTest::kButtonFace);
         }},
    };
    RunAndQuit(steps, std::chrono::seconds(120));
}

INSTANTIATE_TEST_SUITE_P(GLView, PlayerPanelsRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nPlayerPanelsRoadTest
