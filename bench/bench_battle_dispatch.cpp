// The battle screen's Update draining 31 battle commands through its code table, against
// a loop that polls the held keys as every frame must, takes the same events off the
// ring and calls the same case handlers directly. Goal: at most 1.5 times the baseline.
#include "Ratio.h"
#include "app/GameStateMgr.h"
#include "app/testing/ShellTestSupport.h"
#include "battle/screen/BattleCommandTables.h"
#include "battle/screen/BattleKeyBindings.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/testing/BattleKit.h"
#include "sound/SndMgr.h"

#include <array>
#include <cstdint>
#include <memory>

namespace {

using namespace tState_Namespace_Tactical;

// Each timed run queues every code below and then empties the event ring: one side through
// UpdateCurrentState with the battle state current, the other through PollHeldKeyBindings and the
// switch in CallDirectly. Both sides share the battle state's single instance, the ring and the
// installed services. The services and the sound manager are therefore installed before the state
// is entered, and the state is reset before they are taken away.
constexpr std::array<uint32_t, 31> kCodes = {0x10013, 0x10014, 0x1000D, 0x1000E, 0x10010, 0x10025, 0x10031, 0x10030,
                                             0x10023, 0x10027, 0x1003F, 0x10040, 0x10050, 0x100E1, 0x100E5, 0x1014F,
                                             0x1014C, 0x10003, 0x10019, 0x1010A, 0x10033, 0x100DE, 0x10122, 0x10125,
                                             0x1015A, 0x10007, 0x1001A, 0x10026, 0x103,   0x10097, 0x1015D};

void QueueCodes()
{
    for (uint32_t code : kCodes) {
        tGameEvent event;
        event.fType = code;
        tGameStateMgr::QueueEvent(event);
    }
}

// Divides the 31 codes by handler: 10 orders, 5 targeting, 7 game control, 1 entity parameter, 2
// ignored and 6 left to the default. A code added to kCodes without a case here goes to the
// interface, so the two sides may no longer do the same work.
void CallDirectly(tState_Tactical& state, const tGameEvent& event)
{
    switch (event.fType) {
    case 0x10013:
    case 0x1000D:
    case 0x1000E:
    case 0x10010:
    case 0x10023:
    case 0x1003F:
    case 0x10040:
    case 0x10050:
    case 0x10122:
    case 0x10125:
        state.HandleOrderCommand(event);
        break;
    case 0x10014:
    case 0x10027:
    case 0x100E1:
    case 0x100E5:
    case 0x10019:
        state.HandleTargetingCommand(event);
        break;
    case 0x10030:
    case 0x1014F:
    case 0x1014C:
    case 0x10003:
    case 0x1015A:
    case 0x10007:
    case 0x1001A:
        state.HandleGameControlCommand(event);
        break;
    case 0x1010A:
        state.HandleEntityParamCommand(event);
        break;
    // Without these two cases the codes would fall to the default and cost the baseline an
    // interface call.
    case 0x10025:
    case 0x10026:
        break;
    default:
        // Reached by 0x10031, 0x10033, 0x100DE, 0x103, 0x10097 and 0x1015D; the state must have an
        // interface by then.
        state.mInterface()->HandleEvent(event);
        break;
    }
}

// The kit's services with an interface that keeps nothing.
class tQuietServices : public nBattleKit::tKitServices {
public:
    std::unique_ptr<tTacticalInterface> mCreateInterface(tState_Tactical&) override
    {
        return std::make_unique<tTacticalInterface>();
    }
};

void BM_BattleDispatch(benchmark::State& bench)
{
    nShellTest::ResetShell();
    tState_Tactical& state = tState_Tactical::Instance();
    state.mResetForTesting();
    tQuietServices services;
    services.fGameRunning = true;
    // The sound manager holds a pointer into services, so services is declared first and destroyed
    // last.
    nBattleKit::tKitSndMgr sound(&services.fNowMicros);
    SetSndMgr(&sound);
    SetBattleScreenServices(&services);
    nBattleKit::tKitNextState first("SelectGame");
    tGameStateMgr::SwitchState(&state);
    tGameStateMgr::UpdateCurrentState();
    // Both queue the events in their timed part.
    nBench::Ratio(
        bench,
        [] {
            QueueCodes();
            tGameStateMgr::UpdateCurrentState();
        },
        [&state] {
            QueueCodes();
            PollHeldKeyBindings();
            tGameEvent event;
            // Runs until the ring is empty, so no event is left over for the next timed run.
            while (tGameStateMgr::GetNextEvent(event))
                CallDirectly(state, event);
        },
        "dispatch_over_direct");
    tGameStateMgr::SwitchState(&first);
    tGameStateMgr::ResetForTesting();
    state.mResetForTesting();
    SetBattleScreenServices(nullptr);
    ResetSndMgr();
    nShellTest::ResetShell();
}
BENCHMARK(BM_BattleDispatch);

}  // namespace
