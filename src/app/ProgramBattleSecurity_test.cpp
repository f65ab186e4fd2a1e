// The shuttle conversion and security duties in the real program: the probe on the
// mission road ("Intercept", the player's CA-V against the mission's computer ships)
// under the virtual display, at 800 x 600, driven by the X server's input only. The
// conversion officer button shows the conversion page (panel 11); its sensor decoy
// button starts a conversion whose entry stands in the page's first slot with its gauge
// filling, one plain shuttle fewer in the bay; the entry's cancel button takes it away
// and gives the shuttle back. With a target, the security officer button shows the
// security panel (panel 5) with the target's schematic; its capture button the capture
// page with the marine tally; "Send all marines" sends the ship's parties. Each screen
// is read back from the X server and kept as a PNG.
#include "app/testing/ProgramBattleSteps.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace nProgramBattleSecurityTest {

namespace {

using nProgramTest::tBattleStep;
using nTesting::tScreenshot;

// The officer buttons' centres in the 800 x 600 layout.
constexpr int32_t kConversionOfficer[2] = {73, 43};
constexpr int32_t kSecurityOfficer[2] = {103, 25};
constexpr int32_t kMapOfficer[2] = {43, 43};
constexpr int32_t kFleetOfficer[2] = {103, 43};
constexpr int32_t kPrefsOfficer[2] = {163, 43};
// The camera radio's second position (camera 3).
constexpr int32_t kCameraRadio2[2] = {38, 101};
// The map's zoom buttons.
constexpr int32_t kZoomIn[2] = {15, 253};
constexpr int32_t kZoomOut[2] = {107, 253};
// The conversion page's sensor decoy button, and the cancel button of the entry in its
// first slot.
constexpr int32_t kSensorDecoy[2] = {111, 197};
constexpr int32_t kCancelInFirstSlot[2] = {181, 89};
// The security panel's capture button, and the capture page's "Send all marines".
constexpr int32_t kCapture[2] = {15, 263};
constexpr int32_t kSendAllMarines[2] = {15, 157};

// The conversion gauges' fill as the frame shows it.
constexpr uint32_t kGaugeFill = 0xE70000;
// The gauge of the entry in the page's first slot: its left, its middle row, its width.
constexpr int32_t kGaugeLeft = 10, kGaugeRow = 97, kGaugeWidth = 150;

// The bright pixels (a channel above 0x60) of the 14 x 14 square at its top left corner:
// the panels' bodies and the view's space are dark, the controls' outlines, the
// schematic's hull and system buttons bright.
int32_t BrightAt(const tScreenshot& shot, int32_t left, int32_t top)
{
    int32_t bright = 0;
    for (int32_t y = top; y < top + 14; ++y)
        for (int32_t x = left; x < left + 14; ++x) {
            const uint32_t pixel = shot.At(x, y);
            bright += ((pixel >> 16) & 0xFF) > 0x60 || ((pixel >> 8) & 0xFF) > 0x60 || (pixel & 0xFF) > 0x60 ? 1 : 0;
        }
    return bright;
}

// Whether the 14 x 14 square at its top left corner is black: the window outside the 3D
// view where nothing else draws.
bool BlackAt(const tScreenshot& shot, int32_t left, int32_t top)
{
    for (int32_t y = top; y < top + 14; ++y)
        for (int32_t x = left; x < left + 14; ++x)
            if ((shot.At(x, y) & 0xFFFFFF) != 0)
                return false;
    return true;
}

// A button's outline, a tally slot's, and a filled square of the schematic.
constexpr int32_t kButton = 40, kSlot = 20, kFilled = 150;

int32_t GaugeFilled(const tScreenshot& shot)
{
    int32_t filled = 0;
    for (int32_t x = kGaugeLeft; x < kGaugeLeft + kGaugeWidth; ++x)
        filled += nProgramTest::Near(shot.At(x, kGaugeRow), kGaugeFill) ? 1 : 0;
    return filled;
}

// The numbers of the last line that begins with the prefix (empty when there is none).
std::vector<long> LastNumbers(const std::string& output, const std::string& prefix)
{
    const size_t at = output.rfind("\n" + prefix);
    if (at == std::string::npos)
        return {};
    const size_t from = at + 1 + prefix.size();
    const std::string line = output.substr(from, output.find('\n', from) - from);
    std::vector<long> numbers;
    const std::regex number("-?[0-9]+");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stol(it->str()));
    return numbers;
}

// The progress of the one sensor decoy conversion the bay lists (-1 when it lists
// another set).
long DecoyProgress(const std::string& output)
{
    const std::vector<long> entry = LastNumbers(output, "conversions ");
    return entry.size() == 2 && entry[0] == 3 ? entry[1] : -1;
}

class ProgramBattleSecurity : public nProgramTest::tProgramBattleSteps {
protected:
    ProgramBattleSecurity() : tProgramBattleSteps("Quorvane2Duties") {}

    tBattleStep Click(const char* name, const int32_t (&point)[2],
                      std::function<bool(const std::string&, const tScreenshot&)> done)
    {
        const int32_t x = point[0];
        const int32_t y = point[1];
        return {name, [this, x, y](uint64_t window) { fInput.mClick(window, x, y); }, std::move(done)};
    }
};

// The conversion page: its four conversion buttons. The sensor decoy button: an entry in
// the first slot whose gauge fills as the bay's conversion runs, over two refreshes, and
// one plain shuttle fewer; the entry's cancel button: the entry gone, the gauge empty,
// the shuttle back. Then, with the nearest enemy targeted, the security panel with the
// target's schematic (its hull and a system button) and the capture button, the capture
// page with the marine tally's eight slots, and its "Send all marines" (the target is out
// of the transporters' range: the parties stay aboard).
TEST_P(ProgramBattleSecurity, ASensorDecoyIsConvertedAndCancelledAndTheSecurityPanelShowsTheTarget)
{
    long progress = 0;
    int32_t filled = 0;
    std::vector<tBattleStep> steps = ToTheRunningBattle();
    steps.push_back(Click("a3-conversion", kConversionOfficer, [](const std::string& output, const tScreenshot& shot) {
        return output.find("panel 11\n") != std::string::npos && BrightAt(shot, 8, 190) >= kButton &&
               BrightAt(shot, 104, 190) >= kButton && BrightAt(shot, 8, 210) >= kButton &&
               BrightAt(shot, 104, 210) >= kButton && GaugeFilled(shot) == 0;
    }));
    steps.push_back(Click("a3-converting", kSensorDecoy, [&](const std::string& output, const tScreenshot& shot) {
        progress = DecoyProgress(output);
        filled = GaugeFilled(shot);
        const std::vector<long> bay = LastNumbers(output, "bay ");
        return progress >= 1 && progress < 100 && std::abs(filled - progress * kGaugeWidth / 100) <= 2 &&
               bay.size() == 5 && bay[0] == 1;
    }));
    steps.push_back({"a3-converting-later", nullptr, [&](const std::string& output, const tScreenshot& shot) {
                         const long now = DecoyProgress(output);
                         const int32_t nowFilled = GaugeFilled(shot);
                         return now > progress && nowFilled > filled &&
                                std::abs(nowFilled - now * kGaugeWidth / 100) <= 2;
                     }});
    steps.push_back(Click("a3-cancelled", kCancelInFirstSlot, [](const std::string& output, const tScreenshot& shot) {
        const std::vector<long> bay = LastNumbers(output, "bay ");
        return output.find("conversions\n") != std::string::npos && bay.size() == 5 && bay[0] == 2 &&
               GaugeFilled(shot) == 0;
    }));
    steps.push_back({nullptr, [this](uint64_t) { fInput.mPressKey("period"); },
                     [](const std::string& output, const tScreenshot&) {
                         return std::regex_search(output, std::regex("target 102[4-6]\n"));
                     }});
    steps.push_back(Click("a3-security", kSecurityOfficer, [](const std::string& output, const tScreenshot& shot) {
        return output.find("panel 5\n") != std::string::npos && BrightAt(shot, 93, 127) >= kFilled &&
               BrightAt(shot, 44, 194) >= kFilled && BrightAt(shot, 8, 256) >= kButton;
    }));
    steps.push_back(Click("a3-capture", kCapture, [](const std::string& output, const tScreenshot& shot) {
        if (output.find("cmd 0x10078 ") == std::string::npos || BrightAt(shot, 93, 127) >= kButton)
            return false;
        for (int32_t slot = 0; slot < 8; ++slot)
            if (BrightAt(shot, 8 + 20 * slot, 120) < kSlot)
                return false;
        return BrightAt(shot, 8, 150) >= kButton;
    }));
    steps.push_back(Click(nullptr, kSendAllMarines, [](const std::string& output, const tScreenshot&) {
        return output.find("cmd 0x1007A ") != std::string::npos;
    }));
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "conversion", steps);
    if (HasFatalFailure())
        return;
    // The bay as the battle started, before the conversion page was chosen.
    const std::vector<long> bayAtStart =
        LastNumbers(fRun.fOutput.substr(0, fRun.fOutput.find("\ncmd 0x10113 ")), "bay ");
    ASSERT_EQ(bayAtStart.size(), 5u) << fRun.fOutput;
    EXPECT_EQ(bayAtStart[0], 2) << "two plain shuttles aboard at the start";
    EXPECT_EQ(LastNumbers(fRun.fOutput, "bay "), bayAtStart) << "the cancel gave the shuttle back";
    const std::vector<long> parties = LastNumbers(fRun.fOutput, "parties ");
    ASSERT_EQ(parties.size(), 1u) << fRun.fOutput;
    EXPECT_GT(parties[0], 0) << "the parties the refused send kept aboard";
    EXPECT_EQ(fRun.fOutput.find("\nparties "), fRun.fOutput.rfind("\nparties ")) << "no party left or was lost";
}

// The preferences panel (panel 10): its camera radio's second position chooses camera 3.
// The 2D map panel (panel 7): its zoom-in button takes the map from level 2 to 1, its
// zoom-out button back to 2. The fleet panel (panel 8): the formation column shown, the
// battle screen's viewport narrowed to its left edge and to the first fleet row's bottom,
// the top of the rows.
TEST_P(ProgramBattleSecurity, ThePreferencesMapAndFleetPanelsAnswerTheirClicks)
{
    std::vector<tBattleStep> steps = ToTheRunningBattle();
    steps.push_back(Click("a3-prefs", kPrefsOfficer, [](const std::string& output, const tScreenshot& shot) {
        return output.find("panel 10\n") != std::string::npos && BrightAt(shot, 8, 94) >= kButton;
    }));
    steps.push_back(Click("a3-prefs-camera", kCameraRadio2, [](const std::string& output, const tScreenshot&) {
        return output.find("\ncamera 3 lock ") != std::string::npos;
    }));
    steps.push_back(Click("a3-2dmap", kMapOfficer, [](const std::string& output, const tScreenshot& shot) {
        return output.find("panel 7\n") != std::string::npos && BrightAt(shot, 8, 246) >= kButton &&
               BrightAt(shot, 100, 246) >= kButton;
    }));
    steps.push_back(Click(nullptr, kZoomIn, [](const std::string& output, const tScreenshot&) {
        return output.find("map zoom 1\n") != std::string::npos;
    }));
    steps.push_back(Click("a3-2dmap-out", kZoomOut, [](const std::string& output, const tScreenshot&) {
        return output.find("map zoom 2\n") != std::string::npos;
    }));
    // The formation column's buttons stand at 752 in the cast, from 124 down, right of
    // the upper message window (which ends at 750); the first fleet row, a line at the top
    // of the rows' block, ends at 440, and the view with it: no row stands in the view. The
    // view ends at the column: in the column, between its scenes (spaced 56 apart from
    // 124 down to 440), the window is black, no view there.
    steps.push_back(Click("a3-fleet", kFleetOfficer, [](const std::string& output, const tScreenshot& shot) {
        return output.find("panel 8\n") != std::string::npos &&
               output.find("\nviewport 200 0 752 440\n") != std::string::npos && BrightAt(shot, 752, 124) >= kButton &&
               BlackAt(shot, 760, 162) && BlackAt(shot, 760, 386);
    }));
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "others", steps);
}

INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleSecurity, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleSecurity, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleSecurityTest
