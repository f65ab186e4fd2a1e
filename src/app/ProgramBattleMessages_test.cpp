// The ship systems' warnings on the battle screen of the real program: the probe on the
// mission road ("Intercept", the player's CA-V against the mission's computer ships)
// under the virtual display, at 800 x 600, driven by the X server's input only. The mine
// key ("M") asks the weapons officer of the player's ship for a mine; the officer's
// warning (no mine left, or none ready yet) lands in the upper message log with its
// string-table text, and the log's first row shows it in the frame, kept as a PNG.
#include "app/testing/ProgramBattleSteps.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace nProgramBattleMessagesTest {

namespace {

using nProgramTest::tBattleStep;
using nTesting::tScreenshot;

// The upper log's first row left of the alert panel: the battle's start places the log at
// 210, 50 in the window.
constexpr int32_t kLogLeft = 210, kLogRight = 495, kLogTop = 48, kLogBottom = 68;

// The grey pixels of the log's first row (the log's own colour, bright while a line
// flashes in): channels alike and above 0x90.
int32_t LogRowGrey(const tScreenshot& shot)
{
    int32_t grey = 0;
    for (int32_t y = kLogTop; y < kLogBottom; ++y)
        for (int32_t x = kLogLeft; x < kLogRight; ++x) {
            const uint32_t pixel = shot.At(x, y);
            const int32_t r = static_cast<int32_t>((pixel >> 16) & 0xFF);
            const int32_t g = static_cast<int32_t>((pixel >> 8) & 0xFF);
            const int32_t b = static_cast<int32_t>(pixel & 0xFF);
            const int32_t low = std::min({r, g, b});
            const int32_t high = std::max({r, g, b});
            grey += low > 0x90 && high - low <= 0x20 ? 1 : 0;
        }
    return grey;
}

class ProgramBattleMessages : public nProgramTest::tProgramBattleSteps {
protected:
    ProgramBattleMessages() : tProgramBattleSteps("Quorvane2Messages") {}
};

TEST_P(ProgramBattleMessages, TheWeaponsOfficersMineWarningIsShownInTheUpperLog)
{
    int32_t before = -1;
    std::vector<tBattleStep> steps = ToTheRunningBattle();
    steps.push_back({"battle", nullptr, [&](const std::string&, const tScreenshot& shot) {
                         before = LogRowGrey(shot);
                         return true;
                     }});
    const std::regex warning("\nlog [0-9]+ (No mines left|Mine not ready yet)\n");
    steps.push_back({"mine-warning", [this](uint64_t) { fInput.mPressKey("m"); },
                     [&](const std::string& output, const tScreenshot& shot) {
                         return std::regex_search(output, warning) && LogRowGrey(shot) >= before + 40;
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "mine", steps);
}

INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleMessages, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleMessages, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleMessagesTest
