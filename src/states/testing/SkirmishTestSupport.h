#pragma once
// Test support of the skirmish screens: the fakes and a fixture with the screen entered.
#include "app/GameStateMgr.h"
#include "entity/specs/ShipTableTestSupport.h"
#include "states/Skirmish.h"
#include "states/testing/ScreenTestSupport.h"
#include "states/testing/SkirmishFakes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSkirmishTest {

// The screen entered from a recording state "Previous" with the skirmish ship table,
// the fake services and two missions, "Patrol Drill" and "Intercept".
class SkirmishScreenTest : public nScreenTest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_EQ(LoadSkirmishShipTable(ShipSpecManager()), 7);
        SetSkirmishServices(&fServices);
        AddMission("Patrol Drill", "Drill the patrol.");
        AddMission("Intercept", "Stop the raiders.");
    }
    void TearDown() override
    {
        if (tGameStateMgr::GetCurrentState() == &Screen())
            tGameStateMgr::PopState();
        SetSkirmishServices(nullptr);
        ShipSpecManager().Reset();
        ScreenTest::TearDown();
    }
    void AddMission(const std::string& title, const std::string& briefing, std::vector<int32_t> closed = {})
    {
        tFrontEndMission mission;
        mission.fName = title;
        mission.fDescription = briefing;
        mission.fType = 4;
        mission.fRaceMask = 0xFF;
        fGame.fMissions.push_back(mission);
        fServices.fMissions.push_back(SkirmishMission(title, std::move(closed)));
    }
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::PushStateByName("Previous"));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("skirmish"));
        ASSERT_STREQ(Current(), "skirmish");
    }
    void Run(uint32_t code)
    {
        Command(code);
        Frame();
    }
    // The control of the current scene the screen reads.
    void SetValue(const char* control, int32_t value)
    {
        fUI.fValues[std::string(Screen().mGetCurrentSubScene()) + "/" + control] = value;
    }
    void OpenCustom()
    {
        Open();
        Run(tState_Namespace_Skirmish::kCmdCustomize);
        ASSERT_STREQ(Screen().mGetCurrentSubScene(), tState_Namespace_Skirmish::tState_Skirmish::kCustomScene);
    }
    static tState_Namespace_Skirmish::tState_Skirmish& Screen()
    {
        return tState_Namespace_Skirmish::tState_Skirmish::Instance();
    }
    tState_Namespace_Skirmish::tSkirmConnector& LineUp() { return *Screen().mGetLineUp(); }

    tFakeSkirmish fServices;
    std::vector<std::string> fLog;
    nShellTest::tRecordingState fPrevious{"Previous", &fLog};
};

}  // namespace nSkirmishTest
