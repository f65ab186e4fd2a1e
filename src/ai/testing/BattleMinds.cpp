/*
 * Runs one AI manager for each side of a test battle and gathers what its captains and admirals
 * did. Attach builds the side's manager and wires it into the peer's slots, ShipMade sorts the
 * ships into own and other and hands the own ones to the AI, and AfterFrame drives the manager,
 * updates the tallies and gives the attack orders once. Lines turns those tallies into text while
 * the manager still exists. All of them share the per-side record, and Release must run before the
 * peers go away, because the managers and slots refer to them.
 */
#include "ai/testing/BattleMinds.h"

#include "ai/admiral/AIAdmiral.h"
#include "ai/calc/CalculationMgr.h"
#include "ai/captain/AICaptain.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/orders/Commands.h"
#include "entity/core/EntityMgr.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <algorithm>
#include <cstdio>

namespace nAITest {

namespace {

// The duty officers' names in the lines, by slot.
constexpr std::array<const char*, nAI::kOfficerSlots> kOfficerNames{
    "ECM", "ECCM",  "tractor", "repair",        "seeker defence",       "hit-and-run", "T-bomb",
    "HET", "cloak", "fighter", "planet killer", "shield reinforcement", "shuttle"};

}  // namespace

// The cast gives both branches of the conditional one common pointer type. The chosen crew maker
// is a member of this object, so the pointer stays valid as long as the managers that use it.
tAIBattleMinds::tAIBattleMinds(bool fight, bool duties)
    : fCrew(fight ? static_cast<const nAI::tAICrewMaker*>(&fCombatCrew) : &fHelmCrew),
      fDuties(duties)
{
}

tAIBattleMinds::~tAIBattleMinds()
{
    Release();
}

// Safe to repeat: a side already released has a null manager and a null peer, so it is passed
// over. The ship lists and tallies stay, but Lines returns nothing once the manager is gone.
void tAIBattleMinds::Release()
{
    for (tSide& side : fSides) {
        side.fAI.reset();
        if (side.fPeer != nullptr) {
            // The slot functions hold a bare pointer to the manager just destroyed, so leaving
            // them set would let the peer call into freed memory.
            side.fPeer->fSlots.fCaptainCommandKind = nullptr;
            side.fPeer->fSlots.fCaptainDestination = nullptr;
            side.fPeer = nullptr;
        }
    }
}

// Null for a side other than 0 or 1, before Attach and after Release. The other methods index the
// sides unchecked and need 0 or 1.
nAI::tAIManager* tAIBattleMinds::Manager(int32_t side) const
{
    return side == 0 || side == 1 ? fSides[static_cast<std::size_t>(side)].fAI.get() : nullptr;
}

void tAIBattleMinds::Attach(int32_t side, nEntityTest::tPeer& peer)
{
    tSide& mine = fSides[static_cast<std::size_t>(side)];
    mine.fPeer = &peer;
    // The battle's teams start at war: admirals take contacts only then.
    for (const auto& [a, b] : {std::pair{nEntityTest::tShipPeers::kTeamA, nEntityTest::tShipPeers::kTeamB},
                               std::pair{nEntityTest::tShipPeers::kTeamB, nEntityTest::tShipPeers::kTeamA}})
        peer.fTeams.SetRelation(a, b, nAI::tAIRelations::kAtWar);
    mine.fAI = std::make_unique<nAI::tAIManager>(peer.fManager, peer.fTeams, nullptr, fCrew);
    mine.fAI->Init();
    if (fDuties)
        mine.fAI->SetOfficerMaker(&fDutyOfficers);
    // The slots capture the bare pointer because the side keeps ownership; it is good until
    // Release clears them.
    nAI::tAIManager* ai = mine.fAI.get();
    peer.fSlots.fCaptainCommandKind = [ai](const tEntity& entity) { return ai->CaptainCommandKind(entity); };
    peer.fSlots.fCaptainDestination = [ai](const tEntity& entity, tVector3& out) {
        return ai->CaptainDestination(entity, out);
    };
}

void tAIBattleMinds::ShipMade(int32_t side, nEntityTest::tPeer& peer, tEntity& ship)
{
    tSide& mine = fSides[static_cast<std::size_t>(side)];
    mine.fShips.push_back(ship.fID);
    // Rebuilt from the peer's whole entity list on every call, since an own ship not yet announced
    // here counts as one of the others until its own call moves it out.
    mine.fOthers.clear();
    for (const tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        if (entity->IsShip() && std::find(mine.fShips.begin(), mine.fShips.end(), entity->fID) == mine.fShips.end())
            mine.fOthers.push_back(entity->fID);
    std::sort(mine.fOthers.begin(), mine.fOthers.end());
    // The player lets go of the ship: the AI takes it (its captain, made while the ship
    // was still the player's, starts on hold and is resumed once it is not).
    if (peer.fManager.GetPlayerShipID() == ship.fID)
        peer.fManager.SetPlayersShip(-1);
    ship.ReleaseToAI();
}

void tAIBattleMinds::AfterFrame(int32_t side, nEntityTest::tPeer& peer, int32_t frame)
{
    (void)frame;
    tSide& mine = fSides[static_cast<std::size_t>(side)];
    if (!mine.fAI)
        return;
    mine.fAI->Update();
    // Calculation results are handed out after the manager's update and before the tallies below
    // are read.
    nAI::CalculationMgr().DispatchResults();
    const nAI::tFleetGroup* fleet = FleetOf(mine);
    const auto count = [](const std::vector<int32_t>& ships, auto counted) {
        return static_cast<int32_t>(std::count_if(ships.begin(), ships.end(), counted));
    };
    const auto captained = [&mine](int32_t ship) { return mine.fAI->FindCaptain(ship) != nullptr; };
    // A running maximum, so later losses don't lower it. With no fleet the count is 0 and the
    // earlier peak stands.
    mine.fFleetMembers =
        std::max(mine.fFleetMembers,
                 count(mine.fShips, [fleet](int32_t ship) { return fleet != nullptr && fleet->Contains(ship); }));
    mine.fShipCaptains = std::max(mine.fShipCaptains, count(mine.fShips, captained));
    mine.fOtherCaptains = std::max(mine.fOtherCaptains, count(mine.fOthers, captained));
    for (const int32_t ship : mine.fShips) {
        const nAI::tAICaptain* captain = mine.fAI->FindCaptain(ship);
        if (captain == nullptr)
            continue;
        // The latest reading replaces the last one rather than adding to it. A ship whose captain
        // is gone is skipped above, so its final reading remains: one last read at 12 still adds
        // 12 to the totals.
        std::array<int32_t, nAI::kOfficerSlots>& operations = mine.fOperations[ship];
        for (std::size_t slot = 0; slot < nAI::kOfficerSlots; ++slot)
            if (const nAI::tAIOfficer* officer = captain->Officer(slot))
                operations[slot] = officer->PanelOperations();
    }
    if (!mine.fOrdered && !mine.fShips.empty() && !mine.fOthers.empty() &&
        peer.fRealMicros >= nAI::tAICaptain::kStartMicros) {
        // Set before the orders go out, so a refused order is not tried again; only accepted ones
        // are counted.
        mine.fOrdered = true;
        for (std::size_t i = 0; i < mine.fShips.size(); ++i) {
            // With three own ships and two others, indexes 0 and 1 pair across and index 2 falls
            // back to the first other ship. The check above that the others aren't empty makes
            // that fallback valid.
            const int32_t other = mine.fOthers[i < mine.fOthers.size() ? i : 0];
            if (mine.fAI->GiveOrderToShip(mine.fShips[i], nAI::tCommandAttackTillDead(other, kAttackPriority)))
                ++mine.fOrders;
        }
    }
}

// The team is read from the side's first ship, so the result is null once that ship is no longer
// in the entity manager, and also when the team's group is of another kind.
const nAI::tFleetGroup* tAIBattleMinds::FleetOf(const tSide& side) const
{
    const tEntity* first =
        side.fShips.empty() || side.fPeer == nullptr ? nullptr : side.fPeer->fManager.GetEntity(side.fShips.front());
    return first != nullptr ? dynamic_cast<const nAI::tFleetGroup*>(side.fPeer->fTeams.Fleet(first->GetTeam()))
                            : nullptr;
}

std::vector<std::string> tAIBattleMinds::Lines(int32_t side) const
{
    const tSide& mine = fSides[static_cast<std::size_t>(side)];
    std::vector<std::string> lines;
    if (!mine.fAI || mine.fPeer == nullptr)
        return lines;
    const auto add = [&lines](const char* format, auto... values) {
        // Longer text is cut to 159 characters plus the terminator.
        char line[160];
        std::snprintf(line, sizeof line, format, values...);
        lines.emplace_back(line);
    };
    add("minds captains %d", static_cast<int>(mine.fAI->CaptainCount()));
    add("minds admirals %d", static_cast<int>(mine.fAI->Admirals().size()));
    add("minds orders %d", static_cast<int>(mine.fOrders));
    int32_t admiralOrders = 0;
    for (const int32_t team : {nEntityTest::tShipPeers::kTeamA, nEntityTest::tShipPeers::kTeamB})
        if (const nAI::tAIAdmiral* admiral = mine.fAI->GetAdmiralOfTeam(team))
            admiralOrders += admiral->OrdersGiven();
    add("minds admirals' orders %d", static_cast<int>(admiralOrders));
    const tEntityMgr& entities = mine.fPeer->fManager;
    add("minds fleet members %d", static_cast<int>(mine.fFleetMembers));
    std::vector<int32_t> ships = mine.fShips;
    ships.insert(ships.end(), mine.fOthers.begin(), mine.fOthers.end());
    std::sort(ships.begin(), ships.end());
    for (const int32_t ship : ships) {
        const tEntity* entity = entities.GetEntity(ship);
        // A ship no longer in the entity manager is still listed, with target -1.
        add("minds ship %d target %d", static_cast<int>(ship),
            static_cast<int>(entity != nullptr ? entity->GetTargetID() : -1));
    }
    std::array<int32_t, nAI::kOfficerSlots> operations{};
    // Sums each slot over every ship that ever had a captain read here.
    for (const auto& [ship, counts] : mine.fOperations)
        for (std::size_t slot = 0; slot < nAI::kOfficerSlots; ++slot)
            operations[slot] += counts[slot];
    add("minds ship captains %d", static_cast<int>(mine.fShipCaptains));
    add("minds other captains %d", static_cast<int>(mine.fOtherCaptains));
    if (fDuties)
        for (std::size_t slot = 0; slot < nAI::kOfficerSlots; ++slot)
            add("minds officer %s operations %d", kOfficerNames[slot], static_cast<int>(operations[slot]));
    return lines;
}

}  // namespace nAITest
