// The battle of the skirmish road, commanded as a player does: the test copy of the game
// program (Quorvane2BattleProbe, which prints the state, the pause depth, each battle
// command and the player's ship's speed, alert, target, camera and reticle) is driven by
// X input along the skirmish road (the player's own race and first class kept) into the
// battle against the hand-picked computer ships. There the nearest-enemy key selects a
// computer ship (the player's empire's reticle over it on the GL view, the corner
// brackets of its rectangle on the software view, read while paused), the speed key
// speeds the ship up, the alert element's radio orders yellow and then red alert (the
// clicked item shown chosen, the duty panels changed for red alert), at the fastest
// game speed the fire key's volleys hit the target's shields (the probe's strengths of
// the target's shield facings fall, its shield-hit flash lights; the head-up display's
// gauges show the ship's speed, systems, hull and capacitor and the target's health, its
// target element the target's name and range), the top-down camera's
// key changes the camera
// and the view, and the pause key shows the pause sign and takes it away again. Each
// step is read back from the X server, checked at known points and kept as a PNG.
#include "app/testing/BattleProbeLines.h"
#include "app/testing/ProgramBattleSteps.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/SkirmishRoad.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nSkirmishBattleTest {

namespace {

using nProgramTest::ApartFrom;
using nProgramTest::Count;
using nProgramTest::Holds;

std::mutex gPresserMutex;
std::condition_variable gPresserWake;

// Ends the fire key's presser, if it runs, and waits for it.
void StopPresser(std::atomic<bool>& firing, std::thread& presser)
{
    {
        const std::lock_guard<std::mutex> lock(gPresserMutex);
        firing = false;
    }
    gPresserWake.notify_all();
    if (presser.joinable())
        presser.join();
}
using nProgramTest::kBattleCover;
using nProgramTest::kBattleViewLeft;
using nProgramTest::kBattleViewTop;
using nProgramTest::LastNumbers;
using nProgramTest::Near;
using nTesting::tScreenshot;
using tStep = nProgramTest::tBattleStep;

// Pixels well apart from the view's background about the corners of the probe's last
// reticle line for the target.
int32_t ReticlePixels(const std::string& output, const tScreenshot& shot, long target)
{
    const uint32_t background = nProgramTest::BattleViewBackground(shot);
    return nProgramTest::ReticlePixels(output, shot, target,
                                       [&](uint32_t pixel) { return ApartFrom(pixel, background); });
}

// Whether a facing of the target's shields fell on the probe's lines in the output
// below what it stood at before (the strengths last printed before it, or a higher one
// printed earlier in the output).
bool ShieldsFell(const std::string& output, long target, std::vector<long> highest)
{
    const std::string prefix = "\ntarget shields " + std::to_string(target) + " ";
    const std::string text = "\n" + output;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        std::istringstream line(text.substr(at + prefix.size(), text.find('\n', at + 1) - at - prefix.size()));
        std::vector<long> now;
        for (long value = 0; line >> value;)
            now.push_back(value);
        if (now.size() != 6)
            continue;
        highest.resize(now.size(), 0);
        for (size_t n = 0; n < now.size(); ++n) {
            if (now[n] < highest[n])
                return true;
            highest[n] = std::max(highest[n], now[n]);
        }
    }
    return false;
}

// The HUD's first colour of the player's empire on the sample tree (the line-up's first
// race).
constexpr uint32_t kHudColourA = 0x0031FF;

// The software view's corner brackets of the target's rectangle (the probe's last "rect"
// line for it) in the HUD's first colour at their top left corner: the rectangle drawn
// in by a tenth of its width and height, the corner or a pixel beside or below it.
bool Brackets(const std::string& output, const tScreenshot& shot, long target)
{
    const std::vector<long> rect = LastNumbers(output, "rect " + std::to_string(target) + " ");
    if (rect.size() != 4)
        return false;
    const long left = rect[0] + static_cast<long>(static_cast<double>(rect[2] - rect[0]) * 0.1);
    const long top = rect[1] + static_cast<long>(static_cast<double>(rect[3] - rect[1]) * 0.1);
    if (left < kBattleViewLeft || top < kBattleViewTop || left + 1 >= shot.fWidth || top + 1 >= shot.fHeight)
        return false;
    const auto x = static_cast<int32_t>(left), y = static_cast<int32_t>(top);
    return Near(shot.At(x, y), kHudColourA) || Near(shot.At(x + 1, y), kHudColourA) ||
           Near(shot.At(x, y + 1), kHudColourA);
}

// The alert element's radio items in the window: where a click chooses each (its square's
// centre) and where its colour is read (inside its square, above and left of the
// pointer), and their colours chosen and not.
constexpr int32_t kAlertYellow[2] = {514, 68};
constexpr int32_t kAlertRed[2] = {584, 68};
constexpr int32_t kAlertYellowColour[2] = {509, 63};
constexpr int32_t kAlertRedColour[2] = {579, 63};
constexpr uint32_t kItemChosen = 0x20C040;
constexpr uint32_t kItemNotChosen = 0x606060;

// Whether the yellow and the red item show chosen; neither when one is in neither colour.
std::pair<bool, bool> AlertItems(const tScreenshot& shot)
{
    const uint32_t yellow = shot.At(kAlertYellowColour[0], kAlertYellowColour[1]);
    const uint32_t red = shot.At(kAlertRedColour[0], kAlertRedColour[1]);
    if ((!Near(yellow, kItemChosen) && !Near(yellow, kItemNotChosen)) ||
        (!Near(red, kItemChosen) && !Near(red, kItemNotChosen)))
        return {false, false};
    return {Near(yellow, kItemChosen), Near(red, kItemChosen)};
}

// The head-up display's status elements in the window: the gauge of each (speed, systems,
// hull, capacitor along the bottom; the target's at the top right) and the target
// element's line of its name and range.
struct tHudBox {
    const char* fName;
    int32_t fLeft, fTop, fWidth, fHeight;
};
constexpr tHudBox kSpeedGauge{"speed", 206, 580, 138, 10};
constexpr tHudBox kSystemsGauge{"systems", 506, 580, 138, 10};
constexpr tHudBox kHullGauge{"hull", 356, 580, 138, 10};
constexpr tHudBox kCapacitorGauge{"capacitor", 656, 580, 138, 10};
constexpr tHudBox kTargetGauge{"target", 656, 110, 138, 5};
constexpr tHudBox kTargetLine{"target line", 656, 96, 140, 12};
// The elements' dark fill.
constexpr uint32_t kHudFill = 0x141A24;

// Pixels of the box in a gauge's fill (red) or, for a line of text, apart from the
// element's fill.
int32_t PixelsIn(const tScreenshot& shot, const tHudBox& box, const std::function<bool(uint32_t)>& counts)
{
    int32_t found = 0;
    for (int32_t y = box.fTop; y < box.fTop + box.fHeight && y < shot.fHeight; ++y)
        for (int32_t x = box.fLeft; x < box.fLeft + box.fWidth && x < shot.fWidth; ++x)
            found += counts(shot.At(x, y)) ? 1 : 0;
    return found;
}

bool GaugeFill(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 0xA0 && ((pixel >> 8) & 0xFF) < 0x30 && (pixel & 0xFF) < 0x30;
}

bool Filled(const tScreenshot& shot, const tHudBox& box)
{
    return PixelsIn(shot, box, GaugeFill) > 0;
}

bool HoldsText(const tScreenshot& shot, const tHudBox& box)
{
    return PixelsIn(shot, box, [](uint32_t pixel) { return ApartFrom(pixel, kHudFill); }) >= 8;
}

class SkirmishBattle : public nProgramTest::tProgramBattleSteps {
protected:
    SkirmishBattle() : tProgramBattleSteps("SkirmishBattle") {}

    // The road's steps as the step runner takes them: each is done by the frame and the
    // frame that ended the road's step before.
    std::vector<tStep> Road(const std::vector<nProgramTest::tRoadStep>& road)
    {
        std::vector<tStep> steps;
        for (const nProgramTest::tRoadStep& step : road)
            steps.push_back(
                {step.fName, step.fSend, [this, done = step.fDone](const std::string&, const tScreenshot& shot) {
                     if (!done(shot, fBefore))
                         return false;
                     fBefore = shot;
                     return true;
                 }});
        return steps;
    }

    // From the intro along the skirmish road into the running battle: "Start Battle"
    // covers the window, where the probe stops itself, then the battle runs with the
    // player's ship in the view.
    std::vector<tStep> ToTheBattle()
    {
        // One hand-picked computer ship, not two: against three the player's ship lives
        // only about as long as its weapons need to come into range of the first.
        std::vector<nProgramTest::tRoadStep> road = nProgramTest::SkirmishRoadThroughTheLineUp(fInput, false);
        road.erase(std::remove_if(road.begin(), road.end(),
                                  [](const nProgramTest::tRoadStep& step) {
                                      return std::string(step.fName).rfind("ComputerShip2", 0) == 0;
                                  }),
                   road.end());
        std::vector<tStep> steps = Road(road);
        steps.push_back({"tactical",
                         nProgramTest::RoadClick(fInput, nProgramTest::kStartBattle[0], nProgramTest::kStartBattle[1]),
                         [this](const std::string& output, const tScreenshot& shot) {
                             if (!Holds(output, "state tactical\nstopped\n") || !Near(shot.At(8, 8), kBattleCover) ||
                                 !Near(shot.At(56, 56), kBattleCover))
                                 return false;
                             fStoppedSeen = true;
                             return true;
                         }});
        steps.push_back({"battle", nullptr, [this](const std::string& output, const tScreenshot& shot) {
                             const std::vector<long> camera = LastNumbers(output, "camera ");
                             fCamera = camera.empty() ? -1 : camera[0];
                             return Holds(output, "battle running\n") && !camera.empty() &&
                                    nProgramTest::BattleView(shot) && nProgramTest::ShowsShipInTheView(shot);
                         }});
        return steps;
    }

    // A click at a point of the window (the battle's layout fills it).
    std::function<void(uint64_t)> ClickAt(const int32_t (&at)[2])
    {
        return [this, x = at[0], y = at[1]](uint64_t window) { fInput.mClick(window, x, y); };
    }

    tScreenshot fBefore;
    // The camera the battle began with.
    long fCamera = -1;
};

TEST_P(SkirmishBattle, ThePlayerTargetsRaisesShieldsSpeedsUpFiresAndPauses)
{
    const bool software = std::string(GetParam().fWireframe) == "1";
    std::vector<tStep> steps = ToTheBattle();
    // The nearest enemy, then two of the probe's reticle lines for it: a second and more
    // after the lock; its shields as they stood then.
    long target = -1;
    std::vector<long> shieldsBefore;
    steps.push_back(
        {nullptr, nProgramTest::RoadKey(fInput, "period"), [&](const std::string& output, const tScreenshot&) {
             std::smatch found;
             if (!std::regex_search(output, found, std::regex("target ([0-9]+)\n")))
                 return false;
             target = std::stol(found[1].str());
             shieldsBefore = LastNumbers(output, "target shields " + found[1].str() + " ");
             return Count(output, "reticle " + found[1].str() + " ") >= 2 && shieldsBefore.size() == 6;
         }});
    // The steps until the fire key keep the target's shields as the probe last printed them.
    // They also keep where the probe last put the target's rectangle on the screen.
    const size_t firstKeeping = steps.size();
    std::vector<long> targetRect;
    // Paused, the reticle (or the brackets) over the target where the probe last put it;
    // the head-up display's target element names it and its range, the hull gauge shows
    // the ship's hull.
    steps.push_back({"target", nProgramTest::RoadKey(fInput, "Pause"),
                     [&, software](const std::string& output, const tScreenshot& shot) {
                         const size_t paused = output.find("pause 1\n");
                         if (paused == std::string::npos || !HoldsText(shot, kTargetLine) || !Filled(shot, kHullGauge))
                             return false;
                         const std::string since = output.substr(paused);
                         if (software)
                             return Count(since, "rect " + std::to_string(target) + " ") >= 1 &&
                                    Brackets(since, shot, target);
                         return Count(since, "reticle ") >= 1 && ReticlePixels(since, shot, target) >= 8;
                     }});
    steps.push_back(
        {nullptr, nProgramTest::RoadKey(fInput, "Pause"), [&](const std::string& output, const tScreenshot& shot) {
             fBefore = shot;
             return Holds(output, "pause 0\n");
         }});
    // The speed key: the ship's speed rises.
    long speed = -1;
    steps.push_back({nullptr, nullptr, [&](const std::string& output, const tScreenshot&) {
                         const std::vector<long> now = LastNumbers(output, "ship speed ");
                         speed = now.empty() ? -1 : now[0];
                         return !now.empty();
                     }});
    steps.push_back({"speed", nProgramTest::RoadKey(fInput, "s"), [&](const std::string& output, const tScreenshot&) {
                         const std::vector<long> now = LastNumbers(output, "ship speed ");
                         return Holds(output, "cmd 0x1000D ") && !now.empty() && now[0] > speed;
                     }});
    // The alert radio of the alert element: yellow, then red alert by a click on its item.
    // The clicked item shows chosen, the other not; the alert the probe prints; at red
    // alert the panels are redrawn for it.
    steps.push_back({"yellow-alert", ClickAt(kAlertYellow), [&](const std::string& output, const tScreenshot& shot) {
                         return Holds(output, "cmd 0x1000F ") && Holds(output, "alert 1\n") &&
                                AlertItems(shot) == std::make_pair(true, false);
                     }});
    steps.push_back({"red-alert", ClickAt(kAlertRed), [&](const std::string& output, const tScreenshot& shot) {
                         return Holds(output, "cmd 0x10010 ") && Holds(output, "alert 2\n") &&
                                AlertItems(shot) == std::make_pair(false, true) &&
                                nProgramTest::DiffersInWindow(fBefore, shot, 0, 0, kBattleViewLeft, shot.fHeight);
                     }});
    // Before the fight, each of the ship's status elements shows its state: the ship's
    // speed, systems, hull and charged capacitor. (After the first volleys they may well
    // be empty: the computer ships fire first.)
    steps.push_back({"gauges", nullptr, [](const std::string&, const tScreenshot& shot) {
                         for (const tHudBox& box : {kSpeedGauge, kSystemsGauge, kHullGauge, kCapacitorGauge})
                             if (!Filled(shot, box))
                                 return false;
                         return true;
                     }});
    const size_t lastKeeping = steps.size();
    for (size_t n = firstKeeping; n < lastKeeping; ++n)
        steps[n].fDone = [done = steps[n].fDone, &target, &shieldsBefore, &targetRect](const std::string& output,
                                                                                       const tScreenshot& shot) {
            if (!done(output, shot))
                return false;
            const std::vector<long> now = LastNumbers("\n" + output, "target shields " + std::to_string(target) + " ");
            if (now.size() == 6)
                shieldsBefore = now;
            const std::vector<long> rect = LastNumbers("\n" + output, "rect " + std::to_string(target) + " ");
            if (rect.size() == 4)
                targetRect = rect;
            return true;
        };
    // A click on the target where it was last seen, which steers the ship towards it (its
    // weapons' arcs over it, rather than wherever the alert clicks turned it); the game
    // speed key four times, from the default speed to the fastest, so that the weapons
    // charge and the intruder closes in within a few seconds; then the fire key,
    // which the battle screen takes as the order to fire the selected weapons. A player
    // holds the fight in his hands here: the key is pressed again and again (by a presser
    // of its own, every 100 ms, so that a loaded machine's slow looks at the window leave
    // no game seconds without it) until a volley has hit the target's shields: a shield
    // facing weaker than it stood before, and the target's shield-hit flash lit. Between
    // the speed keys and the first fire key no look at the window passes: at the fastest
    // speed a slow look is many game seconds in which the computer ships fire and the
    // player's does not.
    std::atomic<bool> firing{false};
    bool flashLit = true;
    std::thread presser;
    steps.push_back(
        {"fire",
         [&](uint64_t window) {
             if (targetRect.size() == 4)
                 fInput.mClick(window, static_cast<int32_t>((targetRect[0] + targetRect[2]) / 2),
                               static_cast<int32_t>((targetRect[1] + targetRect[3]) / 2));
             for (int32_t n = 0; n < 4; ++n)
                 fInput.mPressKey("bracketleft");
             fInput.mPressKey("z");
             firing = true;
             presser = std::thread([&firing] {
                 nTesting::tFakeInput keys;
                 std::unique_lock<std::mutex> lock(gPresserMutex);
                 while (firing && keys.mAvailable()) {
                     keys.mPressKey("z");
                     gPresserWake.wait_for(lock, std::chrono::milliseconds(100), [&] { return !firing; });
                 }
             });
         },
         [&](const std::string& output, const tScreenshot&) {
             const bool hit =
                 Count(output, "cmd 0x1001A ") >= 4 && Holds(output, "cmd 0x10013 ") &&
                 ShieldsFell(output, target, shieldsBefore) &&
                 std::regex_search(output, std::regex("\nshield flash " + std::to_string(target) + " [0-5]\n"));
             if (hit) {
                 StopPresser(firing, presser);
                 flashLit = LastNumbers("\n" + output, "shield flash " + std::to_string(target) + " ")[0] >= 0;
             }
             return hit;
         }});
    // The target's shield-hit flash out again (the probe's last line of it since the hit
    // names no facing), and the pause key pressed at once: the checks that follow read a
    // paused battle, since a few game seconds after the first hit the computer ships have
    // destroyed the player's ship, and on a loaded machine a look at the window can take
    // that long. (A pause while the flash lights would keep it over the viewport's centre,
    // where the pause sign is looked for.)
    steps.push_back({nullptr, nullptr, [&](const std::string& output, const tScreenshot&) {
                         const std::vector<long> flash =
                             LastNumbers("\n" + output, "shield flash " + std::to_string(target) + " ");
                         if (!flash.empty())
                             flashLit = flash[0] >= 0;
                         if (flashLit)
                             return false;
                         fInput.mPressKey("Pause");
                         return true;
                     }});
    // Paused, the pause sign at the viewport's centre.
    steps.push_back({"paused", nullptr, [](const std::string& output, const tScreenshot& shot) {
                         return Holds(output, "pause 1\n") && nProgramTest::ShowsPauseSign(shot);
                     }});
    // In the fight, at close range and paused, the target's status element shows its
    // health, its target element its name and range.
    steps.push_back({"hud", nullptr, [&](const std::string&, const tScreenshot& shot) {
                         fBefore = shot;
                         return Filled(shot, kTargetGauge) && HoldsText(shot, kTargetLine);
                     }});
    // The top-down camera by its key, still paused: another camera, the view seen from
    // another eye.
    steps.push_back(
        {"camera", nProgramTest::RoadKey(fInput, "F1"), [&](const std::string& output, const tScreenshot& shot) {
             const std::vector<long> camera = LastNumbers(output, "camera ");
             return Holds(output, "cmd 0x10030 ") && !camera.empty() && camera[0] != fCamera &&
                    nProgramTest::DiffersInWindow(fBefore, shot, kBattleViewLeft, kBattleViewTop, 400, 400);
         }});
    // Resumed by the pause key: the sign gone.
    steps.push_back(
        {"resumed", nProgramTest::RoadKey(fInput, "Pause"), [](const std::string& output, const tScreenshot& shot) {
             return Holds(output, "pause 0\n") && !nProgramTest::ShowsPauseSign(shot);
         }});
    // The fire step waits for a volley that hits a facing still up, which at times takes
    // the battle tens of game seconds: on a loaded machine, minutes.
    RunSteps(nProgramTest::kBattleProbeProgram, {}, "fight", steps, nullptr, std::chrono::seconds(300));
    StopPresser(firing, presser);
}

INSTANTIATE_TEST_SUITE_P(GLView, SkirmishBattle, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, SkirmishBattle, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nSkirmishBattleTest
