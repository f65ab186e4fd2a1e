// The battle placing the sound manager's sounds: the player's ship is the listener, or
// its target while the reverse over-the-shoulder camera is current; a ship far from the
// listener plays quieter than one at it (in the channel's volume and in what the mixer
// renders to memory), and where a ship stands on the frame's screen within the battle's
// viewport gives its pan. The manager runs on the mixer's memory output with the service
// passes run by the test.
#include "battle/screen/BattleSoundWorld.h"

#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/TacticalRenderServices.h"
#include "battle/screen/camera_tests/CameraTestWorld.h"
#include "sound/mixer/testing/SndMgrMilesTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace nBattleSoundWorldTest {

namespace {

using tState_Namespace_Tactical::tBattleSoundWorld;
using tState_Namespace_Tactical::tWindowRect;

constexpr int32_t kNearShip = 2001;
constexpr int32_t kFarShip = 2002;
// The table's plain short sound.
constexpr int32_t kSound = 1;

class tWorldServices final : public tState_Namespace_Tactical::tBattleRenderServices {
public:
    explicit tWorldServices(nCameraTest::tCameraWorld& world) : fWorld(world) {}
    tState_Namespace_Tactical::tCameraMgr& mCamera() override { return fWorld.fCameras; }
    tEntityMgr& mEntities() override { return fWorld.fWorld.fManager; }

private:
    nCameraTest::tCameraWorld& fWorld;
};

class BattleSoundWorld : public nSndTest::SndMgrMilesFixture {
protected:
    void SetUp() override
    {
        SndMgrMilesFixture::SetUp();
        tState_Namespace_Tactical::SetBattleRenderServices(&fServices);
        // Camera space is world space; the screen keeps x and y with a fourth component
        // of 1, so a ship's screen x is its world x.
        tState_Namespace_Tactical::SetPublishedFrameForTesting({});
        fBattle.AddPlayerShip({400, 300, 0}, 10);
        // Surface distances from the player's ship: 0 (the ships touch) and 280.
        fBattle.AddShip(kNearShip, {420, 300, 0}, 10);
        fBattle.AddShip(kFarShip, {700, 300, 0}, 10);
        fManager.mSetWorld(&fSoundWorld);
    }

    void TearDown() override
    {
        SndMgrMilesFixture::TearDown();
        tState_Namespace_Tactical::SetBattleRenderServices(nullptr);
        tState_Namespace_Tactical::ResetPublishedFrame();
    }

    // The channel that plays the sound at the entity, after a service pass.
    tSndMgr_Miles::tChannelView Played(int32_t entity)
    {
        const uint32_t handle = fManager.mPlay(kSound, entity);
        EXPECT_NE(handle, 0u);
        fManager.mServicePass();
        const int32_t channel = ChannelOf(handle);
        EXPECT_GE(channel, 1);
        return channel >= 1 ? fManager.mGetChannel(channel) : tSndMgr_Miles::tChannelView{};
    }

    // The loudest sample the mixer renders of a sound played at the entity alone, played
    // to its end.
    int Peak(int32_t entity)
    {
        Played(entity);
        fManager.mServicePass();
        int peak = 0;
        for (int16_t sample : Render(4096))
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_TRUE(RunUntilQuiet());
        return peak;
    }

    nCameraTest::tCameraWorld fBattle;
    tWorldServices fServices{fBattle};
    tWindowRect fViewport{0, 0, 800, 600};
    tBattleSoundWorld fSoundWorld{[this] { return fViewport; }};
};

TEST_F(BattleSoundWorld, AFarShipsSoundIsQuieterThanOneAtThePlayersShip)
{
    Start();
    const int atThePlayer = Peak(nCameraTest::tCameraWorld::kPlayerShip);
    const int far = Peak(kFarShip);
    EXPECT_EQ(Played(nCameraTest::tCameraWorld::kPlayerShip).fVolume, 100);
    EXPECT_EQ(Played(kNearShip).fVolume, 100);
    // 127 - 280 / 3.5 = 47 of 127.
    EXPECT_EQ(Played(kFarShip).fVolume, 47 * 100 / 127);
    EXPECT_GT(atThePlayer, 1000);
    EXPECT_GT(far, 0);
    EXPECT_LT(far, atThePlayer * 6 / 10);
}

TEST_F(BattleSoundWorld, ThePlayersTargetListensWhileTheReverseCameraIsCurrent)
{
    Start();
    fBattle.fWorld.fManager.GetPlayerShip()->SetTargetID(kFarShip);
    fBattle.fCameras.SelectCamera(3);
    EXPECT_EQ(Played(kFarShip).fVolume, 100);
    // 260 from the target: 127 - 260 / 3.5, rounded, is 53.
    EXPECT_EQ(Played(kNearShip).fVolume, 53 * 100 / 127);
    fBattle.fCameras.SelectCamera(2);
    EXPECT_EQ(Played(kFarShip).fVolume, 47 * 100 / 127);
    // A target that is gone leaves the player's ship to listen.
    fBattle.fWorld.fManager.GetPlayerShip()->SetTargetID(9999);
    fBattle.fCameras.SelectCamera(3);
    EXPECT_EQ(Played(kFarShip).fVolume, 47 * 100 / 127);
}

TEST_F(BattleSoundWorld, AShipsPanIsWhereItStandsInTheViewport)
{
    Start();
    // x 700 of a viewport 0 to 800: three quarters of the way from the centre to the right.
    EXPECT_EQ(Played(kFarShip).fPan, (175 * 127 + 1) / 200);
    EXPECT_EQ(Played(nCameraTest::tCameraWorld::kPlayerShip).fPan, (100 * 127 + 1) / 200);
    // A viewport narrowed to its left half: the ship lies right of it.
    fViewport = {0, 0, 400, 600};
    EXPECT_EQ(Played(kFarShip).fPan, 127);
    // No viewport: the centre.
    fViewport = {};
    EXPECT_EQ(Played(kFarShip).fPan, 64);
}

}  // namespace

}  // namespace nBattleSoundWorldTest
