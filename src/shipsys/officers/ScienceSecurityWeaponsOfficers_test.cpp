// The science officer's deep scan and self-destruct, the security officer's raid queue
// and the weapons officer's mines, bombs and fire mode.
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"
#include "shipsys/testing/TestShipSystems.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nScienceSecurityWeaponsOfficersTest {

namespace {

using nShipSysTest::CaseName;
using tQueued = nShipSysTest::tRecordingNetQueue::tQueued;
using tScrolling = nShipSysTest::tFakeShipServices::tScrolling;

// An eighth of a turn is exact in binary, so four steps add up to exactly 0.5, the length of both
// the self-destruct delay and the mine timer. The tests count steps on that basis: three are still
// short, the fourth is due.
constexpr float kStep = 0.125f;

// The maximum lies two above the base so that a bomb can be added without meeting the limit. The
// strength of 40 is the value the explosion test looks for.
tShipSpecs CruiserWithBombs(int32_t bombs)
{
    tShipSpecs spec = nShipRows::Cruiser();
    spec.fTBombBase = bombs;
    spec.fTBombMax = bombs + 2;
    spec.fExplosionStrength = 40;
    return spec;
}

class OfficersTest : public testing::Test {
protected:
    explicit OfficersTest(int32_t bombs = 2, int32_t race = 0, int32_t classType = 4)
    {
        // Race and class type must be set before BuildShipSystems, because the weapons officer's
        // constructor reads them to decide on the nuclear mine.
        fServices.fRace = race;
        fServices.fClassType = classType;
        // Three different coordinates let a test tell x from z in the bytes of a mine message.
        fServices.fPosition = tVector3{1.0f, 2.0f, 3.0f};
        // Status messages and voices are given only for the player's ship, so most expectations on
        // them need this flag.
        fServices.fPlayerShip = true;
        BuildShipSystems(fSet, CruiserWithBombs(bombs));
    }

    tScienceOfficerSystem& Science() { return *fSet.GetScienceOfficer(); }
    tSecurityOfficerSystem& Security() { return *fSet.GetSecurityOfficer(); }
    tWeaponsOfficerSystem& Weapons() { return *fSet.GetWeaponsOfficer(); }
    // Returns copies in queue order, so a test can count the messages of one id whatever else was
    // queued.
    std::vector<tQueued> Sent(uint8_t id) const
    {
        std::vector<tQueued> sent;
        for (const tQueued& queued : fServices.fNet.fQueued)
            if (queued.fId == id)
                sent.push_back(queued);
        return sent;
    }
    // Mine steps until the weapons officer has a mine ready (at most a turn).
    void ReadyMine()
    {
        // With bombs aboard, four steps are enough from an empty timer. The bound of eight ends
        // the loop where the timer cannot run at all, as with neither bombs nor a nuclear mine;
        // callers therefore check IsMineReady themselves.
        for (int32_t i = 0; i < 8 && !Weapons().IsMineReady(); ++i)
            Weapons().PayHolding(10.0f, kStep);
    }

    // Declared before the set that refers to it, so it is built first and destroyed last.
    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

// ---- science officer ----

TEST_F(OfficersTest, ExplosionStrengthComesFromTheShipRow)
{
    // The 40 was written into the row by CruiserWithBombs.
    EXPECT_EQ(Science().GetExplosionStrength(), 40);
    Science().SetExplosionStrength(7);
    EXPECT_EQ(Science().GetExplosionStrength(), 7);
}

TEST_F(OfficersTest, SelfDestructFiresOnceAfterHalfATurn)
{
    Science().ToggleSelfDestruct();
    // Three steps reach 0.375 of a turn, just under the delay; the next one makes 0.5 and fires.
    for (int32_t i = 0; i < 3; ++i)
        Science().Update(kStep);
    EXPECT_TRUE(fServices.fSelfDestructs.empty());
    Science().Update(kStep);
    EXPECT_EQ(fServices.fSelfDestructs, std::vector<int32_t>{0});
    // Another full turn would be time enough for a second countdown, so the size of 1 shows that
    // firing ends it.
    for (int32_t i = 0; i < 8; ++i)
        Science().Update(kStep);
    EXPECT_EQ(fServices.fSelfDestructs.size(), 1u);
}

TEST_F(OfficersTest, SelfDestructToggledTwiceIsCancelled)
{
    // The second toggle comes after one step, while the countdown is running. The eight steps that
    // follow go well past half a turn, and a negative countdown is the idle state, as at the
    // start.
    Science().ToggleSelfDestruct();
    Science().Update(kStep);
    Science().ToggleSelfDestruct();
    for (int32_t i = 0; i < 8; ++i)
        Science().Update(kStep);
    EXPECT_TRUE(fServices.fSelfDestructs.empty());
    EXPECT_LT(Science().GetSelfDestructCountdown(), 0.0f);
}

TEST_F(OfficersTest, DeepScanChargesFourPerTurnUpToThree)
{
    EXPECT_TRUE(Science().StartDeepScan());
    EXPECT_EQ(fServices.fVoiceRequests, std::vector<int32_t>{15});
    EXPECT_FLOAT_EQ(Science().GetHoldingCost(), 0.0f);
    // A payment takes the holding cost as it stood before the call and then lets the charge grow
    // by 4 * 0.25 = 1. The first call thus returns all 10 and leaves a cost of 1; the second
    // returns 9 and leaves 2.
    EXPECT_FLOAT_EQ(Science().PayHolding(10.0f, 0.25f), 10.0f);
    EXPECT_FLOAT_EQ(Science().GetHoldingCost(), 1.0f);
    EXPECT_FLOAT_EQ(Science().PayHolding(10.0f, 0.25f), 9.0f);
    EXPECT_FLOAT_EQ(Science().GetHoldingCost(), 2.0f);
    // Four more payments would bring the charge from 2 to 6 without the limit of 3.
    for (int32_t i = 0; i < 4; ++i)
        Science().PayHolding(10.0f, 0.25f);
    EXPECT_FLOAT_EQ(Science().GetHoldingCost(), 3.0f);
    // Short of energy the charge falls to what there is.
    EXPECT_FLOAT_EQ(Science().PayHolding(1.5f, 0.25f), 0.0f);
    EXPECT_FLOAT_EQ(Science().GetHoldingCost(), 1.5f);
    Science().StopDeepScan();
    EXPECT_FALSE(Science().IsDeepScanOn());
    EXPECT_FLOAT_EQ(Science().GetHoldingCost(), 0.0f);
}

TEST_F(OfficersTest, DeepScanOfAnotherShipSubmitsNoVoice)
{
    // Cleared after the set is built: the officer asks whose ship it is when the scan starts.
    fServices.fPlayerShip = false;
    Science().StartDeepScan();
    EXPECT_TRUE(fServices.fVoiceRequests.empty());
}

// ---- security officer ----

class SecurityTest : public OfficersTest {
protected:
    static constexpr int32_t kTargetID = 40;
    // The target is a second full cruiser with services of its own, so that nothing it reports
    // mixes with the messages checked on the player's ship.
    SecurityTest()
    {
        BuildShipSystems(fTargetSet, nShipRows::Cruiser());
        fServices.fShips[kTargetID].fSet = &fTargetSet;
        fServices.fTargetID = kTargetID;
        // This first update adopts ship 40 as the target. Without it the remembered id would still
        // be -1, and the first update inside a test would see a new target and clear what the test
        // had queued.
        Security().Update(kStep);
    }
    nShipSysTest::tFakeShipServices fTargetServices;
    tShipSystemsExt fTargetSet{nullptr, fTargetServices};
};

TEST_F(SecurityTest, ANinthRaidTargetIsRefused)
{
    // The same hard point is added each time: duplicates are accepted and each takes a slot of its
    // own.
    for (int32_t i = 0; i < tSecurityOfficerSystem::kMaxRaidTargets; ++i)
        EXPECT_TRUE(Security().AddRaidTarget(tShipSystemsExt::kSensorGroupIndex));
    EXPECT_FALSE(Security().AddRaidTarget(tShipSystemsExt::kSensorGroupIndex));
    EXPECT_EQ(Security().GetRaidTargetCount(), 8);
}

TEST_F(SecurityTest, RemovingATargetMovesTheOthersUp)
{
    Security().AddRaidTarget(tShipSystemsExt::kTransporterIndex);
    Security().AddRaidTarget(tShipSystemsExt::kSensorGroupIndex);
    Security().AddRaidTarget(tShipSystemsExt::kTractorIndex);
    // Taking out the middle entry moves the tractor from slot 2 to slot 1. The second removal
    // finds nothing, and slot 2 then reads as -1, the answer for an index past the count.
    EXPECT_TRUE(Security().RemoveRaidTarget(tShipSystemsExt::kSensorGroupIndex));
    EXPECT_FALSE(Security().RemoveRaidTarget(tShipSystemsExt::kSensorGroupIndex));
    EXPECT_EQ(Security().GetRaidTarget(0), tShipSystemsExt::kTransporterIndex);
    EXPECT_EQ(Security().GetRaidTarget(1), tShipSystemsExt::kTractorIndex);
    EXPECT_EQ(Security().GetRaidTarget(2), -1);
    EXPECT_FALSE(Security().AddRaidTarget(-1));
}

TEST_F(SecurityTest, ANewPlayerTargetClearsTheQueue)
{
    Security().AddRaidTarget(tShipSystemsExt::kExcessDamageIndex);
    // An update with an unchanged target keeps the queue, so the clearing below can only come from
    // the new id.
    Security().Update(kStep);
    EXPECT_EQ(Security().GetRaidTargetCount(), 1);
    // No ship is registered under 41; the change of id alone empties the queue, before any system
    // is looked up.
    fServices.fTargetID = 41;
    Security().Update(kStep);
    EXPECT_EQ(Security().GetRaidTargetCount(), 0);
    EXPECT_EQ(Security().GetTargetShipID(), 41);
}

TEST_F(SecurityTest, ADestroyedTargetIsDroppedWithAMessage)
{
    tIndividualShipSystem* armor = fTargetSet.GetSystem(tShipSystemsExt::kArmorIndex);
    const tIndividualShipSystem* excess = fTargetSet.GetSystem(tShipSystemsExt::kExcessDamageIndex);
    ASSERT_NE(armor, nullptr);
    ASSERT_NE(excess, nullptr);
    // The second system has to be alive, or it would be dropped along with the armor and the count
    // of 1 would fail.
    ASSERT_GT(excess->GetHealth(), 0);
    Security().AddRaidTarget(tShipSystemsExt::kArmorIndex);
    Security().AddRaidTarget(tShipSystemsExt::kExcessDamageIndex);
    armor->SetHealth(0);
    Security().Update(kStep);
    ASSERT_EQ(Security().GetRaidTargetCount(), 1);
    // The survivor was queued second and has moved to slot 0. One dropped entry gives one
    // scrolling message and one voice.
    EXPECT_EQ(Security().GetRaidTarget(0), tShipSystemsExt::kExcessDamageIndex);
    EXPECT_EQ(fServices.fScrollingMessages, (std::vector<tScrolling>{{"HnRDestroy", 0, 0.25f}}));
    EXPECT_EQ(fServices.fVoiceRequests, std::vector<int32_t>{17});
}

TEST_F(SecurityTest, AVanishedTargetShipEmptiesTheQueue)
{
    Security().AddRaidTarget(tShipSystemsExt::kExcessDamageIndex);
    // The player's target id stays 40, so this is not a change of target: the entry goes because
    // the lookup no longer finds a ship.
    fServices.fShips.erase(kTargetID);
    Security().Update(kStep);
    EXPECT_EQ(Security().GetRaidTargetCount(), 0);
}

// ---- queued raids ----

// The local player's ship, a cruiser with six transporters and two marine parties,
// 10 units from an enemy whose table holds its transporters (13), tractor (14), shuttle
// bay (16), sensor group (5) and a weapon at 52; the target has no shield group.
constexpr int32_t kRaidTargetID = 40;
// The one point given a weapon kind, which makes its raid go out as kind 1 where the others are
// kind 2.
constexpr int32_t kWeaponPoint = 52;
// One list both fills the target's table and sets the order of the queue, so the expected raids
// follow this order.
constexpr int32_t kQueued[] = {13, 14, 16, 5, kWeaponPoint};

// Holds a raid that is ready to go: target in range, marines aboard, all transporters ready and
// five systems queued. A test then changes one condition, or none, and runs a single update.
class RaidTest : public testing::Test {
protected:
    static constexpr int32_t kTargetID = kRaidTargetID;

    RaidTest()
    {
        fServices.fPlayerShip = true;
        fServices.fTargetID = kTargetID;
        fServices.fShips[kTargetID].fSet = &fTargetSet;
        fServices.fOthers[kTargetID] = {{10, 0, 0}, 1, -1};
        tShipSpecs spec = nShipRows::Cruiser();
        // One transporter more than there are queued systems, so a full round leaves exactly one
        // ready.
        spec.fTransporters = 6;
        BuildShipSystems(fSet, spec);
        for (int32_t hardPoint : kQueued) {
            const int32_t kind = hardPoint == kWeaponPoint ? kKindDis1 : kKindNone;
            fTargetSet.Add(nShipSysTest::NewMember<nShipSysTest::tRepairProbe>(kind, 128), hardPoint);
        }
        fSet.GetBridgeGroup()->SetBoardingParties(2, true);
        // The clock is moved on before the transporters are updated; after both steps all six
        // count as ready, which the first raid test asserts.
        fServices.fEngineTime += 200000.0;
        fSet.GetTransporters()->Update(1.0f);
        // Adopts the target while the queue is still empty, so no raid is sent here. It must come
        // before the adds, since the change from -1 to 40 clears the queue.
        Security().Update(kStep);
        for (int32_t hardPoint : kQueued)
            EXPECT_TRUE(Security().AddRaidTarget(hardPoint));
    }
    tSecurityOfficerSystem& Security() { return *fSet.GetSecurityOfficer(); }
    tTransporterSystem& Transporters() { return *fSet.GetTransporters(); }
    // The raids queued: kind and hard point of each transport message.
    std::vector<std::pair<int32_t, int32_t>> Raids() const
    {
        // The fields common to all raids are checked while collecting, so each test that reads the
        // list also verifies sender, target and delay. Only kind (word 0) and hard point (word 3)
        // are returned for comparison.
        std::vector<std::pair<int32_t, int32_t>> raids;
        for (const tQueued& queued : fServices.fNet.fQueued) {
            if (queued.fId != tNetMsgId::kTransportMen)
                continue;
            EXPECT_EQ(queued.fTarget, fServices.fShipID);
            EXPECT_EQ(queued.fDelay, 250.0);
            EXPECT_EQ(Word(queued, 1), kTargetID);
            EXPECT_EQ(Word(queued, 2), fServices.fShipID);
            EXPECT_EQ(Word(queued, 4), 0);
            raids.emplace_back(Word(queued, 0), Word(queued, 3));
        }
        return raids;
    }
    // Reads a 32-bit word with the low byte first: index 3 covers bytes 12 to 15, and 28 00 00 00
    // in hex gives 40. Bytes past the end of the body count as zero. The value is put together
    // unsigned and converted at the end, so a set top bit causes no trouble while shifting.
    static int32_t Word(const tQueued& queued, std::size_t index)
    {
        uint32_t value = 0;
        for (std::size_t i = 0; i < 4 && index * 4 + i < queued.fBody.size(); ++i)
            value |= static_cast<uint32_t>(queued.fBody[index * 4 + i]) << (8 * i);
        return static_cast<int32_t>(value);
    }

    // The target first: the own set, which names it, goes before it.
    nShipSysTest::tFakeShipServices fTargetServices;
    tTestShipSystems fTargetSet{fTargetServices};
    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

TEST_F(RaidTest, EachQueuedSystemIsRaidedInOrderWithOneTransporter)
{
    ASSERT_EQ(Transporters().CountReadyTransporters(), 6);
    Security().Update(kStep);
    // Kind 2 stands with the four ordinary systems and kind 1 with the weapon. Five raids of one
    // man each use five of the six transporters.
    EXPECT_EQ(Raids(),
              (std::vector<std::pair<int32_t, int32_t>>{{2, 13}, {2, 14}, {2, 16}, {2, 5}, {1, kWeaponPoint}}));
    EXPECT_EQ(Transporters().CountReadyTransporters(), 1);
    EXPECT_EQ(Transporters().GetTransporterMission(), tTransporterSystem::kHitAndRun);
    EXPECT_EQ(Transporters().GetNumberOfMen(), 1);
    // The queue stays until its systems are destroyed or the target changes.
    EXPECT_EQ(Security().GetRaidTargetCount(), 5);
}

TEST_F(RaidTest, RaidsStopWhenTheTransportersCanNoLongerTransport)
{
    // Two of six remain, so the loop raids the first two entries and then breaks off.
    Transporters().UseTransporters(4);
    Security().Update(kStep);
    EXPECT_EQ(Raids(), (std::vector<std::pair<int32_t, int32_t>>{{2, 13}, {2, 14}}));
    EXPECT_EQ(Transporters().CountReadyTransporters(), 0);
    // Emptied so that the next check sees only what the second update sends. With no transporter
    // ready it sends nothing, although all five entries are still queued.
    fServices.fNet.fQueued.clear();
    Security().Update(kStep);
    EXPECT_TRUE(Raids().empty());
}

// One way to block a raid. The function is a plain pointer, so the lambdas below cannot capture;
// they reach the target through the namespace constant because the fixture's own one is protected.
struct tRaidBlock {
    std::string fName;
    void (*fApply)(nShipSysTest::tFakeShipServices& services, tShipSystemsExt& set, tSecurityOfficerSystem& security);
};

class RaidBlocked : public RaidTest, public testing::WithParamInterface<tRaidBlock> {};

TEST_P(RaidBlocked, NothingIsSent)
{
    // Applied after the fixture has made everything ready, so the block is the only difference
    // from the case where five raids go out.
    GetParam().fApply(fServices, fSet, Security());
    Security().Update(kStep);
    EXPECT_TRUE(Raids().empty());
}

// The cases stop at different places: suspension at the first check in RunRaids, missing marines
// or transporters at the next one, and a vanished ship already when the queue is swept. Range and
// cloak rest on what the transporters answer.
INSTANTIATE_TEST_SUITE_P(
    Blocks, RaidBlocked,
    testing::Values(
        tRaidBlock{"NoMarinesAboard",
                   [](nShipSysTest::tFakeShipServices&, tShipSystemsExt& set, tSecurityOfficerSystem&) {
                       set.GetBridgeGroup()->SetBoardingParties(0, true);
                   }},
        tRaidBlock{"RaidsSuspended", [](nShipSysTest::tFakeShipServices&, tShipSystemsExt&,
                                        tSecurityOfficerSystem& security) { security.SetRaidsSuspended(true); }},
        tRaidBlock{"NoTransporterReady", [](nShipSysTest::tFakeShipServices&, tShipSystemsExt& set,
                                            tSecurityOfficerSystem&) { set.GetTransporters()->UseTransporters(6); }},
        tRaidBlock{"TargetOutOfRange",
                   [](nShipSysTest::tFakeShipServices& services, tShipSystemsExt&, tSecurityOfficerSystem&) {
                       // Moves the enemy from 10 units away to 70.
                       services.fOthers[kRaidTargetID].fPosition = {70, 0, 0};
                   }},
        tRaidBlock{"OwnShipCloaked", [](nShipSysTest::tFakeShipServices& services, tShipSystemsExt&,
                                        tSecurityOfficerSystem&) { services.fCloaked = true; }},
        tRaidBlock{"TargetShipGone", [](nShipSysTest::tFakeShipServices& services, tShipSystemsExt&,
                                        tSecurityOfficerSystem&) { services.fShips.erase(kRaidTargetID); }}),
    CaseName<tRaidBlock>);

// ---- weapons officer ----

TEST_F(OfficersTest, BombsComeFromTheShipRow)
{
    EXPECT_EQ(Weapons().GetTransporterBombs(), 2);
    EXPECT_EQ(Weapons().GetTransporterBombsBase(), 2);
    EXPECT_EQ(Weapons().GetTransporterBombsMax(), 4);
    // The count goes from 2 to 3, still below the maximum of 4, and back again.
    Weapons().AddTransporterBomb();
    EXPECT_EQ(Weapons().TransporterBombs().Get(), 3);
    Weapons().RemoveTransporterBomb();
    EXPECT_EQ(Weapons().GetTransporterBombs(), 2);
    EXPECT_TRUE(Weapons().GetFireMode());
    Weapons().SetFireMode(false);
    EXPECT_FALSE(Weapons().GetFireMode());
}

TEST_F(OfficersTest, AMineIsReadyHalfATurnAfterStart)
{
    Weapons().PayHolding(10.0f, kStep);
    // One step of 0.125 out of 0.5 is a quarter. Three steps make 0.375 and are not enough.
    EXPECT_FLOAT_EQ(Weapons().MineReadiness().Get(), 0.25f);
    Weapons().PayHolding(10.0f, kStep);
    Weapons().PayHolding(10.0f, kStep);
    EXPECT_FALSE(Weapons().IsMineReady());
    // The whole amount comes back: a mine takes time but no power.
    EXPECT_FLOAT_EQ(Weapons().PayHolding(10.0f, kStep), 10.0f);
    EXPECT_TRUE(Weapons().IsMineReady());
    EXPECT_FLOAT_EQ(Weapons().MineReadiness().Get(), 1.0f);
}

TEST_F(OfficersTest, ARequestedBombIsLaidAtTheShip)
{
    ReadyMine();
    Weapons().RequestLayMine(false);
    // The request only raises a flag; the message goes out with the next payment.
    Weapons().PayHolding(10.0f, kStep);
    const std::vector<tQueued> sent = Sent(tNetMsgId::kLayMine);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fTarget, fServices.fShipID);
    EXPECT_EQ(sent[0].fDelay, 0.0);
    EXPECT_FLOAT_EQ(nShipSysTest::BodyFloat(sent[0], 0), 1.0f);
    EXPECT_FLOAT_EQ(nShipSysTest::BodyFloat(sent[0], 8), 3.0f);
    // The size is checked before the single bytes are read. Three floats fill bytes 0 to 11, the
    // mine's id starts at 12, its type is at 16 and the beam flag at 17.
    ASSERT_EQ(sent[0].fBody.size(), 18u);
    EXPECT_EQ(sent[0].fBody[12] | (sent[0].fBody[13] << 8), 1000);
    EXPECT_EQ(sent[0].fBody[16], 0);
    EXPECT_EQ(sent[0].fBody[17], 0);
    EXPECT_EQ(Weapons().GetTransporterBombs(), 1);
    // The payment that laid the mine has already counted its own step towards the next one, but a
    // single step is not enough.
    EXPECT_FALSE(Weapons().IsMineReady());
    EXPECT_EQ(fServices.fVoiceRequests, std::vector<int32_t>{6});
}

TEST_F(OfficersTest, ErraticManeuversHoldTheMineBack)
{
    ReadyMine();
    // Turned on with the mine already ready, so the request is refused for the maneuvers and not
    // for the timer.
    fSet.GetHelmOfficer()->SetErraticManeuvers(true);
    Weapons().RequestLayMine(false);
    Weapons().PayHolding(10.0f, kStep);
    EXPECT_TRUE(Sent(tNetMsgId::kLayMine).empty());
    EXPECT_EQ(fServices.fScrollingMessages, (std::vector<tScrolling>{{"MineStatus", 2, 0.25f}}));
}

TEST_F(OfficersTest, ARequestBeforeTheMineIsReadyShowsNotReady)
{
    Weapons().RequestLayMine(false);
    // Two bombs are aboard, so the status is 1 for not ready and not 0 for no bombs.
    EXPECT_EQ(fServices.fScrollingMessages, (std::vector<tScrolling>{{"MineStatus", 1, 0.25f}}));
}

TEST_F(OfficersTest, AChangedBombCountIsRestoredAndReportedOnce)
{
    // Setting the field directly bypasses the guarded copy, which still says 2. The first change
    // is put right by Update, the second by the getter, and only the first is reported.
    Weapons().TransporterBombs().Set(99);
    Weapons().Update(kStep);
    EXPECT_EQ(Weapons().TransporterBombs().Get(), 2);
    Weapons().TransporterBombs().Set(50);
    EXPECT_EQ(Weapons().GetTransporterBombs(), 2);
    EXPECT_EQ(fServices.fTamperReports, 1);
}

class NoBombsTest : public OfficersTest {
protected:
    // No bombs, and race 0 carries no nuclear mine, so nothing is left to keep the timer running.
    NoBombsTest() : OfficersTest(0) {}
};

TEST_F(NoBombsTest, WithoutBombsOrNuclearMineTheTimerStands)
{
    EXPECT_FALSE(Weapons().HasNuclearMine());
    ReadyMine();
    EXPECT_FALSE(Weapons().IsMineReady());
    EXPECT_FLOAT_EQ(Weapons().GetMineReadyTimer(), 0.0f);
    Weapons().RequestLayMine(false);
    // Lack of bombs is reported ahead of not ready, although both hold here.
    EXPECT_EQ(fServices.fScrollingMessages, (std::vector<tScrolling>{{"MineStatus", 0, 0.25f}}));
}

class NuclearTest : public OfficersTest {
protected:
    // Race 2 with class type 4 carries the nuclear mine, and with no bombs aboard that mine alone
    // keeps the timer going.
    NuclearTest() : OfficersTest(0, 2, 4) {}
};

TEST_F(NuclearTest, TheNuclearMineIsLaidOnceAndTheTimerStops)
{
    ASSERT_TRUE(Weapons().HasNuclearMine());
    ReadyMine();
    ASSERT_TRUE(Weapons().IsMineReady());
    Weapons().RequestLayMine(true);
    Weapons().PayHolding(10.0f, kStep);
    const std::vector<tQueued> sent = Sent(tNetMsgId::kLayMine);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].fBody.size(), 18u);
    EXPECT_EQ(sent[0].fBody[16], 2);
    EXPECT_EQ(sent[0].fBody[17], 0);
    EXPECT_FALSE(Weapons().HasNuclearMine());
    EXPECT_EQ(fServices.fVoiceRequests, std::vector<int32_t>{6});
    // With the nuclear mine spent and no bombs, another eight steps leave the timer at zero.
    ReadyMine();
    EXPECT_FALSE(Weapons().IsMineReady());
}

struct tNuclearCase {
    std::string fName;
    int32_t fRace = 0;
    int32_t fClassType = 0;
    bool fHeld = false;
};

class NuclearByShipTest : public testing::TestWithParam<tNuclearCase> {};

TEST_P(NuclearByShipTest, OnlyRaceTwoOutsideClassTypeOneCarriesOne)
{
    nShipSysTest::tFakeShipServices services;
    // Each case builds its own set after these values are in place, because the mine is decided
    // during construction.
    services.fRace = GetParam().fRace;
    services.fClassType = GetParam().fClassType;
    tShipSystemsExt set{nullptr, services};
    BuildShipSystems(set, nShipRows::Cruiser());
    EXPECT_EQ(set.GetWeaponsOfficer()->HasNuclearMine(), GetParam().fHeld);
}

// The first case meets both conditions; each of the others breaks one of them.
INSTANTIATE_TEST_SUITE_P(Races, NuclearByShipTest,
                         testing::Values(tNuclearCase{"Race2Cruiser", 2, 4, true},
                                         tNuclearCase{"Race2ClassType1", 2, 1, false},
                                         tNuclearCase{"Race0Cruiser", 0, 4, false}),
                         CaseName<tNuclearCase>);

}  // namespace

}  // namespace nScienceSecurityWeaponsOfficersTest
