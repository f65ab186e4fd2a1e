// Panel- and script-valued calls on a fleet group of four ships (modes, stances,
// formations, weapons-free values and admiral stances of any value, seekers of any id),
// each round followed by the group's update and the formation slots: out-of-range
// settings are refused and leave the group as it was, a slot is finite, and nothing
// crashes or reads past a record.
#include "FuzzSupport.h"
#include "WarringTeams.h"
#include "ai/admiral/AIAdmiral.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/teams/TeamMgr.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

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

int32_t Id(nFuzz::tReader& reader, const std::vector<int32_t>& ids)
{
    const uint8_t pick = reader.U8();
    if (pick < 200)
        return ids[pick % ids.size()];
    return static_cast<int32_t>(reader.U32());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    tEntityMgr manager;
    manager.SetPlayer(1);
    manager.SetHost();
    tTeamMgr teams(manager);
    nFuzz::SetUpWarringTeams(manager, teams);
    {
        nAI::tAIManager ai(manager, teams);
        nAI::tFleetGroup fleet(ai, 1);
        // Four ships of team 1 driven here (the first without a captain, as the
        // player's), an enemy, a seeker body and a body that is no ship.
        std::vector<int32_t> ids = {1024, 1025, 1026, 1027, 3584, 1100, 7};
        for (std::size_t i = 0; i < ids.size(); ++i) {
            auto* body = new tBody(ids[i], i < 5);
            body->SetPosition({static_cast<float>(i) * 40.0f, 0.0f, 0.0f});
            body->SetRadius(10.0f);
            manager.AddEntity(body);
            body->SetTeam(i == 4 ? 2 : 1, 0);
        }
        for (std::size_t i = 1; i < 4; ++i)
            ai.CreateCaptain(manager.GetEntity(ids[i]));
        for (std::size_t i = 0; i < 4; ++i)
            fleet.AddMember(ids[i]);
        ids.push_back(-1);
        for (int32_t round = 0; round < 32 && !reader.Empty(); ++round) {
            const int32_t ship = Id(reader, ids);
            const uint32_t value = reader.U8() < 200 ? reader.U8() % 8 : reader.U32();
            const uint32_t before = fleet.GetFormation() * 16 + fleet.GetFormationVariant();
            switch (reader.U8() % 8) {
            case 0:
                if (fleet.SetMode(ship, value) && value > 4)
                    __builtin_trap();
                break;
            case 1:
                if (fleet.SetStance(ship, value) && value > 3)
                    __builtin_trap();
                break;
            case 2: {
                const uint32_t variant = reader.U8() % 6;
                const bool set = fleet.SetFormation(value, variant);
                if (set != (value <= 5 && variant <= 3))
                    __builtin_trap();
                if (!set && fleet.GetFormation() * 16 + fleet.GetFormationVariant() != before)
                    __builtin_trap();
                break;
            }
            case 3:
                fleet.SetWeaponsFree(ship, value);
                break;
            case 4: {
                const uint32_t stance = reader.U8();
                if (ai.SetAdmiralStance(1, static_cast<int32_t>(value), stance) && stance > 3)
                    __builtin_trap();
                break;
            }
            case 5:
                fleet.AddSeeker(Id(reader, ids));
                break;
            case 6:
                fleet.SetActive(ship, (value & 1) != 0);
                break;
            default: {
                int32_t strength = 0;
                nFuzz::Observe(fleet.MayFire(ship, Id(reader, ids), static_cast<int32_t>(reader.U32()), strength,
                                             (value & 1) != 0));
                break;
            }
            }
            fleet.Update();
            for (const int32_t id : ids) {
                const tVector3 slot = fleet.GetFormationPosition(id, {1.0f, 2.0f, 3.0f});
                if (!std::isfinite(slot.fX) || !std::isfinite(slot.fY) || slot.fZ != 3.0f)
                    __builtin_trap();
            }
            if (fleet.Seekers().size() > fleet.GetSeekerCapacity())
                __builtin_trap();
            nFuzz::Observe(static_cast<uint32_t>(fleet.GetLeader()));
            nFuzz::Observe(static_cast<uint32_t>(fleet.GetActiveCount()));
        }
        manager.RunSimulationStep(0.1f);
    }
    // The entities go while the teams stand.
    manager.RemoveAllEntities();
    return 0;
}
