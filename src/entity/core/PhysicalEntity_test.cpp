// The physical entity on a world of fakes: radius, transform, health, damage and kill
// messages, tractor links, threats, the per-step pass and the stream.
#include "entity/core/PhysicalEntity.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "common/DataStore/FieldStream.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nEntityTest::tFakeVisual;
using nEntityTest::tProbeBody;
using nEntityTest::tWorld;
using tBytes = std::vector<uint8_t>;

// A world whose player 2 controls ids 3584 to 6143 and whose frames run at once on it.
struct tPhysicalWorld : tWorld {
    // Ids outside 3584 to 6143, such as 1024, 1030 and 3000 in the tests below, stand for entities
    // that another machine controls. Tests choose an id for that reason, so changing one can
    // change which branch of the entity runs.
    tPhysicalWorld()
    {
        EXPECT_TRUE(fManager.SetPlayer(2));
        fManager.SetHostPlayer(1);
    }
    // Registers a new body and returns a plain pointer to it; the tests never delete it. The team
    // is set before the manager sees the body. EXPECT_TRUE is used because a fatal gtest assertion
    // cannot stand in a function that returns a value.
    tProbeBody* Add(int32_t id, bool ship = false, int32_t team = -1)
    {
        auto* body = new tProbeBody(id, ship);
        body->fTeam = team;
        EXPECT_TRUE(fManager.AddEntity(body));
        return body;
    }
    // The frames queued since the last call: (id, target, body bytes).
    struct tSent {
        int32_t fId, fTarget;
        tBytes fBody;
    };
    // Splits the wire into frames until the splitter yields something other than a frame, then
    // empties the wire. Bodies are copied into their own vectors first, so the result outlives the
    // clearing, and the next call counts from zero.
    std::vector<tSent> TakeSent()
    {
        std::vector<tSent> sent;
        tNetFrameSplitter splitter(fNet.fWire);
        tNetFrame frame;
        while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame)
            sent.push_back(
                {frame.fHeader.mId(), frame.fHeader.fTarget, tBytes(frame.fBody.begin(), frame.fBody.end())});
        fNet.fWire.clear();
        return sent;
    }
};

// Holds frames until Flush.
struct tHeldWorld : tPhysicalWorld {
    // With immediate running off, a queued message stays on the wire as bytes and has no effect on
    // the entities, which lets a test inspect what was sent through TakeSent.
    tHeldWorld() { fNet.fImmediate = false; }
};

// The lower bound of 3 applies to a model that is too small: 2.0 becomes 3.0 while 12.5 passes
// unchanged. Without a model the radius is 0, not 3. The fakes are handed over with new and not
// deleted here, because SetModel takes the reference.
TEST(PhysicalEntity, RadiusFollowsTheModelAtLeastThree)
{
    tProbeBody body;
    EXPECT_TRUE(body.IsPhysical());
    body.SetModel(new tFakeVisual(2.0f));
    EXPECT_EQ(body.GetRadius(), 3.0f);
    body.SetModel(new tFakeVisual(12.5f));
    EXPECT_EQ(body.GetRadius(), 12.5f);
    body.SetModel(nullptr);
    EXPECT_EQ(body.GetRadius(), 0.0f);
}

// The first unforced call builds, since the stored frame starts at -1 and the step count is 0.
// Moving to x = -5 within that step still yields 10 until a forced call rebuilds. After one
// simulation step the count is 1, so the unforced call sees x = 7.
TEST(PhysicalEntity, TransformIsRebuiltOncePerStepUnlessForced)
{
    tPhysicalWorld world;
    tProbeBody* body = world.Add(3584);
    body->SetPositionXYZ(10, 20, 30);
    EXPECT_EQ(body->GetTransform(false).mGetElement(0, 3), 10.0f);
    body->SetPositionXYZ(-5, 0, 0);
    EXPECT_EQ(body->GetTransform(false).mGetElement(0, 3), 10.0f);
    EXPECT_EQ(body->GetTransform(true).mGetElement(0, 3), -5.0f);
    body->SetPositionXYZ(7, 0, 0);
    world.fManager.RunSimulationStep(0.1f);
    EXPECT_EQ(world.fManager.StepCount(), 1);
    EXPECT_EQ(body->GetTransform(false).mGetElement(0, 3), 7.0f);
    tVector3 world_point;
    // TransformPoint passes force as false, so it reads the matrix built for step 1. The local
    // origin maps onto the translation, which is the position.
    body->TransformPoint(world_point, {0, 0, 0});
    EXPECT_EQ(world_point, tVector3(7, 0, 0));
}

// The middle argument of SetRotation turns the body in the x-y plane. 2048 units are a quarter
// turn, as the last two checks show: the heading goes from (1, 0, 0) to (0, 1, 0). So 5000 lies
// beyond half a turn and covers negative components.
TEST(PhysicalEntity, HeadingVectorIsTheLocalXAxis)
{
    for (const uint16_t h : {uint16_t{0}, uint16_t{700}, uint16_t{2048}, uint16_t{5000}}) {
        // A new world and body for each angle means that no transform cached for the previous
        // angle can answer for this one.
        tPhysicalWorld world;
        tProbeBody* body = world.Add(3584);
        body->SetRotation(0, h, 0);
        const tVector3 heading = body->GetHeadingVector();
        EXPECT_NEAR(heading.fX, CosTable(static_cast<int16_t>(h)), 1e-6f) << h;
        EXPECT_NEAR(heading.fY, SinTable(static_cast<int16_t>(h)), 1e-6f) << h;
        EXPECT_NEAR(heading.fZ, 0.0f, 1e-6f) << h;
    }
    tPhysicalWorld world;
    tProbeBody* body = world.Add(3585);
    body->SetRotation(0, 2048, 0);
    const tVector3 heading = body->GetHeadingVector();
    EXPECT_NEAR(heading.fX, 0.0f, 1e-6f);
    EXPECT_NEAR(heading.fY, 1.0f, 1e-6f);
}

// The offset is kept apart from the position, so code that reads GetPosition gets the same value
// whatever drawing adds to it.
TEST(PhysicalEntity, RenderOffsetIsZeroUntilSetAndLeavesThePositionAlone)
{
    tPhysicalWorld world;
    tProbeBody* body = world.Add(3584);
    body->SetPosition({5, 6, 7});
    EXPECT_EQ(body->GetRenderOffset(), tVector3(0, 0, 0));
    body->SetRenderOffset({1.5f, -2, 30});
    EXPECT_EQ(body->GetRenderOffset(), tVector3(1.5f, -2, 30));
    EXPECT_EQ(body->GetPosition(), tVector3(5, 6, 7));
    EXPECT_EQ(tProbeBody().GetRenderOffset(), tVector3(0, 0, 0)) << "a fresh entity";
}

// Without a maximum the fraction is 0.0 rather than a division by zero. SetHealth(256) sets health
// and maximum alike, which is 2 points; one point of damage takes 128 units, leaving 128 / 256 =
// 0.5.
TEST(PhysicalEntity, HealthFractionOfNoMaximumIsZero)
{
    tProbeBody body;
    EXPECT_EQ(body.GetHealthFraction(), 0.0f);
    body.SetHealth(256);
    EXPECT_EQ(body.GetHealthFraction(), 1.0f);
    body.ApplyDamage(0, 1, 0, 0, -1);
    EXPECT_EQ(body.GetHealthFraction(), 0.5f);
}

// Entity 3000 is not controlled here, yet its damage is queued: DealDamage does not ask who
// controls the target, so its callers must decide that. Zero points put nothing on the wire.
TEST(PhysicalEntityDamage, DealDamageQueuesTheFiveFieldsAndNothingForNoPoints)
{
    tHeldWorld world;
    tProbeBody* body = world.Add(3000);
    body->DealDamage(7, 0x1ABC, 0, 0x12345678, 12);
    EXPECT_TRUE(world.TakeSent().empty());

    body->DealDamage(7, 0x1ABC, 100, 0x12345678, 12);
    const auto sent = world.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fId, 14);
    EXPECT_EQ(sent[0].fTarget, 3000);
    // The fields are little-endian and packed without gaps: facing 0x1ABC as BC 1A, amount 100 as
    // 64 00, four bytes of key, one byte of kind (12) and four bytes of source id 7, so 2 + 2 + 4
    // + 1 + 4 = 13 bytes. Reordering the message's fields breaks this.
    EXPECT_EQ(sent[0].fBody, (tBytes{0xBC, 0x1A, 0x64, 0x00, 0x78, 0x56, 0x34, 0x12, 0x0C, 0x07, 0x00, 0x00, 0x00}));

    // 70000 does not fit the 16-bit field. A plain narrowing would leave 70000 - 65536 = 4464
    // points, a much weaker hit; clamping sends 65535 instead.
    body->DealDamage(7, 0, 70000, 0, 12);
    tNetMsg_kDamage damage;
    const auto clamped = world.TakeSent();
    ASSERT_EQ(clamped.size(), 1u);
    ASSERT_NE(tNetMsg::mStreamIn(damage, clamped[0].fBody.data(), clamped[0].fBody.size()), kNetStreamRefused);
    EXPECT_EQ(damage.fAmount, 65535);
}

// 100 points are 12800 units. 99 points take 12672 and leave 128, so the entity lives; one more
// point brings it to exactly 0, which already counts as destroyed. The kill is queued by that
// destruction, and the held world keeps it on the wire.
TEST(PhysicalEntityDamage, HealthBroughtToExactlyZeroDestroysAndKillsOnceWhereControlled)
{
    tHeldWorld world;
    tProbeBody* body = world.Add(3584);
    body->SetHealth(100 * 128);
    body->ApplyDamage(0, 99, 0, 12, -1);
    EXPECT_TRUE(body->fIsAlive);
    EXPECT_EQ(body->GetHealth(), 128);
    body->ApplyDamage(0, 1, 0, 12, -1);
    EXPECT_FALSE(body->fIsAlive);
    // A second Destroy must not send a second kill. The pointer can still be used because Destroy
    // clears fIsAlive and leaves the object in place until it is removed.
    body->Destroy();
    const auto sent = world.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fId, 20);
    EXPECT_EQ(sent[0].fTarget, 3584);
    EXPECT_EQ(sent[0].fBody, tBytes{0x01});

    // Not controlled here: destroyed without a word.
    tProbeBody* other = world.Add(1024);
    other->Destroy();
    EXPECT_FALSE(other->fIsAlive);
    EXPECT_TRUE(world.TakeSent().empty());
}

// The world runs messages at once, so both kills have been handled when QueueMsg returns. No end
// was decided here for either body: the one controlled here refuses a kill it did not send, and
// the other one obeys.
TEST(PhysicalEntityDamage, KillOfAnEntityControlledHereIsIgnored)
{
    tPhysicalWorld world;
    tProbeBody* mine = world.Add(3584);
    tProbeBody* theirs = world.Add(1024);
    const tNetMsg_kKillEntity kill;
    world.fNet.QueueMsg(kill, tNetMsgId::kKillEntity, 3584, 0.0);
    world.fNet.QueueMsg(kill, tNetMsgId::kKillEntity, 1024, 0.0);
    EXPECT_TRUE(mine->fIsAlive);
    EXPECT_EQ(mine->fDestroyCalls, 0);
    EXPECT_FALSE(theirs->fIsAlive);
}

TEST(PhysicalEntityDamage, HitFromANeutralTeamTellsTheCaptainToGoToWar)
{
    tHeldWorld world;
    tProbeBody* victim = world.Add(3584, true, 1);
    tProbeBody* attacker = world.Add(3590, true, 4);
    // The relation is looked up from the victim's team (1) to the attacker's (4). 5 is the value
    // that alerts a captain; the same hit at relation 6 further down sends damage alone.
    world.fTeams.fRelations[{1, 4}] = 5;
    victim->DealDamage(attacker->fID, 0, 10, 1, 3);
    EXPECT_EQ(world.TakeSent().size(), 1u);  // no captain yet

    // The captain is this machine's alone: the war goes to the local player's queue only.
    victim->SetCaptainID(16390);
    victim->DealDamage(attacker->fID, 0, 10, 1, 3);
    auto sent = world.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fId, 14);
    ASSERT_EQ(world.fNet.fQueuedToPlayer.size(), 1u);
    const auto& war = world.fNet.fQueuedToPlayer[0];
    EXPECT_EQ(war.fPlayer, 2);
    EXPECT_EQ(war.fId, 50);
    EXPECT_EQ(war.fTarget, 16390);
    // The body of the war message is the attacker's id in little-endian order: 3590 is 0x0E06,
    // hence 06 0E 00 00. The captain's id is the target of the message, not part of its body.
    EXPECT_EQ(war.fBody, (tBytes{0x06, 0x0E, 0x00, 0x00}));
    world.fNet.fQueuedToPlayer.clear();

    world.fTeams.fRelations[{1, 4}] = 6;
    victim->DealDamage(attacker->fID, 0, 10, 1, 3);
    EXPECT_EQ(world.TakeSent().size(), 1u);
    // With -1 as the source there is no attacker whose team could be compared, so no captain is
    // told, but the damage itself is still queued.
    victim->DealDamage(-1, 0, 10, 1, 3);
    EXPECT_EQ(world.TakeSent().size(), 1u);
    EXPECT_TRUE(world.fNet.fQueuedToPlayer.empty());
    victim->SetCaptainID(-1);
}

// In the world's initial session kind a scan of an entity controlled here is dropped and one of a
// remote entity runs. Session kind 2 lifts that restriction, so the same message to 3584 then
// reaches DeepScan with its value, 77.
TEST(PhysicalEntityDamage, DeepScanRunsWhenNotControlledHereOrInSessionKindTwo)
{
    tPhysicalWorld world;
    tProbeBody* mine = world.Add(3584);
    tProbeBody* theirs = world.Add(1024);
    tNetMsg_kDeepScan scan;
    scan.fValue = 77;
    world.fNet.QueueMsg(scan, tNetMsgId::kDeepScan, 3584, 0.0);
    world.fNet.QueueMsg(scan, tNetMsgId::kDeepScan, 1024, 0.0);
    EXPECT_TRUE(mine->fScans.empty());
    EXPECT_EQ(theirs->fScans, std::vector<int32_t>{77});
    world.fSessionKind = 2;
    world.fNet.QueueMsg(scan, tNetMsgId::kDeepScan, 3584, 0.0);
    EXPECT_EQ(mine->fScans, std::vector<int32_t>{77});
}

// The message is addressed to the holder and carries the held entity in its body. An engage of 1
// makes the link and 0 releases it; the mode ends up as the held entity's tractor mode. In an
// immediate world the change is complete on return.
void Tractor(tWorld& world, int32_t holder, int32_t target, uint8_t engage, uint8_t mode = 3)
{
    tNetMsg_kTractorChangeMessage change;
    change.fTargetID = target;
    change.fEngage = engage;
    change.fMode = mode;
    world.fNet.QueueMsg(change, tNetMsgId::kTractorChangeMessage, holder, 0.0);
}

TEST(PhysicalEntityTractor, SecondEngageMakesNoSecondBeamAndReleaseEndsTheLink)
{
    tPhysicalWorld world;
    tProbeBody* holder = world.Add(3584, true);
    tProbeBody* held = world.Add(3585, true);
    // 0x6000 is 0x2000 and 0x4000 together, the two events the script calls below carry: 0x2000 on
    // engaging and 0x4000 on release.
    holder->ApplyScriptNotify(1, 0x6000);
    EXPECT_EQ(holder->GetLinkedEntityID(), -1);
    Tractor(world, 3584, 3585, 1);
    // Repeating the engage must leave one beam, one tractored id and one script call. A repeated
    // message would otherwise leave a beam that no tractor item names.
    Tractor(world, 3584, 3585, 1);
    // Each end of the link names the other.
    EXPECT_EQ(holder->GetLinkedEntityID(), 3585);
    EXPECT_EQ(held->GetLinkedEntityID(), 3584);
    ASSERT_EQ(holder->TractorItems().size(), 1u);
    // The beam's id is saved now because the release empties the tractor items, and the test still
    // has to look the beam up afterwards.
    const int32_t beam = holder->TractorItems()[0].fBeamID;
    ASSERT_NE(world.fManager.GetEntity(beam), nullptr);
    EXPECT_EQ(world.fManager.GetEntity(beam)->GetClassType(), 15);
    EXPECT_EQ(holder->Tractored().Count(), 1);
    EXPECT_TRUE(held->IsBeingTractored());
    EXPECT_EQ(held->GetTractoredByID(), 3584);
    EXPECT_EQ(held->GetTractorMode(), 3);
    ASSERT_EQ(world.fScripts.fCalls.size(), 1u);
    EXPECT_EQ(world.fScripts.fCalls[0].fEvent, 0x2000u);

    // Release in tractor mode 0 stops the ship's tractor system.
    world.fShipSystems.fTractorMode = 0;
    Tractor(world, 3584, 3585, 0);
    EXPECT_EQ(world.fShipSystems.fStopped, std::vector<int32_t>{3584});
    EXPECT_EQ(holder->Tractored().Count(), 0);
    EXPECT_TRUE(holder->TractorItems().empty());
    EXPECT_FALSE(held->IsBeingTractored());
    EXPECT_EQ(holder->GetLinkedEntityID(), -1);
    EXPECT_EQ(held->GetLinkedEntityID(), -1);
    // The beam has been destroyed but not yet removed, so the manager still finds it by id and the
    // lookup does not return null.
    EXPECT_FALSE(world.fManager.GetEntity(beam)->fIsAlive);
    EXPECT_EQ(world.fScripts.fCalls.back().fEvent, 0x4000u);
    // Unlike the beam and the script call, the clump link is requested again by the repeated
    // engage, hence two link entries before the single unlink.
    EXPECT_EQ(world.fClumps.fCalls,
              (std::vector<std::string>{"link 3584 3585", "link 3584 3585", "unlink 3584 3585 -1"}));
}

// The beam belongs to the holder's link and not to the target, so it has to be ended even when the
// target is no longer there to be told.
TEST(PhysicalEntityTractor, VanishedTargetEndsTheLinkAndItsBeam)
{
    tPhysicalWorld world;
    tProbeBody* holder = world.Add(3584);
    world.Add(3585);
    Tractor(world, 3584, 3585, 1);
    ASSERT_EQ(holder->TractorItems().size(), 1u);
    const int32_t beam = holder->TractorItems()[0].fBeamID;
    world.fManager.RemoveEntity(3585);
    // This asks to engage, but the target can no longer be found, so the handler clears what the
    // holder still keeps for that id: the tractored entry, the tractor item and the beam.
    Tractor(world, 3584, 3585, 1);
    EXPECT_EQ(holder->Tractored().Count(), 0);
    EXPECT_TRUE(holder->TractorItems().empty());
    EXPECT_FALSE(world.fManager.GetEntity(beam)->fIsAlive);
    EXPECT_TRUE(world.fShipSystems.fStopped.empty());
}

// The capacity grows in steps of 8. Adding 100 again while the array is full changes nothing, as a
// repeated id is not appended and needs no room; the ninth distinct id raises the capacity to 16.
TEST(PhysicalEntityTractor, NinthLinkGrowsTheArrayToSixteen)
{
    tProbeBody body;
    for (int32_t i = 0; i < 8; ++i)
        body.AddTractored(100 + i);
    EXPECT_EQ(body.Tractored().Capacity(), 8);
    body.AddTractored(100);
    EXPECT_EQ(body.Tractored().Count(), 8);
    body.AddTractored(200);
    EXPECT_EQ(body.Tractored().Capacity(), 16);
    EXPECT_EQ(body.Tractored().Count(), 9);
    // Removal closes the gap and keeps the order: 103 stood at index 3, so 104 moves down into its
    // place.
    body.RemoveTractored(103);
    EXPECT_EQ(body.Tractored()[3], 104);
}

// Teams 1 (the ship's) to 2 hostile, to 3 friendly; player 2 controls the ship.
struct tThreatWorld : tPhysicalWorld {
    // Relations are set before the ship exists and are keyed by the ship's team first. In this
    // world 6 stands for hostile and 2 for friendly.
    tThreatWorld()
    {
        fTeams.fRelations[{1, 2}] = 6;
        fTeams.fRelations[{1, 3}] = 2;
        fShip = Add(3584, true, 1);
    }
    tProbeBody* fShip;
};

// Seven candidates yield three threats. The hostile ship and the hostile mine count as they are; a
// weapon counts when it has health left and aims at a friend. The team mate, the friendly ship,
// the weapon without health and the weapon aimed at an enemy are passed over.
TEST(PhysicalEntityThreats, AddThreatTakesEnemiesMinesAndWeaponsAimedAtFriends)
{
    tThreatWorld world;
    tProbeBody* mate = world.Add(3585, true, 1);
    tProbeBody* enemy = world.Add(3586, true, 2);
    tProbeBody* mine = world.Add(3587, false, 2);
    mine->AddClassification(kEntityMine);
    tProbeBody* friendShip = world.Add(3588, true, 3);
    tProbeBody* shot = world.Add(3589, false, 2);
    shot->AddClassification(kEntityWeapon);
    // One unit is 1/128 of a point, and that is enough for the weapon to count as live. The spent
    // weapon below differs in this alone: its health stays at the initial 0.
    shot->SetHealth(1);
    shot->SetTargetID(friendShip->fID);
    tProbeBody* spent = world.Add(3590, false, 2);
    spent->AddClassification(kEntityWeapon);
    spent->SetTargetID(friendShip->fID);
    tProbeBody* aimedAtFoe = world.Add(3591, false, 3);
    aimedAtFoe->AddClassification(kEntityWeapon);
    aimedAtFoe->SetHealth(1);
    aimedAtFoe->SetTargetID(enemy->fID);

    for (tProbeBody* other : {mate, enemy, mine, friendShip, shot, spent, aimedAtFoe})
        world.fShip->AddThreat(other, other->fID);
    // The enemy is offered a second time to show that an id already in the list is not appended
    // again; the count stays at 3.
    world.fShip->AddThreat(enemy, enemy->fID);
    ASSERT_EQ(world.fShip->Threats().Count(), 3);
    EXPECT_EQ(world.fShip->Threats()[0], enemy->fID);
    EXPECT_EQ(world.fShip->Threats()[1], mine->fID);
    EXPECT_EQ(world.fShip->Threats()[2], shot->fID);
    EXPECT_EQ(world.fShip->Threats().Capacity(), 32);

    // Only ships controlled here keep threats.
    tProbeBody* remote = world.Add(1024, true, 1);
    // The remote ship has the right team and faces a hostile ship, so the sole reason its list
    // stays empty is that id 1024 is not controlled here.
    remote->AddThreat(enemy, enemy->fID);
    EXPECT_EQ(remote->Threats().Count(), 0);
    world.fShip->RemoveThreat(mine->fID);
    EXPECT_EQ(world.fShip->Threats()[1], shot->fID);
}

// One pass from the end carries the nearest entry to the front but does not sort a longer list
// fully: distances 3, 2, 1 become 3, 1, 2 and then 1, 3, 2. With two entries a single pass is
// enough, which is why this test can expect the final order.
TEST(PhysicalEntityThreats, SortOnFarNearGivesNearFarInOneCallAndDropsVanishedIds)
{
    tThreatWorld world;
    tProbeBody* far = world.Add(3585, true, 2);
    far->SetPositionXYZ(1000, 0, 0);
    tProbeBody* near = world.Add(3586, true, 2);
    near->SetPositionXYZ(100, 0, 0);
    world.fShip->AddThreat(far, far->fID);
    world.fShip->AddThreat(near, near->fID);
    world.fShip->SortThreats();
    ASSERT_EQ(world.fShip->Threats().Count(), 2);
    EXPECT_EQ(world.fShip->Threats()[0], near->fID);
    EXPECT_EQ(world.fShip->Threats()[1], far->fID);

    tProbeBody* gone = world.Add(3587, true, 2);
    world.fShip->AddThreat(gone, gone->fID);
    world.fManager.RemoveEntity(3587);
    world.fManager.RemoveEntity(3585);
    // The list was near, far, gone, so the two vanished ids are neighbours at its end. Both have
    // to be gone after one call, which a loop that skips an entry after dropping one would miss.
    world.fShip->SortThreats();
    ASSERT_EQ(world.fShip->Threats().Count(), 1);
    EXPECT_EQ(world.fShip->Threats()[0], near->fID);
}

// Destroy marks the enemy as dead; its id leaves the ship's list during the next simulation step.
// The rebuild afterwards checks that the enemy does not come back from the entity list.
TEST(PhysicalEntityThreats, AnnounceReachesEveryShipAndTheRemovalPassWithdraws)
{
    tThreatWorld world;
    tProbeBody* enemy = world.Add(3585, true, 2);
    enemy->AnnounceAsThreat();
    ASSERT_EQ(world.fShip->Threats().Count(), 1);
    enemy->Destroy();
    world.fManager.RunSimulationStep(0.1f);
    EXPECT_EQ(world.fShip->Threats().Count(), 0);
    world.fShip->RebuildThreats();
    EXPECT_EQ(world.fShip->Threats().Count(), 0);
}

// The entity block and the physical block up to its lists (binary), written by hand.
void WritePhysicalHead(tFieldStream& stream, tProbeBody& source)
{
    const uint32_t write = tFieldStream::kWrite;
    // The qualified call writes the base entity block alone; the virtual Stream would add the
    // complete physical block. The block is closed by hand so that the physical one can be opened
    // and filled with chosen values.
    source.tEntity::Stream(stream, write);
    stream.EndBlock(write);
    stream.BeginBlock("Entity physical:", write);
    int16_t angle = 0;
    bool flag = false;
    int32_t word = 0;
    // The fields must follow the order in which StreamPhysical reads them, as the binary form is
    // matched by position.
    for (const char* field : {"fRotX", "fRotY", "fRotZ"})
        StreamFieldI16(angle, stream, write, field);
    StreamFieldBool(flag, stream, write, "fWeAreBeingTractored");
    StreamFieldI32(word, stream, write, "fMaxNumberWeAreBeingTractoredBy");
    StreamFieldI32(word, stream, write, "fEntityWeAreBeingTractoredByID");
}

// A body's stream whose threat list is given as it stands, repeats and all: no append
// makes a list with a repeated id, a stream read can.
void WriteBodyWithThreats(tFieldStream& stream, tProbeBody& source, const std::vector<int32_t>& threats)
{
    const uint32_t write = tFieldStream::kWrite;
    WritePhysicalHead(stream, source);
    bool flag = false;
    int32_t word = 0;
    float ratio = 0.0f;
    char name[tPhysicalEntity::kNameSize] = {};
    // The short names differ from the real field names and the read still succeeds, so a binary
    // read does not compare names. A count and capacity of 0 pass the check 0 <= 0 <= 0 and give
    // an empty tractored list.
    StreamFieldI32(word, stream, write, "n");
    StreamFieldI32(word, stream, write, "m");
    auto count = static_cast<int32_t>(threats.size());
    int32_t capacity = tPhysicalEntity::kThreatStep;
    StreamFieldI32(count, stream, write, "n");
    StreamFieldI32(capacity, stream, write, "m");
    // Each id is copied into the loop variable because the field function serves reading as well
    // and takes something it may change, while the list is const.
    for (int32_t id : threats)
        StreamFieldI32(id, stream, write, "e");
    StreamFieldI32(word, stream, write, "fTractorClump");
    StreamFieldChars(name, stream, write, "fUIName");
    StreamFieldChars(name, stream, write, "fInstanceName");
    StreamFieldFloat(ratio, stream, write, "fMovementRaio");
    StreamFieldBool(flag, stream, write, "fVoidedWildWeasels");
    StreamFieldI32(word, stream, write, "fWildWeasel");
    StreamFieldI32(word, stream, write, "fHealth");
    StreamFieldI32(word, stream, write, "fMaxHealth");
    stream.EndBlock(write);
}

// A list read before the body was registered, with an id twice: each withdrawal takes
// one copy of the id out (the last), as a walk over every entity would, and the other
// ids stay.
TEST(PhysicalEntityThreats, AListReadBeforeRegistrationLosesOneCopyPerWithdrawal)
{
    // The list read is 3585, 3586, 3585. The first withdrawal leaves 3585, 3586 and the second
    // leaves 3586, so the order of the remaining ids shows that the last copy goes first.
    tThreatWorld world;
    tProbeBody* enemy = world.Add(3585, true, 2);
    tProbeBody* other = world.Add(3586, true, 2);
    tProbeBody source(3600, true);
    source.fTeam = 1;
    tFieldStream stream(4096);
    WriteBodyWithThreats(stream, source, {enemy->fID, other->fID, enemy->fID});
    // The body starts with id -1 and gets 3600 from the stream, so it has to be read before it is
    // registered. The source is never registered and thus does not occupy that id.
    auto* read = new tProbeBody(-1, true);
    ASSERT_TRUE(read->StreamPhysical(stream, 0));
    ASSERT_EQ(read->fID, 3600);
    // Withdrawal finds the lists through the manager's index. The ids were read while no manager
    // knew this body, so registration is the moment at which the index has to learn of them.
    ASSERT_TRUE(world.fManager.AddEntity(read));
    ASSERT_EQ(read->Threats().Count(), 3);

    enemy->WithdrawAsThreat();
    ASSERT_EQ(read->Threats().Count(), 2);
    EXPECT_EQ(read->Threats()[0], enemy->fID);
    EXPECT_EQ(read->Threats()[1], other->fID);
    enemy->WithdrawAsThreat();
    ASSERT_EQ(read->Threats().Count(), 1);
    EXPECT_EQ(read->Threats()[0], other->fID);
    // Announced again, it is appended once; the removal pass withdraws it again.
    enemy->AnnounceAsThreat();
    // The second announcement finds the id in both lists and appends nothing.
    enemy->AnnounceAsThreat();
    ASSERT_EQ(world.fShip->Threats().Count(), 1);
    ASSERT_EQ(read->Threats().Count(), 2);
    EXPECT_EQ(read->Threats()[1], enemy->fID);
    enemy->Destroy();
    world.fManager.RunSimulationStep(0.1f);
    EXPECT_EQ(world.fShip->Threats().Count(), 0);
    ASSERT_EQ(read->Threats().Count(), 1);
    EXPECT_EQ(read->Threats()[0], other->fID);
}

// The physical ships of the entity list, in its order: the entities whose AddThreat
// can append.
std::vector<const tEntity*> ShipsOfTheList(const tEntityMgr& manager)
{
    // Works out the expected takers independently by walking the linked entity list. A ship that
    // is not a physical entity is left out, since Of returns null for it.
    std::vector<const tEntity*> ships;
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        if (tPhysicalEntity::Of(entity) != nullptr && entity->IsShip())
            ships.push_back(entity);
    return ships;
}

std::vector<const tEntity*> Takers(const tEntityMgr& manager)
{
    return {manager.ThreatTakers().begin(), manager.ThreatTakers().end()};
}

// Every threat list, by holder id.
std::vector<std::vector<int32_t>> ThreatLists(const tEntityMgr& manager)
{
    // Each inner list begins with its holder's id, so an empty list still shows up and equal
    // threats of different holders are not confused.
    std::vector<std::vector<int32_t>> lists;
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        if (const tPhysicalEntity* physical = tPhysicalEntity::Of(entity)) {
            std::vector<int32_t> list{entity->fID};
            for (int32_t i = 0; i < physical->Threats().Count(); ++i)
                list.push_back(physical->Threats()[i]);
            lists.push_back(list);
        }
    return lists;
}

// An announce reaches every list that a walk over every entity would: the walk after
// it appends nothing more.
void ExpectAnnounceAsTheWalk(tEntityMgr& manager, tPhysicalEntity& threat)
{
    // The lists are recorded after the announcement, then the threat is offered to each physical
    // entity in turn. AddThreat ignores an id it already holds, so any difference means that the
    // announcement missed a list. Note that the walk changes the lists when it finds such a miss.
    threat.AnnounceAsThreat();
    const std::vector<std::vector<int32_t>> announced = ThreatLists(manager);
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        if (tPhysicalEntity* physical = tPhysicalEntity::Of(entity))
            physical->AddThreat(&threat, threat.fID);
    EXPECT_EQ(ThreatLists(manager), announced);
}

// The manager's takers follow registrations, a body that becomes a ship (by a call or
// a stream read), removals and the end of the battle, in the entity list's order;
// control is asked at each announce.
TEST(PhysicalEntityThreats, TheTakersAreThePhysicalShipsOfTheEntityListInItsOrder)
{
    tThreatWorld world;
    tEntityMgr& manager = world.fManager;
    tProbeBody* enemy = world.Add(3590, true, 2);
    tProbeBody* body = world.Add(3585, false, 1);
    tProbeBody* mate = world.Add(3586, true, 1);
    // This one is a ship but not a physical entity, so it stands in the entity list without ever
    // becoming a taker.
    auto* plain = new nEntityTest::tProbeEntity(3587, true);
    plain->fTeam = 1;
    ASSERT_TRUE(manager.AddEntity(plain));
    tProbeBody* later = world.Add(3588, false, 1);
    EXPECT_EQ(Takers(manager), ShipsOfTheList(manager));
    // The entity list runs from the newest entity to the oldest: mate was added last of these
    // three and the world's own ship first.
    EXPECT_EQ(Takers(manager), (std::vector<const tEntity*>{mate, enemy, world.fShip}));

    // Between the newer and the older taker of the list.
    body->AddClassification(kEntityShip);
    EXPECT_EQ(Takers(manager), (std::vector<const tEntity*>{mate, body, enemy, world.fShip}));
    // The source has the same id as the registered body, so reading its block turns that body into
    // a ship without changing the id under which the manager knows it.
    tProbeBody source(3588, true);
    source.fTeam = 1;
    tFieldStream stream(4096);
    source.tEntity::Stream(stream, tFieldStream::kWrite);
    later->tEntity::Stream(stream, 0);
    ASSERT_TRUE(later->IsShip());
    EXPECT_EQ(Takers(manager), ShipsOfTheList(manager));
    EXPECT_EQ(Takers(manager).front(), later);
    ExpectAnnounceAsTheWalk(manager, *enemy);
    EXPECT_EQ(later->Threats().Count(), 1);

    // Control is the announce's question: a player change moves no list.
    tProbeBody* friendShip = world.Add(3592, true, 3);
    tProbeBody* shot = world.Add(3591, false, 2);
    shot->AddClassification(kEntityWeapon);
    shot->SetHealth(1);
    shot->SetTargetID(friendShip->fID);
    // As player 1 this machine controls none of the team 1 ships, so the announced shot is
    // appended to none of them and mate keeps just the enemy. Back as player 2 the same
    // announcement gives it the second entry.
    ASSERT_TRUE(manager.SetPlayer(1));
    ExpectAnnounceAsTheWalk(manager, *shot);
    EXPECT_EQ(mate->Threats().Count(), 1);
    ASSERT_TRUE(manager.SetPlayer(2));
    ExpectAnnounceAsTheWalk(manager, *shot);
    EXPECT_EQ(mate->Threats().Count(), 2);

    manager.RemoveEntity(3586);
    EXPECT_EQ(Takers(manager), ShipsOfTheList(manager));
    // A new body under the old id counts as a new registration: it goes to the front rather than
    // to mate's former place, and its threat list starts empty.
    tProbeBody* back = world.Add(3586, true, 1);
    EXPECT_EQ(Takers(manager).front(), back);
    EXPECT_EQ(Takers(manager), ShipsOfTheList(manager));
    ExpectAnnounceAsTheWalk(manager, *shot);
    EXPECT_EQ(back->Threats().Count(), 1);

    // The takers are pointers to entities, so they have to be emptied together with the entity
    // list. Reusing id 3584 afterwards then shows that nothing of the former ship is left among
    // them.
    manager.RemoveAllEntities();
    EXPECT_TRUE(manager.ThreatTakers().empty());
    tProbeBody* again = world.Add(3584, true, 1);
    EXPECT_EQ(Takers(manager), (std::vector<const tEntity*>{again}));
}

// Slots 0, 1 and 3 are filled, so the walk stops at the empty slot 2 and the hazard in slot 3 is
// not offered anything. Registering a hazard with a gap before it therefore has no effect until
// the gap is filled.
TEST(PhysicalEntityStep, HazardsInIndexOrderUpToTheFirstEmptySlot)
{
    tPhysicalWorld world;
    tProbeBody* body = world.Add(3584);
    tProbeBody* first = world.Add(10);
    tProbeBody* second = world.Add(11);
    tProbeBody* beyond = world.Add(12);
    world.fManager.RegisterHazard(first, 0);
    world.fManager.RegisterHazard(second, 1);
    world.fManager.RegisterHazard(beyond, 3);
    body->PostUpdate();
    EXPECT_EQ(first->fAffected, std::vector<int32_t>{3584});
    EXPECT_EQ(second->fAffected, std::vector<int32_t>{3584});
    EXPECT_TRUE(beyond->fAffected.empty());
    // Filling the gap offers the one beyond it; a hazard that does not act on entities
    // is never offered them.
    struct tInertBody : tProbeBody {
        using tProbeBody::tProbeBody;
        bool AffectsEntities() const override { return false; }
    };
    auto* inert = new tInertBody(13);
    ASSERT_TRUE(world.fManager.AddEntity(inert));
    // An inert hazard fills the gap without being offered entities itself: it carries the walk on
    // to slot 3 but is missing from the offered list.
    world.fManager.RegisterHazard(inert, 2);
    EXPECT_EQ(
        std::vector<tPhysicalEntity*>(world.fManager.OfferedHazards().begin(), world.fManager.OfferedHazards().end()),
        (std::vector<tPhysicalEntity*>{first, second, beyond}));
    body->PostUpdate();
    EXPECT_EQ(first->fAffected, (std::vector<int32_t>{3584, 3584}));
    EXPECT_EQ(beyond->fAffected, std::vector<int32_t>{3584});
    EXPECT_TRUE(inert->fAffected.empty());
}

// Voiding sets a flag; the shot is decided in PostUpdate. The first pass queues the damage, drops
// the link and clears the flag, so the second pass finds nothing to do and one message is all that
// goes out.
TEST(PhysicalEntityStep, VoidedDecoyIsShotDownOnceByItsController)
{
    tHeldWorld world;
    tProbeBody* ship = world.Add(3584, true);
    world.Add(3600);
    ship->SetWildWeasel(3600);
    EXPECT_EQ(world.fShipSystems.fDecoys, (std::vector<std::pair<int32_t, int32_t>>{{3584, 3600}}));
    ship->VoidWildWeasels();
    ship->PostUpdate();
    ship->PostUpdate();
    const auto sent = world.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fId, 14);
    EXPECT_EQ(sent[0].fTarget, 3600);
    // The amount 11 27 is 0x2711, which is 10001 points. Facing and key are zero, the kind is 12
    // and the four FF bytes are the source id -1, meaning no attacker.
    EXPECT_EQ(sent[0].fBody, (tBytes{0x00, 0x00, 0x11, 0x27, 0, 0, 0, 0, 0x0C, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ship->GetWildWeasel(), -1);
    EXPECT_FALSE(ship->AreWildWeaselsVoided());

    // A decoy another machine controls: that machine shoots it; here the link just ends.
    tProbeBody* remoteShip = world.Add(1024, true);
    world.Add(1030);
    remoteShip->SetWildWeasel(1030);
    remoteShip->VoidWildWeasels();
    remoteShip->PostUpdate();
    EXPECT_TRUE(world.TakeSent().empty());
    EXPECT_EQ(remoteShip->GetWildWeasel(), -1);
}

// Written by hand from the block's field list.
constexpr const char* kGoldenPhysicalBlock = "\n"
                                             "Entity:\n"
                                             "\tfClassification = 1\n"
                                             "\tfID = 3584\n"
                                             "\tfProperties = 1\n"
                                             "\tfIsAlive = 1\n"
                                             "\tfTargetID = -1\n"
                                             "\tfRadius = 3.000000\n"
                                             "\tfSelectStatus = 0\n"
                                             "\tfTeam = 2\n"
                                             "\tfCurrPos = x=1.000000 y=2.000000 z=0.000000\n"
                                             "\tfLastPos = x=1.000000 y=2.000000 z=0.000000\n"
                                             "\tfLastMapPos = x=0.000000 y=0.000000 z=0.000000\n"
                                             "\tfBelongsToHumanFleet = 0\n"
                                             "\tfScriptNotify = 0\n"
                                             "\n"
                                             "Entity physical:\n"
                                             "\tfRotX = 1\n"
                                             "\tfRotY = 2048\n"
                                             "\tfRotZ = 8191\n"
                                             "\tfWeAreBeingTractored = 1\n"
                                             "\tfMaxNumberWeAreBeingTractoredBy = 0\n"
                                             "\tfEntityWeAreBeingTractoredByID = 1030\n"
                                             "\tfNumberWeAreTractoring = 2\n"
                                             "\tfMaxNumberWeAreTractoring = 8\n"
                                             "\tfEntitiesWeAreTractoringIDs[0] = 40\n"
                                             "\tfEntitiesWeAreTractoringIDs[1] = 41\n"
                                             "\tfNumberOfThreats = 0\n"
                                             "\tfMaxNumberOfThreats = 0\n"
                                             "\tfTractorClump = -1\n"
                                             "\tfUIName = Asteroid\n"
                                             "\tfInstanceName = \n"
                                             "\tfMovementRaio = 0.500000\n"
                                             "\tfVoidedWildWeasels = 0\n"
                                             "\tfWildWeasel = -1\n"
                                             "\tfHealth = 640\n"
                                             "\tfMaxHealth = 1280\n";

// Fills the values that the golden text spells out, so the two must change together. SetHealth
// puts 1280 in both fields, then 5 points take 640 units, which makes health and maximum differ in
// the text. The tractor mode 2 passed here does not appear in the block.
void FillForStream(tProbeBody& body)
{
    body.fID = 3584;
    body.AddProperty(kPropertyDrawn);
    body.SetRadius(3.0f);
    body.fTeam = 2;
    body.SetPositionXYZ(1, 2, 0);
    body.SetRotation(1, 2048, 8191);
    body.SetTractoredBy(1030, 2);
    body.AddTractored(40);
    body.AddTractored(41);
    body.SetUIName("Asteroid");
    body.SetMovementRatio(0.5f);
    body.SetHealth(1280);
    body.ApplyDamage(0, 5, 0, 0, -1);
}

TEST(PhysicalEntityStream, PhysicalBlockEqualsItsGoldenText)
{
    tProbeBody body;
    FillForStream(body);
    tFieldStream stream(4096);
    body.Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
    // The tractored list shows a capacity of 8 and the threat list 0: a list takes its first step
    // of room when the first id is appended, not when it is constructed.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength()),
              kGoldenPhysicalBlock);
    tProbeBody back;
    EXPECT_TRUE(back.StreamPhysical(stream, tFieldStream::kText));
    EXPECT_EQ(back.Tractored().Count(), 2);
    EXPECT_EQ(back.Tractored()[1], 41);
    EXPECT_STREQ(back.GetUIName(), "Asteroid");
    EXPECT_EQ(back.GetRotZ(), 8191);
}

// The 33rd threat exceeds the first step of 32 and raises the capacity to 64. The read restores
// that capacity as well as the count, so the list continues with the same room it had when
// written.
TEST(PhysicalEntityStream, BinaryRoundTripRestoresTheArrays)
{
    tThreatWorld world;
    for (int32_t i = 0; i < 33; ++i)
        world.Add(4000 + i, true, 2);
    for (int32_t i = 0; i < 33; ++i)
        world.fShip->AddThreat(world.fManager.GetEntity(4000 + i), 4000 + i);
    ASSERT_EQ(world.fShip->Threats().Capacity(), 64);
    world.fShip->AddTractored(9);
    tFieldStream stream(8192);
    world.fShip->Stream(stream, tFieldStream::kWrite);
    tProbeBody back;
    EXPECT_TRUE(back.StreamPhysical(stream, 0));
    ASSERT_EQ(back.Threats().Count(), 33);
    EXPECT_EQ(back.Threats().Capacity(), 64);
    EXPECT_EQ(back.Threats()[32], 4032);
    ASSERT_EQ(back.Tractored().Count(), 1);
    EXPECT_EQ(back.Tractored().Capacity(), 8);
    EXPECT_EQ(back.Tractored()[0], 9);
}

// The four numbers stand in the order of the stream: tractored count and capacity, then threat
// count and capacity. The name becomes the suffix of the test's name.
struct tBadCounts {
    const char* fName;
    int32_t fTractoring, fMaxTractoring, fThreats, fMaxThreats;
};

class PhysicalEntityBadCounts : public ::testing::TestWithParam<tBadCounts> {};

TEST_P(PhysicalEntityBadCounts, ReadFailsAndKeepsTheOldArrays)
{
    const tBadCounts& bad = GetParam();
    tFieldStream stream(4096);
    const uint32_t write = tFieldStream::kWrite;
    // A block whose counts are written by hand after the entity block.
    tProbeBody source;
    WritePhysicalHead(stream, source);
    int32_t word = 0;
    int32_t counts[4] = {bad.fTractoring, bad.fMaxTractoring, bad.fThreats, bad.fMaxThreats};
    StreamFieldI32(counts[0], stream, write, "n");
    StreamFieldI32(counts[1], stream, write, "m");
    // At most four ids are written, even for a count of 9, and none for -1. That is enough because
    // the read must refuse the counts before it reaches the ids.
    for (int32_t i = 0; i < 4 && i < bad.fTractoring; ++i)
        StreamFieldI32(word, stream, write, "e");
    StreamFieldI32(counts[2], stream, write, "n");
    StreamFieldI32(counts[3], stream, write, "m");

    // The target already holds two ids. In the threat cases the streamed tractor counts are a
    // valid 0 and 0, so keeping 5 and 6 also proves that the tractored list is not replaced before
    // the threat counts have been checked.
    tProbeBody target;
    target.AddTractored(5);
    target.AddTractored(6);
    EXPECT_FALSE(target.StreamPhysical(stream, 0));
    ASSERT_EQ(target.Tractored().Count(), 2);
    EXPECT_EQ(target.Tractored().Capacity(), 8);
    EXPECT_EQ(target.Tractored()[1], 6);
    EXPECT_EQ(target.Threats().Count(), 0);
}

// Each case breaks one part of 0 <= count <= capacity <= 16384, most of them by the smallest step:
// -1, 9 above 8, 16385, 33 above 32. The capacity of 1 << 30 has to be refused before any memory
// is reserved for it.
INSTANTIATE_TEST_SUITE_P(
    Counts, PhysicalEntityBadCounts,
    ::testing::Values(tBadCounts{"NegativeTractoring", -1, 8, 0, 0}, tBadCounts{"TractoringAboveCapacity", 9, 8, 0, 0},
                      tBadCounts{"TractorCapacityAboveTable", 1, 16385, 0, 0},
                      tBadCounts{"NegativeThreats", 0, 0, -2, 32}, tBadCounts{"ThreatsAboveCapacity", 0, 0, 33, 32},
                      tBadCounts{"ThreatCapacityAboveTable", 0, 0, 1, 1 << 30}),
    [](const ::testing::TestParamInfo<tBadCounts>& info) { return std::string(info.param.fName); });

// The 32-byte buffer keeps its last byte for the terminator, so a name of 40 characters is cut to
// 31. A null third name is ignored and does not clear the name already set.
TEST(PhysicalEntity, NamesKeepThirtyOneCharacters)
{
    tProbeBody body;
    const std::string longName(40, 'n');
    body.SetInstanceName(longName.c_str());
    EXPECT_EQ(std::string(body.GetInstanceName()), std::string(31, 'n'));
    body.SetThirdName("third");
    body.SetThirdName(nullptr);
    EXPECT_STREQ(body.GetThirdName(), "third");
}

}  // namespace
