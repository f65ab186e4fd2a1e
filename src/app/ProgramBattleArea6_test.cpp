// The area-6 panels in the real program: the probe on the mission road ("Intercept", the
// player's heavy cruiser) under the virtual display, at 800 x 600. Once the own
// schematic has powered up: a click on its fore shield facing opens the shields panel,
// the selector's fore facing is chosen, "ShieldLower" takes that shield down and
// "ShieldRaise" up again; a click on the first mount's button (a disruptor) opens its
// panel, whose second choice arms it (on line, in the normal mode; the ship stands at red
// alert); the schematic's tractor opens the tractor panel, whose rotate left sends one
// rotation (id 27, direction 0); the schematic's shuttle bay opens the bay panel with its
// row of craft, and the first ordinary shuttle's button and "ShuttleLaunch" launch it.
// Positions are the controls' places as the probe prints them; each screen is kept as a
// PNG. A suite of its own, once per view: the battle suites are long.
#include "app/testing/ProgramBattleSteps.h"
#include "app/testing/ProgramScreenPoints.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace nProgramBattleArea6Test {

namespace {

using nProgramTest::Near;
using nProgramTest::tBattleStep;
using nTesting::tScreenshot;

// The body of the area frames.
constexpr uint32_t kFrameBody = 0x101821;

class ProgramBattleArea6 : public nProgramTest::tProgramBattleSteps {
protected:
    ProgramBattleArea6() : tProgramBattleSteps("Quorvane2Area6") {}

    // Takes the probe's lines of the output: the controls' places and the last line of
    // each kind the steps wait on.
    void Take(const std::string& text)
    {
        // Whole lines only.
        const std::string output = text.substr(0, text.rfind('\n') + 1);
        static const std::regex kPlace("(?:^|\n)at ([A-Za-z0-9.]+) ([0-9]+) ([0-9]+)(?=\n)");
        for (auto it = std::sregex_iterator(output.begin(), output.end(), kPlace); it != std::sregex_iterator(); ++it)
            fPlaces[(*it)[1].str()] = {std::stoi((*it)[2].str()), std::stoi((*it)[3].str())};
        static const std::regex kWeapon("(?:^|\n)weapon1 at ([0-9]+) ([0-9]+)(?=\n)");
        for (auto it = std::sregex_iterator(output.begin(), output.end(), kWeapon); it != std::sregex_iterator(); ++it)
            fPlaces["Weapon1"] = {std::stoi((*it)[1].str()), std::stoi((*it)[2].str())};
        for (const char* kind :
             {"facings", "chosen facings", "weapon1 online", "alert", "rotations", "shuttles out", "bay", "area6"}) {
            const std::string head = std::string("\n") + kind + " ";
            const size_t at = ("\n" + output).rfind(head);
            if (at == std::string::npos)
                continue;
            const size_t end = output.find('\n', at);
            fLast[kind] = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
    }

    bool Placed(const std::string& name) const { return fPlaces.count(name) != 0; }

    void Click(uint64_t window, const std::string& name)
    {
        const auto [x, y] = fPlaces.at(name);
        fInput.mClick(window, x, y);
    }

    std::string Last(const std::string& kind) const
    {
        const auto found = fLast.find(kind);
        return found != fLast.end() ? found->second : std::string();
    }

    // The first "bay" count (plain shuttles aboard).
    int32_t PlainAboard() const
    {
        std::smatch found;
        const std::string line = Last("bay");
        return std::regex_match(line, found, std::regex("bay ([0-9]+) .*")) ? std::stoi(found[1].str()) : -1;
    }

    int32_t Out() const
    {
        std::smatch found;
        const std::string line = Last("shuttles out");
        return std::regex_match(line, found, std::regex("shuttles out ([0-9]+)")) ? std::stoi(found[1].str()) : -1;
    }

    std::map<std::string, std::pair<int32_t, int32_t>> fPlaces;
    std::map<std::string, std::string> fLast;
    std::string fFacingsBefore;
    std::string fAlertBefore;
    std::string fArmed;
    int32_t fPlainBefore = -1;
    int32_t fOutBefore = -1;
};

TEST_P(ProgramBattleArea6, TheShieldsWeaponTractorAndBayPanelsActOnTheShip)
{
    std::vector<tBattleStep> steps = ToTheRunningBattle();
    // The battle's start, keeping the probe's first lines.
    steps.back().fDone = [this](const std::string& output, const tScreenshot&) {
        Take(output);
        return nProgramTest::Holds(output, "battle running\n");
    };
    const std::vector<tBattleStep> area6 = {
        // The power-up has ended and the fore shield stands.
        {nullptr, nullptr,
         [this](const std::string& output, const tScreenshot&) {
             Take(output);
             return Last("area6") == "area6 A6_MULTIPLE" && Placed("Weapon1") && Placed("PlayerSchem.Shield1") &&
                    Placed("PlayerSchem.Tractor") && Placed("PlayerSchem.Shuttle") &&
                    Last("facings").starts_with("facings 1");
         }},
        // A click on the own schematic's fore facing opens the shields panel with no
        // facing chosen; the selector's fore facing (its item 3) is then chosen alone.
        {nullptr, [this](uint64_t window) { Click(window, "PlayerSchem.Shield1"); },
         [this](const std::string& output, const tScreenshot&) {
             Take(output);
             fFacingsBefore = Last("facings");
             return Last("area6") == "area6 A6_SHIELDS" && Placed("ShieldItem3") && Placed("ShieldLower") &&
                    Placed("ShieldRaise") && Last("chosen facings") == "chosen facings 0 0 0 0 0 0";
         }},
        {nullptr, [this](uint64_t window) { Click(window, "ShieldItem3"); },
         [this](const std::string& output, const tScreenshot&) {
             Take(output);
             return Last("chosen facings") == "chosen facings 0 0 1 0 0 0";
         }},
        {nullptr, [this](uint64_t window) { Click(window, "ShieldLower"); },
         [this](const std::string& output, const tScreenshot&) {
             Take(output);
             return Last("facings") == "facings 0" + fFacingsBefore.substr(std::string("facings 1").size());
         }},
        {"a6-shields", [this](uint64_t window) { Click(window, "ShieldRaise"); },
         [this](const std::string& output, const tScreenshot& shot) {
             Take(output);
             const auto [x, y] = fPlaces.at("ShieldItem3");
             return Last("facings") == fFacingsBefore && !Near(shot.At(x, y), kFrameBody);
         }},
        {nullptr, [this](uint64_t window) { Click(window, "Weapon1"); },
         [this](const std::string& output, const tScreenshot&) {
             Take(output);
             fAlertBefore = Last("alert");
             return Last("area6") == "area6 A6_DISRUPTOR" && Placed("DisruptRadio2");
         }},
        // The second choice: on line in the normal mode (0), at red alert.
        {nullptr, [this](uint64_t window) { Click(window, "DisruptRadio2"); },
         [this](const std::string& output, const tScreenshot&) {
             Take(output);
             fArmed = output;
             return Last("weapon1 online") == "weapon1 online 1 mode 0" && Last("alert") == "alert 2";
         }},
        {nullptr, [this](uint64_t window) { Click(window, "PlayerSchem.Tractor"); },
         [this](const std::string& output, const tScreenshot&) {
             Take(output);
             return Last("area6") == "area6 A6_TRACTOR" && Placed("TractorRotateLeft");
         }},
        {nullptr, [this](uint64_t window) { Click(window, "TractorRotateLeft"); },
         [this](const std::string& output, const tScreenshot&) {
             Take(output);
             return Last("rotations") == "rotations 1 direction 0";
         }},
        {"a6-shuttles", [this](uint64_t window) { Click(window, "PlayerSchem.Shuttle"); },
         [this](const std::string& output, const tScreenshot& shot) {
             Take(output);
             if (Last("area6") != "area6 A6_SHUTTLE" || !Placed("Shuttle1") || !Placed("Shuttle5") ||
                 !Placed("ShuttleLaunch"))
                 return false;
             fPlainBefore = PlainAboard();
             fOutBefore = Out();
             // The first fighter and the first ordinary shuttle, each in its craft's
             // picture.
             const auto [fighterX, fighterY] = fPlaces.at("Shuttle1");
             const auto [shuttleX, shuttleY] = fPlaces.at("Shuttle5");
             const uint32_t fighter = shot.At(fighterX, fighterY);
             const uint32_t shuttle = shot.At(shuttleX, shuttleY);
             return !Near(fighter, kFrameBody) && !Near(shuttle, kFrameBody) && !Near(fighter, shuttle);
         }},
        {nullptr, [this](uint64_t window) { Click(window, "Shuttle5"); },
         [](const std::string&, const tScreenshot&) { return true; }},
        {nullptr, [this](uint64_t window) { Click(window, "ShuttleLaunch"); },
         [this](const std::string& output, const tScreenshot&) {
             Take(output);
             return PlainAboard() == fPlainBefore - 1 && Out() == fOutBefore + 1;
         }},
    };
    steps.insert(steps.end(), area6.begin(), area6.end());
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "area6", steps);
    if (HasFatalFailure())
        return;
    const std::string& output = fRun.fOutput;
    // One rotation went out in the whole run, and the facing went down once and up again.
    EXPECT_EQ(nProgramTest::Count(output, "\nrotations 1 direction 0\n"), 1u) << output;
    EXPECT_FALSE(nProgramTest::Holds(output, "rotations 2")) << output;
    EXPECT_GT(fPlainBefore, 0) << output;
    // The armed choice's alert request reached the battle as its command, unless the ship
    // stood at red alert already (the power-up's weapons on line), when it asks none.
    const bool asked = nProgramTest::Holds(fArmed, "cmd 0x10010 ");
    EXPECT_EQ(asked, fAlertBefore != "alert 2") << fAlertBefore << "\n" << fArmed;
}

// Once per view: each view's half runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleArea6, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleArea6, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleArea6Test
