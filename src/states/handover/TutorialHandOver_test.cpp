// The tutorial selector hands its tutorial to the program's session: a tutorial of the
// sample tree chosen in the list and started by "StartTutorial", fought on the null
// connection for a few hundred frames of a stepped clock with the program's engine parts
// started. Each run is a fresh copy of the test process (the program's session, script
// manager and generators are process-wide and made once, as in the game).
#include "app/GameEvent.h"
#include "app/GameStateMgr.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "states/TutorialSelector.h"
#include "states/handover/HandOverTree.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nTutorialHandOverTest {

namespace {

using nHandOverTest::gSteppedMicros;
using nHandOverTest::kFrameMicros;
using tState_Namespace_TutorialSelector::tState_TutorialSelector;

constexpr uint32_t kStartTutorial = 0x10010;
// The hard points "Damage Control" damages: the sensor group and the transporters.
constexpr int32_t kSensorGroup = 5;
constexpr int32_t kTransporters = 13;

// What a run left: the screen and the mission's status after the frames, the player's
// ship (its class, whether this machine drives it) and the health of two of its systems
// against their maxima.
struct tRun {
    std::string fScreen;
    uint32_t fStatus = 0;
    std::string fPlayerClass;
    bool fDrivenHere = false;
    int32_t fShipsInFleet = 0;
    int32_t fSensors = -1, fSensorsMax = -1, fTransporters = -1, fTransportersMax = -1;
};

class TutorialHandOver : public nScreenTest::ScreenTest {
protected:
    void SetUp() override
    {
        nHandOverTest::ProgramSessionHook();
        ScreenTest::SetUp();
    }

    // The tutorial of the title chosen in the selector's list and started, then the
    // frames; fFleetShip, when set, is the player record's ship before the start (as a
    // road that filled the fleet would leave it).
    tRun Play(const std::string& title, int32_t frames)
    {
        tRun run;
        nHandOverTest::InTheSampleTree([&](const std::filesystem::path&) {
            if (!fFleetShip.empty())
                ProgramPlayer().SetShip(fFleetShip.c_str(), fFleetHull, 0, "Vigilant", 0);
            ASSERT_TRUE(tGameStateMgr::PushStateByName("Previous"));
            ASSERT_TRUE(tGameStateMgr::PushStateByName("TutorialSelector"));
            ASSERT_STREQ(Current(), "TutorialSelector");
            const std::vector<std::string>& names = fControls.fLists[tState_TutorialSelector::kNameList];
            int32_t row = -1;
            for (size_t n = 0; n < names.size(); ++n)
                if (names[n] == title)
                    row = static_cast<int32_t>(n);
            ASSERT_GE(row, 0) << "the list holds no " << title << " (" << names.size() << " rows)";
            fControls.mSelectListRow(tState_TutorialSelector::kNameList, row);
            tGameEvent select;
            select.fType = tState_TutorialSelector::kListSelectionChanged;
            select.fData[0] = static_cast<uint32_t>(tState_TutorialSelector::kNameList);
            select.fData[1] = static_cast<uint32_t>(row);
            tGameStateMgr::QueueEvent(select);
            Frame();
            Command(kStartTutorial);
            tSessionHook& session = Hook<tSessionHook>();
            for (int32_t frame = 0; frame < frames; ++frame) {
                gSteppedMicros += kFrameMicros;
                Frame();
                session.mUpdate();
            }
            Record(run);
            tGameStateMgr::ResetForTesting();
        });
        return run;
    }

    static void Record(tRun& run)
    {
        run.fScreen = Current();
        run.fStatus = ProgramScriptManager().GetMissionStatus();
        run.fShipsInFleet = static_cast<int32_t>(ProgramPlayer().GetNumOfShips());
        const tEntityShip* ship = tEntityShip::Of(EntityMgr().GetPlayerShip());
        if (ship == nullptr)
            return;
        run.fPlayerClass = ship->GetClassName() != nullptr ? ship->GetClassName() : "";
        run.fDrivenHere = EntityMgr().IsControlledLocally(ship->fID);
        if (tShipSystems* systems = ship->GetSystems()) {
            if (const tIndividualShipSystem* sensors = systems->GetSystem(kSensorGroup)) {
                run.fSensors = sensors->GetHealth();
                run.fSensorsMax = sensors->GetMaxHealth();
            }
            if (const tIndividualShipSystem* transporters = systems->GetSystem(kTransporters)) {
                run.fTransporters = transporters->GetHealth();
                run.fTransportersMax = transporters->GetMaxHealth();
            }
        }
    }

    // Play in a fresh copy of this process; the record comes back over the link as one
    // line of words.
    tRun PlayInAProcessOfItsOwn(const std::string& title, int32_t frames)
    {
        const std::string text = nHandOverTest::InAProcessOfItsOwn([&] {
            const tRun run = Play(title, frames);
            char line[512];
            std::snprintf(line, sizeof line, "%s %u %s %d %d %d %d %d %d\n", run.fScreen.c_str(), run.fStatus,
                          run.fPlayerClass.empty() ? "-" : run.fPlayerClass.c_str(), run.fDrivenHere ? 1 : 0,
                          run.fShipsInFleet, run.fSensors, run.fSensorsMax, run.fTransporters, run.fTransportersMax);
            return std::string(line);
        });
        tRun run;
        char screen[64] = {};
        char shipClass[64] = {};
        int32_t driven = 0;
        if (std::sscanf(text.c_str(), "%63s %u %63s %d %d %d %d %d %d", screen, &run.fStatus, shipClass, &driven,
                        &run.fShipsInFleet, &run.fSensors, &run.fSensorsMax, &run.fTransporters,
                        &run.fTransportersMax) != 9) {
            ADD_FAILURE() << "the run's report: \"" << text << "\"";
            return run;
        }
        run.fScreen = screen;
        run.fPlayerClass = shipClass == std::string("-") ? "" : shipClass;
        run.fDrivenHere = driven != 0;
        return run;
    }

    std::string fFleetShip;
    int32_t fFleetHull = 0;
    nShellTest::tRecordingState fPrevious{"Previous", nullptr};
};

// A tutorial started from the list with an empty fleet gives the player the tutorial's
// own ship of the player's empire (the selector's race, the Vehlani): the player's ship,
// driven here, the fleet's one entry, in the running battle.
TEST_F(TutorialHandOver, EachTutorialGivesThePlayerItsShip)
{
    struct tCase {
        const char* fTitle;
        const char* fClass;
    };
    for (const tCase& c :
         {tCase{"Helm Basics", "VFF"}, tCase{"Weapons Basics", "VCL"}, tCase{"Damage Control", "VCA"}}) {
        SCOPED_TRACE(c.fTitle);
        const tRun run = PlayInAProcessOfItsOwn(c.fTitle, 200);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(run.fScreen, "tactical");
        EXPECT_EQ(run.fPlayerClass, c.fClass);
        EXPECT_TRUE(run.fDrivenHere);
        EXPECT_EQ(run.fShipsInFleet, 1);
    }
}

// "Damage Control" damages the player's sensors and transporters as the ship joins the
// battle and ends with success once both are whole again: ten seconds later, with no
// repair queued, the battle runs on, the mission has no status and both systems are below
// their maxima; with the tutorial's own ship and with a ship of the player's fleet.
TEST_F(TutorialHandOver, DamageControlRunsOnWithTheDamagedSystemsUnrepaired)
{
    for (const char* fleet : {"", "DCA"}) {
        SCOPED_TRACE(fleet);
        fFleetShip = fleet;
        fFleetHull = 3;
        const tRun run = PlayInAProcessOfItsOwn("Damage Control", 400);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(run.fPlayerClass, *fleet != '\0' ? fleet : "VCA");
        EXPECT_EQ(run.fScreen, "tactical");
        EXPECT_EQ(run.fStatus, 0u) << "the tutorial ended";
        EXPECT_GT(run.fSensorsMax, 0);
        EXPECT_LT(run.fSensors, run.fSensorsMax);
        EXPECT_GT(run.fTransportersMax, 0);
        EXPECT_LT(run.fTransporters, run.fTransportersMax);
    }
}

}  // namespace

}  // namespace nTutorialHandOverTest
