#pragma once
// Test support: the skirmish road as a player meets it, in steps of X input from the
// intro to "Start Battle": the main menu's "Skirmish", the set-up menu's "Skirmish", the
// skirmish screen's "Customize"; in the line-up the sample drill, another race for the
// player with a frigate class from the vessel browser, another race for the first
// computer side and, in the advanced line-up, two ships of that race hand-picked for it.
// Each step is done when the window's frame (and the frame that ended the step before)
// shows what it waits for; the screens' known points are here too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/ProgramScreenPoints.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

namespace nProgramTest {

// The skirmish screen: its start and customize buttons side by side.
inline bool SkirmishScreen(const nTesting::tScreenshot& shot)
{
    return ButtonAt(shot, 20, 260) && ButtonAt(shot, 220, 260) && !ButtonAt(shot, 10, 440);
}

// The line-up ("CustomSkmsh"): the player's first ship slot, the first computer side's
// team, and the start, cancel and advanced buttons along the bottom.
inline bool LineUp(const nTesting::tScreenshot& shot)
{
    return ButtonAt(shot, 10, 150) && ButtonAt(shot, 200, 250) && ButtonAt(shot, 10, 440) && ButtonAt(shot, 220, 440) &&
           ButtonAt(shot, 430, 440);
}

// The advanced line-up ("CustomSkirmishADV"): the first computer side's hand-picked
// ships in place of the five sides' races and teams.
inline bool AdvancedLineUp(const nTesting::tScreenshot& shot)
{
    return ButtonAt(shot, 10, 150) && ButtonAt(shot, 10, 250) && ButtonAt(shot, 10, 310) && ButtonAt(shot, 10, 440) &&
           !ButtonAt(shot, 200, 250);
}

// The vessel browser: its hull buttons and its way back.
inline bool VesselBrowser(const nTesting::tScreenshot& shot)
{
    return ButtonAt(shot, 36, 408) && ButtonAt(shot, 226, 408) && ButtonAt(shot, 440, 440) && !ButtonAt(shot, 450, 140);
}

// The battle's view: neither a front-end button nor the cover at the view's points.
inline bool BattleView(const nTesting::tScreenshot& shot)
{
    if (ButtonAt(shot, 10, 150) || ButtonAt(shot, 200, 250) || ButtonAt(shot, 20, 260))
        return false;
    for (const auto& point : kBattleViewPoints)
        if (Near(shot.At(point[0], point[1]), kBattleCover) || Near(shot.At(point[0], point[1]), kButtonFace))
            return false;
    return true;
}

// The most common colour of the battle's 3D view (right of the panels, below the message
// bar), read at every seventh pixel.
inline uint32_t ViewBackground(const nTesting::tScreenshot& shot)
{
    std::map<uint32_t, int32_t> counts;
    for (int32_t y = kBattleViewTop; y < shot.fHeight; y += 7)
        for (int32_t x = kBattleViewLeft; x < shot.fWidth; x += 7)
            ++counts[shot.At(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? 0 : most->first;
}

// The pixel lies well apart from the colour (more than 0x30 in a channel).
inline bool ApartFrom(uint32_t pixel, uint32_t colour)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 0x30)
            return true;
    return false;
}

// A ship drawn in the 3D view: at least 300 pixels of it whose whole 3 x 3 neighbourhood
// lies well apart from the background (stars are single points, the dust is faint).
inline bool ShipInTheView(const nTesting::tScreenshot& shot)
{
    const uint32_t background = ViewBackground(shot);
    int32_t count = 0;
    for (int32_t y = kBattleViewTop + 1; y + 1 < shot.fHeight; ++y)
        for (int32_t x = kBattleViewLeft + 1; x + 1 < shot.fWidth; ++x) {
            bool all = true;
            for (int32_t dy = -1; dy <= 1 && all; ++dy)
                for (int32_t dx = -1; dx <= 1 && all; ++dx)
                    all = ApartFrom(shot.At(x + dx, y + dy), background);
            count += all ? 1 : 0;
        }
    return count >= 300;
}

// The pause sign's colours: its cell of the effect texture where the program has loaded
// the sheet, else white, untextured.
inline constexpr uint32_t kPauseSignCell = 0xFFA221;
inline constexpr uint32_t kPauseSignUntextured = 0xFFFFFF;

// The sign's quad about the viewport's centre (the viewport is the whole window, under
// the panels), in one of its colours at two of its points or more.
inline bool PauseSign(const nTesting::tScreenshot& shot)
{
    for (uint32_t colour : {kPauseSignCell, kPauseSignUntextured}) {
        int32_t exact = 0;
        for (const auto& [x, y] : {std::pair{400, 300}, std::pair{340, 280}, std::pair{460, 320}, std::pair{340, 320}})
            exact += Near(shot.At(x, y), colour) ? 1 : 0;
        if (exact >= 2)
            return true;
    }
    return false;
}

// Text in the scene's rectangle: a pixel of the captions' white.
inline bool TextIn(const nTesting::tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    for (int32_t y = Y(top); y < Y(top + height); ++y)
        for (int32_t x = X(left); x < X(left + width); ++x)
            if (Near(shot.At(x, y), 0xFFFFFF))
                return true;
    return false;
}

// Some pixel of the window's rectangle differs between the two frames.
inline bool DiffersInWindow(const nTesting::tScreenshot& before, const nTesting::tScreenshot& after, int32_t left,
                            int32_t top, int32_t width, int32_t height)
{
    if (before.fWidth != after.fWidth || before.fHeight != after.fHeight)
        return true;
    for (int32_t y = std::max(0, top); y < std::min(top + height, after.fHeight); ++y)
        for (int32_t x = std::max(0, left); x < std::min(left + width, after.fWidth); ++x)
            if (!Near(before.At(x, y), after.At(x, y)))
                return true;
    return false;
}

// Some pixel of the scene's rectangle differs between the two frames.
inline bool Differs(const nTesting::tScreenshot& before, const nTesting::tScreenshot& after, int32_t left, int32_t top,
                    int32_t width, int32_t height)
{
    return DiffersInWindow(before, after, X(left), Y(top), width, height);
}

// One step of the road: what it sends once the step before was done, and when it is
// done, by the frame (and the frame that ended the step before). Its name names the
// PNG of the frame that ended it.
struct tRoadStep {
    const char* fName;
    std::function<void(uint64_t window)> fSend;
    std::function<bool(const nTesting::tScreenshot& shot, const nTesting::tScreenshot& before)> fDone;
};

// Where the line-up names the player's empire and the first computer side's (the images
// of the empires' names, white capitals after the empire's colour).
inline constexpr int32_t kPlayerEmpireName[2] = {562, 149};
inline constexpr int32_t kFirstSideEmpireName[2] = {104, 259};
// Where it shows the first computer side's team number.
inline constexpr int32_t kFirstSideTeam[2] = {282, 259};
inline constexpr int32_t kRaceNameWidth = 72;
inline constexpr int32_t kRaceNameHeight = 10;
// The line-up's "Start Battle".
inline constexpr int32_t kStartBattle[2] = {20, 450};

class tSkirmishRoad {
public:
    explicit tSkirmishRoad(nTesting::tFakeInput& input) : fInput(input) {}

    std::function<void(uint64_t)> Click(int32_t sceneX, int32_t sceneY)
    {
        return [this, sceneX, sceneY](uint64_t window) { fInput.mClick(window, X(sceneX), Y(sceneY)); };
    }

    std::function<void(uint64_t)> Key(const char* name)
    {
        return [this, name](uint64_t) { fInput.mPressKey(name); };
    }

    // From the intro through the main and set-up menus to the skirmish screen.
    std::vector<tRoadStep> ToTheSkirmishScreen()
    {
        using nTesting::tScreenshot;
        return {
            {"startup", [this](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); },
             [](const tScreenshot& shot, const tScreenshot&) { return Near(shot.At(X(600), Y(40)), 0x102040); }},
            {"SelectGame", Key("a"), [](const tScreenshot& shot, const tScreenshot&) { return ShowsMainMenu(shot); }},
            {"CS_setup", Click(250, 130),
             [](const tScreenshot& shot, const tScreenshot&) { return ShowsSetupMenu(shot); }},
            {"skirmish", Click(250, 130),
             [](const tScreenshot& shot, const tScreenshot&) { return SkirmishScreen(shot); }},
        };
    }

    // From the skirmish screen through the line-up to the advanced line-up with both
    // computer ships chosen, ready for "Start Battle"; with playerShip, the player's race
    // changed and a frigate class chosen for it on the way.
    std::vector<tRoadStep> ThroughTheLineUp(bool playerShip = true)
    {
        using nTesting::tScreenshot;
        std::vector<tRoadStep> steps = {
            // The line-up names the player's empire beside its button and the first computer
            // side's beside that side's, with the side's team number.
            {"Customize", Click(240, 270),
             [](const tScreenshot& shot, const tScreenshot&) {
                 return LineUp(shot) &&
                        TextIn(shot, kPlayerEmpireName[0], kPlayerEmpireName[1], kRaceNameWidth, kRaceNameHeight) &&
                        TextIn(shot, kFirstSideEmpireName[0], kFirstSideEmpireName[1], kRaceNameWidth,
                               kRaceNameHeight) &&
                        TextIn(shot, kFirstSideTeam[0], kFirstSideTeam[1], 16, 10);
             }},
            // The drill, the list's second row: its briefing replaces the first mission's.
            {"PatrolDrill", Click(40, 35),
             [](const tScreenshot& shot, const tScreenshot& before) {
                 return LineUp(shot) && Differs(before, shot, 340, 10, 290, 60);
             }},
            // Another race: the first ship slot shows a class of that race.
            {"PlayerRace", Click(460, 150),
             [this](const tScreenshot& shot, const tScreenshot& before) {
                 fRaceShown = shot;
                 return LineUp(shot) && Differs(before, shot, 200, 154, 120, 20) &&
                        Differs(before, shot, kPlayerEmpireName[0], kPlayerEmpireName[1], kRaceNameWidth,
                                kRaceNameHeight);
             }},
            {"VesselLibrary", Click(20, 160),
             [](const tScreenshot& shot, const tScreenshot&) { return VesselBrowser(shot); }},
            // The frigates' page, and its class taken into the slot: the slot shows its name.
            {"Frigate", Click(46, 418),
             [](const tScreenshot& shot, const tScreenshot& before) {
                 return VesselBrowser(shot) && Differs(before, shot, 36, 56, 280, 262);
             }},
            {"ShipChosen", Click(450, 418),
             [this](const tScreenshot& shot, const tScreenshot&) {
                 return LineUp(shot) && Differs(fRaceShown, shot, 200, 154, 120, 20);
             }},
            // The first computer side's next race: its name beside the button changes.
            {"ComputerRace", Click(20, 260),
             [](const tScreenshot& shot, const tScreenshot& before) {
                 return LineUp(shot) && Differs(before, shot, kFirstSideEmpireName[0], kFirstSideEmpireName[1],
                                                kRaceNameWidth, kRaceNameHeight);
             }},
            // Its next team: the number beside the team button changes (the button itself is
            // lit under the pointer).
            {"ComputerTeam", Click(210, 260),
             [](const tScreenshot& shot, const tScreenshot& before) {
                 return Differs(before, shot, kFirstSideTeam[0], kFirstSideTeam[1], 16, 10);
             }},
            // The drill closes the teams above 1, so that was the player's team 0: once more
            // gives the side its own team 1 again.
            {"ComputerTeamAgain", Click(210, 260),
             [](const tScreenshot& shot, const tScreenshot& before) {
                 return Differs(before, shot, kFirstSideTeam[0], kFirstSideTeam[1], 16, 10);
             }},
            // The advanced line-up, and two ships of the computer side's race hand-picked for it:
            // each slot shows its class.
            {"Advanced", Click(440, 450),
             [](const tScreenshot& shot, const tScreenshot&) { return AdvancedLineUp(shot); }},
            {"ComputerShip1", Click(20, 260),
             [](const tScreenshot& shot, const tScreenshot&) { return VesselBrowser(shot); }},
            {"ComputerShip1Chosen", Click(450, 418),
             [](const tScreenshot& shot, const tScreenshot&) {
                 return AdvancedLineUp(shot) && TextIn(shot, 200, 254, 120, 20);
             }},
            {"ComputerShip2", Click(20, 290),
             [](const tScreenshot& shot, const tScreenshot&) { return VesselBrowser(shot); }},
            {"ComputerShip2Chosen", Click(450, 418),
             [](const tScreenshot& shot, const tScreenshot&) {
                 return AdvancedLineUp(shot) && TextIn(shot, 200, 284, 120, 20);
             }},
        };
        // Without the player's ship: the race, the browser, its page and its choice left out.
        if (!playerShip)
            steps.erase(steps.begin() + kPlayerShipSteps[0], steps.begin() + kPlayerShipSteps[1]);
        return steps;
    }

    // The steps of the player's race and ship among the line-up's (from, to past).
    static constexpr size_t kPlayerShipSteps[2] = {2, 6};

    // The line-up once the player's race was changed.
    nTesting::tScreenshot fRaceShown;

private:
    nTesting::tFakeInput& fInput;
};

}  // namespace nProgramTest
