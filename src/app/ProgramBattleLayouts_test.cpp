// The battle screen's layout at each window size of the settings' table, in the real
// program: the probe on the mission road ("Intercept") under the virtual display, its
// window at 640 x 480, 800 x 600, 1280 x 800 and 1920 x 1080. The interface lays the
// screen out by the layout of the window's size, leaves the 3D view right of the panels
// and above the row of status elements, and every head-up element stands inside the
// window where that size has it, none over another: each box's frame read back at its
// edges and title band, once the player has a target (the target's box and schematic
// filled). Each window is kept as a PNG.
#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramSteps.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace nProgramBattleLayoutsTest {

namespace {

using nProgramTest::Near;
using nTesting::tScreenshot;

// The frames' colours: each box's edge and title band in its area's hue, inside them the
// light bevel; the panel column's foot is edged in the panels' grey.
constexpr uint32_t kBevel = 0xD8E0F0;
constexpr uint32_t kHudHue = 0x80C0C0;
constexpr uint32_t kMessagesHue = 0xA0A040;
constexpr uint32_t kOwnWeaponsHue = 0x40C080;
constexpr uint32_t kTargetWeaponsHue = 0xE06060;
constexpr uint32_t kFootEdge = 0x606878;

// A box of the screen: its window rectangle and the colour of its edge; a titled box has
// its title band in that colour too, and a box with a text row (its distance from the
// box's top, 0 for none) shows a text on that row.
struct tBox {
    const char* fName;
    int32_t fLeft, fTop, fWidth, fHeight;
    uint32_t fEdge;
    bool fTitled = true;
    int32_t fTextRow = 0;
};

struct tWindowCase {
    const char* fName;
    const char* fLowRes;  // the settings' [3D] lowres of the size
    int32_t fWidth, fHeight;
    const char* fView;  // the 3D view's rectangle with the panels in: "L T R B"
    std::vector<tBox> fBoxes;
};

// The elements of a window 800 pixels wide or more: the row along its bottom edge, the
// alert, time and target elements at its right edge, the schematics and the column's foot
// at the panels' places, the message bar across the window's top right of the panels.
std::vector<tBox> LargeBoxes(int32_t width, int32_t height)
{
    const int32_t dx = width - 800, dy = height - 600;
    std::vector<tBox> boxes = {
        {"Speed", 200, 560 + dy, 150, 40, kHudHue},
        {"Hull", 350, 560 + dy, 150, 40, kHudHue},
        {"Systems", 500, 560 + dy, 150, 40, kHudHue},
        {"Capacitor", 650, 560 + dy, 150, 40, kHudHue},
        {"Alert", 500 + dx, 40, 150, 40, kHudHue},
        {"Time", 650 + dx, 40, 150, 40, kHudHue, true, 18},
        {"Target", 650 + dx, 80, 150, 40, kHudHue, true, 16},
        {"Own Weapons", 0, 440, 200, 80, kOwnWeaponsHue},
        {"Target Weapons", 0, 520, 200, 80, kTargetWeaponsHue},
        {"Messages", 200, 0, width - 200, 40, kMessagesHue},
    };
    if (dy > 0)
        boxes.push_back({"Foot", 0, 600, 200, dy, kFootEdge, false});
    return boxes;
}

const std::vector<tWindowCase>& WindowCases()
{
    static const std::vector<tWindowCase> cases = {
        // The small elements fill the window from the panels to its right edge; the
        // schematics stand at the view's right above the row.
        {"640x480",
         "1",
         640,
         480,
         "200 0 640 448",
         {
             {"Speed", 200, 448, 110, 32, kHudHue},
             {"Hull", 310, 448, 110, 32, kHudHue},
             {"Systems", 420, 448, 110, 32, kHudHue},
             {"Capacitor", 530, 448, 110, 32, kHudHue},
             {"Alert", 310, 40, 110, 32, kHudHue},
             {"Time", 420, 40, 110, 32, kHudHue, true, 18},
             {"Target", 530, 40, 110, 44, kHudHue, true, 27},
             {"Own Weapons", 440, 288, 200, 80, kOwnWeaponsHue},
             {"Target Weapons", 440, 368, 200, 80, kTargetWeaponsHue},
             {"Messages", 200, 0, 440, 40, kMessagesHue},
             {"Foot", 0, 440, 200, 40, kFootEdge, false},
         }},
        {"800x600", "0", 800, 600, "200 0 800 560", LargeBoxes(800, 600)},
        {"1280x800", "2", 1280, 800, "200 0 1280 760", LargeBoxes(1280, 800)},
        {"1920x1080", "6", 1920, 1080, "200 0 1920 1040", LargeBoxes(1920, 1080)},
    };
    return cases;
}

bool Overlap(const tBox& a, const tBox& b)
{
    return a.fLeft < b.fLeft + b.fWidth && b.fLeft < a.fLeft + a.fWidth && a.fTop < b.fTop + b.fHeight &&
           b.fTop < a.fTop + a.fHeight;
}

// What of the box the frame does not show (empty: all of it): its left and right edges
// and the bevel inside them at its middle row, and the title band near its right end.
std::string Missing(const tScreenshot& frame, const tBox& box)
{
    const int32_t middle = box.fTop + box.fHeight / 2;
    const int32_t right = box.fLeft + box.fWidth - 1;
    std::string missing;
    const auto want = [&](const char* what, int32_t x, int32_t y, uint32_t colour) {
        if (!Near(frame.At(x, y), colour)) {
            char line[128];
            std::snprintf(line, sizeof line, " %s at %d %d is %06X", what, x, y, frame.At(x, y));
            missing += line;
        }
    };
    want("left edge", box.fLeft, middle, box.fEdge);
    want("right edge", right, middle, box.fEdge);
    want("bevel", box.fLeft + 1, middle, kBevel);
    if (box.fTitled)
        want("title band", right - 4, box.fTop + 5, box.fEdge);
    // Text on its row: pixels far brighter than the box's dark fill.
    bool text = box.fTextRow == 0;
    for (int32_t y = box.fTop + box.fTextRow; y < box.fTop + box.fTextRow + 12 && !text; ++y)
        for (int32_t x = box.fLeft + 4; x < right - 3 && !text; ++x) {
            const uint32_t pixel = frame.At(x, y);
            text = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) > 400;
        }
    if (!text)
        missing += " no text on its row";
    return missing;
}

// The interface's last line of the probe that begins with the word ("view", "layout"),
// without the word (empty when none came).
std::string Last(const std::string& output, const std::string& word)
{
    const size_t at = output.rfind("\n" + word + " ");
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + word.size() + 2;
    return output.substr(from, output.find('\n', from) - from);
}

class ProgramBattleLayouts : public nProgramTest::tProgramStepsTest {
protected:
    ProgramBattleLayouts() : tProgramStepsTest("Quorvane2Layouts") {}

    // From the intro through the menus to the mission's battle in a window of the size
    // (the front end's 640 x 480 scenes at its middle): there the layout of the size and
    // the view right of the panels and above the row; then the nearest enemy targeted and
    // every box at its place.
    std::vector<nProgramTest::tStep> Road(const tWindowCase& size)
    {
        using nProgramTest::Holds;
        using nProgramTest::kButtonFace;
        const int32_t left = (size.fWidth - 640) / 2, top = (size.fHeight - 480) / 2;
        const std::string layout = std::string("tactical") + size.fName + " slide 1";
        return {
            {nullptr, [this, left, top](uint64_t window) { fInput.mMoveTo(window, left + 60, top + 150); },
             [left, top](const std::string&, const tScreenshot& shot) {
                 return Near(shot.At(left + 600, top + 40), nProgramTest::kBackdropTop);
             }},
            {nullptr, [this](uint64_t) { fInput.mPressKey("a"); },
             [left, top](const std::string&, const tScreenshot& shot) {
                 return Near(shot.At(left + 232, top + 108), kButtonFace);
             }},
            {nullptr, [this, left, top](uint64_t window) { fInput.mClick(window, left + 250, top + 130); },
             [left, top](const std::string&, const tScreenshot& shot) {
                 return Near(shot.At(left + 232, top + 438), kButtonFace);
             }},
            // The set-up menu's "Continue" sets the mission up; the probe stops itself on
            // the battle screen and goes on once this step is done.
            {nullptr, [this, left, top](uint64_t window) { fInput.mClick(window, left + 250, top + 190); },
             [this](const std::string& output, const tScreenshot&) {
                 fStoppedSeen = Holds(output, "state tactical\nstopped\n");
                 return fStoppedSeen;
             }},
            {nullptr, nullptr,
             [size, layout](const std::string& output, const tScreenshot& shot) {
                 return Holds(output, "battle running\n") && Last(output, "layout") == layout &&
                        Last(output, "view") == size.fView && shot.fWidth == size.fWidth &&
                        shot.fHeight == size.fHeight;
             }},
            {size.fName, [this](uint64_t) { fInput.mPressKey("period"); },
             [this, &size](const std::string& output, const tScreenshot& shot) {
                 if (!std::regex_search(output, std::regex("target 10[0-9]{2}\n")))
                     return false;
                 fMissing.clear();
                 for (const tBox& box : size.fBoxes)
                     if (const std::string missing = Missing(shot, box); !missing.empty())
                         fMissing += std::string("\n") + box.fName + ":" + missing;
                 return fMissing.empty();
             }},
        };
    }

    // What the last look at the boxes did not find.
    std::string fMissing;
};

// The cases' own boxes stand inside their windows, none over another.
TEST(ProgramBattleLayoutTable, EveryBoxStandsInsideItsWindowAndOverNoOther)
{
    for (const tWindowCase& size : WindowCases())
        for (size_t i = 0; i < size.fBoxes.size(); ++i) {
            const tBox& box = size.fBoxes[i];
            EXPECT_TRUE(box.fLeft >= 0 && box.fTop >= 0 && box.fLeft + box.fWidth <= size.fWidth &&
                        box.fTop + box.fHeight <= size.fHeight)
                << size.fName << " " << box.fName;
            for (size_t j = i + 1; j < size.fBoxes.size(); ++j)
                EXPECT_FALSE(Overlap(box, size.fBoxes[j]))
                    << size.fName << " " << box.fName << " " << size.fBoxes[j].fName;
        }
}

// At each window size of the table, every box at its place once the target is chosen.
TEST_P(ProgramBattleLayouts, EveryHeadUpElementStandsInsideTheWindowAtItsSizesPlace)
{
    const std::string settings = fSettings;
    for (const tWindowCase& size : WindowCases()) {
        SCOPED_TRACE(size.fName);
        fSettings = settings;
        ChangeSetting("lowres=0", std::string("lowres=") + size.fLowRes);
        RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "layout", Road(size));
        if (HasFatalFailure()) {
            ADD_FAILURE() << "the boxes' frames not found:" << fMissing;
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleLayouts, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleLayouts, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleLayoutsTest
