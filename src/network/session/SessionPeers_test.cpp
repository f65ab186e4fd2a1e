#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "QvTestPaths.h"
#include "entity/testing/BattleProcessState.h"
#include "network/FilmRecorder.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/testing/SessionPeers.h"
#include "platform/testing/FolderTestSupport.h"

using nSessionTest::tSessionPeers;

namespace {

constexpr int32_t kFrames = 600;
constexpr int32_t kForgeFrame = 40;

struct tRun {
    std::vector<uint64_t> fHashes;
    int32_t fApartAt = -1;
    int32_t fFramesApart = 0;
    std::array<uint32_t, 2> fRefused{};
    std::array<bool, 2> fRunning{};
    std::array<int32_t, 2> fShipsSeen{};
    int32_t fSpeedIndexA = 0;
    int32_t fPlayerShipA = 0;
};

tRun RunBattle()
{
    nEntityTest::ResetBattleProcessState();
    tRun run;
    tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7);
    EXPECT_TRUE(peers.SetUp()) << peers.Error();
    for (int32_t frame = 0; frame < kFrames; ++frame) {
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
        if (hashes[0] != hashes[1] && run.fApartAt < 0)
            run.fApartAt = frame;
        if (hashes[0] != hashes[1])
            ++run.fFramesApart;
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
    // The battle moves: the world's hash changes from frame to frame once it runs.
    const std::set<uint64_t> distinct(first.fHashes.begin(), first.fHashes.end());
    EXPECT_GT(distinct.size(), static_cast<std::size_t>(kFrames / 2)) << distinct.size();
    const tRun second = RunBattle();
    EXPECT_EQ(second.fApartAt, -1);
    EXPECT_EQ(second.fHashes, first.fHashes);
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
        for (int32_t frame = 0; frame < kFrames; ++frame)
            recorded.push_back(peers.RunFrame()[1]);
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
        for (int32_t frame = 0; frame < kFrames; ++frame)
            played.push_back(fresh.RunFrame()[1]);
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
