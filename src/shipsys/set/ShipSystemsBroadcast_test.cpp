// The driver's broadcasts of its systems' state and their application elsewhere: the
// periods, what each broadcast carries, and what a receiver takes and refuses.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "common/DataStore/FieldStream.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/BroadcastChecks.h"
#include "shipsys/testing/SetPeers.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nShipSysTest::ExpectHealthEqual;
using nShipSysTest::ExpectStateEqual;
using nShipSysTest::kFrameMs;
using nShipSysTest::kShipA;
using nShipSysTest::kShipB;
using nShipSysTest::kStep;
using nShipSysTest::tFakeShipServices;
using nShipSysTest::tPeerShipRow;
using nShipSysTest::tSetPeer;
using nShipSysTest::tSetPeers;

// Keeps the bodies of the internals and cloak messages a set queues.
class tCaptureQueue : public tNetMsgQueue {
public:
    using tNetMsgQueue::QueueMsg;
    // Messages meant for a single player are dropped here and leave no trace in fIds, so an empty
    // queue speaks for broadcasts only.
    void QueueMsgToPlayer(int32_t, const void*, const tNetField*, uint8_t, int32_t, double) override {}
    // The body arrives untyped, so the id alone decides the cast: 37 is an internals message and
    // 105 a cloak status. Both are stored by value, as they stood when queued. Every id is
    // recorded, whether or not its body is kept.
    void QueueMsg(const void* body, const tNetField*, uint8_t id, int32_t, double delay) override
    {
        if (id == 37)
            fInternals.push_back(*static_cast<const tNetMsg_kUpdateInternals*>(body));
        if (id == 105)
            fCloak.push_back(*static_cast<const tNetMsg_kUpdateCloakStatus*>(body));
        fIds.push_back(id);
        fDelays.push_back(delay);
    }
    void Clear()
    {
        fInternals.clear();
        fCloak.clear();
        fIds.clear();
        fDelays.clear();
    }

    std::vector<tNetMsg_kUpdateInternals> fInternals;
    std::vector<tNetMsg_kUpdateCloakStatus> fCloak;
    // Shares its index with fDelays, one entry per queued message. Indices into fInternals and
    // fCloak match these only while no message of another kind was queued before.
    std::vector<uint8_t> fIds;
    std::vector<double> fDelays;
};

// A cruiser's set over services of its own; driven here or not.
struct tCruiser {
    // The services must know the driver, the ship and the queue before the set is built over them.
    explicit tCruiser(bool driven)
    {
        fServices.fDrivenHere = driven;
        fServices.fShipID = kShipA;
        fServices.fBoundNet = &fQueue;
        // Each cruiser starts from the same counter, so two of them in one test number their
        // systems alike. Records name systems by id, and a receiver could not match them
        // otherwise.
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, nShipRows::Cruiser());
    }
    tFakeShipServices fServices;
    tCaptureQueue fQueue;
    // Declared last because it holds on to fServices: members are built in order and destroyed in
    // reverse, so the services and the queue outlive the set.
    tShipSystemsExt fSet{nullptr, fServices};
};

// The id of a message's first record.
int32_t FirstRecordID(const tNetMsg_kUpdateInternals& message)
{
    std::vector<uint8_t> bytes(message.fInternals.fBytes, message.fInternals.fBytes + message.fInternals.fSize);
    tFieldStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Marks the copied bytes as already written, so that the stream has something to read back.
    stream.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    return ReadSystemHeader(stream, message.fFlags, 0);
}

int32_t CountIds(const tCaptureQueue& queue, uint8_t id)
{
    int32_t count = 0;
    for (const uint8_t queued : queue.fIds)
        count += queued == id ? 1 : 0;
    return count;
}

// Periods.

struct tPeriodCase {
    std::string fName;
    double fLag;
    // Expected gap from one health send to the next: 7 seconds scaled by (lag + 1000) / 1000, so a
    // lag of 500 gives 7000000 * 1.5 = 10500000.
    double fHealthMicroseconds;
    double fInternalsMicroseconds;
};

class BroadcastPeriods : public testing::TestWithParam<tPeriodCase> {};

TEST_P(BroadcastPeriods, StretchWithTheAverageLag)
{
    const tPeriodCase& c = GetParam();
    tFakeShipServices services;
    services.fAverageLag = c.fLag;
    tShipSystemsExt set(nullptr, services);
    // A new set waits 8 seconds before its first internals broadcast, stretched like the periods:
    // 8000000 at lag 0, 12000000 at lag 500.
    const double firstInternals = 8000000.0 * (c.fLag + 1000.0) / 1000.0;
    EXPECT_EQ(set.GetNextInternalsBroadcastTime(), firstInternals);

    // A send time other than zero shows that the next time counts from the moment of sending: at
    // lag 0 it is 1000 + 7000000 = 7001000.
    services.fEngineTime = 1000.0;
    set.SendHealthUpdate();
    EXPECT_EQ(set.GetNextHealthBroadcastTime(), 1000.0 + c.fHealthMicroseconds);
    // The two schedules are independent; a health send must not push the internals time back.
    EXPECT_EQ(set.GetNextInternalsBroadcastTime(), firstInternals);

    services.fEngineTime = firstInternals;
    set.SendInternalsUpdate();
    EXPECT_EQ(set.GetNextInternalsBroadcastTime(), firstInternals + c.fInternalsMicroseconds);
}

INSTANTIATE_TEST_SUITE_P(Lags, BroadcastPeriods,
                         testing::Values(tPeriodCase{"Lag0", 0.0, 7000000.0, 4000000.0},
                                         tPeriodCase{"Lag500", 500.0, 10500000.0, 6000000.0}),
                         [](const testing::TestParamInfo<tPeriodCase>& info) { return info.param.fName; });

// Sending.

class BroadcastSending : public testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }
    nPlatform::tTestFolder fFolder;
};

TEST_F(BroadcastSending, HealthMessageOpensWithTheSetsRecordAndGoesWithoutDelay)
{
    tCruiser a(true);
    a.fSet.SendHealthUpdate();
    ASSERT_FALSE(a.fQueue.fInternals.empty());
    const tNetMsg_kUpdateInternals& first = a.fQueue.fInternals.front();
    // A health message is marked 0x20, while the shield group's internals message further down
    // carries 0x140 and a delay of -1.0 instead of 0.0.
    EXPECT_EQ(first.fFlags, 0x20u);
    EXPECT_EQ(a.fQueue.fDelays.front(), 0.0);
    EXPECT_EQ(FirstRecordID(first), tShipSystemsExt::kSetRecordID);
    // Every message after the first carries systems only.
    for (std::size_t i = 1; i < a.fQueue.fInternals.size(); ++i)
        EXPECT_NE(FirstRecordID(a.fQueue.fInternals[i]), tShipSystemsExt::kSetRecordID);
}

TEST_F(BroadcastSending, AMachineNotDrivingSendsNothing)
{
    tCruiser b(false);
    // The clock stands far past the periods and the shields are marked as changed, so there is
    // reason enough to send; only fDrivenHere being false keeps the queue empty.
    b.fServices.fEngineTime = 1.0e9;
    b.fSet.GetShieldGroup()->MarkShieldsChanged();
    b.fSet.SendHealthUpdate();
    EXPECT_TRUE(b.fQueue.fIds.empty());
}

TEST_F(BroadcastSending, ShieldGroupSendsOnlyWhenItChanged)
{
    tCruiser a(true);
    // Engine time 1.0 lies long before the first scheduled broadcast, yet the marked shields go
    // out below. A direct call to SendInternalsUpdate therefore does not wait for the schedule.
    a.fServices.fEngineTime = 1.0;
    a.fSet.SendInternalsUpdate();
    EXPECT_EQ(CountIds(a.fQueue, 37), 0);

    a.fSet.GetShieldGroup()->MarkShieldsChanged();
    a.fSet.SendInternalsUpdate();
    ASSERT_EQ(a.fQueue.fInternals.size(), 1u);
    EXPECT_EQ(a.fQueue.fInternals[0].fFlags, 0x140u);
    EXPECT_EQ(a.fQueue.fDelays[0], -1.0);
    EXPECT_EQ(FirstRecordID(a.fQueue.fInternals[0]), a.fSet.GetShieldGroup()->GetUniqueID());

    a.fQueue.Clear();
    // The previous send used up the changed mark, so a second one without a new change carries no
    // internals message.
    a.fSet.SendInternalsUpdate();
    EXPECT_EQ(CountIds(a.fQueue, 37), 0);
}

TEST_F(BroadcastSending, CloakStatusGoesOnlyAfterAStageChange)
{
    tCruiser a(true);
    tCloakSystem* cloak = a.fSet.GetCloak();
    ASSERT_NE(cloak, nullptr);
    a.fServices.fEngineTime = 1.0;
    a.fSet.SendInternalsUpdate();
    EXPECT_EQ(CountIds(a.fQueue, 105), 0);

    cloak->SetOnLine();
    // Paced checks: the engine clock moves past each next-check time.
    for (int32_t i = 0; i < 10 && !cloak->IsStateChanged(); ++i) {
        // Each step adds 200000 microseconds, so the cloak gets at most 2 seconds to change its
        // stage. The loop stops at the first change, and the assertion after it tells a cloak that
        // never moved from a status that was never sent.
        a.fServices.fEngineTime += 200000.0;
        cloak->Update(0.04f);
    }
    ASSERT_TRUE(cloak->IsStateChanged());
    a.fSet.SendInternalsUpdate();
    ASSERT_EQ(a.fQueue.fCloak.size(), 1u);
    EXPECT_EQ(a.fQueue.fCloak[0].fState, cloak->GetState());

    a.fQueue.Clear();
    a.fSet.SendInternalsUpdate();
    EXPECT_EQ(CountIds(a.fQueue, 105), 0);
}

// Receiving.

TEST_F(BroadcastSending, HealthMessageChangesOnlyHealthOnTheReceiver)
{
    tCruiser a(true);
    tCruiser b(false);
    a.fSet.DestroyBoxes(tShipSystemsExt::kArmorIndex, 2);
    a.fSet.DestroyBoxes(tShipSystemsExt::kCloakIndex, 1);
    a.fSet.ComputeHealth();
    // Speed is not health: it is set on the driver alone so that the receiver's 0 at the end
    // proves the message did not carry it.
    a.fSet.SetCurrentSpeed(7.0f);
    a.fSet.SendHealthUpdate();
    ASSERT_FALSE(a.fQueue.fInternals.empty());
    for (const tNetMsg_kUpdateInternals& message : a.fQueue.fInternals)
        b.fSet.ApplyInternalsUpdate(message);
    ExpectHealthEqual(a.fSet, b.fSet);
    // Without this check the comparison would also pass if no box had been destroyed and both sets
    // were still whole.
    EXPECT_NE(b.fSet.GetSystem(tShipSystemsExt::kArmorIndex)->GetHealth(),
              b.fSet.GetSystem(tShipSystemsExt::kArmorIndex)->GetMaxHealth());
    EXPECT_EQ(b.fSet.CurrentSpeedValue()->GetFloatValue(), 0.0f);
}

TEST_F(BroadcastSending, TheDriversOwnMessagesChangeNothingOnIt)
{
    tCruiser a(true);
    // Sent before the damage, so the messages hold the undamaged armor. If the driver applied
    // them, its health would jump back from damaged to before.
    a.fSet.SendHealthUpdate();
    ASSERT_FALSE(a.fQueue.fInternals.empty());
    const int32_t before = a.fSet.GetSystem(tShipSystemsExt::kArmorIndex)->GetHealth();
    a.fSet.DestroyBoxes(tShipSystemsExt::kArmorIndex, 2);
    const int32_t damaged = a.fSet.GetSystem(tShipSystemsExt::kArmorIndex)->GetHealth();
    ASSERT_NE(before, damaged);
    for (const tNetMsg_kUpdateInternals& message : a.fQueue.fInternals)
        a.fSet.ApplyInternalsUpdate(message);
    EXPECT_EQ(a.fSet.GetSystem(tShipSystemsExt::kArmorIndex)->GetHealth(), damaged);

    tNetMsg_kUpdateCloakStatus status;
    // State 5 is one a receiver accepts, as the next test shows, so only driving the ship can be
    // the reason it is refused here.
    status.fState = 5;
    a.fSet.ApplyCloakStatus(status);
    EXPECT_EQ(a.fSet.GetCloak()->GetState(), 0);
}

TEST_F(BroadcastSending, ReceiverTakesACloakStateWithinRange)
{
    tCruiser b(false);
    tNetMsg_kUpdateCloakStatus status;
    status.fState = 5;
    b.fSet.ApplyCloakStatus(status);
    EXPECT_EQ(b.fSet.GetCloak()->GetState(), 5);
    // A refused state leaves the last good one standing: after 12 and after -1 the cloak is still
    // at 5.
    for (const int32_t bad : {12, -1}) {
        status.fState = bad;
        b.fSet.ApplyCloakStatus(status);
        EXPECT_EQ(b.fSet.GetCloak()->GetState(), 5) << bad;
    }
}

TEST_F(BroadcastSending, UnknownRecordEndsTheReadAndTheHealthIsStillComputed)
{
    tCruiser a(true);
    tCruiser b(false);
    a.fSet.DestroyBoxes(tShipSystemsExt::kArmorIndex, 2);
    a.fSet.SendHealthUpdate();
    ASSERT_FALSE(a.fQueue.fInternals.empty());
    // An unknown id ahead of the driver's records.
    tNetMsg_kUpdateInternals message;
    message.fFlags = 0x20;
    tFieldStream stream(message.fInternals.fBytes, static_cast<uint32_t>(sizeof(message.fInternals.fBytes)));
    // Systems are numbered upwards from a counter of 2, so no system of the cruiser has this id.
    int32_t unknown = 999999;
    stream.BeginBlock("x", tFieldStream::kWrite);
    StreamFieldI32(unknown, stream, tFieldStream::kWrite, "fUniqueShipSystemID");
    const tNetMsg_kUpdateInternals& real = a.fQueue.fInternals.front();
    // The driver's real records follow the unknown one. A reader that skipped ahead instead of
    // stopping would find them and take two boxes off the receiver's armor.
    stream.WriteBytes(real.fInternals.fBytes, real.fInternals.fSize);
    message.fInternals.fSize = stream.GetWriteLength();

    const int32_t before = b.fSet.GetSystem(tShipSystemsExt::kArmorIndex)->GetHealth();
    // A marker value: it can only disappear if the overall health is computed again after the
    // broken-off read.
    b.fSet.HealthValue()->mSetValue(0.125f);
    b.fSet.ApplyInternalsUpdate(message);
    EXPECT_EQ(b.fSet.GetSystem(tShipSystemsExt::kArmorIndex)->GetHealth(), before);
    EXPECT_NE(b.fSet.HealthValue()->GetFloatValue(), 0.125f);
}

TEST_F(BroadcastSending, CutOrOversizedBodiesAreReadNoFurther)
{
    tCruiser a(true);
    tCruiser b(false);
    a.fSet.DestroyBoxes(tShipSystemsExt::kArmorIndex, 2);
    a.fSet.SendHealthUpdate();
    ASSERT_FALSE(a.fQueue.fInternals.empty());
    tNetMsg_kUpdateInternals cut = a.fQueue.fInternals.front();
    // Tries every shorter length from 0 to one byte below the full size, so the cut falls inside
    // headers and fields as well as between records.
    for (uint32_t size = 0; size < cut.fInternals.fSize; ++size) {
        tNetMsg_kUpdateInternals part = cut;
        part.fInternals.fSize = size;
        b.fSet.ApplyInternalsUpdate(part);
    }
    // Now the size claims far more bytes than the driver wrote.
    cut.fInternals.fSize = 100000;
    b.fSet.ApplyInternalsUpdate(cut);
    // No resulting state is compared; the test passes by getting through all the reads.
    SUCCEED();
}

// Two machines.

class BroadcastPeers : public testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }
    nPlatform::tTestFolder fFolder;
};

TEST_F(BroadcastPeers, AfterEachBroadcastTheReceiversCopyEqualsTheDriversInItsFields)
{
    tSetPeers peers({1, 2},
                    {tPeerShipRow{kShipA, 1, nShipRows::Cruiser()}, tPeerShipRow{kShipB, 2, nShipRows::Cruiser()}}, 7);
    tSetPeer& a = peers.Peer(0);
    tSetPeer& b = peers.Peer(1);
    // Player 1 owns ship A, so peer 0 holds the driving set and peer 1 the copy that follows it.
    tShipSystemsExt& driver = *a.Set(kShipA);
    tShipSystemsExt& copy = *b.Set(kShipA);
    driver.GetShieldGroup()->RaiseShields();
    driver.SetDesiredPowerForShields(20.0f);
    int32_t healthBroadcasts = 0;
    int32_t internalsBroadcasts = 0;
    for (int32_t frame = 0; frame < 200; ++frame) {
        // The damage is done to the driver's set only, so the copy can learn of it through a
        // broadcast alone.
        if (frame == 20) {
            driver.DestroyBoxes(tShipSystemsExt::kArmorIndex, 3);
            driver.ComputeHealth();
        }
        // Both times are noted before the frame runs. A time that has moved afterwards means that
        // broadcast was sent during the frame.
        const double health = driver.GetNextHealthBroadcastTime();
        const double internals = driver.GetNextInternalsBroadcastTime();
        const std::vector<uint32_t> hashes = peers.RunFrame(kFrameMs, kStep);
        // The hashes must agree in every frame, even between the damage and the next health
        // broadcast, while the two sets' armor still differs.
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
        // The copy may lag behind between broadcasts, so the sets are compared only in a frame
        // that sent one.
        if (driver.GetNextInternalsBroadcastTime() != internals) {
            ++internalsBroadcasts;
            ExpectStateEqual(driver, copy);
        }
        if (driver.GetNextHealthBroadcastTime() != health) {
            ++healthBroadcasts;
            ExpectHealthEqual(driver, copy);
        }
    }
    // Guards against a run in which no broadcast came due and the comparisons above were never
    // reached.
    EXPECT_GE(healthBroadcasts, 2);
    EXPECT_GE(internalsBroadcasts, 1);
    for (const tSetPeer* peer : {&a, &b})
        EXPECT_TRUE(peer->fDropped.empty()) << peer->fPlayer;
}

TEST_F(BroadcastPeers, BroadcastsFromANonOwnerAreDroppedOnBothPeers)
{
    tSetPeers peers({1, 2},
                    {tPeerShipRow{kShipA, 1, nShipRows::Cruiser()}, tPeerShipRow{kShipB, 2, nShipRows::Cruiser()}}, 7);
    tSetPeer& a = peers.Peer(0);
    tSetPeer& b = peers.Peer(1);
    tNetMsg_kUpdateInternals forged;
    forged.fFlags = 0x20;
    tNetMsg_kUpdateCloakStatus cloak;
    cloak.fState = 6;
    // Player 2 sends for ship A, which belongs to player 1.
    b.fNet.QueueMsg(forged, tNetMsgId::kUpdateInternals, kShipA, 0.0);
    b.fNet.QueueMsg(cloak, tNetMsgId::kUpdateCloakStatus, kShipA, 0.0);
    peers.RunFrame(kFrameMs, kStep);
    for (const tSetPeer* peer : {&a, &b}) {
        // Each peer, the sender included, notes both messages as dropped, in the order they were
        // queued: message id, sending player, ship. The cloak stays at 0 rather than taking the 6
        // that was sent.
        EXPECT_EQ(peer->fDropped, (std::vector<tSetPeer::tRecord>{{37, 2, kShipA}, {105, 2, kShipA}})) << peer->fPlayer;
        EXPECT_EQ(peer->Set(kShipA)->GetCloak()->GetState(), 0) << peer->fPlayer;
    }
}

}  // namespace
