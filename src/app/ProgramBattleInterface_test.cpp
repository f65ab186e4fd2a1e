// The battle interface in the real program: the probe on the mission road ("Intercept",
// the player's ship against the mission's computer ships) under the virtual display, at
// 800 x 600. The interface lays the screen out as "tactical800x600", its game time counts
// the battle's seconds, and the slide key moves the panels out (the 3D view takes the
// window's left) and in again. Each screen is read back from the X server and kept as a
// PNG.
#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

namespace nProgramBattleInterfaceTest {

namespace {

using nProgramTest::Near;
using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

// The 3D view's clear colour.
constexpr uint32_t kViewClear = 0x000000;

// The layout's art at window points: the title bars of its duty, systems and target
// panels and a panel's body, at the window's left.
bool ShowsTheLayout(const tScreenshot& frame)
{
    return Near(frame.At(100, 66), 0x42A5E7) && Near(frame.At(100, 326), 0xE7A542) &&
           Near(frame.At(100, 526), 0xE76363) && Near(frame.At(100, 200), 0x101821);
}

// The 3D view where the duty panel's title bar and body were: the view's clear colour, or
// on the GL view the far shell's sky, read on the same row where the view shows it beyond
// the panels and the HUD's boxes (two points: a star may stand on one).
bool ShowsTheViewAtTheLeft(const tScreenshot& frame)
{
    const auto view = [&](int32_t y) {
        const uint32_t pixel = frame.At(100, y);
        return Near(pixel, kViewClear) || Near(pixel, frame.At(440, y)) || Near(pixel, frame.At(470, y));
    };
    return view(66) && view(120);
}

// Below the 3D view, between and beside the bottom elements once they slid out (where they
// stood before): the clear colour, not what earlier frames left there.
bool ShowsNothingBelowTheView(const tScreenshot& frame, std::initializer_list<int32_t> xs)
{
    for (const int32_t x : xs)
        for (const int32_t y : {562, 580, 598})
            if (!Near(frame.At(x, y), kViewClear))
                return false;
    return true;
}

// The overlay's debugging texts.
constexpr uint32_t kYellow = 0xFFFF00;

// The HUD's first colour of the player's empire on the sample tree.
constexpr uint32_t kHudColourA = 0x0031FF;

// The last "rect ID L T R B" line of the entity (or of another kind, "marker"): left,
// top, right, bottom (empty when none came).
std::vector<long> LastRect(const std::string& output, const std::string& id, const std::string& kind = "rect")
{
    const std::string line = "\n" + kind + " " + id + " ";
    const size_t at = output.rfind(line);
    if (at == std::string::npos)
        return {};
    std::vector<long> rect;
    const char* next = output.c_str() + at + line.size();
    for (int32_t i = 0; i < 4; ++i) {
        char* end = nullptr;
        rect.push_back(std::strtol(next, &end, 10));
        next = end;
    }
    return rect;
}

// With the panels out, the time and message bars still cover the window's top left.
bool UnderTheTopBars(long x, long y)
{
    return x < 600 && y < 40;
}

// Text in the layout's Time box, where its game-time text stands: pixels brighter than
// the box's dark fill.
bool ShowsTheGameTime(const tScreenshot& frame)
{
    for (int32_t y = 58; y < 70; ++y)
        for (int32_t x = 656; x < 720; ++x) {
            const uint32_t pixel = frame.At(x, y);
            if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) > 400)
                return true;
        }
    return false;
}

// The interface's last "view" line of the probe: "L T R B" (empty before one is printed).
std::string LastView(const std::string& output)
{
    const size_t at = output.rfind("\nview ");
    return at == std::string::npos ? std::string() : output.substr(at + 6, output.find('\n', at + 6) - at - 6);
}

// The 3D view's rectangle on the sample tree at 800 x 600, as the interface places it:
// right of the panels (the layout's left edge plus 200) while they are in, from the
// window's left while they are out, and ending at the top of the speed element at the
// window's bottom (the high-energy turn display, above the window's top, is higher).
constexpr const char* kViewWithThePanels = "200 0 800 560";
constexpr const char* kViewWithoutThePanels = "0 0 800 560";

// One wait of the run: the input it gives when the wait before ended, then what the
// output and the window's frame must show; a named wait keeps its frame as a PNG.
struct tWait {
    const char* fPng;
    std::function<void(nTesting::tFakeInput& input, uint64_t window)> fInput;
    std::function<bool(const std::string& output, const tScreenshot& frame)> fShows;
    // Input given again at each look until the wait ends, from what the probe printed so
    // far (a pointer that follows a moving ship).
    std::function<void(nTesting::tFakeInput& input, uint64_t window, const std::string& output)> fFollow;
};

class ProgramBattleInterface : public nProgramTest::tProgramViewTest {
protected:
    // The probe from the intro to the mission's battle, then the waits in turn; its window
    // is closed after the last. Every wait ended and the program ended with status 0.
    void Run(const char* name, const std::vector<tWait>& waits)
    {
        std::vector<tWait> all = {
            {nullptr, [](nTesting::tFakeInput& input, uint64_t window) { input.mMoveTo(window, X(60), Y(150)); },
             [](const std::string&, const tScreenshot& frame) { return Near(frame.At(X(600), Y(40)), 0x102040); }},
            {nullptr, [](nTesting::tFakeInput& input, uint64_t) { input.mPressKey("a"); },
             [](const std::string&, const tScreenshot& frame) { return nProgramTest::ButtonAt(frame, 230, 90); }},
            {nullptr, [](nTesting::tFakeInput& input, uint64_t window) { input.mClick(window, X(250), Y(130)); },
             [](const std::string&, const tScreenshot& frame) { return nProgramTest::ButtonAt(frame, 230, 420); }},
            {nullptr, [](nTesting::tFakeInput& input, uint64_t window) { input.mClick(window, X(250), Y(190)); },
             [](const std::string& output, const tScreenshot&) {
                 return output.find("battle running\n") != std::string::npos;
             }},
        };
        all.insert(all.end(), waits.begin(), waits.end());
        const nProgramTest::tProgramTree tree(nProgramTest::kBattleProbeProgram);
        tree.WriteSettings(fSettings);
        const std::string prefix = std::string("Quorvane2Interface_") + GetParam().fName + "_" + name + "_";
        size_t at = 0;
        size_t from = 0;
        bool given = false;
        bool resumed = false;
        tScreenshot frame;
        fRun = nProgramTest::RunProgram(
            tree, {"QV_PROBE_MISSION=Intercept", "LSAN_OPTIONS=detect_leaks=0"},
            [&](const std::string& output) {
                const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
                if (window == 0)
                    return false;
                // The probe stops itself on the battle screen's second frame.
                if (!resumed && output.find("stopped\n") != std::string::npos) {
                    resumed = true;
                    const size_t pid = output.find("pid ");
                    kill(std::atoi(output.c_str() + pid + 4), SIGCONT);
                }
                if (at == all.size())
                    return true;
                // A wait with input looks at the output since its input, one without since
                // the last input.
                if (!given) {
                    if (all[at].fInput) {
                        from = output.size();
                        all[at].fInput(fInput, window);
                    }
                    given = true;
                    return false;
                }
                if (all[at].fFollow)
                    all[at].fFollow(fInput, window, output);
                if (!nTesting::TakeForeignScreenshot(window, frame) || !all[at].fShows(output.substr(from), frame))
                    return false;
                if (all[at].fPng != nullptr)
                    nTesting::SaveScreenshot(frame, prefix + all[at].fPng);
                given = false;
                return ++at == all.size();
            },
            nTesting::SendCloseSignal);
        ASSERT_TRUE(fRun.fStarted);
        const std::string stuck =
            at < all.size() && frame.fWidth > 0 ? nTesting::SaveScreenshot(frame, prefix + "stuck") : std::string();
        ASSERT_EQ(at, all.size()) << "wait " << at << " did not end (" << stuck << ")\n" << fRun.fOutput;
        EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
        EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
    }

    nProgramTest::tRunResult fRun;
};

// The layout of the window's size, its game time counting the battle's seconds, and the
// slide key: the panels out, the 3D view taking their place at the window's left; again:
// the panels in, the view right of them.
TEST_P(ProgramBattleInterface, TheLayoutTheGameTimeAndTheSlidingPanels)
{
    const auto slideKey = [](nTesting::tFakeInput& input, uint64_t) { input.mPressKey("d"); };
    Run("slides", {
                      {"battle-layout", nullptr,
                       [](const std::string& output, const tScreenshot& frame) {
                           // The view right of the panels from the first frames.
                           return output.find("layout tactical800x600 slide 1\n") != std::string::npos &&
                                  LastView(output) == kViewWithThePanels && ShowsTheLayout(frame);
                       }},
                      // The seconds since the battle started, one after the other, in the
                      // layout's Time box.
                      {"game-time", nullptr,
                       [](const std::string& output, const tScreenshot& frame) {
                           return std::regex_search(output, std::regex("time 00:00:01\n(.*\n)*time 00:00:02\n")) &&
                                  ShowsTheGameTime(frame);
                       }},
                      {"panels-out", slideKey,
                       [](const std::string& output, const tScreenshot& frame) {
                           // The slide ended ("slide 0" without " moving"): the view at the
                           // window's left.
                           return output.find("slide 0\n") != std::string::npos &&
                                  LastView(output) == kViewWithoutThePanels && ShowsTheViewAtTheLeft(frame) &&
                                  ShowsNothingBelowTheView(frame, {310, 390, 790});
                       }},
                      {"panels-in", slideKey,
                       [](const std::string& output, const tScreenshot& frame) {
                           return output.find("slide 1\n") != std::string::npos &&
                                  LastView(output) == kViewWithThePanels && ShowsTheLayout(frame);
                       }},
                  });
}

// Pixels of the HUD's first colour in the rows right below an entity's rectangle, about
// its middle: its readout's line of name, range and speed.
int32_t LineBelow(const tScreenshot& frame, const std::vector<long>& rect)
{
    const long middle = (rect[0] + rect[2]) / 2;
    int32_t drawn = 0;
    for (long y = rect[3] + 1; y < rect[3] + 16; ++y)
        for (long x = middle - 60; x < middle + 60; ++x)
            if (x >= 0 && x < frame.fWidth && y >= 0 && y < frame.fHeight)
                drawn += Near(frame.At(static_cast<int32_t>(x), static_cast<int32_t>(y)), kHudColourA) ? 1 : 0;
    return drawn;
}

// The nearest-enemy key targets a computer ship: its readout's health bar in the HUD's
// first colour above its rectangle, its line centred below it and, on the software view,
// the corner brackets on it.
TEST_P(ProgramBattleInterface, TheTargetGetsItsReadout)
{
    const bool software = std::string(GetParam().fWireframe) == "1";
    Run("target", {
                      {"target-readout", [](nTesting::tFakeInput& input, uint64_t) { input.mPressKey("period"); },
                       [software](const std::string& output, const tScreenshot& frame) {
                           std::smatch target;
                           if (!std::regex_search(output, target, std::regex("target (102[4-6])\n")))
                               return false;
                           const std::vector<long> rect = LastRect(output, target[1].str());
                           if (rect.size() != 4)
                               return false;
                           const long middle = (rect[0] + rect[2]) / 2;
                           return Near(frame.At(middle, rect[1] - 4), kHudColourA) &&
                                  (!software || Near(frame.At(rect[0] + 1, rect[1] + 1), kHudColourA)) &&
                                  LineBelow(frame, rect) >= 8;
                       }},
                  });
}

// Yellow pixels in the window's columns [left, right) and rows [top, bottom).
int32_t YellowIn(const tScreenshot& frame, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    int32_t yellow = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            yellow += Near(frame.At(x, y), kYellow) ? 1 : 0;
    return yellow;
}

// With [Debug] MarinesDisplay=1 the overlay shows the marines of the player's target, in
// yellow near (220, 580), kept in the 3D view (it ends above the elements at the window's
// bottom): none without a target. The text starts at 220, in the view right of the
// panels: nothing of it on the target panel at the window's left.
TEST_P(ProgramBattleInterface, TheMarinesDisplayShowsItsText)
{
    ChangeSetting("NetTime=0", "NetTime=0\r\nMarinesDisplay=1");
    Run("marines", {
                       {"marines-text", nullptr,
                        [](const std::string&, const tScreenshot& frame) {
                            return YellowIn(frame, 200, 540, 240, 560) >= 8 &&
                                   YellowIn(frame, 240, 540, 300, 560) >= 8 && YellowIn(frame, 0, 530, 220, 600) == 0 &&
                                   YellowIn(frame, 200, 560, 800, 600) == 0;
                        }},
                   });
}

// The pointer on a computer ship (following it as it flies): the software view frames
// its rectangle in red.
TEST_P(ProgramBattleInterface, ThePointerOnAShipFramesIt)
{
    if (std::string(GetParam().fWireframe) != "1")
        GTEST_SKIP() << "the GL view draws no 2D hover frame";
    const auto onTheShip = [](nTesting::tFakeInput& input, uint64_t window, const std::string& output) {
        const std::vector<long> rect = LastRect(output, "1025");
        if (rect.size() == 4)
            input.mMoveTo(window, static_cast<int32_t>((rect[0] + rect[2]) / 2),
                          static_cast<int32_t>((rect[1] + rect[3]) / 2));
    };
    Run("hover",
        {
            {nullptr, nullptr,
             [](const std::string& output, const tScreenshot&) { return LastRect(output, "1025").size() == 4; }},
            {"hover-frame", nullptr,
             [](const std::string& output, const tScreenshot& frame) {
                 const std::vector<long> rect = LastRect(output, "1025");
                 if (rect.size() != 4)
                     return false;
                 const uint32_t edge = frame.At(rect[0], (rect[1] + rect[3]) / 2);
                 return (edge >> 16 & 0xFF) >= 0xC0 && (edge >> 8 & 0xFF) < 0x60 && (edge & 0xFF) < 0x60;
             },
             onTheShip},
        });
}

// With the panels out, the camera turned away from the computer ships (Home held): each
// gets a marker on the view's border, its box drawn at the printed marker rectangle
// where the layout's time and message bars do not cover it.
TEST_P(ProgramBattleInterface, ShipsOffTheScreenGetMarkersOnTheBorder)
{
    Run("markers",
        {
            {nullptr, [](nTesting::tFakeInput& input, uint64_t) { input.mPressKey("d"); },
             [](const std::string& output, const tScreenshot&) {
                 return output.find("slide 0\n") != std::string::npos && LastView(output) == kViewWithoutThePanels;
             }},
            {"offscreen-marker", [](nTesting::tFakeInput& input, uint64_t) { input.mKeyDown("Home"); },
             [](const std::string& output, const tScreenshot& frame) {
                 const std::vector<long> marker = LastRect(output, "1025", "marker");
                 if (marker.size() != 4)
                     return false;
                 const bool onTheBorder = marker[0] <= 0 || marker[2] >= 800 || marker[1] <= 0 || marker[3] >= 600;
                 int32_t drawn = 0;
                 for (long x = std::max(0L, marker[0]); x < std::min(800L, marker[2]); ++x)
                     for (long y = std::max(0L, marker[1]); y < std::min(600L, marker[3]); ++y)
                         if (!UnderTheTopBars(x, y))
                             drawn +=
                                 Near(frame.At(static_cast<int32_t>(x), static_cast<int32_t>(y)), kViewClear) ? 0 : 1;
                 return onTheBorder && drawn >= 40;
             }},
            {nullptr, [](nTesting::tFakeInput& input, uint64_t) { input.mKeyUp("Home"); },
             [](const std::string&, const tScreenshot&) { return true; }},
        });
}

INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleInterface, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleInterface, nProgramTest::SoftwareViewOnly(),
                         nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleInterfaceTest
