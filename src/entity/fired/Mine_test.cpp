// Space mines on a world of fakes: set-up, arming, the trigger table, the blast and the
// mine's end.
#include "entity/fired/Mine.h"

#include "common/DataStore/FieldStream.h"
#include "common/ProcessSwitches.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SeekerTestSupport.h"
#include "entity/testing/ShipTestSupport.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using nEntityTest::tProbeBody;
using nEntityTest::tWorld;

// Restores the rules mode after a test that turned it on.
struct tRulesModeScope {
    // The destructor writes false rather than a saved value, so a test is expected to start with
    // the mode off. The scope has to exist before the mine is laid, because Setup reads the mode.
    explicit tRulesModeScope(bool on) { nCommon::ProcessSwitches().fRulesMode = on; }
    ~tRulesModeScope() { nCommon::ProcessSwitches().fRulesMode = false; }
};

using tPassingShip = nSeekerTest::tSetShip;

// Tests lay a mine with Lay, then either call CheckTrigger directly or let Step reach the mine's
// own checks. Outgoing messages pile up in the fake net, where DamageSent and KillsOf inspect them
// and RunQueuedKills delivers the kills. The manager holds the entities, so fMine must not be used
// once a step may have removed the mine; such tests look it up by id.
struct MineFixture : ::testing::Test {
    nShipTest::tRecordingMaker fMaker;
    tWorld fWorld;
    tEntity_Mine* fMine = nullptr;

    MineFixture()
    {
        EXPECT_TRUE(fWorld.fManager.SetPlayer(1));
        // Messages stay queued instead of running at once, so a test can look at a mine between
        // its blast and its kill.
        fWorld.fNet.fImmediate = false;
    }
    // Entities go while fWorld is still whole, since members are destroyed only after this body.
    ~MineFixture() override { fWorld.fManager.RemoveAllEntities(); }

    // Id, layer and type are set before Setup, which derives damage, health, visibility and expiry
    // from them. The default id belongs to this machine's player, and a layer of -1 means nobody
    // has to move away before the mine arms.
    tEntity_Mine* Lay(uint8_t type, int32_t id = 1100, int32_t layer = -1)
    {
        auto* mine = AllocateMine(fWorld.fManager);
        mine->fID = id;
        mine->SetParentID(layer);
        mine->SetType(type);
        mine->Setup();
        EXPECT_TRUE(fWorld.fManager.AddEntity(mine));
        fMine = mine;
        return mine;
    }
    template <class T>
    T* Add(T* entity, int32_t id, const tVector3& at)
    {
        entity->fID = id;
        entity->SetPosition(at);
        EXPECT_TRUE(fWorld.fManager.AddEntity(entity));
        return entity;
    }
    tPassingShip* Ship(int32_t id, const tVector3& at)
    {
        auto* ship = Add(new tPassingShip(fWorld.fManager), id, at);
        // The radius counts in distances: a ship centred 23 away from a mine of radius 0 has its
        // surface 20 away.
        ship->SetRadius(3.0f);
        return ship;
    }
    // Steps of 0.01 s until the mine checks (or for n steps).
    void Step(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) {
            // The clock moves before the step runs, and the frame-step slot returns the same 0.01,
            // so expiry and check interval see matching time.
            fWorld.fGameSeconds += 0.01;
            fWorld.fSlots.fFrameStep = [] { return 0.01f; };
            fWorld.fManager.RunSimulationStep(0.01f);
        }
    }
    std::vector<tNetMsg_kDamage> DamageSent() const
    {
        std::vector<tNetMsg_kDamage> sent;
        // The wire is read from its start on each call and nothing is consumed, so the result
        // covers the whole test so far. Two calls with equal sizes prove that no damage was sent
        // in between.
        tNetFrameSplitter splitter(fWorld.fNet.fWire);
        tNetFrame frame;
        while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
            if (frame.fHeader.mId() != tNetMsgId::kDamage)
                continue;
            tNetMsg_kDamage damage;
            EXPECT_NE(tNetMsg::mStreamIn(damage, frame.fBody.data(), frame.fBody.size()), kNetStreamRefused);
            sent.push_back(damage);
        }
        return sent;
    }
    // The kills queued here so far run here, as the wire brings a controller its own: the
    // controller's mine ends where its kill runs, as on every other machine.
    void RunQueuedKills()
    {
        // This also rereads the whole wire, so a kill may come up again on a later call; the
        // lookup skips targets that are already gone.
        tNetFrameSplitter splitter(fWorld.fNet.fWire);
        tNetFrame frame;
        while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame)
            if (frame.fHeader.mId() == tNetMsgId::kKillEntity)
                if (tEntity* entity = fWorld.fManager.GetEntity(frame.fHeader.fTarget))
                    entity->HandleMessage(frame.fHeader, frame.fBody);
    }
    int32_t KillsOf(int32_t id) const
    {
        int32_t kills = 0;
        // The count comes from the queue and not from living entities, so it holds before and
        // after the kills have run.
        for (const auto& [msg, target] : fWorld.fNet.fQueued)
            kills += msg == 20 && target == id ? 1 : 0;
        return kills;
    }
};

// Expected values for one type, owner and rules mode. fLife is in seconds after laying, and fDrawn
// says whether this machine shows the mine.
struct tSetupCase {
    const char* fName;
    uint8_t fType;
    bool fRulesMode;
    int32_t fId;
    int8_t fDamage;
    int32_t fHealth;
    bool fDrawn;
    double fLife;
};

class MineSetup : public MineFixture, public ::testing::WithParamInterface<tSetupCase> {};

TEST_P(MineSetup, TakesTheTypesValuesAndIsShownAsTheRulesSay)
{
    const tSetupCase& c = GetParam();
    const tRulesModeScope rules(c.fRulesMode);
    // A clock other than zero proves that expiry is counted from the laying: a life of 10 gives
    // 15, one of 100 gives 105.
    fWorld.fGameSeconds = 5.0;
    tEntity_Mine* mine = Lay(c.fType, c.fId);
    EXPECT_EQ(mine->GetClassType(), 19);
    EXPECT_TRUE(mine->IsClassification(kEntityMine));
    EXPECT_EQ(mine->GetMineDamage(), c.fDamage);
    EXPECT_EQ(mine->GetMineHealth(), c.fHealth);
    EXPECT_EQ(mine->GetHealth(), c.fHealth);
    EXPECT_EQ(mine->GetMaxHealth(), c.fHealth);
    EXPECT_FALSE(mine->HasPropertyFlag(kPropertyTargetable));
    EXPECT_EQ(mine->HasPropertyFlag(kPropertyDrawn), c.fDrawn);
    EXPECT_DOUBLE_EQ(mine->GetExpiryTime(), 5.0 + c.fLife);
    // Comparing the whole list also proves that the model is asked for exactly once.
    EXPECT_EQ(fWorld.fModelsAsked, std::vector<std::string>{"assets/models/XMn/XMn.mod"});
}

// Ids 1100 are player 1's (this machine), 4000 player 2's.
INSTANTIATE_TEST_SUITE_P(
    Types, MineSetup,
    ::testing::Values(tSetupCase{"Plain", 0, false, 1100, 10, 256, true, 10.0},
                      tSetupCase{"Nuclear", 2, false, 1100, 35, 384, true, 10.0},
                      tSetupCase{"BothBitsAreNuclear", 3, false, 1100, 35, 384, true, 10.0},
                      tSetupCase{"RulesModeShowsItsOwn", 0, true, 1100, 10, 256, true, 100.0},
                      tSetupCase{"RulesModeHidesAnothersUnshown", 0, true, 4000, 10, 256, false, 100.0},
                      tSetupCase{"RulesModeShowsAnothersShown", 1, true, 4000, 10, 256, true, 100.0},
                      tSetupCase{"NormalRulesShowAnothers", 0, false, 4000, 10, 256, true, 10.0}),
    [](const ::testing::TestParamInfo<tSetupCase>& info) { return std::string(info.param.fName); });

using MineArming = MineFixture;

// The limit is strict. With a mine radius of 0 and a ship radius of 3, 23 gives 20.0 and does not
// arm, while 23.01 gives 20.01 and does.
TEST_F(MineArming, ArmsOnlyOnceItsLayerIsMoreThanTwentyAway)
{
    tPassingShip* layer = Ship(1200, {0, 0, 0});
    Lay(0, 1100, 1200);
    fMine->SetRadius(0.0f);
    layer->SetPosition({23.0f, 0, 0});  // surface distance 20.0
    // Ten steps are 0.1 s, twice the five steps that are enough for a check below, so the mine has
    // had its chance to arm.
    Step(10);
    EXPECT_FALSE(fMine->IsActivated());
    layer->SetPosition({23.01f, 0, 0});
    Step(5);
    EXPECT_TRUE(fMine->IsActivated());
}

// The layer never moves, so only its removal can explain the arming: a layer id that no longer
// resolves does not hold the mine back.
TEST_F(MineArming, ArmsAtTheNextCheckOnceItsLayerIsGone)
{
    Ship(1200, {0, 0, 0});
    Lay(0, 1100, 1200);
    Step(10);
    EXPECT_FALSE(fMine->IsActivated());
    fWorld.fManager.RemoveEntity(1200);
    Step(5);
    EXPECT_TRUE(fMine->IsActivated());
}

TEST_F(MineArming, NeitherArmsNorTriggersInANebula)
{
    // Without the nebula this mine would arm within five steps, having no layer, and a ship at
    // speed 100 only 2 away would set it off.
    fWorld.fSlots.fNebulaActive = [] { return true; };
    Lay(0, 1100, -1);
    tPassingShip* ship = Ship(1300, {2, 0, 0});
    ship->fSpeed = 100.0f;
    Step(20);
    EXPECT_FALSE(fMine->IsActivated());
    EXPECT_TRUE(fMine->fIsAlive);
}

// One ship passing 5 away. fCovered stands for QRB coverage, which shields an uncloaked ship but
// not a cloaked one.
struct tTriggerCase {
    const char* fName;
    float fSpeed;
    bool fCloaked;
    bool fCovered;
    bool fGoesOff;
};

class MineTrigger : public MineFixture, public ::testing::WithParamInterface<tTriggerCase> {};

// Both limits are strict: 40 for an uncloaked ship and 60 for a cloaked one, so 40.0 stays quiet
// and 40.01 goes off.
TEST_P(MineTrigger, AShipSetsItOffOnlyAboveItsSpeed)
{
    const tTriggerCase& c = GetParam();
    Lay(0);
    tPassingShip* ship = Ship(1300, {5, 0, 0});
    ship->fSpeed = c.fSpeed;
    ship->fCloaked = c.fCloaked;
    ship->fCovered = c.fCovered;
    EXPECT_EQ(fMine->CheckTrigger(true), c.fGoesOff);
    // Going off only queues the kill, so the mine is still alive here whatever the case expects,
    // and ends when the kill runs.
    EXPECT_TRUE(fMine->fIsAlive);
    EXPECT_EQ(KillsOf(1100), c.fGoesOff ? 1 : 0);
    RunQueuedKills();
    EXPECT_EQ(fMine->fIsAlive, !c.fGoesOff);
    EXPECT_EQ(DamageSent().size(), c.fGoesOff ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, MineTrigger,
                         ::testing::Values(tTriggerCase{"Uncloaked40", 40.0f, false, false, false},
                                           tTriggerCase{"Uncloaked40_01", 40.01f, false, false, true},
                                           tTriggerCase{"UncloakedUnderQRBCoverage", 50.0f, false, true, false},
                                           tTriggerCase{"Cloaked60", 60.0f, true, false, false},
                                           tTriggerCase{"Cloaked60_01", 60.01f, true, false, true},
                                           tTriggerCase{"CloakedDespiteQRBCoverage", 60.01f, true, true, true}),
                         [](const ::testing::TestParamInfo<tTriggerCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST_F(MineFixture, AFastDroneSetsItOffAndEndsTheScan)
{
    // Ship 1200 stands 100 away, outside the blast's reach of 20, so the drone is what sets the
    // mine off.
    Ship(1200, {-100, 0, 0});
    Lay(0, 1100, -1);
    auto* drone = AllocateSeeker();
    // AllocateSeeker takes no manager, and Setup runs before AddEntity, so the manager is set by
    // hand first.
    drone->fManager = &fWorld.fManager;
    drone->Setup(1400, 1200, -1, 25, 0, nullptr, 2, 12.0f);
    drone->SetPosition({4, 0, 0});
    ASSERT_TRUE(fWorld.fManager.AddEntity(drone));
    drone->SetDirection({1, 0, 0});
    EXPECT_TRUE(fMine->CheckTrigger(true));
    RunQueuedKills();
    EXPECT_FALSE(fMine->fIsAlive);
}

TEST_F(MineFixture, ASlowDroneDoesNot)
{
    Ship(1200, {-100, 0, 0});
    Lay(0, 1100, -1);
    auto* drone = AllocateSeeker();
    drone->fManager = &fWorld.fManager;
    drone->Setup(1400, 1200, -1, 25, 0, nullptr, 0, 12.0f);
    drone->SetPosition({4, 0, 0});
    ASSERT_TRUE(fWorld.fManager.AddEntity(drone));
    ASSERT_EQ(drone->GetSpeed(), 160.0f);
    // The second Setup changes the kind before the mine is checked, so this case covers a seeker
    // that is not a drone, whatever speed the first Setup gave it.
    drone->Setup(1400, 1200, -1, 40, 0, nullptr, 0, 12.0f);  // kind 40: no drone kind
    EXPECT_FALSE(fMine->CheckTrigger(true));
    EXPECT_TRUE(fMine->fIsAlive);
}

// Four bodies sort out the blast's rules. The ship at 5 and the body at 15 are hit, the one at 10
// is skipped as not targetable, and the one at 40 is out of reach even after its radius of 3.
TEST_F(MineFixture, TriggeredItDamagesEveryTargetableBodyWithinTwentyAndEnds)
{
    Lay(2, 1100, 1250);
    tPassingShip* fast = Ship(1300, {5, 0, 0});
    fast->fSpeed = 50.0f;
    auto* near = Add(new tProbeBody(-1), 1301, {0, 15, 0});
    near->AddProperty(kPropertyTargetable);
    near->SetRadius(3.0f);
    auto* untargetable = Add(new tProbeBody(-1), 1302, {0, -10, 0});
    untargetable->SetRadius(3.0f);
    auto* far = Add(new tProbeBody(-1), 1303, {0, 40, 0});
    far->AddProperty(kPropertyTargetable);
    far->SetRadius(3.0f);
    EXPECT_TRUE(fMine->CheckTrigger(true));
    const std::vector<tNetMsg_kDamage> sent = DamageSent();
    ASSERT_EQ(sent.size(), 2u);
    for (const tNetMsg_kDamage& damage : sent) {
        // The damage names the layer as its source, not the mine, although no entity 1250 exists
        // in this world.
        EXPECT_EQ(damage.fSourceID, 1250);
        EXPECT_EQ(damage.fAmount, 35);
        EXPECT_EQ(damage.fKind, 8);
        EXPECT_EQ(damage.fKey & 0x80000000u, 0u);
    }
    // The bearing of the mine as seen from each victim.
    const tEntityMgr& manager = fWorld.fManager;
    // The order in which victims are hit is not part of the test, so both lists are sorted before
    // comparing.
    std::vector<uint16_t> facings{sent[0].fFacing, sent[1].fFacing};
    std::vector<uint16_t> expected{manager.RelativeBearing(fast, fMine), manager.RelativeBearing(near, fMine)};
    std::sort(facings.begin(), facings.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(facings, expected);
    // A literal bearing pins the result down, since the comparison above takes its expected values
    // from the manager itself.
    EXPECT_EQ(expected[0], 2048);
    // It waits for its kill, and checks no more meanwhile.
    EXPECT_TRUE(fMine->fIsAlive);
    EXPECT_FALSE(fMine->CheckTrigger(true));
    EXPECT_EQ(DamageSent().size(), 2u);
    RunQueuedKills();
    EXPECT_FALSE(fMine->fIsAlive);
}

// The ship is fast enough but not targetable, so the blast has no victim. CheckTrigger(true) then
// leaves the mine in place, while CheckTrigger(false) queues its kill even without a victim; both
// return false.
TEST_F(MineFixture, SetOffWithNobodyToHitItStays)
{
    Lay(0);
    tPassingShip* fast = Ship(1300, {5, 0, 0});
    fast->fSpeed = 50.0f;
    fast->RemoveProperty(kPropertyTargetable);
    EXPECT_FALSE(fMine->CheckTrigger(true));
    EXPECT_TRUE(fMine->fIsAlive);
    EXPECT_FALSE(fMine->CheckTrigger(false));
    RunQueuedKills();
    EXPECT_FALSE(fMine->fIsAlive);
}

// fText is whether the detonation text scrolls, and fKills is how many kill messages this machine
// queues.
struct tEndCase {
    const char* fName;
    uint8_t fType;
    int32_t fId;
    bool fText;
    int32_t fKills;
};

class MineEnd : public MineFixture, public ::testing::WithParamInterface<tEndCase> {};

// 400 damage exceeds the health of both types, 256 and 384, and the quiet kind ends the mine at
// once. No damage goes out, although a ship at speed 50 is within reach.
TEST_P(MineEnd, LeavesABlastAndItsSoundAndIsKilledFromItsController)
{
    const tEndCase& c = GetParam();
    std::vector<std::string> texts;
    fWorld.fSlots.fScrollText = [&texts](const char* text) { texts.emplace_back(text); };
    tPassingShip* fast = Ship(1300, {5, 0, 0});
    fast->fSpeed = 50.0f;
    Lay(c.fType, c.fId);
    fMine->SetPosition({1, 2, 3});
    fMine->ApplyDamage(0, 400, 0, tEntity_Mine::kQuietKind, -1);
    EXPECT_FALSE(fMine->fIsAlive);
    EXPECT_TRUE(DamageSent().empty());
    // The blast is expected at the head of the manager's list, at the mine's own position.
    tEntity* blast = fWorld.fManager.FirstEntity();
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->GetClassType(), 6);
    EXPECT_EQ(blast->GetPosition(), tVector3(1, 2, 3));
    EXPECT_EQ(fWorld.fSound.fPlayed.back(), (std::pair<int32_t, int32_t>{210, c.fId}));
    // The text belongs to type 2 exactly: type 3 has the nuclear damage and health but shows none.
    EXPECT_EQ(texts, c.fText ? std::vector<std::string>{"Nuclear Space Mine Detonated!"} : std::vector<std::string>{});
    EXPECT_EQ(KillsOf(c.fId), c.fKills);
    // Any kill sent must carry a body of the single byte 1. For the mine not controlled here the
    // loop finds no kill to compare.
    tNetFrameSplitter splitter(fWorld.fNet.fWire);
    tNetFrame frame;
    while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame)
        if (frame.fHeader.mId() == tNetMsgId::kKillEntity) {
            EXPECT_EQ(std::vector<uint8_t>(frame.fBody.begin(), frame.fBody.end()), std::vector<uint8_t>{1});
        }
}

INSTANTIATE_TEST_SUITE_P(Types, MineEnd,
                         ::testing::Values(tEndCase{"Plain", 0, 1100, false, 1}, tEndCase{"Nuclear", 2, 1100, true, 1},
                                           tEndCase{"BothBitsShowNoText", 3, 1100, false, 1},
                                           tEndCase{"NotControlledHere", 2, 4000, true, 0}),
                         [](const ::testing::TestParamInfo<tEndCase>& info) { return std::string(info.param.fName); });

// The first hit takes 400 from a health of 384, yet with no ship near the mine stays. Once a fast
// ship is in reach, one more point of damage makes it check again and go off.
TEST_F(MineFixture, ShotDownByAnyOtherKindItGoesOffOnlyWhenSomethingSetsItOff)
{
    Lay(2);
    fMine->ApplyDamage(0, 400, 0, 0, -1);
    EXPECT_TRUE(fMine->fIsAlive);
    EXPECT_LT(fMine->GetMineHealth(), 1);
    tPassingShip* fast = Ship(1300, {5, 0, 0});
    fast->fSpeed = 50.0f;
    fMine->ApplyDamage(0, 1, 0, 0, -1);
    RunQueuedKills();
    EXPECT_FALSE(fMine->fIsAlive);
    EXPECT_EQ(DamageSent().size(), 1u);
}

// The same damage and a ship in reach would set off a mine controlled here; this one neither ends
// nor sends damage, leaving that to its controller.
TEST_F(MineFixture, AMineOfAnotherMachineIsNotSetOffByItsDamageHere)
{
    Lay(0, 4000);
    tPassingShip* fast = Ship(1300, {5, 0, 0});
    fast->fSpeed = 50.0f;
    fMine->ApplyDamage(0, 400, 0, 0, -1);
    EXPECT_TRUE(fMine->fIsAlive);
    EXPECT_TRUE(DamageSent().empty());
}

TEST_F(MineFixture, ArmedItChecksOnItsControllerEveryStepOnceTheIntervalHasPassed)
{
    Lay(0, 1100, -1);
    Step(5);
    ASSERT_TRUE(fMine->IsActivated());
    tPassingShip* fast = Ship(1300, {5, 0, 0});
    fast->fSpeed = 50.0f;
    Step(5);
    // Exactly one kill shows that a mine waiting for its end does not go off again in later steps.
    EXPECT_EQ(KillsOf(1100), 1);
    RunQueuedKills();
    // The kill only marks the mine dead; the next step removes it, so the test asks the manager
    // and leaves fMine alone.
    Step(1);
    EXPECT_EQ(fWorld.fManager.GetEntity(1100), nullptr);
}

// Arming happens on every machine, but the trigger check is left to the controller: this mine is
// activated, yet the fast ship leaves it alone.
TEST_F(MineFixture, AMineOfAnotherMachineNeverChecks)
{
    Lay(0, 4000, -1);
    tPassingShip* fast = Ship(1300, {5, 0, 0});
    fast->fSpeed = 50.0f;
    Step(20);
    EXPECT_TRUE(fMine->IsActivated());
    EXPECT_TRUE(fMine->fIsAlive);
}

TEST_F(MineFixture, EndsByItselfOnceItsLifeIsOver)
{
    Lay(0, 4000, -1);
    // Laid at 0, the mine expires at 10. The first step reaches 9.995 and keeps it, the second
    // reaches 10.005 and removes it, without a kill from its controller.
    fWorld.fGameSeconds = 9.985;
    Step(1);
    EXPECT_TRUE(fMine->fIsAlive);
    Step(1);
    EXPECT_EQ(fWorld.fManager.GetEntity(4000), nullptr);
}

// A controlled mine that has not gone off ignores the message, unlike one that queued its own
// kill, which RunQueuedKills ends. The copy of another player's mine obeys and sends no kill in
// turn.
TEST_F(MineFixture, TheKillMessageEndsItOnlyWhereItIsNotControlled)
{
    Lay(0, 1100, -1);
    tNetMsg_Header header;
    header.fMessageId = tNetMsgId::kKillEntity;
    const std::vector<uint8_t> body{1};
    fMine->HandleMessage(header, body);
    EXPECT_TRUE(fMine->fIsAlive);
    auto* other = AllocateMine(fWorld.fManager);
    other->fID = 4000;
    other->Setup();
    ASSERT_TRUE(fWorld.fManager.AddEntity(other));
    other->HandleMessage(header, body);
    EXPECT_FALSE(other->fIsAlive);
    EXPECT_EQ(KillsOf(4000), 0);
}

TEST_F(MineFixture, TheWorldStateHashFollowsItsArmingAndItsExpiry)
{
    Lay(0, 1100, -1);
    const uint64_t laid = WorldStateHash(fWorld.fManager, kWorldHashState);
    Step(5);
    ASSERT_TRUE(fMine->IsActivated());
    const uint64_t armed = WorldStateHash(fWorld.fManager, kWorldHashState);
    EXPECT_NE(armed, laid);
    // A mine laid a second later differs only in its expiry.
    tWorld other;
    ASSERT_TRUE(other.fManager.SetPlayer(1));
    // The first mine was laid at 0 and expires at 10. This clock reads 0.05 - 1.0 = -0.95, which
    // puts the second expiry at 9.05.
    other.fGameSeconds = fWorld.fGameSeconds - 1.0;
    auto* mine = AllocateMine(other.fManager);
    mine->fID = 1100;
    mine->Setup();
    ASSERT_TRUE(other.fManager.AddEntity(mine));
    other.fSlots.fFrameStep = [] { return 0.01f; };
    // The clock stands still in this loop and the mine still arms, so the check interval runs on
    // frame steps, not on game seconds.
    for (int32_t i = 0; i < 5; ++i)
        other.fManager.RunSimulationStep(0.01f);
    ASSERT_TRUE(mine->IsActivated());
    // Equal positions rule out place as the reason for different hashes.
    mine->SetPosition(fMine->GetPosition());
    EXPECT_NE(WorldStateHash(other.fManager, kWorldHashState), armed);
    // The fixture's destructor clears only fWorld, so this second world is emptied by hand.
    other.fManager.RemoveAllEntities();
}

}  // namespace
