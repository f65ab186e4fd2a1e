#include "network/session/testing/BattleTally.h"

#include <algorithm>
#include <cstdio>

#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/fired/ADDBlast.h"
#include "entity/fired/Transporter.h"
#include "entity/props/Corpses.h"
#include "entity/props/Placeholder.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/EntityBits.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"

namespace nSessionBattle {

void tBattleTally::CountBay(int32_t shipID, const tShuttleBaySystem& bay)
{
    for (int32_t slot = 0; slot < tShuttleBaySystem::kFighterSlots; ++slot) {
        const std::pair<int32_t, int32_t> now{bay.GetSquadronID(slot), bay.GetSquadronRecall(slot)};
        auto [at, fresh] = fSlots.try_emplace({shipID, slot}, now);
        // A squadron taken aboard leaves its slot and its recall together; one that is
        // lost leaves its recall behind.
        const std::pair<int32_t, int32_t> before = at->second;
        if (!fresh && before.first >= 0 && before.second == before.first && now.first == -1 && now.second == -1)
            ++fTakenAboard;
        at->second = now;
    }
}

void tBattleTally::Count(const tEntityMgr& world)
{
    int32_t ships = 0;
    for (const tEntity* entity = world.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        const bool fresh = fSeen.insert(entity->fID).second;
        if (entity->IsShip()) {
            const auto* ship = static_cast<const tEntityShip*>(entity);
            const bool small = ship->IsFighterOrShuttle();
            ships += small ? 0 : 1;
            if (tShipSystems* systems = ship->GetSystems(); systems != nullptr && !small) {
                const tShipSystems::tDamageTotals& totals = systems->GetDamageTotals();
                fDamage[entity->fID] = {totals.fShield, totals.fInternal};
                if (const tShuttleBaySystem* bay = systems->GetShuttleBay())
                    CountBay(entity->fID, *bay);
            }
            fCraftSeen += small && fresh ? 1 : 0;
        } else if (entity->IsWeapon() && fresh) {
            ++fWeaponsSeen;
            fSeekers += entity->IsClassification(kEntitySeeker) ? 1 : 0;
            fDirectFire += entity->IsClassification(kEntityDirectFire) ? 1 : 0;
            fBeams += entity->IsClassification(kEntityBlastOrBeam) ? 1 : 0;
            fMines += entity->IsClassification(kEntityMine) ? 1 : 0;
        } else if (entity->GetClassType() == tEntity_Placeholder::kClassType) {
            // The end marker keeps the destroyed ship's id.
            fDestroyed.insert(entity->fID);
        } else if (fresh && entity->GetClassType() == tEntity_Corpses::kClassType) {
            ++fWrecks;
        }
        if (fresh && entity->GetClassType() == tEntity_ADDBlast::kClassType)
            ++fAntiDrone;
        if (fresh && entity->GetClassType() == tEntity_Transporter::kClassType &&
            static_cast<const tEntity_Transporter*>(entity)->EndsOnEntity())
            ++fBoardings;
        if (const tPhysicalEntity* physical = tPhysicalEntity::Of(const_cast<tEntity*>(entity)))
            if (physical->GetTractoredByID() >= 0)
                fHolds.emplace(physical->GetTractoredByID(), entity->fID);
    }
    fShips = ships;
    fMostShips = std::max(fMostShips, ships);
}

void tBattleTally::Print() const
{
    std::printf("ships: %d at most, %d standing, %d lost, %d destroyed, %d wrecks\n", fMostShips, fShips,
                fMostShips - fShips, static_cast<int>(fDestroyed.size()), fWrecks);
    std::printf("small craft seen: %d\n", fCraftSeen);
    std::printf("weapons seen: %d (seekers %d, direct fire %d, beams %d, mines %d)\n", fWeaponsSeen, fSeekers,
                fDirectFire, fBeams, fMines);
    std::printf("squadrons taken aboard: %d\n", fTakenAboard);
    std::printf("anti-drone blasts: %d\n", fAntiDrone);
    std::printf("transporter beams to an entity: %d\n", fBoardings);
    std::printf("tractor holds: %d\n", static_cast<int>(fHolds.size()));
    int64_t shield = 0, internal = 0;
    for (const auto& [id, damage] : fDamage) {
        shield += damage.first;
        internal += damage.second;
    }
    std::printf("damage taken: shield %lld, internal %lld\n", static_cast<long long>(shield),
                static_cast<long long>(internal));
    std::fflush(stdout);
}

}  // namespace nSessionBattle
