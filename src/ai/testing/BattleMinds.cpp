#include "ai/testing/BattleMinds.h"

#include <algorithm>
#include <cstdio>

#include "ai/admiral/AIAdmiral.h"
#include "ai/calc/CalculationMgr.h"
#include "ai/captain/AICaptain.h"
#include "ai/orders/Commands.h"
#include "entity/core/EntityMgr.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

namespace nAITest {

tAIBattleMinds::tAIBattleMinds(bool fight) : fCrew(fight ? static_cast<const nAI::tAICrewMaker*>(&fCombatCrew) : &fHelmCrew) {}

tAIBattleMinds::~tAIBattleMinds()
{
    Release();
}

void tAIBattleMinds::Release()
{
    for (tSide& side : fSides) {
        side.fAI.reset();
        if (side.fPeer != nullptr) {
            side.fPeer->fSlots.fCaptainCommandKind = nullptr;
            side.fPeer->fSlots.fCaptainDestination = nullptr;
            side.fPeer = nullptr;
        }
    }
}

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
    nAI::tAIManager* ai = mine.fAI.get();
    peer.fSlots.fCaptainCommandKind = [ai](const tEntity& entity) { return ai->CaptainCommandKind(entity); };
    peer.fSlots.fCaptainDestination = [ai](const tEntity& entity, tVector3& out) {
        return ai->CaptainDestination(entity, out);
    };
}

void tAIBattleMinds::ShipMade(int32_t side, nEntityTest::tPeer& peer, tEntity& ship)
{
    tSide& mine = fSides[static_cast<std::size_t>(side)];
    mine.fShip = ship.fID;
    for (const tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        if (entity->IsShip() && entity->fID != ship.fID && mine.fOther < 0)
            mine.fOther = entity->fID;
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
    nAI::CalculationMgr().DispatchResults();
    if (!mine.fOrdered && mine.fShip >= 0 && mine.fOther >= 0 && peer.fRealMicros >= nAI::tAICaptain::kStartMicros) {
        mine.fOrdered = true;
        if (mine.fAI->GiveOrderToShip(mine.fShip, nAI::tCommandAttackTillDead(mine.fOther, kAttackPriority)))
            ++mine.fOrders;
    }
}

std::vector<std::string> tAIBattleMinds::Lines(int32_t side) const
{
    const tSide& mine = fSides[static_cast<std::size_t>(side)];
    std::vector<std::string> lines;
    if (!mine.fAI || mine.fPeer == nullptr)
        return lines;
    const auto add = [&lines](const char* format, auto... values) {
        char line[160];
        std::snprintf(line, sizeof line, format, values...);
        lines.emplace_back(line);
    };
    add("minds captains %d", static_cast<int>(mine.fAI->CaptainCount()));
    add("minds admirals %d", static_cast<int>(mine.fAI->Admirals().size()));
    add("minds orders %d", static_cast<int>(mine.fOrders));
    const tEntityMgr& entities = mine.fPeer->fManager;
    for (const int32_t ship : {std::min(mine.fShip, mine.fOther), std::max(mine.fShip, mine.fOther)}) {
        const tEntity* entity = entities.GetEntity(ship);
        add("minds ship %d target %d", static_cast<int>(ship), static_cast<int>(entity != nullptr ? entity->GetTargetID() : -1));
    }
    return lines;
}

}  // namespace nAITest
