// The game program on the sample data tree under the virtual display, driven by the X
// server's own input from the intro to the quick battle: the main menu's "Skirmish" to
// the set-up menu, whose "Continue" starts the quick battle, whose map pushes the battle
// screen "tactical". The battle screen shows its cover until the battle runs, then the
// view. In the test copy Quorvane2BattleProbe, which prints the current state, the pause
// depth and each event the battle screen dispatches, keys and clicks become the battle's
// commands. The skirmish screen's "Start Battle" leads there too. Closing the window, or
// the quit menu's "Quit", ends the program with status 0; its "Main Menu" leads back to
// the main menu. Each screen is read back from the X server, checked at known
// points and kept as a PNG.
#include "app/testing/BattleProbeLines.h"
#include "app/testing/ProgramBattleSteps.h"
#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramSteps.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/Window.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace nProgramBattleTest {

namespace {

using nTesting::tScreenshot;

using nProgramTest::ButtonAt;
using nProgramTest::Count;
using nProgramTest::Holds;
using nProgramTest::Near;
using nProgramTest::ShowsMainMenu;
using nProgramTest::ShowsSetupMenu;
using nProgramTest::tStep;
using nProgramTest::X;
using nProgramTest::Y;

// The battle's cover: the sample cast's deep blue field at the window's top left corner.
constexpr uint32_t kCover = 0x081020;
constexpr int32_t kCoverPoints[2][2] = {{8, 8}, {56, 56}};
// The battle's 3D view where the layout's panels leave it: right of their column and
// below the message bar; points inside it, and a point of its sky below the message bar,
// left of the HUD's boxes at the top right.
constexpr int32_t kViewLeft = 204;
constexpr int32_t kViewTop = 44;
constexpr int32_t kViewPoints[2][2] = {{232, 208}, {600, 450}};
constexpr int32_t kSkyPoint[2] = {470, 44};

bool ShowsAt(const tScreenshot& shot, const int32_t (&points)[2][2], uint32_t rgb)
{
    for (const auto& point : points)
        if (!Near(shot.At(point[0], point[1]), rgb))
            return false;
    return true;
}

bool ShowsAtCoverPoints(const tScreenshot& shot, uint32_t rgb)
{
    return ShowsAt(shot, kCoverPoints, rgb);
}

// The battle view's backgrounds. The software view clears to black. The GL view draws the
// space model layer's far shell all round the camera (one of the sample tree's shells,
// each of its own colour, picked at random), which the view's top right corner shows,
// and over it the faint space dust on the battle plane around the look point, which most
// of the view shows.
struct tBackgrounds {
    uint32_t fSky = 0;
    uint32_t fPlane = 0;
    bool Holds(uint32_t pixel) const { return Near(pixel, 0x000000) || Near(pixel, fSky) || Near(pixel, fPlane); }
};

tBackgrounds Backgrounds(const tScreenshot& shot)
{
    std::map<uint32_t, int32_t> counts;
    for (int32_t y = kViewTop; y < shot.fHeight; y += 7)
        for (int32_t x = kViewLeft; x < shot.fWidth; x += 7)
            ++counts[shot.At(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return {shot.At(kSkyPoint[0], kSkyPoint[1]), most == counts.end() ? 0 : most->first};
}

// The colour, or the colour with the dust's faint grey added (the dust is drawn over the
// grid and adds to what lies below).
bool ShowsUnderDust(uint32_t pixel, uint32_t colour)
{
    int grey = 0;
    for (int shift : {0, 8, 16})
        grey += static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
    grey = std::clamp(grey / 3, 0, 0x30);
    uint32_t dusted = 0;
    for (int shift : {0, 8, 16})
        dusted |= static_cast<uint32_t>(std::min(255, static_cast<int>((colour >> shift) & 0xFF) + grey)) << shift;
    return Near(pixel, dusted);
}

// The battle view in place of the cover: a background at the view's points, neither the
// cover's colour.
bool ShowsTheView(const tScreenshot& shot)
{
    const tBackgrounds backgrounds = Backgrounds(shot);
    if (Near(backgrounds.fSky, kCover) || Near(backgrounds.fPlane, kCover))
        return false;
    for (const auto& point : kViewPoints)
        if (!backgrounds.Holds(shot.At(point[0], point[1])))
            return false;
    return true;
}

// A line of the probe's for an event the battle screen dispatched: its code, then its
// place when one is given.
std::string Command(const char* code, std::optional<std::pair<int32_t, int32_t>> place = std::nullopt)
{
    return std::string("cmd ") + code + " " +
           (place ? ".* " + std::to_string(place->first) + " " + std::to_string(place->second) + "\n" : "");
}

class ProgramBattle : public nProgramTest::tProgramBattleSteps {
protected:
    // The view's background where the cover was, once the line is printed.
    static tStep ViewAfter(const char* name, const char* line)
    {
        return {name, nullptr, [line](const std::string& output, const tScreenshot& shot) {
                    return Holds(output, line) && ShowsTheView(shot) && !ShowsSetupMenu(shot);
                }};
    }

    // A key or click and the probe's line it is to give (a regular expression).
    tStep Gives(std::function<void(uint64_t)> send, const std::string& line)
    {
        return {nullptr, std::move(send), [line](const std::string& output, const tScreenshot&) {
                    return std::regex_search(output, std::regex(line));
                }};
    }
};

// The game program: "Continue" on the set-up menu starts the quick battle, whose map
// brings the battle screen; it shows the battle's view in place of the menu.
TEST_P(ProgramBattle, TheQuickBattleLeavesTheSetupMenuForTheBattleView)
{
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back({"battle-view", [&](uint64_t window) { fInput.mClick(window, X(250), Y(190)); },
                     [](const std::string&, const tScreenshot& shot) {
                         return !ShowsSetupMenu(shot) && ShowsTheView(shot) &&
                                Backgrounds(shot).Holds(shot.At(X(232), Y(208)));
                     }});
    RunSteps(nProgramTest::kGameProgram, {}, "quick", steps);
}

// In the probe: the quick battle enters "tactical", whose Enter covers the window; the
// cover goes after two frames and the battle waits for its start, twice alike.
TEST_P(ProgramBattle, TheQuickBattleEntersTheBattleScreenUnderItsCoverAlikeTwice)
{
    for (const char* run : {"quick", "quickAgain"}) {
        std::vector<tStep> steps = ToTheSetupMenu();
        steps.push_back(ContinueToTheCover());
        steps.push_back(ViewAfter("battle-waiting", ""));
        RunSteps(nProgramTest::kBattleProbeProgram, {}, run, steps);
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(Holds(fRun.fOutput, "battle running")) << fRun.fOutput;
    }
}

// In the probe on the mission road: the battle runs, then each key or click becomes the
// command it is bound to, a click at its place. (Until the battle interface lays the
// screen out, the view is the whole window.)
TEST_P(ProgramBattle, KeysAndClicksBecomeTheBattleCommandsOnTheMissionRoad)
{
    const auto key = [&](const char* name) { return [this, name](uint64_t) { fInput.mPressKey(name); }; };
    // Shift held: the battle screen has seen its key (a key it passes on as it came).
    const tStep shiftDown = Gives([&](uint64_t) { fInput.mKeyDown("Shift_L"); }, "cmd 0x100 283 ");
    const tStep shiftUp = {nullptr, [&](uint64_t) { fInput.mKeyUp("Shift_L"); },
                           [](const std::string&, const tScreenshot&) { return true; }};
    const auto click = [&](int32_t x, int32_t y, int button) {
        return [this, x, y, button](uint64_t window) { fInput.mClick(window, x, y, button); };
    };
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back(ContinueToTheCover());
    steps.push_back(ViewAfter("battle-started", "battle running\n"));
    steps.push_back(Gives(key("F1"), Command("0x10030 0")));
    steps.push_back(shiftDown);
    steps.push_back(Gives(key("F1"), Command("0x1014F")));
    steps.push_back(shiftUp);
    steps.push_back(Gives(key("Pause"), "pause 1\n"));
    steps.push_back(Gives(key("Pause"), "pause 0\n"));
    // Page Up held: its command each frame while held.
    steps.push_back({nullptr, [&](uint64_t) { fInput.mKeyDown("Prior"); },
                     [](const std::string& output, const tScreenshot&) { return Count(output, "cmd 0x1000C ") >= 3; }});
    steps.push_back({nullptr, [&](uint64_t) { fInput.mKeyUp("Prior"); },
                     [](const std::string&, const tScreenshot&) { return true; }});
    steps.push_back(Gives(key("F1"), Command("0x10030 0")));
    // None after it was let go: from one F1 to the next.
    steps.push_back({nullptr, key("F1"), [](const std::string& output, const tScreenshot&) {
                         return Holds(output, "cmd 0x10030 0 ") && !Holds(output, "cmd 0x1000C");
                     }});
    steps.push_back(Gives(click(400, 300, 1), Command("0x10023", {{400, 300}})));
    steps.push_back(shiftDown);
    steps.push_back(Gives(click(420, 310, 1), Command("0x10024", {{420, 310}})));
    steps.push_back(shiftUp);
    steps.push_back(Gives(click(380, 290, 3), Command("0x10027", {{380, 290}})));
    steps.push_back(Gives(key("Escape"), Command("0x10002")));
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "mission", steps);
}

// The quit menu's art at its cast place (the scene's top left corner): its Quit and
// Cancel buttons, its body and its title bar.
constexpr uint32_t kQuitMenuBody = 0x101821;
constexpr uint32_t kQuitMenuTitle = 0x42A5E7;

bool QuitMenu(const tScreenshot& shot)
{
    return ButtonAt(shot, 20, 90) && ButtonAt(shot, 160, 90) && Near(shot.At(X(70), Y(60)), kQuitMenuBody) &&
           Near(shot.At(X(120), Y(4)), kQuitMenuTitle);
}

using nProgramTest::LastNumbers;

// The entity rectangles and grid points of the probe's last full report (empty when
// there is none yet).
struct tReport {
    struct tRect {
        long fId, fLeft, fTop, fRight, fBottom;
    };
    std::vector<tRect> fRects;
    std::vector<std::pair<long, long>> fGrid;
};

tReport LastReport(const std::string& output)
{
    std::vector<std::string> lines;
    for (size_t at = 0, end = 0; at < output.size(); at = end + 1) {
        end = output.find('\n', at);
        if (end == std::string::npos)
            break;
        lines.push_back(output.substr(at, end - at));
    }
    tReport report;
    size_t last = lines.size();
    while (last > 0 && lines[last - 1].rfind("grid ", 0) != 0)
        --last;
    if (last < 2 || lines[last - 2].rfind("grid ", 0) != 0)
        return report;
    for (size_t i = last - 2; i < last; ++i) {
        const std::vector<long> numbers = LastNumbers("\n" + lines[i] + "\n", "grid ");
        if (numbers.size() == 2)
            report.fGrid.push_back({numbers[0], numbers[1]});
    }
    for (size_t i = last - 2; i > 0 && lines[i - 1].rfind("rect ", 0) == 0; --i) {
        const std::vector<long> n = LastNumbers("\n" + lines[i - 1] + "\n", "rect ");
        if (n.size() == 5)
            report.fRects.push_back({n[0], n[1], n[2], n[3], n[4]});
    }
    return report;
}

// Vehlani's grid colour (0, 0.1, 0.2) as the frame shows it.
constexpr uint32_t kVehlaniGrid = 0x001933;

// The turn arc's colours by turn class, (0, 0.4, 0) to (0.4, 0, 0).
constexpr uint32_t kTurnArc[4] = {0x006600, 0x666600, 0x663300, 0x660000};

bool IsTurnArc(uint32_t pixel)
{
    return std::any_of(std::begin(kTurnArc), std::end(kTurnArc), [pixel](uint32_t arc) { return Near(pixel, arc); });
}

bool IsStarWhite(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) >= 0xE0 && ((pixel >> 8) & 0xFF) >= 0xE0 && (pixel & 0xFF) >= 0xE0;
}

// Some pixel of the rectangle (less a border of 2) in the 3D view is a lit hull: neither
// the background, nor black, nor star-white, nor the grid's or the turn arc's colour.
bool HullIn(const tScreenshot& shot, const tReport::tRect& rect, const tBackgrounds& backgrounds)
{
    for (long y = std::max(rect.fTop + 2, long{kViewTop}); y < std::min(rect.fBottom - 2, long{shot.fHeight}); ++y)
        for (long x = std::max(rect.fLeft + 2, long{kViewLeft}); x < std::min(rect.fRight - 2, long{shot.fWidth});
             ++x) {
            const uint32_t pixel = shot.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (!backgrounds.Holds(pixel) && !IsStarWhite(pixel) && !ShowsUnderDust(pixel, kVehlaniGrid) &&
                !IsTurnArc(pixel))
                return true;
        }
    return false;
}

// The grid's colour within a pixel of the point.
bool GridAt(const tScreenshot& shot, long x, long y)
{
    for (long dy = -1; dy <= 1; ++dy)
        for (long dx = -1; dx <= 1; ++dx)
            if (ShowsUnderDust(shot.At(static_cast<int32_t>(x + dx), static_cast<int32_t>(y + dy)), kVehlaniGrid))
                return true;
    return false;
}

// A lit point on a flat ground: its eight neighbours alike and some channel of it at
// least 0x20 above theirs.
bool IsolatedPoint(const tScreenshot& shot, int32_t x, int32_t y)
{
    const uint32_t ground = shot.At(x - 1, y - 1);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if ((dx != 0 || dy != 0) && !Near(shot.At(x + dx, y + dy), ground))
                return false;
    const uint32_t pixel = shot.At(x, y);
    for (int shift : {0, 8, 16})
        if (static_cast<int>((pixel >> shift) & 0xFF) >= static_cast<int>((ground >> shift) & 0xFF) + 0x20)
            return true;
    return false;
}

// Isolated lit points of the 3D view outside the rectangles, not in the grid's colour.
int32_t IsolatedStars(const tScreenshot& shot, const tReport& report)
{
    int32_t count = 0;
    for (int32_t y = kViewTop + 1; y + 1 < shot.fHeight; ++y)
        for (int32_t x = kViewLeft + 1; x + 1 < shot.fWidth; ++x) {
            if (ShowsUnderDust(shot.At(x, y), kVehlaniGrid) || !IsolatedPoint(shot, x, y))
                continue;
            bool inside = false;
            for (const tReport::tRect& rect : report.fRects)
                inside = inside || (x >= rect.fLeft && x < rect.fRight && y >= rect.fTop && y < rect.fBottom);
            count += inside ? 0 : 1;
        }
    return count;
}

// The player's ship (1027) and, when asked, at least one of the computer's in the
// report, each with its hull drawn in its rectangle; the grid at its points; a field of
// stars.
bool ShowsTheBattle(const std::string& output, const tScreenshot& shot, bool enemyToo)
{
    const tReport report = LastReport(output);
    const tBackgrounds backgrounds = Backgrounds(shot);
    bool player = false, enemy = false;
    for (const tReport::tRect& rect : report.fRects) {
        if (rect.fId < 1024 || rect.fId > 1027 || !HullIn(shot, rect, backgrounds))
            continue;
        (rect.fId == 1027 ? player : enemy) = true;
    }
    if (!player || (enemyToo && !enemy) || report.fGrid.size() != 2)
        return false;
    for (const auto& point : report.fGrid)
        if (!GridAt(shot, point.first, point.second))
            return false;
    return IsolatedStars(shot, report) >= 100;
}

// The turn arc's colour at 50 pixels or more of the 3D view within a ship's width of the
// player's ship's rectangle.
bool TurnArcBesideTheShip(const std::string& output, const tScreenshot& shot)
{
    for (const tReport::tRect& rect : LastReport(output).fRects) {
        if (rect.fId != 1027)
            continue;
        const long w = rect.fRight - rect.fLeft;
        int32_t arc = 0;
        for (long y = std::max(rect.fTop - w, long{kViewTop}); y < std::min(rect.fBottom + w, long{shot.fHeight}); ++y)
            for (long x = std::max(rect.fLeft - w, long{kViewLeft}); x < std::min(rect.fRight + w, long{shot.fWidth});
                 ++x)
                arc += IsTurnArc(shot.At(static_cast<int32_t>(x), static_cast<int32_t>(y))) ? 1 : 0;
        return arc >= 50;
    }
    return false;
}

// In the probe on the mission road, the player fights by keys and clicks: F1, F2 and F3
// choose cameras 1, 0 and 2, each from its own eye, F5 lets the lock go; the speed key
// raises the ship's speed, a click beside the ship sets its helm steering for the point
// and the ship turns towards it, the fire key fires, the red alert key orders red alert,
// the nearest-enemy key targets a computer ship; Escape shows the quit menu's art,
// paused, and Escape again takes it away, resumed.
TEST_P(ProgramBattle, ThePlayerFightsByKeysAndClicks)
{
    const auto key = [&](const char* name) { return [this, name](uint64_t) { fInput.mPressKey(name); }; };
    const auto camera = [&](const char* name, int index) {
        return tStep{nullptr, key(name), [index](const std::string& output, const tScreenshot&) {
                         const std::vector<long> line = LastNumbers(output, "camera ");
                         return line.size() == 5 && line[0] == index;
                     }};
    };
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back(ContinueToTheCover());
    steps.push_back(ViewAfter("battle-started", "battle running\n"));
    steps.push_back(camera("F1", 1));
    steps.push_back(camera("F2", 0));
    steps.push_back(camera("F3", 2));
    steps.push_back(Gives(key("F5"), "camera 2 lock 0 "));
    const auto ship = [](const std::string& output) { return LastNumbers(output, "ship speed "); };
    long steersBefore = -1;
    steps.push_back({nullptr, key("s"), [&](const std::string& output, const tScreenshot&) {
                         const std::vector<long> now = ship(output);
                         steersBefore = now.size() == 3 ? now[2] : -1;
                         return now.size() == 3 && now[0] > 0;
                     }});
    // A click in the 3D view left of the ship: its helm steers for the point (a heading it
    // does not have).
    long headingAtClick = -1;
    long steers = -1;
    steps.push_back({nullptr, [&](uint64_t window) { fInput.mClick(window, 260, 300); },
                     [&](const std::string& output, const tScreenshot&) {
                         const std::vector<long> now = ship(output);
                         if (now.size() != 3 || now[2] == steersBefore || now[2] == now[1])
                             return false;
                         headingAtClick = now[1];
                         steers = now[2];
                         return true;
                     }});
    // Then the ship turns towards that heading (64ths of a turn).
    const auto apart = [](long from, long to) {
        const long turn = ((to - from) % 64 + 64) % 64;
        return std::min(turn, 64 - turn);
    };
    steps.push_back({nullptr, nullptr, [&](const std::string& output, const tScreenshot&) {
                         const std::vector<long> now = ship(output);
                         return now.size() == 3 && now[1] != headingAtClick &&
                                apart(now[1], steers) < apart(headingAtClick, steers);
                     }});
    steps.push_back(Gives(key("z"), Command("0x10013")));
    // The red alert key reaches the battle as its command; the ship stands at red alert
    // already, since the schematic's power-up brought its weapons on line.
    steps.push_back(Gives(key("r"), Command("0x10010")));
    steps.push_back(Gives(key("period"), "target 102[4-6]\n"));
    steps.push_back({"quit-menu", key("Escape"), [](const std::string& output, const tScreenshot& shot) {
                         return Holds(output, "pause 1\n") && QuitMenu(shot);
                     }});
    steps.push_back({"quit-menu-gone", key("Escape"), [](const std::string& output, const tScreenshot& shot) {
                         // The menu's body where it lay over the 3D view (the battle's
                         // panels beside the view share its colour).
                         return Holds(output, "pause 0\n") && !ButtonAt(shot, 20, 90) && !ButtonAt(shot, 160, 90) &&
                                !Near(shot.At(X(220), Y(60)), kQuitMenuBody);
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "fight", steps);
}

// In the probe on the mission road the battle is drawn in 3D: stars, the grid around the
// look point, the player's ship and the computer's lit in their rectangles; from the
// top-down camera (F1), climbed to its highest point towards the targeted computer ship,
// the player's ship and the grid; the pause sign at the viewport's centre while paused.
class ProgramBattleView : public ProgramBattle {};

// The pause sign's colour: its cell of the effect texture "fx1" (palette entry 18).
constexpr uint32_t kPauseSignCell = 0xFFA221;

TEST_P(ProgramBattleView, TheBattleViewShowsStarsGridLitShipsAndThePauseSign)
{
    const auto key = [&](const char* name) { return [this, name](uint64_t) { fInput.mPressKey(name); }; };
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back(ContinueToTheCover());
    steps.push_back(ViewAfter("battle-started", "battle running\n"));
    steps.push_back({"battle-view", nullptr, [](const std::string& output, const tScreenshot& shot) {
                         return ShowsTheBattle(output, shot, true);
                     }});
    // A click away from the heading: the turn arc in its class colour beside the own ship.
    steps.push_back(
        {"turn-arc", [&](uint64_t window) { fInput.mClick(window, 300, 300); },
         [](const std::string& output, const tScreenshot& shot) { return TurnArcBesideTheShip(output, shot); }});
    // With a computer ship targeted the top-down camera climbs to frame it, as far as its
    // highest point (the computer's ships are beyond what it shows from there).
    steps.push_back(Gives(key("period"), "target 102[4-6]\n"));
    steps.push_back({"battle-top-down", key("F1"), [](const std::string& output, const tScreenshot& shot) {
                         std::smatch highest;
                         const std::regex top("camera 1 lock 1 eye -?[0-9]+ -?[0-9]+ 8050\n");
                         return std::regex_search(output, highest, top) &&
                                ShowsTheBattle(output.substr(static_cast<size_t>(highest.position(0))), shot, false);
                     }});
    // The sign's quad, 128 x 48 about the viewport's centre (500, 280: the viewport stands
    // right of the panels and above the bottom elements), in the colour of its cell of "fx1" (palette entry 18),
    // blended over what lies below: no channel below the cell's, and the cell's colour
    // itself at two points or more.
    constexpr uint32_t colour = kPauseSignCell;
    const auto sign = [](const tScreenshot& shot) {
        int32_t exact = 0;
        for (const auto& point : {std::pair{500, 280}, std::pair{440, 260}, std::pair{560, 300}, std::pair{440, 300}}) {
            const uint32_t pixel = shot.At(point.first, point.second);
            for (int shift : {0, 8, 16})
                if (static_cast<int>((pixel >> shift) & 0xFF) < static_cast<int>((colour >> shift) & 0xFF) - 8)
                    return false;
            exact += Near(pixel, colour) ? 1 : 0;
        }
        return exact >= 2;
    };
    steps.push_back({"battle-paused", key("Pause"), [sign](const std::string& output, const tScreenshot& shot) {
                         return Holds(output, "pause 1\n") && sign(shot);
                     }});
    steps.push_back({"battle-resumed", key("Pause"), [](const std::string& output, const tScreenshot& shot) {
                         return Holds(output, "pause 0\n") && !Near(shot.At(500, 280), colour) &&
                                !Near(shot.At(440, 260), colour) && !Near(shot.At(560, 300), colour);
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "view", steps);
}

// In the probe: the set-up menu's "Skirmish", one click, to the skirmish screen; its
// "Customize" to the custom scene, whose "Start Battle" hands the sample mission over to
// the battle screen: "tactical" under its cover, then its view. The window closed there
// ends the program with status 0.
TEST_P(ProgramBattle, TheSkirmishScreensStartBattleEntersTheBattleScreen)
{
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back({"skirmish", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); },
                     [](const std::string& output, const tScreenshot& shot) {
                         return Holds(output, "state skirmish\n") && ButtonAt(shot, 20, 260) &&
                                ButtonAt(shot, 220, 260);
                     }});
    steps.push_back({"skirmish-missions", [&](uint64_t window) { fInput.mClick(window, X(240), Y(270)); },
                     [](const std::string&, const tScreenshot& shot) {
                         return ButtonAt(shot, 10, 440) && !ButtonAt(shot, 220, 260);
                     }});
    steps.push_back({"skirmish-cover", [&](uint64_t window) { fInput.mClick(window, X(40), Y(448)); },
                     [&](const std::string& output, const tScreenshot& shot) {
                         if (!Holds(output, "state tactical\nstopped\n") || !ShowsAtCoverPoints(shot, kCover))
                             return false;
                         fStoppedSeen = true;
                         return true;
                     }});
    steps.push_back({"tactical", nullptr, [](const std::string&, const tScreenshot& shot) {
                         return ShowsTheView(shot) && !ButtonAt(shot, 10, 440);
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {}, "skirmish", steps);
}

// In the probe on the mission road, the battle left by the quit menu: its main-menu
// button leads through the leave sequence to the main menu, its quit button ends the
// program by itself with status 0; and the helm keys: hold and orbit steer the ship for
// its target. A suite of its own: the battle suite is long.
class ProgramBattleLeave : public ProgramBattle {
protected:
    // From the intro to the running battle of the mission, then Escape to the quit menu
    // (paused), with its three buttons.
    std::vector<tStep> ToTheQuitMenu()
    {
        std::vector<tStep> steps = ToTheSetupMenu();
        steps.push_back(ContinueToTheCover());
        steps.push_back(ViewAfter("battle-started", "battle running\n"));
        steps.push_back({"quit-menu", [&](uint64_t) { fInput.mPressKey("Escape"); },
                         [](const std::string& output, const tScreenshot& shot) {
                             return Holds(output, "pause 1\n") && QuitMenu(shot) && ButtonAt(shot, 20, 124);
                         }});
        return steps;
    }
};

TEST_P(ProgramBattleLeave, TheQuitMenusMainMenuButtonLeadsToTheMainMenu)
{
    std::vector<tStep> steps = ToTheQuitMenu();
    steps.push_back({"after-battle", [&](uint64_t window) { fInput.mClick(window, X(40), Y(132)); },
                     [](const std::string& output, const tScreenshot& shot) {
                         return Holds(output, "cmd 0x10102 ") && Holds(output, "state SelectGame\n") &&
                                ShowsMainMenu(shot) && !QuitMenu(shot);
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "leave", steps);
}

// The probe's frame lines: "frame N NETTIME HASH" for every frame of the running battle,
// N counting from 0 without a gap, the network time never going back and the hash in
// 16 hex digits; the number of frames read, or -1 at the first line out of order.
int32_t FrameLinesInOrder(const std::string& output)
{
    static const std::regex kLine("^frame ([0-9]+) ([0-9]+) ([0-9A-F]{16})$");
    int32_t frames = 0;
    long long lastTime = -1;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        if (line.rfind("frame ", 0) != 0)
            continue;
        std::smatch match;
        if (!std::regex_match(line, match, kLine) || std::stoi(match[1]) != frames || std::stoll(match[2]) < lastTime)
            return -1;
        lastTime = std::stoll(match[2]);
        ++frames;
    }
    return frames;
}

// On the stepped timer of QV_PROBE_ROUNDS=1 the battle runs as on the real one, and the
// probe prints every frame of it and, once it stops, the messages the session dropped
// (none in a local game; QV_PROBE_FORGE forges nothing on the host's machine).
TEST_P(ProgramBattleLeave, TheProbePrintsEveryFrameOfTheBattleOnTheSteppedTimer)
{
    std::vector<tStep> steps = ToTheQuitMenu();
    steps.push_back({"after-battle", [&](uint64_t window) { fInput.mClick(window, X(40), Y(132)); },
                     [](const std::string& output, const tScreenshot& shot) {
                         return Holds(output, "state SelectGame\n") && ShowsMainMenu(shot);
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept", "QV_PROBE_ROUNDS=1", "QV_PROBE_FORGE=1"},
             "frames", steps);
    EXPECT_GT(FrameLinesInOrder(fRun.fOutput), 1) << fRun.fOutput;
    EXPECT_TRUE(Holds(fRun.fOutput, "\nframe 0 ")) << fRun.fOutput;
    EXPECT_TRUE(Holds(fRun.fOutput, "\nrefused 0\n")) << fRun.fOutput;
    EXPECT_FALSE(Holds(fRun.fOutput, "forged")) << fRun.fOutput;
}

TEST_P(ProgramBattleLeave, TheQuitMenusQuitButtonEndsTheProgram)
{
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "quit", ToTheQuitMenu(),
             [&](uint64_t window) { fInput.mClick(window, X(40), Y(98)); });
    EXPECT_TRUE(Holds(fRun.fOutput, "cmd 0x10101 ")) << fRun.fOutput;
}

TEST_P(ProgramBattleLeave, TheHelmKeysSteerTheShipForItsTarget)
{
    const auto key = [&](const char* name) { return [this, name](uint64_t) { fInput.mPressKey(name); }; };
    // The helm's steering (64ths of a turn) when the step before was done.
    long steers = -1;
    // The probe's line for the step's command, and the steering changed by it.
    const auto steersAnew = [&](std::function<void(uint64_t)> send, const char* command) {
        return tStep{nullptr, std::move(send), [&steers, command](const std::string& output, const tScreenshot&) {
                         const std::vector<long> now = LastNumbers(output, "ship speed ");
                         if (!Holds(output, command) || now.size() != 3 || now[2] == steers)
                             return false;
                         steers = now[2];
                         return true;
                     }};
    };
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back(ContinueToTheCover());
    steps.push_back(ViewAfter("battle-started", "battle running\n"));
    steps.push_back({nullptr, key("s"), [&](const std::string& output, const tScreenshot&) {
                         const std::vector<long> now = LastNumbers(output, "ship speed ");
                         steers = now.size() == 3 ? now[2] : -1;
                         return now.size() == 3 && now[0] > 0;
                     }});
    steps.push_back(Gives(key("period"), "target 102[4-6]\n"));
    // A click in the 3D view left of the ship (the view's centre is at x 500) steers for a
    // fixed heading; from there the hold key, then (after a click right of the ship, a
    // heading apart from the first) the orbit key steer for the target.
    const auto click = [&](int32_t x) { return [this, x](uint64_t window) { fInput.mClick(window, x, 300); }; };
    steps.push_back(steersAnew(click(260), "cmd 0x10023 "));
    steps.push_back(steersAnew(key("KP_Multiply"), "cmd 0x10042 "));
    steps.push_back(steersAnew(click(740), "cmd 0x10023 "));
    steps.push_back(steersAnew(key("KP_0"), "cmd 0x10041 "));
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "helm", steps);
}

// In the probe on the mission road, the duty panel of the area under the officer
// buttons (the panel's own art at its places in the 800 x 600 layout, where the empty
// area shows the frame's body): the helm panel at the start, its order radio, its
// erratic-manoeuvre toggle and its turn buttons; a click on its turn-right button is
// answered: the panel orders the high-energy turn. A suite of its own: the battle suite
// is long.
class ProgramBattlePanels : public ProgramBattle {};

// The body of the area frames.
constexpr uint32_t kFrameBody = 0x101821;

bool DrawnAt(const tScreenshot& shot, std::initializer_list<std::pair<int32_t, int32_t>> points)
{
    for (const auto& [x, y] : points)
        if (Near(shot.At(x, y), kFrameBody))
            return false;
    return true;
}

TEST_P(ProgramBattlePanels, TheHelmPanelIsDrawnAndAnswersItsTurnButton)
{
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back(ContinueToTheCover());
    steps.push_back(ViewAfter("battle-started", "battle running\n"));
    // The radio's buttons, the toggle, the left edges of the turn buttons' frames.
    steps.push_back({"a3-helm", nullptr, [](const std::string&, const tScreenshot& shot) {
                         return DrawnAt(shot, {{14, 86}, {36, 86}, {80, 86}, {14, 108}, {8, 131}, {104, 131}});
                     }});
    // The turn-right button: its command, then the turn the panel queues for it.
    steps.push_back({"a3-helm-turn", [&](uint64_t window) { fInput.mClick(window, 111, 131); },
                     [](const std::string& output, const tScreenshot&) {
                         const size_t click = output.find("cmd 0x10046 ");
                         return click != std::string::npos && output.find("cmd 0x10043 ", click) != std::string::npos;
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "panels", steps);
}

// In the probe on the mission road, the head-up display: the shield ring around each
// ship in the band colours of the effect texture "fx1"; the nearest-enemy key targets a
// computer ship, and the player's empire's reticle (Vehlani: corner brackets from its
// sheet) locks onto it at the centre and R the probe prints, on the GL view only (the
// software view draws no reticle); the first HUD mode key (F9) turns the display off:
// rings and reticle gone. The game is paused while the reticle is read, so that the
// printed centre is the one drawn. A suite of its own: the battle suite is long.
class ProgramBattleHud : public ProgramBattle {};

// The shield ring's band colours: the four band cells of "fx1", each at the intensities
// of the shield levels that use it (the ring is drawn flat, so each band shows whole).
bool IsShieldBand(uint32_t pixel)
{
    constexpr uint32_t kBands[4] = {0xC7BFD5, 0x3458A4, 0x69B973, 0x9E5242};
    constexpr float kIntensities[5] = {0.3f, 0.5f, 0.7f, 0.75f, 1.0f};
    for (const uint32_t band : kBands)
        for (const float intensity : kIntensities) {
            uint32_t scaled = 0;
            for (int shift : {0, 8, 16})
                scaled |= static_cast<uint32_t>(std::lround(static_cast<float>((band >> shift) & 0xFF) * intensity))
                          << shift;
            if (Near(pixel, scaled))
                return true;
        }
    return false;
}

// Band-coloured pixels of the 3D view beside the ship's rectangle: the ring reaches out
// to 1.22 of the ship's radius, past the rectangle's sides, where no hull is drawn.
int32_t RingPixels(const tScreenshot& shot, const tReport::tRect& rect)
{
    const long half = (rect.fRight - rect.fLeft) / 2;
    const long reach = half / 4 + 2;
    const long middle = (rect.fTop + rect.fBottom) / 2;
    int32_t count = 0;
    for (long y = std::max(middle - half, long{kViewTop}); y < std::min(middle + half, long{shot.fHeight}); ++y)
        for (const auto& [from, to] :
             {std::pair{rect.fLeft - reach, rect.fLeft}, std::pair{rect.fRight, rect.fRight + reach}})
            for (long x = std::max(from, long{kViewLeft}); x < std::min(to, long{shot.fWidth}); ++x)
                count += IsShieldBand(shot.At(static_cast<int32_t>(x), static_cast<int32_t>(y))) ? 1 : 0;
    return count;
}

// The rings beside every ship of the report in the 3D view drawn 40 pixels wide or more
// (a ring a few pixels across is not told from its surroundings), the player's among
// them; or, with shown false, beside none of them.
bool RingsBesideTheShips(const std::string& output, const tScreenshot& shot, bool shown)
{
    bool player = false;
    for (const tReport::tRect& rect : LastReport(output).fRects) {
        if (rect.fId < 1024 || rect.fId > 1027 || rect.fLeft < kViewLeft || rect.fTop < kViewTop ||
            rect.fRight - rect.fLeft < 40)
            continue;
        const int32_t ring = RingPixels(shot, rect);
        if (shown != (ring >= 8))
            return false;
        player = player || rect.fId == 1027;
    }
    return player;
}

// The colour added to what lies below, each channel saturating (the reticles are drawn
// adding to the frame).
uint32_t Added(uint32_t below, uint32_t colour)
{
    uint32_t sum = 0;
    for (int shift : {0, 8, 16})
        sum |= static_cast<uint32_t>(std::min(255U, ((below >> shift) & 0xFF) + ((colour >> shift) & 0xFF))) << shift;
    return sum;
}

// The Vehlani reticle's lit texels over one of the view's backgrounds: its sheet's white
// and light strokes (#ffffff, #c0e0ff) at 0.6, and its bars in its own colour
// (0, 89, 187)/256 at 0.6.
bool IsVehlaniReticle(uint32_t pixel, const tBackgrounds& backgrounds)
{
    for (const uint32_t colour : {0x999999U, 0x738699U, 0x003570U})
        for (const uint32_t below : {0x000000U, backgrounds.fSky, backgrounds.fPlane})
            if (Near(pixel, Added(below, colour)))
                return true;
    return false;
}

// Reticle-coloured pixels within 0.4 R of the corners of the square of the probe's last
// reticle line (the target's centre +- R) that lie in the 3D view; -1 when no corner does.
int32_t ReticlePixels(const std::string& output, const tScreenshot& shot, long id)
{
    const tBackgrounds backgrounds = Backgrounds(shot);
    return nProgramTest::ReticlePixels(output, shot, id,
                                       [&](uint32_t pixel) { return IsVehlaniReticle(pixel, backgrounds); });
}

TEST_P(ProgramBattleHud, TheShieldRingsTheLockedReticleAndTheDisplayTurnedOff)
{
    const bool software = std::string(GetParam().fWireframe) == "1";
    const auto key = [&](const char* name) { return [this, name](uint64_t) { fInput.mPressKey(name); }; };
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back(ContinueToTheCover());
    steps.push_back(ViewAfter("battle-started", "battle running\n"));
    // Red alert raises the shields. The mission's own ships may have raised it already
    // (a loaded machine reaches this step seconds into the battle), so the rings, not a
    // new alert line, are what the key waits for; the alert is checked in the whole run.
    steps.push_back({"shield-rings", key("r"), [](const std::string& output, const tScreenshot& shot) {
                         return RingsBesideTheShips(output, shot, true);
                     }});
    // The target, then two of the probe's reticle lines for it: a second and more after
    // the lock, whose brackets close onto the target within half a second.
    long target = 0;
    steps.push_back({nullptr, key("period"), [&](const std::string& output, const tScreenshot&) {
                         std::smatch found;
                         if (!std::regex_search(output, found, std::regex("target (102[4-6])\n")))
                             return false;
                         target = std::stol(found[1].str());
                         return Count(output, "reticle " + found[1].str() + " ") >= 2;
                     }});
    // Paused, the reticle at the centre and R printed since.
    steps.push_back({software ? "reticle-software" : "reticle-locked", key("Pause"),
                     [&, software](const std::string& output, const tScreenshot& shot) {
                         const size_t paused = output.find("pause 1\n");
                         if (paused == std::string::npos)
                             return false;
                         const std::string since = output.substr(paused);
                         if (Count(since, "reticle ") < 1)
                             return false;
                         const int32_t reticle = ReticlePixels(since, shot, target);
                         return reticle >= 0 && (software ? reticle == 0 : reticle >= 8);
                     }});
    // The display off: neither rings nor the reticle.
    steps.push_back({"hud-off", key("F9"), [&](const std::string& output, const tScreenshot& shot) {
                         return Count(output, "reticle ") >= 1 && ReticlePixels(output, shot, target) == 0 &&
                                RingsBesideTheShips(output, shot, false);
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "hud", steps);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(Holds(fRun.fOutput, "alert 2\n")) << fRun.fOutput;
}

TEST_P(ProgramBattlePanels, AClickOnTheEngineerButtonShowsTheEngineeringPanelOnce)
{
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back(ContinueToTheCover());
    steps.push_back(ViewAfter("battle-started", "battle running\n"));
    steps.push_back({"a3-helm", nullptr, [](const std::string&, const tScreenshot& shot) {
                         return DrawnAt(shot, {{14, 86}, {36, 86}, {80, 86}, {14, 108}});
                     }});
    // The second officer button; the engineering panel's option toggle and repair button.
    steps.push_back({"a3-engineer", [&](uint64_t window) { fInput.mClick(window, 43, 25); },
                     [](const std::string& output, const tScreenshot& shot) {
                         return Count(output, "cmd 0x1010C ") == 1 && DrawnAt(shot, {{14, 292}, {106, 292}});
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "engineer", steps);
    if (HasFatalFailure())
        return;
    const size_t duty = fRun.fOutput.find("cmd 0x1010C ");
    ASSERT_NE(duty, std::string::npos) << fRun.fOutput;
    EXPECT_EQ(Count(fRun.fOutput, "cmd 0x1010C "), 1u) << "the click posts its duty once";
    EXPECT_EQ(fRun.fOutput.find("cmd 0x1010B ", duty), std::string::npos) << "and the helm's never comes back";
}

// Once per view: the suite is long, and each view's half runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattle, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattle, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleView, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleView, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleLeave, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleLeave, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattlePanels, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattlePanels, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleHud, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleHud, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleTest
