#include "network/session/testing/SessionPeers.h"

#include "QvTestPaths.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/BattleProcessState.h"
#include "network/FilmRecorder.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using nSessionTest::tSessionPeers;

namespace {

constexpr int32_t kFrames = 600;
constexpr int32_t kForgeFrame = 40;
constexpr int32_t kDivergeFrame = 300;
// How far a machine's copy of a ship may be from its driver's.
constexpr float kCopyDistance = 1.0f;
constexpr int32_t kCopyHeading = 2;

struct tRun {
    std::vector<uint64_t> fHashes;
    // A's world with motion, frame by frame.
    std::vector<uint64_t> fMotion;
    int32_t fApartAt = -1;
    int32_t fFramesApart = 0;
    // The largest gap between the machines' copies of a ship over the run.
    tSessionPeers::tCopyGap fGap;
    std::array<uint32_t, 2> fRefused{};
    std::array<bool, 2> fRunning{};
    std::array<int32_t, 2> fShipsSeen{};
    int32_t fSpeedIndexA = 0;
    int32_t fPlayerShipA = 0;
};

// What a test does to the machines before a frame (nothing by default).
using tBeforeFrame = std::function<void(tSessionPeers& peers, int32_t frame)>;

tRun RunBattle(const tBeforeFrame& before = nullptr)
{
    nEntityTest::ResetBattleProcessState();
    tRun run;
    tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7);
    EXPECT_TRUE(peers.SetUp()) << peers.Error();
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (before)
            before(peers, frame);
        if (frame == kForgeFrame) {
            // B claims the host's speed change and the player's ship for the host's machine.
            tNetMsg_kSetGameSpeed speed;
            speed.fSpeed = 2.0f;
            peers.B().fNet.QueueMsg(speed, tNetMsgId::kSetGameSpeed, -1, -1.0);
            tNetMsg_kSetPlayerShipID ship;
            ship.fShipId = peers.Ships()[1];
            peers.B().fNet.QueueMsgToPlayer(1, ship, tNetMsgId::kSetPlayerShipID, -1, -1.0);
        }
        const std::array<uint64_t, 2> hashes = peers.RunFrame();
        run.fHashes.push_back(hashes[0]);
        run.fMotion.push_back(peers.MotionHashes()[0]);
        if (hashes[0] != hashes[1] && run.fApartAt < 0)
            run.fApartAt = frame;
        if (hashes[0] != hashes[1])
            ++run.fFramesApart;
        const tSessionPeers::tCopyGap gap = peers.CopyGap();
        run.fGap.fDistance = std::max(run.fGap.fDistance, gap.fDistance);
        run.fGap.fHeading = std::max(run.fGap.fHeading, gap.fHeading);
    }
    for (std::size_t side = 0; side < 2; ++side) {
        nSessionTest::tSessionMachine& machine = side == 0 ? peers.A() : peers.B();
        run.fRefused[side] = machine.fSession->Refused();
        run.fRunning[side] = machine.fSession->IsSimulationRunning();
        for (const int32_t id : peers.Ships())
            run.fShipsSeen[side] += machine.World().GetEntity(id) != nullptr ? 1 : 0;
    }
    run.fSpeedIndexA = peers.A().fClock.GetSpeedIndex();
    run.fPlayerShipA = peers.A().World().GetPlayerShipID();
    return run;
}

TEST(SessionPeers, TwoMachinesAgreeFrameByFrameAndASecondRunRepeatsTheFirst)
{
    const tRun first = RunBattle();
    EXPECT_EQ(first.fApartAt, -1) << first.fFramesApart;
    ASSERT_EQ(first.fHashes.size(), static_cast<std::size_t>(kFrames));
    for (std::size_t side = 0; side < 2; ++side) {
        EXPECT_TRUE(first.fRunning[side]) << side;
        EXPECT_EQ(first.fShipsSeen[side], 2) << side;
    }
    // The forged speed change is dropped on both machines, the forged ship on A.
    EXPECT_EQ(first.fRefused[0], 2u);
    EXPECT_EQ(first.fRefused[1], 1u);
    EXPECT_EQ(first.fSpeedIndexA, 7);
    EXPECT_EQ(first.fPlayerShipA, -1);
    // Each machine's copy of a ship follows its driver: corrections may leave it a
    // heading unit or a fraction of a unit off, never more.
    EXPECT_LE(first.fGap.fDistance, kCopyDistance);
    EXPECT_LE(first.fGap.fHeading, kCopyHeading);
    // The battle moves: the world's motion changes from frame to frame once it runs.
    const std::set<uint64_t> distinct(first.fMotion.begin(), first.fMotion.end());
    EXPECT_GT(distinct.size(), static_cast<std::size_t>(kFrames / 2)) << distinct.size();
    const tRun second = RunBattle();
    EXPECT_EQ(second.fApartAt, -1);
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fMotion, first.fMotion);
}

// A change that one machine alone makes to what every machine keeps parts the peers from
// that frame on: the hash without motion still sees a state the other machine does not
// share, and the copies' gap a ship moved on one machine only.
struct tDivergenceCase {
    const char* fName;
    void (*fChange)(tSessionPeers& peers);
    bool fStateParts;
};

class SessionPeersDivergence : public ::testing::TestWithParam<tDivergenceCase> {};

TEST_P(SessionPeersDivergence, IsCaughtInTheFrameItHappens)
{
    const tDivergenceCase& c = GetParam();
    const tRun run = RunBattle([&c](tSessionPeers& peers, int32_t frame) {
        if (frame == kDivergeFrame)
            c.fChange(peers);
    });
    if (c.fStateParts) {
        EXPECT_EQ(run.fApartAt, kDivergeFrame);
    } else {
        EXPECT_EQ(run.fApartAt, -1);
        EXPECT_GT(run.fGap.fDistance, kCopyDistance);
    }
}

tEntityShip* CopyOfAsShip(tSessionPeers& peers)
{
    tEntityShip* copy = tEntityShip::Of(peers.B().World().GetEntity(peers.Ships()[0]));
    EXPECT_NE(copy, nullptr);
    return copy;
}

INSTANTIATE_TEST_SUITE_P(Changes, SessionPeersDivergence,
                         ::testing::Values(
                             // B's copy of A's ship takes a target without message 28.
                             tDivergenceCase{"TargetSetOnOneMachine",
                                             [](tSessionPeers& peers) {
                                                 if (tEntityShip* copy = CopyOfAsShip(peers))
                                                     copy->SetTargetID(peers.Ships()[1]);
                                             },
                                             true},
                             // B's copy of A's ship joins B's ship's team.
                             tDivergenceCase{"TeamChangedOnOneMachine",
                                             [](tSessionPeers& peers) {
                                                 tEntity* other = peers.B().World().GetEntity(peers.Ships()[1]);
                                                 if (tEntityShip* copy = CopyOfAsShip(peers);
                                                     copy != nullptr && other != nullptr)
                                                     copy->SetTeam(other->GetTeam(), 0);
                                             },
                                             true},
                             // B's copy of A's ship jumps 500 units.
                             tDivergenceCase{"ShipMovedOnOneMachine",
                                             [](tSessionPeers& peers) {
                                                 if (tEntityShip* copy = CopyOfAsShip(peers))
                                                     copy->SetPosition(copy->GetPosition() +
                                                                       tVector3(500.0f, 0.0f, 0.0f));
                                             },
                                             false}),
                         [](const auto& info) { return std::string(info.param.fName); });

// A burst of the host's messages beyond what one flush sends leaves for the guest over two
// flushes; the host runs its own copies as they leave, so that a target change queued
// after the burst runs on both machines in the same frame: the machines stay equal in
// every frame, and both end with A's ship aiming at none.
TEST(SessionPeers, AHostsBurstBeyondOneFlushRunsInTheSameFramesOnBothMachines)
{
    constexpr int32_t kBurstFrame = 200;
    // 601 frames of 19 bytes: more than the 8760 bytes of one flush.
    constexpr int32_t kBurst = 600;
    std::array<int32_t, 2> targets{-2, -2};
    const tRun run = RunBattle([&targets](tSessionPeers& peers, int32_t frame) {
        const int32_t mine = peers.Ships()[0];
        if (frame == kBurstFrame) {
            for (int32_t i = 0; i < kBurst; ++i)
                peers.A().fNet.QueueMsg(tNetMsg_kSelectTarget{peers.Ships()[1]}, tNetMsgId::kSelectTarget, mine, 0.0);
            peers.A().fNet.QueueMsg(tNetMsg_kSelectTarget{-1}, tNetMsgId::kSelectTarget, mine, 0.0);
        } else if (frame == kBurstFrame + 4) {
            for (std::size_t side = 0; side < 2; ++side)
                targets[side] = (side == 0 ? peers.A() : peers.B()).World().GetEntity(mine)->GetTargetID();
        }
    });
    EXPECT_EQ(run.fApartAt, -1) << run.fFramesApart;
    EXPECT_EQ(targets, (std::array<int32_t, 2>{-1, -1}));
}

// The hashes from the first that is not the empty world's.
std::vector<uint64_t> FromTheFirstChange(const std::vector<uint64_t>& hashes, uint64_t empty)
{
    std::size_t first = 0;
    while (first < hashes.size() && hashes[first] == empty)
        ++first;
    return std::vector<uint64_t>(hashes.begin() + static_cast<std::ptrdiff_t>(first), hashes.end());
}

TEST(SessionPeers, AFilmOfTheGuestsBattlePlaysBackInAFreshPairWithItsFrameHashes)
{
    const nPlatform::tTestFolder folder;
    const std::string film = folder / "guest.rec";
    std::vector<uint64_t> recorded;
    {
        nEntityTest::ResetBattleProcessState();
        tFilmRecorder recorder;
        tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7);
        ASSERT_TRUE(peers.SetUp()) << peers.Error();
        peers.B().fNet.mSetFilm(&recorder);
        ASSERT_TRUE(recorder.StartRecording(film.c_str(), "m", "DefaultMap", 0));
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            peers.RunFrame();
            recorded.push_back(peers.MotionHashes()[1]);
        }
        peers.B().fNet.mStopRecording();
    }
    std::vector<uint64_t> played;
    {
        // Another seed: the film holds every frame that seeds what the battle draws.
        nEntityTest::ResetBattleProcessState();
        tFilmRecorder recorder;
        tSessionPeers fresh(QV_SAMPLE_DATA_DIR, 99);
        fresh.B().fNet.mSetFilm(&recorder);
        ASSERT_TRUE(fresh.B().fNet.mStartPlayback(film.c_str()));
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            fresh.RunFrame();
            played.push_back(fresh.MotionHashes()[1]);
        }
        EXPECT_EQ(recorder.LastError(), nFilmFile::eFilmError::kNone);
        EXPECT_EQ(fresh.B().fSession->Refused(), 0u);
        EXPECT_TRUE(fresh.B().fSession->IsSimulationRunning());
    }
    // The recording's first frame ran before anything was due.
    const std::vector<uint64_t> from = FromTheFirstChange(recorded, recorded.front());
    const std::vector<uint64_t> again = FromTheFirstChange(played, recorded.front());
    ASSERT_GT(from.size(), static_cast<std::size_t>(kFrames) - 10);
    ASSERT_GE(again.size(), from.size());
    EXPECT_EQ(std::vector<uint64_t>(again.begin(), again.begin() + static_cast<std::ptrdiff_t>(from.size())), from);
}

}  // namespace
