// Mission scripts' calls on a live captain of a cruiser driven here, facing a cruiser of
// the host at war: officers enabled or not by any index, the cloak ordered on or off,
// combat orders and commands with any ids, each taken in at once; then 20 frames of its
// cycle (command, leash, target, thinking). Nothing may crash, and an index outside the
// officer table or an empty slot changes no officer.
//
// Input: calls of a kind byte and its argument bytes (a signed index and a flag; a flag;
// an id pick; a point), at most 24.
#include "CruiserWorld.h"
#include "FuzzPoint.h"
#include "FuzzSupport.h"
#include "WarringTeams.h"
#include "ai/captain/AICaptain.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/CombatCrew.h"
#include "ai/officers/DutyOfficerMaker.h"
#include "ai/orders/Commands.h"
#include "entity/core/EntityMgr.h"
#include "entity/teams/TeamMgr.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kHere = 3584;
constexpr int32_t kHost = 1024;
constexpr int32_t kCalls = 24;
constexpr int32_t kFrames = 20;

using tEnabled = std::array<int32_t, nAI::kOfficerSlots>;

// Each slot's enabled byte, -1 for an empty slot.
tEnabled EnabledOf(const nAI::tAICaptain& captain)
{
    tEnabled enabled{};
    for (std::size_t slot = 0; slot < nAI::kOfficerSlots; ++slot) {
        const nAI::tAIOfficer* officer = captain.Officer(slot);
        enabled[slot] = officer != nullptr ? officer->Enabled() : -1;
    }
    return enabled;
}

int32_t Pick(nFuzz::tReader& reader)
{
    constexpr std::array<int32_t, 4> kIds{kHere, kHost, -1, 7};
    const uint8_t pick = reader.U8();
    return pick < 200 ? kIds[pick % kIds.size()] : static_cast<int32_t>(reader.U32());
}

void Cycle(nAI::tAICaptain& captain)
{
    captain.ProcessOrders();
    captain.CheckCommand();
    captain.CheckLeash();
    captain.SelectTarget();
    captain.Think();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const nFuzz::tCruiserSets cruisers;

    tEntityMgr manager;
    nFuzz::SetUpShipWorld(manager);
    tTeamMgr teams(manager);
    nFuzz::SetUpWarringTeams(manager, teams);
    const nAI::tAICombatCrew crew;
    const nAI::tAIDutyOfficerMaker maker;
    {
        nAI::tAIManager ai(manager, teams, nullptr, &crew);
        ai.SetOfficerMaker(&maker);
        nFuzz::AddFixtureShip(manager, kHere, {0, 0, 0})->SetTeam(2, 0);
        nFuzz::AddFixtureShip(manager, kHost, {120, 0, 0})->SetTeam(1, 0);
        ai.CreateCaptain(manager.GetEntity(kHere));
        nAI::tAICaptain* captain = ai.GetCaptainOfEntity(kHere);
        if (captain == nullptr)
            __builtin_trap();
        for (int32_t call = 0; call < kCalls && !reader.Empty(); ++call) {
            switch (reader.U8() % 8) {
            case 0: {
                const int32_t index = static_cast<int8_t>(reader.U8());
                const bool enabled = reader.U8() % 2 != 0;
                const tEnabled before = EnabledOf(*captain);
                captain->SetOfficerEnabled(index, enabled);
                const tEnabled after = EnabledOf(*captain);
                for (std::size_t slot = 0; slot < nAI::kOfficerSlots; ++slot) {
                    const bool named = static_cast<int32_t>(slot) == index && before[slot] != -1;
                    if (after[slot] != (named ? (enabled ? 1 : 0) : before[slot]))
                        __builtin_trap();
                }
                break;
            }
            case 1:
                captain->SetCloak(reader.U8() % 2 != 0);
                break;
            case 2:
                captain->SetCombatTarget(Pick(reader), reader.U8() % 2 != 0);
                break;
            case 3:
                captain->DefendEntity(Pick(reader));
                break;
            case 4:
                captain->SetFleetTarget(Pick(reader));
                break;
            case 5:
                captain->Withdraw(reader.U8() % 2 != 0);
                break;
            case 6:
                captain->AddOrder(nAI::tCommandDestination(nFuzz::Point(reader), reader.U8(), 10));
                break;
            default:
                captain->AddOrder(nAI::tCommandAttackTillDead(Pick(reader), 10));
                break;
            }
            captain->ProcessOrders();
            nFuzz::Observe(static_cast<uint32_t>(captain->CurrentCode()));
        }
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            manager.RunSimulationStep(0.05f);
            if (ai.GetCaptainOfEntity(kHere) != captain)
                break;
            Cycle(*captain);
            nFuzz::Observe(static_cast<uint32_t>(captain->Plan().fOption));
        }
        manager.RemoveAllEntities();
    }
    return 0;
}
