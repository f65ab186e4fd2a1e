// The skirmish set-up screen over a fake catalogue of up to four type-4 missions: an
// arbitrary sequence of the screen's commands (every one but those that leave the
// program, open the ship browser's accept or switch screens), each with arbitrary
// values in the controls the screen reads, through its Update; after each step the line-
// up is built into team records. No step may crash; no side may field more than three
// ships, and every computer side's team size stays within 0..2.
#include "FuzzSupport.h"
#include "app/GameStateMgr.h"
#include "entity/specs/ShipSpecManager.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/Skirmish.h"
#include "states/testing/QuietScreenServices.h"
#include "states/testing/SkirmishFakes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tState_Namespace_Skirmish;

// Every read of a control gives the fuzzer's next value.
class tFuzzUI : public nScreenTest::tQuietUI {
public:
    int32_t mGetTemplateControlValue(const char*, const char*) override { return fValue; }
    int32_t fValue = 0;
};

// The commands a step may post: the screen's own, the list selection, back and start.
std::vector<uint32_t> StepCommands()
{
    std::vector<uint32_t> codes{kCmdListSelection};
    for (const tCommandEntry& entry : kSkirmishCommands)
        if (entry.fCode != kCmdConfirmQuit && entry.fCode != kCmdSkip && entry.fCode != kCmdCredits &&
            entry.fCode != kCmdFilmRoom && entry.fCode != kCmdOptions && entry.fCode != kCmdVesselLibrary)
            codes.push_back(entry.fCode);
    return codes;
}

void Check(tState_Skirmish& screen)
{
    screen.BuildTeams();
    for (const tPlayingTeamInfo& team : screen.mGetTeams())
        if (team.fShips.size() > 3)
            nFuzz::Fail("a side with more than three ships");
    for (int32_t side = 1; side <= kComputerSides; ++side) {
        const int32_t size = screen.mGetTeamSize(side);
        if (size < 0 || size > kMaxTeamSize)
            nFuzz::Fail("a team size outside 0..2");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint32_t> codes = StepCommands();
    nFuzz::tReader in(data, size);
    tFuzzUI ui;
    nSkirmishTest::tListControls controls;
    nScreenTest::tQuietPlayer player;
    nSkirmishTest::tCatalogueGame game;
    nSkirmishTest::tFakeSkirmish services;
    nSkirmishTest::LoadSkirmishShipTable(ShipSpecManager());
    const nSkirmishTest::tSkirmishServicesScope scope(ui, controls, player, game, services);
    const uint8_t missions = in.U8() % 5;
    for (uint8_t m = 0; m < missions; ++m) {
        tFrontEndMission mission;
        mission.fName = in.Text(16);
        mission.fDescription = in.Text(32);
        mission.fType = kSkirmishMissionType;
        game.fMissions.push_back(mission);
        std::vector<int32_t> closed;
        for (int32_t team = 0, mask = in.U8(); team < 6; ++team)
            if ((mask >> team & 1) != 0)
                closed.push_back(team);
        services.fMissions.push_back(nSkirmishTest::SkirmishMission(mission.fName, closed));
    }
    game.fYear = static_cast<int32_t>(in.U8());
    tState_Skirmish& screen = tState_Skirmish::Instance();
    screen.Enter();
    Check(screen);
    for (int32_t step = 0; step < 48 && !in.Empty(); ++step) {
        const uint8_t pick = in.U8();
        ui.fValue = static_cast<int32_t>(static_cast<int8_t>(in.U8()));
        if (pick == 0xFF) {
            screen.Exit();
            screen.Enter();
        } else {
            tGameEvent event;
            event.fType = codes[pick % codes.size()];
            if (event.fType == kCmdListSelection)
                controls.mSelectListRow(kMainListBox, ui.fValue);
            tGameStateMgr::QueueEvent(event);
            screen.Update();
            // A start hands over in the next frame.
            screen.Update();
        }
        Check(screen);
    }
    screen.Exit();
    for (tGameEvent event; tGameStateMgr::GetNextEvent(event);) {}
    screen.mResetForTesting();
    ShipSpecManager().Reset();
    return 0;
}
