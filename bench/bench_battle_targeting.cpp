// The enemy-cycling command of the battle screen over a list of 2000 entities (four
// visible enemy ships among neutral ships and untargetable bodies), each step queued as
// a select-target message that the services run at once, against a plain walk of the
// same list with the same test and the same message. Goal: at most 1.5 times the
// baseline.
#include "Ratio.h"
#include "app/testing/ShellTestSupport.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/TacticalTargeting.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/FlightTestSupport.h"

#include <cstdint>

namespace {

using namespace tState_Namespace_Tactical;

constexpr int32_t kEntities = 2000;
constexpr int32_t kOwn = nShipTest::tFlightWorld::kLocalID;
constexpr uint32_t kSelectEnemy = 0x10016;

// The kit's services over the world's entities; a queued select-target message runs at
// once on the ship it is sent to.
class tWorldServices : public nBattleKit::tKitServices {
public:
    explicit tWorldServices(tEntityMgr& manager) : fManager(manager), fWorld(manager) {}
    tTargetingWorld& mTargetingWorld() override { return fWorld; }
    void mQueueMessage(const tBattleNetMessage& message) override
    {
        if (tEntity* ship = fManager.GetEntity(message.fTarget); ship != nullptr && !message.fFields.empty())
            ship->SetTargetID(message.fFields[0]);
        ++fSent;
    }
    tEntityMgr& fManager;
    tEntityTargetingWorld fWorld;
    int64_t fSent = 0;
};

void BuildList(nShipTest::tFlightWorld& world)
{
    tEntityShip* own = world.AddShip(kOwn);
    own->SetTeam(1, 0);
    for (int32_t i = 1; i < kEntities; ++i) {
        const bool enemy = i % 500 == 250;
        auto* body = new nEntityTest::tProbeBody(kOwn + i, i % 3 != 0 || enemy);
        body->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        body->SetTeam(enemy ? 2 : 3, 0);
        if (i % 2 == 0 || enemy)
            body->AddProperty(kPropertyTargetable);
        world.fManager.AddEntity(body);
    }
    world.fTeams.fRelations[{2, 1}] = 5;
    world.fTeams.fRelations[{3, 1}] = 4;
    world.fManager.SetPlayersShip(kOwn);
}

// The same walk on the entity pointers.
void PlainSelectEnemy(tEntityMgr& manager, tWorldServices& services)
{
    tEntity* own = manager.GetPlayerShip();
    tEntityShip* ownShip = own->AsShipObject();
    const tEntityTeams* teams = manager.Services().fTeams;
    auto accepts = [&](tEntity* entity) {
        if (entity->fID == own->fID || !entity->HasPropertyFlag(kPropertyTargetable))
            return false;
        const bool visible = entity->IsShip() && ownShip->GetIntelligenceOn(entity) < 13;
        return visible && IsHostile(teams->Relation(entity->GetTeam(), own->GetTeam()));
    };
    tEntity* current = manager.GetEntity(own->GetTargetID());
    tEntity* found = nullptr;
    for (tEntity* entity = current != nullptr ? current->fNextEntity : own; entity != nullptr && found == nullptr;
         entity = entity->fNextEntity)
        if (accepts(entity))
            found = entity;
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr && found == nullptr; entity = entity->fNextEntity)
        if (accepts(entity))
            found = entity;
    if (found != nullptr)
        services.mQueueMessage({28, own->fID, 250.0, {found->fID}});
}

void BM_SelectTargetCycling(benchmark::State& bench)
{
    nShellTest::ResetShell();
    tState_Tactical& state = tState_Tactical::Instance();
    state.mResetForTesting();
    nShipTest::tFlightWorld world;
    BuildList(world);
    tWorldServices services(world.fManager);
    SetBattleScreenServices(&services);
    tGameEvent event;
    event.fType = kSelectEnemy;
    nBench::Ratio(
        bench, [&] { state.HandleTargetingCommand(event); }, [&] { PlainSelectEnemy(world.fManager, services); },
        "select_over_plain");
    if (services.fSent != 2 * static_cast<int64_t>(bench.iterations()))
        bench.SkipWithError("a cycle found no enemy");
    SetBattleScreenServices(nullptr);
    state.mResetForTesting();
    world.fManager.RemoveAllEntities();
    nShellTest::ResetShell();
}
BENCHMARK(BM_SelectTargetCycling);

}  // namespace
