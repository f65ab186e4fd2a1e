// Frames of any sender aimed at the AI's machine-local captains and admirals and at the
// ships (ids 50 and 41 with any body, any other id too), through the sender check and
// then to their entity: a frame of another machine aimed at a machine-local id never
// runs; message 50 never changes the team manager's relations, and raises the AI's view
// only from 5 to 6; nothing may crash or read past a body.
#include "FuzzSupport.h"
#include "ai/admiral/AIAdmiral.h"
#include "ai/captain/AICaptain.h"
#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/teams/TeamMgr.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetSenderRule.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

class tShipBody : public tPhysicalEntity {
public:
    explicit tShipBody(int32_t id)
    {
        fID = id;
        AddClassification(kEntityShip);
    }
    int32_t GetClassType() const override { return 1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    tEntityMgr manager;
    manager.SetPlayer(2);
    manager.SetHostPlayer(1);
    tTeamMgr teams(manager);
    manager.Services().fTeams = &teams;
    for (const int32_t team : {1, 2, 3})
        teams.GetTeam(team);
    teams.SetRelation(1, 2, 5);
    teams.SetRelation(2, 1, 5);
    teams.SetRelation(1, 3, 2);
    nAI::tAIManager ai(manager, teams);
    // Player 2's ships (driven here) and player 1's.
    std::vector<int32_t> ids = {3584, 3585, 1024, 5};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* ship = new tShipBody(ids[i]);
        ship->SetPosition({static_cast<float>(i) * 50.0f, 0.0f, 0.0f});
        manager.AddEntity(ship);
        ship->SetTeam(static_cast<int32_t>(i % 3) + 1, 0);
    }
    ai.CreateCaptain(manager.GetEntity(3584));
    ai.CreateCaptain(manager.GetEntity(3585));
    for (const int32_t team : {1, 2, 3})
        if (const nAI::tAIAdmiral* admiral = ai.GetAdmiralOfTeam(team))
            ids.push_back(admiral->fID);
    ids.push_back(manager.GetEntity(3584)->GetCaptainID());
    ids.push_back(manager.GetEntity(3585)->GetCaptainID());
    ids.push_back(-1);
    constexpr uint8_t kIds[] = {tNetMsgId::kAIChangeTeamRelationshipToWar, tNetMsgId::kAICalculation};
    for (int32_t round = 0; round < 8 && !reader.Empty(); ++round) {
        tNetFrame frame;
        const uint8_t kind = reader.U8();
        frame.fHeader.fMessageId = static_cast<int8_t>(kind < 160 ? kIds[kind % 2] : reader.U8() & 0x7f);
        const uint8_t pick = reader.U8();
        frame.fHeader.fTarget = pick < 200 ? ids[pick % ids.size()] : static_cast<int32_t>(reader.U32());
        const int32_t sender = static_cast<int8_t>(reader.U8());
        const std::string text = reader.Text(16);
        const std::vector<uint8_t> body(text.begin(), text.end());
        frame.fBody = body;
        if (!SenderMayRun(manager, sender, frame))
            continue;
        if (nEntityIds::IsMachineLocalID(frame.fHeader.fTarget) && sender != manager.LocalPlayer())
            __builtin_trap();
        manager.DeliverMessage(frame);
        if (teams.GetRelation(1, 2) != 5 || teams.GetRelation(2, 1) != 5 || teams.GetRelation(1, 3) != 2)
            __builtin_trap();
        // The AI's view: only the neutral pairs may have been raised (a team stands at
        // war with the others unless set otherwise).
        if (ai.Relation(1, 3) != 2 || ai.Relation(3, 1) != 6)
            __builtin_trap();
        nFuzz::Observe(static_cast<uint32_t>(ai.Relation(1, 2) * 8 + ai.Relation(2, 1)));
    }
    manager.RunSimulationStep(0.1f);
    manager.RemoveAllEntities();
    return 0;
}
