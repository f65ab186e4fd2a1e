/*
 * Checks what a ship does when it is hit, destroyed or run into, mostly by reading the numbered
 * messages it sends: 14 for damage, 20 for kills, 101 for voice cues. The tests use ships whose
 * system sets are replaced by a recording double, so each test chooses the hull health, destroyed
 * state and power count that the ship reads back. Sending and running are separate steps: a
 * destroyed ship stays alive until its recorded kill message is run. The last test joins two peers
 * by a wire and checks that both reach the same state while hearing different cues.
 */
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/FlightTestSupport.h"
#include "entity/testing/RecordedRuns.h"
#include "network/msg/NetMsgId.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nEntityShipDamageTest {

using namespace nShipTest;

namespace {

// A set whose allocation records its calls and answers what the test sets.
class tDamageSet : public tRecordingShipSystems {
public:
    using tRecordingShipSystems::tRecordingShipSystems;
    // The hull value changes inside this call, so a caller that reads health before and after it
    // sees the drop the test has set. The amount is only logged and never turned into hull loss.
    bool TakeVolley(int16_t direction, int32_t amount, uint16_t seed, int32_t kind, int32_t source) override
    {
        fLog.push_back("volley " + std::to_string(direction) + " " + std::to_string(amount) + " " +
                       std::to_string(seed) + " " + std::to_string(kind) + " " + std::to_string(source));
        // Zero is a real hull value here, so a negative number is what leaves the health alone.
        if (fHullAfter >= 0.0f)
            HealthValue()->mSetValue(fHullAfter);
        return fShieldAnswer;
    }
    bool IsShipDestroyed() override { return fDestroyed; }
    int32_t GetPowerObjectCount() override { return fPowerCount; }

    float fHullAfter = -1.0f;
    bool fShieldAnswer = false;
    bool fDestroyed = false;
    int32_t fPowerCount = 0;
};

// While one of these exists, new ships get a tDamageSet that writes to this log. The maker
// function holds the object's own address, so the object must stay where it was built.
struct tDamageMaker {
    tDamageMaker()
        : fScope([this](tEntityShip&, int32_t, tShipServices& services) -> tShipSystems* {
              fLast = new tDamageSet(services, fLog);
              return fLast;
          })
    {
    }
    std::vector<std::string> fLog;
    tDamageSet* fLast = nullptr;
    // Declared last, so the log and pointer exist before the scope is built and outlive it when
    // the maker is destroyed.
    tShipSystemsMakerScope fScope;
};

class ShipDamage : public ::testing::Test {
protected:
    // The cast holds because fMaker builds the set of each ship in the fixture. The caller's
    // pointer is overwritten on each call, so after several ships it refers to the last one added;
    // tests add the ship they want to steer last, or set its values before adding the next.
    tEntityShip* Add(int32_t id, tDamageSet*& set, const tVector3& at = {0, 0, 0})
    {
        tEntityShip* ship = fWorld.AddShip(id, at);
        set = static_cast<tDamageSet*>(ship->GetSystems());
        return ship;
    }
    // The kill messages sent so far, run as the wire runs them on every machine, this
    // one too; how many ran.
    int32_t RunKills() { return RunRecorded(fWorld.fSent, fWorld.fManager, tNetMsgId::kKillEntity); }
    // Counts log lines that begin with "volley"; rfind with position 0 can match only at the
    // start. Other calls that the set records are left out.
    int32_t Volleys() const
    {
        int32_t n = 0;
        for (const std::string& line : fMaker.fLog)
            n += line.rfind("volley", 0) == 0 ? 1 : 0;
        return n;
    }
    // Drawn below the world so that it outlives the ships' sets.
    tDamageMaker fMaker;
    tFlightWorld fWorld;
};

// The five arguments must reach the set unchanged and in order. With hull type 14 the same hit
// must stop before the set, so the volley count stays at one.
TEST_F(ShipDamage, TheSetAllocatesTheDamageButNotForTheDoomsdayHull)
{
    tDamageSet* set = nullptr;
    tEntityShip* ship = Add(tFlightWorld::kLocalID, set);
    // Drops whatever was logged while the ship was being added, so the exact comparison below sees
    // the hit alone.
    fMaker.fLog.clear();
    ship->ApplyDamage(100, 7, 9, 0, -1);
    EXPECT_EQ(fMaker.fLog, (std::vector<std::string>{"volley 100 7 9 0 -1"}));
    ship->SetHullType(14);
    ship->ApplyDamage(100, 7, 9, 0, -1);
    EXPECT_EQ(Volleys(), 1);
}

// The amount is 0, so the kill comes from the set's answer that the ship is destroyed and not from
// the size of the hit.
TEST_F(ShipDamage, KindSixThatDestroysKillsTheShip)
{
    tDamageSet* set = nullptr;
    tEntityShip* ship = Add(tFlightWorld::kLocalID, set);
    set->fDestroyed = true;
    ship->ApplyDamage(0, 5, 1, 6, -1);
    const auto kills = fWorld.fSent.Of(20);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kKillEntity>(kills[0]).fFlag, 1);
    // The ship ends where its kill message runs, here as on every other machine; a
    // second hit before that sends no second kill.
    EXPECT_TRUE(ship->fIsAlive);
    ship->ApplyDamage(0, 5, 1, 6, -1);
    EXPECT_EQ(fWorld.fSent.Of(20).size(), 1u);
    EXPECT_EQ(RunKills(), 1);
    EXPECT_FALSE(ship->fIsAlive);
}

// A drop from 0.9 to 0.3 passes the levels that give cues 34 and 35, yet one message goes out,
// with cue 36 for the level reached.
TEST_F(ShipDamage, OneHullReportPerBandAndOnlyTheControllerSendsIt)
{
    tDamageSet* set = nullptr;
    tEntityShip* attacker = Add(tFlightWorld::kLocalID + 1, set);
    tEntityShip* ship = Add(tFlightWorld::kLocalID, set);
    set->HealthValue()->mSetValue(0.9f);
    set->fHullAfter = 0.3f;
    ship->ApplyDamage(0, 5, 1, 0, attacker->fID);
    auto voices = fWorld.fSent.Of(101);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].fTarget, attacker->fID);
    EXPECT_EQ(voices[0].fDelay, -1.0);
    // The attacker's player's queue alone.
    EXPECT_EQ(voices[0].fPlayer, fWorld.fManager.OwnerOfId(attacker->fID));
    const auto voice = tRecordingNet::Body<tNetMsg_kSendVoice>(voices[0]);
    EXPECT_EQ(voice.fShipID, attacker->fID);
    EXPECT_EQ(voice.fCue, 36);
    // The hull now reads 0.6, above the 0.3 already reported, so this hit adds no message and the
    // count stays at one.
    set->fHullAfter = 0.6f;
    ship->ApplyDamage(0, 5, 1, 0, attacker->fID);
    EXPECT_EQ(fWorld.fSent.Of(101).size(), 1u);
}

struct tBandCase {
    const char* fName;
    float fAfter;
    // Zero stands for a case in which no voice message may be sent.
    int32_t fAttackerCue;
};

class ShipHullBands : public ShipDamage, public ::testing::WithParamInterface<tBandCase> {};

// The starting health is left as the set has it, unlike the test above, which lowers it first.
// Each case is a single hit in a new world, so no earlier report can silence it.
TEST_P(ShipHullBands, FromFullHealthTheBandGivesItsCue)
{
    tDamageSet* set = nullptr;
    tEntityShip* attacker = Add(tFlightWorld::kLocalID + 1, set);
    tEntityShip* ship = Add(tFlightWorld::kLocalID, set);
    set->fHullAfter = GetParam().fAfter;
    ship->ApplyDamage(0, 5, 1, 0, attacker->fID);
    const auto voices = fWorld.fSent.Of(101);
    // The empty case returns here because there is no first message to read.
    if (GetParam().fAttackerCue == 0) {
        EXPECT_TRUE(voices.empty());
        return;
    }
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kSendVoice>(voices[0]).fCue, GetParam().fAttackerCue);
}

// 0.88 reports and 0.89 does not, which pins the edge of the first band between them. Likewise
// 0.28 gives cue 37 while 0.3 in the test above gives 36, so the lowest band starts between those
// two.
INSTANTIATE_TEST_SUITE_P(Bands, ShipHullBands,
                         ::testing::Values(tBandCase{"At088", 0.88f, 34}, tBandCase{"At065", 0.65f, 35},
                                           tBandCase{"At05", 0.5f, 36}, tBandCase{"At028", 0.28f, 37},
                                           tBandCase{"At089", 0.89f, 0}),
                         [](const auto& info) { return std::string(info.param.fName); });

// The same fall to 0.3 sends cue 36 when an attacker is named. With source -1 there is nobody to
// address, so no message is sent.
TEST_F(ShipDamage, NoReportWithoutASource)
{
    tDamageSet* set = nullptr;
    tEntityShip* ship = Add(tFlightWorld::kLocalID, set);
    set->fHullAfter = 0.3f;
    ship->ApplyDamage(0, 5, 1, 0, -1);
    EXPECT_TRUE(fWorld.fSent.Of(101).empty());
}

// No kill is run between the calls, so the ship is still alive at the second Destroy and must
// itself remember that its kill was sent. The flag tells the two ways apart: 1 for Destroy, 0 for
// DestroyQuietly.
TEST_F(ShipDamage, DestroyRunsOnceAndQuietlySendsZero)
{
    tDamageSet* set = nullptr;
    tEntityShip* loud = Add(tFlightWorld::kLocalID, set);
    tEntityShip* quiet = Add(tFlightWorld::kLocalID + 1, set);
    loud->Destroy();
    loud->Destroy();
    quiet->DestroyQuietly();
    const auto kills = fWorld.fSent.Of(20);
    ASSERT_EQ(kills.size(), 2u);
    EXPECT_EQ(kills[0].fTarget, loud->fID);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kKillEntity>(kills[0]).fFlag, 1);
    EXPECT_EQ(kills[1].fTarget, quiet->fID);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kKillEntity>(kills[1]).fFlag, 0);
}

// A visual that notes its name when it is deleted.
class tNotedVisual : public nEntityTest::tFakeVisual {
public:
    tNotedVisual(const char* name, std::shared_ptr<std::vector<std::string>> deleted)
        : tFakeVisual(10.0f, name),
          fDeleted(std::move(deleted))
    {
    }
    ~tNotedVisual() override { fDeleted->push_back(fName); }

private:
    // Shared because the world, and any model still in it, is torn down after the test body's own
    // variables are gone; a plain reference would dangle by then.
    std::shared_ptr<std::vector<std::string>> fDeleted;
};

// One load of "hull.mod" also brings in "hull_BRK.mod" as the auxiliary model. The deletion list
// shows when each is released: the break-up model when the kill runs, the main model when the
// entity is removed.
TEST_F(ShipDamage, TheWreckLetsTheBreakUpModelGoAndTheShipItsModel)
{
    auto deleted = std::make_shared<std::vector<std::string>>();
    fWorld.fSlots.fLoadModel = [deleted](const char* name) -> t3DVisual* { return new tNotedVisual(name, deleted); };
    tDamageSet* set = nullptr;
    tEntityShip* ship = Add(tFlightWorld::kLocalID, set);
    ship->LoadModel("hull.mod");
    ASSERT_NE(ship->GetAuxModel(), nullptr);
    // A second load lets the first pair go.
    ship->LoadModel("hull.mod");
    EXPECT_EQ(*deleted, (std::vector<std::string>{"hull.mod", "hull_BRK.mod"}));
    // Clears the pair released by the second load, so the later checks see only what the wreck and
    // the removal release.
    deleted->clear();
    ship->Destroy();
    // Destroy has only sent the kill so far, so the break-up model must still be there.
    EXPECT_NE(ship->GetAuxModel(), nullptr);
    EXPECT_EQ(RunKills(), 1);
    EXPECT_EQ(ship->GetAuxModel(), nullptr);
    EXPECT_EQ(*deleted, (std::vector<std::string>{"hull_BRK.mod"}));
    fWorld.fManager.RemoveEntity(ship->fID);
    EXPECT_EQ(*deleted, (std::vector<std::string>{"hull_BRK.mod", "hull.mod"}));
}

// Of three neighbours, only the targetable one at distance 55 is hit. The damage equals the
// exploding ship's power count, 12, and names that ship as its source.
TEST_F(ShipDamage, TheBlastHitsTargetableNeighboursByThePowerCount)
{
    tDamageSet* set = nullptr;
    tEntityShip* near = Add(tFlightWorld::kLocalID + 1, set, {55, 0, 0});
    tEntityShip* hidden = Add(tFlightWorld::kLocalID + 2, set, {0, 45, 0});
    // At 45 this ship is closer than the one that gets hit, so only the missing property can
    // explain why it is spared.
    hidden->RemoveProperty(kPropertyTargetable);
    Add(tFlightWorld::kLocalID + 3, set, {0, 0, 300});
    tEntityShip* ship = Add(tFlightWorld::kLocalID, set);
    // The pointer now refers to the exploding ship's set, because that ship was added last.
    set->fPowerCount = 12;
    ship->SetRadius(40.0f);
    ship->Destroy();
    const auto hits = fWorld.fSent.Of(14);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].fTarget, near->fID);
    const auto damage = tRecordingNet::Body<tNetMsg_kDamage>(hits[0]);
    EXPECT_EQ(damage.fAmount, 12);
    EXPECT_EQ(damage.fKind, 11);
    EXPECT_EQ(damage.fSourceID, ship->fID);
}

// Two ships explode 2000 apart. The first blast must give two hits of 12 and the second one hit of
// 7; a neighbour list carried over from the first blast would raise the total above three.
TEST_F(ShipDamage, EachBlastHitsItsOwnNeighboursInIdOrderAndNoneOfTheLastOnes)
{
    tDamageSet* set = nullptr;
    // Added out of id order: the hits go by id.
    tEntityShip* second = Add(tFlightWorld::kLocalID + 4, set, {0, 55, 0});
    tEntityShip* first = Add(tFlightWorld::kLocalID + 3, set, {55, 0, 0});
    tEntityShip* far = Add(tFlightWorld::kLocalID + 5, set, {2055, 0, 0});
    tEntityShip* one = Add(tFlightWorld::kLocalID, set);
    set->fPowerCount = 12;
    one->SetRadius(40.0f);
    tEntityShip* other = Add(tFlightWorld::kLocalID + 1, set, {2000, 0, 0});
    // This goes to the second exploding ship's set; the first keeps its 12.
    set->fPowerCount = 7;
    other->SetRadius(40.0f);
    one->Destroy();
    other->Destroy();
    const auto hits = fWorld.fSent.Of(14);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].fTarget, first->fID);
    EXPECT_EQ(hits[1].fTarget, second->fID);
    EXPECT_EQ(hits[2].fTarget, far->fID);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kDamage>(hits[1]).fAmount, 12);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kDamage>(hits[2]).fAmount, 7);
    // Each hit has a key of its own and the blast's bearing from the victim.
    EXPECT_NE(tRecordingNet::Body<tNetMsg_kDamage>(hits[0]).fKey, tRecordingNet::Body<tNetMsg_kDamage>(hits[1]).fKey);
    // The victim comes first in the bearing call, since the facing is measured from the ship that
    // is hit.
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kDamage>(hits[0]).fFacing, fWorld.fManager.RelativeBearing(first, one));
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kDamage>(hits[1]).fFacing, fWorld.fManager.RelativeBearing(second, one));
}

// The change takes two steps: after the first the ship can still be targeted, after the second it
// cannot. A later Destroy then sends no kill at all.
TEST_F(ShipDamage, AShipThatWarpedOutLeavesWithoutAKill)
{
    tDamageSet* set = nullptr;
    tEntityShip* ship = Add(tFlightWorld::kLocalID, set);
    // A speed other than zero makes the final check for 0 prove a change.
    ship->SetMaxSpeed(20.0f);
    ship->SetWarpOutStarted(1);
    fWorld.Step(0.1f);
    EXPECT_TRUE(ship->HasPropertyFlag(kPropertyTargetable));
    fWorld.Step(0.1f);
    EXPECT_FALSE(ship->HasPropertyFlag(kPropertyDrawn | kPropertyTargetable));
    EXPECT_FALSE(ship->Explodes());
    EXPECT_EQ(ship->GetMaxSpeed(), 0.0f);
    ship->Destroy();
    EXPECT_TRUE(fWorld.fSent.Of(20).empty());
}

}  // namespace

namespace {

struct tCollisionCase {
    const char* fName;
    int32_t fHull;
    // What the planet collision setting answers while the case runs.
    bool fCollisionsOn;
    bool fHits;
};

class ShipCollisions : public ShipDamage, public ::testing::WithParamInterface<tCollisionCase> {};

// The collision is reported to the body, but the damage goes to the ship that ran into it, with
// the body as source and a fixed amount of 100.
TEST_P(ShipCollisions, PlanetsStarsAndAsteroidsHitWhatRunsIntoThem)
{
    tDamageSet* set = nullptr;
    tEntityShip* rock = Add(tFlightWorld::kLocalID, set);
    tEntityShip* ship = Add(tFlightWorld::kLocalID + 1, set, {30, 0, 0});
    rock->SetHullType(GetParam().fHull);
    fWorld.fSlots.fPlanetCollisionsOn = [] { return GetParam().fCollisionsOn; };
    fWorld.fTurnFraction = 0.25;
    rock->OnCollision(ship->fID);
    const auto hits = fWorld.fSent.Of(14);
    if (!GetParam().fHits) {
        EXPECT_TRUE(hits.empty());
        return;
    }
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].fTarget, ship->fID);
    const auto damage = tRecordingNet::Body<tNetMsg_kDamage>(hits[0]);
    EXPECT_EQ(damage.fAmount, 100);
    EXPECT_EQ(damage.fKind, 0);
    EXPECT_EQ(damage.fSourceID, rock->fID);
}

// The setting matters for hull 21 alone among these cases: 23 and 24 hit even with it off, and
// hull 3 does not hit even with it on.
INSTANTIATE_TEST_SUITE_P(Hulls, ShipCollisions,
                         ::testing::Values(tCollisionCase{"PlanetOn", 21, true, true},
                                           tCollisionCase{"PlanetOff", 21, false, false},
                                           tCollisionCase{"Star", 23, false, true},
                                           tCollisionCase{"Asteroid", 24, false, true},
                                           tCollisionCase{"Cruiser", 3, true, false}),
                         [](const auto& info) { return std::string(info.param.fName); });

// Hull 23 hits whatever the setting, as the cases above show, so the silence here comes from the
// other ship having a remote id.
TEST_F(ShipDamage, TheCollisionIsDecidedWhereTheEntityThatRanInIsDriven)
{
    tDamageSet* set = nullptr;
    tEntityShip* rock = Add(tFlightWorld::kLocalID, set);
    tEntityShip* remote = Add(tFlightWorld::kRemoteID, set, {30, 0, 0});
    rock->SetHullType(23);
    rock->OnCollision(remote->fID);
    EXPECT_TRUE(fWorld.fSent.Of(14).empty());
}

}  // namespace

namespace {

// Three teammates are ruled out, each for one reason: class type 1, a remote id, and hull type 19.
// That leaves a and b, and b is both the last added and the higher id.
TEST_F(ShipDamage, TheLastEligibleTeammateTakesOverThePlayersControl)
{
    tTeamMgr teams(fWorld.fManager);
    fWorld.fManager.Services().fTeams = &teams;
    tTeam* team = teams.GetTeam(0);
    tDamageSet* set = nullptr;
    tEntityShip* player = Add(tFlightWorld::kLocalID, set);
    tEntityShip* pf = Add(tFlightWorld::kLocalID + 1, set);
    pf->SetClassType(1);
    tEntityShip* remote = Add(tFlightWorld::kRemoteID, set);
    tEntityShip* fighter = Add(tFlightWorld::kLocalID + 2, set);
    fighter->SetHullType(19);
    tEntityShip* a = Add(tFlightWorld::kLocalID + 3, set);
    tEntityShip* b = Add(tFlightWorld::kLocalID + 4, set);
    for (tEntityShip* ship : {player, pf, remote, fighter, a, b}) {
        ship->SetTeam(0, 0);
        // SetTeam may already have enrolled the ship, so this guard avoids a second membership.
        if (!team->HasMember(ship->fID))
            team->AddMember(ship->fID, 0);
    }
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(player->fID));
    player->Die(true);
    // No kill has been run yet, so control passes inside Die itself.
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), b->fID);
    const auto kills = fWorld.fSent.Of(20);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kKillEntity>(kills[0]).fFlag, 0);
    // The local team manager ends with this body while the world lives on, so the services must
    // point back at the world's own teams.
    fWorld.fManager.Services().fTeams = &fWorld.fTeams;
}

// Both ships are destroyed in the same way, but only the one on the player's team 0 gives a
// message; the ship on team 3 gives none.
TEST_F(ShipDamage, DestroyedShowsForTheLocalPlayersTeamOnly)
{
    tDamageSet* set = nullptr;
    tEntityShip* player = Add(tFlightWorld::kLocalID, set);
    tEntityShip* friendly = Add(tFlightWorld::kLocalID + 1, set);
    tEntityShip* enemy = Add(tFlightWorld::kLocalID + 2, set);
    player->SetTeam(0, 0);
    friendly->SetTeam(0, 0);
    enemy->SetTeam(3, 0);
    friendly->SetInstanceName("Harrow's Reach");
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(player->fID));
    friendly->Destroy();
    enemy->Destroy();
    ASSERT_EQ(fWorld.fHud.fMessages.size(), 1u);
    EXPECT_EQ(fWorld.fHud.fMessages[0].fKey, "Destroyed");
    EXPECT_EQ(fWorld.fHud.fMessages[0].fArgb, 0xFFFF0000u);
    EXPECT_EQ(fWorld.fHud.fMessages[0].fValue, -1.0f);
    EXPECT_EQ(fWorld.fHud.fMessages[0].fTag, "Name");
    EXPECT_EQ(fWorld.fHud.fMessages[0].fTagText, "Harrow's Reach") << "the lost ship is named";
}

}  // namespace

namespace {

// Player 1 hosts and drives the attacker, player 2 the damaged ship, whose machine
// decides the damage: the attacker's cue goes to player 1's queue alone, each machine
// hears its own ship's cue once, and both run the same shared frames.
TEST(ShipHullReportPeers, TheAttackersMachineAloneRunsItsCue)
{
    // Comes before the peers so that its log outlives the sets their ships own.
    tDamageMaker maker;
    nNetMsgTest::tPeerWire wire;
    nEntityTest::tPeer a(1, wire);
    nEntityTest::tPeer b(2, wire);
    a.fManager.SetHost();
    b.fManager.SetHostPlayer(1);
    constexpr int32_t kAttacker = 1030;
    constexpr int32_t kVictim = 3590;
    std::vector<int32_t> heard[2];
    nEntityTest::tPeer* peers[] = {&a, &b};
    for (int32_t i = 0; i < 2; ++i) {
        tEntityMgr& manager = peers[i]->fManager;
        peers[i]->fSlots.fVoiceCue = [&heard, i](int32_t cue) { heard[i].push_back(cue); };
        // Each peer holds its own copy of both ships under the same ids, as the per-frame hash
        // comparison needs.
        for (const int32_t id : {kAttacker, kVictim}) {
            tEntityShip* ship = new tEntityShip(manager);
            ship->fID = id;
            ship->LoadModel("");
            ASSERT_TRUE(manager.AddEntity(ship));
            // Only the victim's hull falls, on both peers alike; -1 leaves the attacker's health
            // unchanged.
            static_cast<tDamageSet*>(ship->GetSystems())->fHullAfter = id == kVictim ? 0.3f : -1.0f;
        }
    }
    ASSERT_TRUE(a.fManager.SetPlayersShip(kAttacker));
    ASSERT_TRUE(b.fManager.SetPlayersShip(kVictim));
    tNetMsg_kDamage damage;
    damage.fAmount = 40;
    damage.fKey = 77;
    damage.fSourceID = kAttacker;
    // Queued on the second peer, which drives the victim.
    b.fNet.QueueMsg(damage, tNetMsgId::kDamage, kVictim, 0.0);
    double nowMs = 0.0;
    for (int32_t frame = 0; frame < 4; ++frame) {
        const std::vector<uint64_t> hashes = nEntityTest::RunHarnessFrame({&a, &b}, wire, nowMs, 0.05f, 0);
        // Cues differ between the machines, so equal hashes also show that hearing one leaves the
        // shared state alone.
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
    }
    EXPECT_EQ(wire.Pending(), 0u);
    // 36 is the attacker's cue for a hull at 0.3, as in the single-machine test. The victim's
    // player hears 29 instead.
    EXPECT_EQ(heard[0], std::vector<int32_t>{36});
    EXPECT_EQ(heard[1], std::vector<int32_t>{29});
    const auto ranVoice = [](const nEntityTest::tPeer& peer) {
        return std::count(peer.fRan.begin(), peer.fRan.end(), std::pair<int32_t, int32_t>{101, 2});
    };
    // The second peer heard its cue without running this message, so that cue was played locally.
    EXPECT_EQ(ranVoice(a), 1);
    EXPECT_EQ(ranVoice(b), 0);
}

}  // namespace

}  // namespace nEntityShipDamageTest
