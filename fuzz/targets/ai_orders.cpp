// Orders with script-valued fields (any points, ranges, counts and ids, finite or not)
// given to ships through the AI manager and taken by their captains, which then check
// their command, pick a target and think: nothing may crash, read past a record or let
// a command with a non-finite value or a foreign id become current.
#include "FuzzPoint.h"
#include "FuzzSupport.h"
#include "WarringTeams.h"
#include "ai/captain/AICaptain.h"
#include "ai/manager/AIManager.h"
#include "ai/orders/Commands.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/teams/TeamMgr.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A bare entity standing in for a real ship: the id is whatever the caller passes, and a body
// built without the ship flag lacks the ship classification, so orders can name an existing entity
// that is no ship.
class tBody : public tPhysicalEntity {
public:
    tBody(int32_t id, bool ship)
    {
        fID = id;
        if (ship)
            AddClassification(kEntityShip);
    }
    int32_t GetClassType() const override { return 1; }
};

// A first byte below 200 picks a listed id by remainder, so 7 with five ids gives ids[2]; 200 to
// 255 takes four more bytes as any 32-bit id, negative ones included. The list must not be empty,
// as its size is the divisor.
int32_t Id(nFuzz::tReader& reader, const std::vector<int32_t>& ids)
{
    const uint8_t pick = reader.U8();
    if (pick < 200)
        return ids[pick % ids.size()];
    return static_cast<int32_t>(reader.U32());
}

std::unique_ptr<nAI::tShipCommand> MakeOrder(nFuzz::tReader& reader, const std::vector<int32_t>& ids)
{
    using namespace nAI;
    const int32_t priority = static_cast<int8_t>(reader.U8());
    // Remainders 0 to 15 have their own case and 16 falls to the default, so a byte of 33 makes an
    // attack-till-dead order.
    switch (reader.U8() % 17) {
    case 0: {
        // The command gets a bare pointer without a count, so the vector must hold at least as
        // many points as the command reads.
        std::vector<tVector3> points(14);
        for (tVector3& point : points)
            point = nFuzz::Point(reader);
        return std::make_unique<tCommandHelmPatrol>(priority, reader.F32(), static_cast<int8_t>(reader.U8()),
                                                    points.data());
    }
    case 1:
        return std::make_unique<tCommandHalt>(priority);
    case 2:
        return std::make_unique<tCommandDestination>(nFuzz::Point(reader), reader.U8(), priority);
    case 3:
        return std::make_unique<tCommandDisengage>(reader.U32(), priority);
    case 4:
        return std::make_unique<tCommandSetSpeed>(reader.U32(), priority);
    case 5:
        return std::make_unique<tCommandHelmFollowEntity>(Id(reader, ids), priority);
    case 6: {
        // Read into locals first because C++ leaves the order of evaluating call arguments open;
        // with a single read left in the call, the same input builds the same order under any
        // compiler.
        const int32_t entity = Id(reader, ids);
        const float alert = reader.U8() < 128 ? -1.0f : reader.F32();
        return std::make_unique<tCommandHelmDefendEntity>(priority, entity, alert, reader.F32());
    }
    case 7: {
        const int32_t object = Id(reader, ids);
        return std::make_unique<tCommandHelmMoveObject>(priority, object, nFuzz::Point(reader));
    }
    case 8:
        return std::make_unique<tCommandClearCurrentOrders>(reader.U8());
    case 9:
        return std::make_unique<tCommandHelmFireProbe>(priority, Id(reader, ids));
    case 10:
        return std::make_unique<tCommandWeaponsFireAtTarget>(Id(reader, ids), priority);
    case 11:
        return std::make_unique<tCommandCombatStyleKill>(priority);
    case 12:
        return std::make_unique<tCommandCombatStyleCapture>(priority);
    case 13:
        return std::make_unique<tCommandCombatStyleDisable>(priority);
    case 14:
        return std::make_unique<tCommandTacticOverrun>(Id(reader, ids), priority);
    case 15:
        return std::make_unique<tCommandTacticSnipe>(Id(reader, ids), priority);
    default:
        return std::make_unique<tCommandAttackTillDead>(Id(reader, ids), priority);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    tEntityMgr manager;
    manager.SetPlayer(1);
    manager.SetHost();
    // Locals are destroyed in reverse, the AI manager first and the entity manager last, which is
    // why the entities are removed by hand before the function returns.
    tTeamMgr teams(manager);
    nFuzz::SetUpWarringTeams(manager, teams);
    nAI::tAIManager ai(manager, teams);
    // Two ships of this machine, one of player 2's, one body that is no ship.
    std::vector<int32_t> ids = {1024, 1025, 3584, 7};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* body = new tBody(ids[i], i < 3);
        body->SetPosition({static_cast<float>(i) * 60.0f, 0.0f, 0.0f});
        body->SetRadius(10.0f);
        manager.AddEntity(body);
        // Even indices join team 1 and odd ones team 2, so this machine's ships 1024 and 1025 are
        // at war with each other.
        body->SetTeam(i % 2 == 0 ? 1 : 2, 0);
    }
    // Added after the loop so that no body is made for it, yet orders can still name it.
    ids.push_back(-1);
    for (int32_t round = 0; round < 16 && !reader.Empty(); ++round) {
        const std::unique_ptr<nAI::tShipCommand> order = MakeOrder(reader, ids);
        if (reader.U8() % 4 == 0)
            order->fInterrupts = 1;
        // Only the three ships are given orders; 7 and -1 appear just as ids inside them.
        const int32_t ship = ids[reader.U8() % 3];
        const bool given = ai.GiveOrderToShip(ship, *order);
        if (given && ship == 3584)
            __builtin_trap();  // driven by player 2
        nAI::tAICaptain* captain = ai.GetCaptainOfEntity(ship);
        // No captain is created explicitly here, so a ship without one is an ordinary outcome and
        // ends the round.
        if (captain == nullptr)
            continue;
        // Taking in the orders comes first, so the steps below work on this round's command and
        // not the previous one.
        captain->ProcessOrders();
        captain->CheckCommand();
        captain->CheckLeash();
        captain->SelectTarget();
        captain->Think();
        // There may be no current command. A non-finite order may be handed over, but must not
        // have become current by now.
        if (const auto* current = captain->Orders().Current()) {
            if (const auto* go = dynamic_cast<const nAI::tCommandDestination*>(current);
                go && !go->fDestination.mIsFinite())
                __builtin_trap();
            if (const auto* defend = dynamic_cast<const nAI::tCommandHelmDefendEntity*>(current);
                defend && (!std::isfinite(defend->fAlertRange) || !std::isfinite(defend->fLeashRange)))
                __builtin_trap();
        }
        nFuzz::Observe(static_cast<uint32_t>(captain->CurrentCode()));
        nFuzz::Observe(static_cast<uint32_t>(captain->GetTarget()));
    }
    manager.RunSimulationStep(0.1f);
    // The entities go while the teams and the AI stand.
    manager.RemoveAllEntities();
    return 0;
}
