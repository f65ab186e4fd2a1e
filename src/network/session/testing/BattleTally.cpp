/*
 * Keeps running totals of a session battle and prints them as closing lines. Count walks the
 * world's entity list and knows by id what it has met before, so one-time counts rise on an id's
 * first sighting, while standing ships, damage totals and end markers are read afresh on each
 * call. For each larger ship it hands the shuttle bay to CountBay, which compares the slots with
 * the call before, and it sorts new weapons through FamilyOfKind. CountSent works apart from this
 * walk, on outgoing payloads, and MarkHostChange splits its order count in two. Print only reads
 * the totals.
 */
#include "network/session/testing/BattleTally.h"

#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/fired/ADDBlast.h"
#include "entity/fired/Transporter.h"
#include "entity/fired/WeaponEntity.h"
#include "entity/props/Corpses.h"
#include "entity/props/Placeholder.h"
#include "entity/props/ShipPiece.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/EntityBits.h"
#include "entity/specs/ShipEnums.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetSenderRule.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <cstdio>

namespace nSessionBattle {

namespace BattleTally {

// The family's name in the closing line.
constexpr std::array<const char*, tBattleTally::kFamilies> kFamilyNames = {
    "plasma", "Lumenar", "Quellon", "fusion", "Vortane", "disruptor", "QXL", "QRB", "drone", "anti-drone"};

}  // namespace BattleTally

// Looks the kind up in a table of ranges. Kind 20 lies within 18 to 22 and gives kDisruptor; 13
// falls in the gap between 12 and 14 and gives -1, as does a kind below 0 or above 34.
int32_t tBattleTally::FamilyOfKind(int32_t kind)
{
    // The fired weapons' kind numbering: 28 is the plasma torpedo of a drone rack's
    // launcher. The anti-drone racks' blasts are counted by their entity.
    struct tRange {
        // Both ends belong to the range.
        int32_t fFirst, fLast, fFamily;
    };
    // The ranges do not overlap, so their order does not affect the result. kAntiDrone has no
    // range here, so its entry in fFamilyShots stays 0 and Print takes fAntiDrone for it.
    static constexpr std::array<tRange, 11> kRanges = {{{0, 5, kPlasma},
                                                        {6, 10, kLumenar},
                                                        {11, 12, kQuellon},
                                                        {14, 15, kFusion},
                                                        {16, 17, kVortane},
                                                        {18, 22, kDisruptor},
                                                        {23, 23, kQXL},
                                                        {24, 24, kQRB},
                                                        {25, 27, kDrone},
                                                        {28, 28, kPlasma},
                                                        {29, 34, kDrone}}};
    for (const tRange& range : kRanges)
        if (kind >= range.fFirst && kind <= range.fLast)
            return range.fFamily;
    // Callers must test for -1 before using the result as an index, as Count does.
    return -1;
}

// Finds recoveries by comparing each slot with its state at the previous call. A slot seen with
// squadron 7, recall 7 and 4 fighters, then with -1 for both ids, adds one squadron and 4
// fighters.
void tBattleTally::CountBay(int32_t shipID, const tShuttleBaySystem& bay)
{
    for (int32_t slot = 0; slot < tShuttleBaySystem::kFighterSlots; ++slot) {
        const tSlotSeen now{bay.GetSquadronID(slot), bay.GetSquadronRecall(slot), bay.GetFightersOut(slot)};
        // try_emplace leaves an existing entry untouched, so at->second is still the earlier
        // sighting here. For a new slot it is the present one, and fresh keeps the two from being
        // compared.
        auto [at, fresh] = fSlots.try_emplace({shipID, slot}, now);
        // A squadron taken aboard leaves its slot and its recall together, with the
        // fighters it brought back; one that is lost leaves its recall behind.
        const tSlotSeen before = at->second;
        // The test for a squadron id of at least 0 matters: in an empty slot both ids are -1 and
        // so equal, and it would otherwise count as a recovery on each call.
        if (!fresh && before.fSquadron >= 0 && before.fRecall == before.fSquadron && now.fSquadron == -1 &&
            now.fRecall == -1) {
            ++fSquadronsRecovered;
            // The number comes from the earlier sighting, since the squadron has left the slot by
            // now.
            fFightersRecovered += before.fFighters;
        }
        // Stored after the comparison; the next call then starts from the emptied slot and cannot
        // count the same recovery twice.
        at->second = now;
    }
}

// Meant to run after each frame: an entity that comes and goes between two calls is not counted.
void tBattleTally::Count(const tEntityMgr& world)
{
    int32_t ships = 0;
    for (const tEntity* entity = world.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        // True only the first time this id is met. The set is shared by all entity types, so an
        // end marker bearing its ship's id is usually not fresh, and its branch below does not ask
        // for it.
        const bool fresh = fSeen.insert(entity->fID).second;
        if (entity->IsShip()) {
            const auto* ship = static_cast<const tEntityShip*>(entity);
            const bool small = ship->IsFighterOrShuttle();
            ships += small ? 0 : 1;
            if (tShipSystems* systems = ship->GetSystems(); systems != nullptr && !small) {
                const tShipSystems::tDamageTotals& totals = systems->GetDamageTotals();
                // Replaces the ship's entry instead of adding to it, because the source is already
                // a total. A ship that has left the world keeps its last entry and still counts in
                // Print.
                fDamage[entity->fID] = {totals.fShield, totals.fInternal};
                if (const tShuttleBaySystem* bay = systems->GetShuttleBay())
                    CountBay(entity->fID, *bay);
            }
            fCraftSeen += small && fresh ? 1 : 0;
            // A squadron is one craft of the fighters' hull, its fighters the boxes of its
            // excess damage system.
            if (small && fresh && ship->GetHullType() == kHullFTR) {
                tShipSystems* systems = ship->GetSystems();
                const tExcessDamageSystem* excess = systems != nullptr ? systems->GetExcessDamage() : nullptr;
                ++fSquadronsLaunched;
                fFightersLaunched += excess != nullptr ? excess->GetBoxesBegun() : 0;
            }
        } else if (entity->IsWeapon() && fresh) {
            ++fWeaponsSeen;
            // The four classifications are tested independently, so they need not add up to
            // fWeaponsSeen.
            fSeekers += entity->IsClassification(kEntitySeeker) ? 1 : 0;
            fDirectFire += entity->IsClassification(kEntityDirectFire) ? 1 : 0;
            fBeams += entity->IsClassification(kEntityBlastOrBeam) ? 1 : 0;
            fMines += entity->IsClassification(kEntityMine) ? 1 : 0;
            if (const tEntity_Weapon* weapon = tEntity_Weapon::Of(const_cast<tEntity*>(entity)))
                if (const int32_t family = FamilyOfKind(weapon->GetWeaponType()); family >= 0)
                    ++fFamilyShots[static_cast<std::size_t>(family)];
        } else if (entity->GetClassType() == tEntity_Placeholder::kClassType) {
            // The end marker keeps the destroyed ship's id.
            fDestroyed.insert(entity->fID);
        } else if (fresh && entity->GetClassType() == tEntity_Corpses::kClassType) {
            ++fWrecks;
        } else if (fresh && dynamic_cast<const tEntity_ShipPiece*>(entity) != nullptr) {
            ++fPieces;
        }
        // This check and those after it stand outside the chain above, so an entity already
        // counted there can be counted here too.
        if (fresh && entity->GetClassType() == tEntity_ADDBlast::kClassType)
            ++fAntiDrone;
        if (fresh && entity->GetClassType() == tEntity_Transporter::kClassType &&
            static_cast<const tEntity_Transporter*>(entity)->EndsOnEntity())
            ++fBoardings;
        // Looked at on each call, as a hold may begin long after the entity was first seen. The
        // set keeps a pair once: ship 3 holding entity 8 for a hundred frames is one hold.
        if (const tPhysicalEntity* physical = tPhysicalEntity::Of(const_cast<tEntity*>(entity)))
            if (physical->GetTractoredByID() >= 0)
                fHolds.emplace(physical->GetTractoredByID(), entity->fID);
    }
    fShips = ships;
    fMostShips = std::max(fMostShips, ships);
}

void tBattleTally::CountSent(const tEntityMgr& world, std::span<const uint8_t> payload)
{
    // Set before the payload is read, so even a send without orders makes Print show the orders
    // line.
    fCountsOrders = true;
    tNetFrameSplitter frames(payload);
    // Stops at the first result other than kFrame.
    for (tNetFrame frame; frames.mNext(frame) == tNetFrameSplitter::tNext::kFrame;) {
        // An order is a message only the ship's driver sends.
        const uint8_t id = frame.fHeader.mId();
        // The id is checked against the table's size before it is used as an index.
        if (frame.fHeader.fTarget < 0 || id >= kSenderRule.size() ||
            kSenderRule[id].fRule != tSenderRule::kOwnerOfTarget)
            continue;
        const tEntity* target = world.GetEntity(frame.fHeader.fTarget);
        if (target != nullptr && target->IsShip() && !target->BelongsToHumanFleet())
            ++fOrders;
    }
}

void tBattleTally::MarkHostChange()
{
    // Only the first call takes the count; 0 is a valid count, which is why -1 marks that no
    // change happened.
    if (fOrdersBeforeHostChange < 0)
        fOrdersBeforeHostChange = fOrders;
}

void tBattleTally::Print() const
{
    // Lost is the drop from the peak: 6 at most and 4 standing gives 2 lost. Destroyed counts end
    // markers, so the two numbers can differ.
    std::printf("ships: %d at most, %d standing, %d lost, %d destroyed\n", fMostShips, fShips, fMostShips - fShips,
                static_cast<int>(fDestroyed.size()));
    std::printf("wrecks: %d placed, %d pieces of destroyed ships\n", fWrecks, fPieces);
    std::printf("small craft seen: %d\n", fCraftSeen);
    std::printf("weapons seen: %d (seekers %d, direct fire %d, beams %d, mines %d)\n", fWeaponsSeen, fSeekers,
                fDirectFire, fBeams, fMines);
    std::printf("weapon families fired:");
    for (int32_t family = 0; family < kFamilies; ++family) {
        // The anti-drone racks' shots are their blasts.
        const int32_t shots = family == kAntiDrone ? fAntiDrone : fFamilyShots[static_cast<std::size_t>(family)];
        std::printf("%s %s %d", family == 0 ? "" : ",", BattleTally::kFamilyNames[static_cast<std::size_t>(family)],
                    shots);
    }
    std::printf("\n");
    std::printf("fighters launched: %d in %d squadrons, recovered: %d in %d squadrons\n", fFightersLaunched,
                fSquadronsLaunched, fFightersRecovered, fSquadronsRecovered);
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
    // With 12 orders in all, 5 of them before the change, the second form prints 5 before and 7
    // after.
    if (fCountsOrders && fOrdersBeforeHostChange < 0)
        std::printf("orders sent for computer ships: %d\n", fOrders);
    else if (fCountsOrders)
        std::printf("orders sent for computer ships: %d before this machine became host, %d after\n",
                    fOrdersBeforeHostChange, fOrders - fOrdersBeforeHostChange);
    std::fflush(stdout);
}

}  // namespace nSessionBattle
