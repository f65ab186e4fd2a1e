// Arbitrary 32-byte events (eight little-endian words: type, key, three data words,
// modifiers, x, y) through the battle screen's key and mouse filters and queued on the
// event ring, drained a frame at a time by a running battle over the test kit's services.
// Every code selects a case of the table; a battle that is left is entered again.
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "app/GameStateMgr.h"
#include "app/testing/ShellTestSupport.h"
#include "battle/screen/BattleBindings.h"
#include "battle/screen/BattleCommandTables.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/testing/BattleKit.h"
#include "platform/LittleEndian.h"
#include "sound/MusicDirector.h"
#include "sound/SndMgr.h"

namespace {

using namespace tState_Namespace_Tactical;

tGameEvent EventOf(const uint8_t* bytes)
{
    tGameEvent event;
    event.fType = nPlatform::GetLittleEndian<uint32_t>(bytes);
    event.fKey = nPlatform::GetLittleEndian<int32_t>(bytes + 4);
    for (int32_t i = 0; i < 3; ++i)
        event.fData[i] = nPlatform::GetLittleEndian<uint32_t>(bytes + 8 + 4 * i);
    event.fModifiers = nPlatform::GetLittleEndian<uint32_t>(bytes + 20);
    event.fX = nPlatform::GetLittleEndian<int32_t>(bytes + 24);
    event.fY = nPlatform::GetLittleEndian<int32_t>(bytes + 28);
    return event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nShellTest::ResetShell();
    ResetMusicDirector();
    tState_Tactical& state = tState_Tactical::Instance();
    state.mResetForTesting();
    nBattleKit::tKitServices services;
    services.fGameRunning = true;
    services.fHasShip = true;
    nBattleKit::tKitSndMgr sound(&services.fNowMicros);
    SetSndMgr(&sound);
    SetBattleScreenServices(&services);
    {
        nBattleKit::tKitNextState first("SelectGame");
        if (!tGameStateMgr::SwitchState(&state))
            nFuzz::Fail("the battle screen was not entered");
        for (size_t at = 0; at + 32 <= size; at += 32) {
            tGameEvent event = EventOf(data + at);
            nFuzz::Observe(event.fType);
            if (CommandCase(event.fType) >= CommandCaseCount())
                nFuzz::Fail("a code beyond the case table");
            services.fMouseX = event.fX;
            services.fMouseY = event.fY;
            services.fControls[static_cast<int32_t>(tState_Tactical::kAlertControl)] = static_cast<int32_t>(event.fData[1]);
            services.fTargetVisibility = static_cast<int32_t>(event.fData[2] & 15);
            tGameEvent filtered = event;
            if (event.fType == tGameEvent::kKeyDown)
                state.FilterKeyDown(filtered);
            else
                state.FilterMouse(filtered);
            tGameStateMgr::QueueEvent(event);
            services.fNowMicros += 3000000.0;
            tGameStateMgr::UpdateCurrentState();
            if (tGameStateMgr::GetCurrentState() != &state && !tGameStateMgr::SwitchState(&state))
                nFuzz::Fail("the battle screen was not entered again");
        }
        tGameStateMgr::SwitchState(&first);
        tGameStateMgr::ResetForTesting();
    }
    UnregisterBattleBindings();
    for (int32_t i = 0; i < tState_Tactical::kModelCount; ++i)
        delete tState_Tactical::GetModel(i);
    state.mResetForTesting();
    SetBattleScreenServices(nullptr);
    ResetSndMgr();
    ResetMusicDirector();
    nShellTest::ResetShell();
    return 0;
}
