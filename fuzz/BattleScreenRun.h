#pragma once
// A running battle screen for the battle screen's fuzz targets: the shell, the music
// director and the screen at their start, the kit's services (the game running, a
// player's ship) and sound bound, the screen entered from a first state; on leaving, the
// first state current again and everything put back. Main thread only.
#include "FuzzSupport.h"
#include "app/GameStateMgr.h"
#include "app/testing/ShellTestSupport.h"
#include "battle/screen/BattleBindings.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/testing/BattleKit.h"
#include "sound/MusicDirector.h"
#include "sound/SndMgr.h"

#include <optional>

namespace nFuzz {

class tBattleScreenRun {
public:
    // The entities the services answer (null: the process's); the battle screen's own
    // interface or the kit's recording one.
    explicit tBattleScreenRun(tEntityMgr* entities = nullptr, bool realInterface = false)
    {
        nShellTest::ResetShell();
        ResetMusicDirector();
        State().mResetForTesting();
        // Made once the shell is reset, which forgets the states made before.
        fFirst.emplace("SelectGame");
        fServices.fEntityMgr = entities;
        fServices.fGameRunning = true;
        fServices.fHasShip = true;
        fServices.fRealInterface = realInterface;
        SetSndMgr(&fSound);
        tState_Namespace_Tactical::SetBattleScreenServices(&fServices);
        if (!tGameStateMgr::SwitchState(&State()))
            Fail("the battle screen was not entered");
    }
    ~tBattleScreenRun()
    {
        tGameStateMgr::SwitchState(&*fFirst);
        tGameStateMgr::ResetForTesting();
        tState_Namespace_Tactical::UnregisterBattleBindings();
        for (int32_t i = 0; i < tState_Namespace_Tactical::tState_Tactical::kModelCount; ++i)
            delete tState_Namespace_Tactical::tState_Tactical::GetModel(i);
        State().mResetForTesting();
        tState_Namespace_Tactical::SetBattleScreenServices(nullptr);
        ResetSndMgr();
        ResetMusicDirector();
        nShellTest::ResetShell();
    }
    tBattleScreenRun(const tBattleScreenRun&) = delete;
    tBattleScreenRun& operator=(const tBattleScreenRun&) = delete;

    static tState_Namespace_Tactical::tState_Tactical& State()
    {
        return tState_Namespace_Tactical::tState_Tactical::Instance();
    }
    // One frame; a battle that was left is entered again.
    void Frame()
    {
        tGameStateMgr::UpdateCurrentState();
        if (tGameStateMgr::GetCurrentState() != &State() && !tGameStateMgr::SwitchState(&State()))
            Fail("the battle screen was not entered again");
    }

    nBattleKit::tKitServices fServices;
    nBattleKit::tKitSndMgr fSound{&fServices.fNowMicros};
    std::optional<nBattleKit::tKitNextState> fFirst;
};

}  // namespace nFuzz
