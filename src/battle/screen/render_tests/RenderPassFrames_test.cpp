// Whole frames of the battle screen's 3D pass: once its lists have grown a frame
// allocates nothing, and a peer that draws every frame keeps the world and the lockstep
// sequences exactly as a peer that does not.
#include "CORE/vxr3d/view3d/testing/CountingView3D.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/testing/RenderKit.h"
#include "entity/core/WorldHash.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/FlightTestSupport.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "platform/testing/CountingNewTestSupport.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nRenderPassFramesTest {

using namespace tState_Namespace_Tactical;
using namespace nRenderKit;

// A camera at (0, 0, 300) looking down the z axis at the origin.
void AimCamera(tKitCameraMgr& camera)
{
    // The matrix moves the world by -300 along z, which is the same as an eye at +300. The two
    // fields are set separately, so a change to one needs the matching change to the other.
    camera.fView.mTranslateLocal(0.0f, 0.0f, -300.0f);
    camera.fEye = tVector3(0.0f, 0.0f, 300.0f);
}

// Two identical frames run before the count starts, and only the third is measured.
TEST(RenderPassFrames, AfterTwoFramesOfFiveHundredEntitiesAFrameAllocatesNothing)
{
    nShipTest::tFlightWorld world;
    tEntityShip* own = world.AddShip(nShipTest::tFlightWorld::kLocalID, {0, 0, 0});
    own->AddProperty(kPropertyDrawn);
    ASSERT_TRUE(world.fManager.SetPlayersShip(own->fID));
    for (int32_t i = 0; i < 500; ++i) {
        // The 500 bodies form a grid of 25 columns and 20 rows on seven depth layers. For i = 499
        // the column is 24 and the row 19, giving x = 92, y = 72 and z = -20. Every z lies between
        // -60 and 0, so all bodies are 300 to 360 in front of the camera along its axis.
        auto* body = new nEntityTest::tProbeBody(2000 + i, i % 2 == 0, i % 5 == 0 ? 19 : 16);
        body->SetPosition({static_cast<float>(i % 25) * 8.0f - 100.0f, static_cast<float>(i / 25) * 8.0f - 80.0f,
                           static_cast<float>(i % 7) * -10.0f});
        body->SetRadius(3.0f);
        body->AddProperty(kPropertyDrawn);
        ASSERT_TRUE(world.fManager.AddEntity(body));
    }
    tPassView logs;
    logs.fQuiet = true;
    tKitRenderServices services(logs, world.fManager);
    AimCamera(services.fCamera);
    tQuietCountingView3D view;
    view.mOpen(800, 600);
    view.fCaps = 63;
    tTacticalRenderPass pass;
    pass.fFullArea = {0, 0, 800, 600};
    services.fHasView = true;
    ASSERT_TRUE(pass.SetViewRect(pass.fFullArea));
    pass.fStars.Build(500.0f, 1000);
    const tRenderInputs inputs{1, true, false, false, {}, {}};
    view.mSetCameraMatrix(&services.fCamera.fView);
    pass.Render3D(&view, inputs);
    pass.Render3D(&view, inputs);
    // Guards against an empty success: a pass that culled nearly everything would also allocate
    // nothing. The bound is 400 rather than 500, so some bodies may fall outside the view.
    ASSERT_GT(pass.fLists.fDepth.fCount, 400);
    ASSERT_GT(pass.fLists.fScreenRects.fCount, 400);
    // Declared after the set-up and both warm-up frames, so that only the third frame lies between
    // it and the reading.
    nTesting::tCountAllocations count;
    pass.Render3D(&view, inputs);
    EXPECT_EQ(count.Count(), 0);
}

constexpr int32_t kShipA = 1030;
constexpr int32_t kShipB = 3600;

TEST(RenderPassFrames, APeerThatDrawsEveryFrameKeepsTheHashesAndSequences)
{
    nEntityTest::tShipPeers peers(7, 1.0f / 30.0f);
    // Both peers get the same ships, properties and velocities, so that drawing, done below for
    // peer A alone, is the difference under test.
    for (nEntityTest::tPeer* peer : {&peers.fA, &peers.fB}) {
        nEntityTest::tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kShipA, {0, 0, 0},
                                         nEntityTest::tShipPeers::kTeamA, 10.0f);
        nEntityTest::tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kShipB, {80, 20, 0},
                                         nEntityTest::tShipPeers::kTeamB, 10.0f);
        peer->fManager.GetEntity(kShipA)->AddProperty(kPropertyDrawn);
        peer->fManager.GetEntity(kShipB)->AddProperty(kPropertyDrawn);
        peer->fManager.GetEntity(kShipA)->SetVelocity({3, 1, 0});
        peer->fManager.GetEntity(kShipB)->SetVelocity({-2, 0, 0});
    }
    // Each peer flies its own ship.
    ASSERT_TRUE(peers.fA.fManager.SetPlayersShip(kShipA));
    ASSERT_TRUE(peers.fB.fManager.SetPlayersShip(kShipB));
    tPassView view;
    view.mOpen(800, 600);
    view.fCaps = 63;
    tKitRenderServices services(view, peers.fA.fManager);
    AimCamera(services.fCamera);
    tTacticalRenderPass pass;
    pass.fFullArea = {0, 0, 800, 600};
    ASSERT_TRUE(pass.SetViewRect(pass.fFullArea));
    const tRenderInputs inputs{1, true, false, false, {}, {}};
    // Returns a copy of peer A's current values at each call, so an earlier result stays a fixed
    // snapshot to compare with.
    const auto sequences = [&] {
        const nEntityTest::tPeerSequences& s = peers.fA.fSequences;
        return std::vector<uint32_t>{s.fLockstep.fValue, s.fSetupState.fValue};
    };
    // The stars are built once, outside the frame loop, so this step needs its own
    // before-and-after check.
    const std::vector<uint32_t> beforeBuild = sequences();
    pass.fStars.Build(500.0f, 1000);
    EXPECT_EQ(sequences(), beforeBuild);
    int32_t drawnFrames = 0;
    for (int32_t frame = 0; frame < 300; ++frame) {
        // The peers advance before A draws, so a change made by drawing frame n can first show in
        // the hashes of frame n + 1.
        const std::vector<uint64_t> hashes = peers.RunFrame(kWorldHashState | kWorldHashMotion);
        ASSERT_EQ(hashes.size(), 2u);
        ASSERT_EQ(hashes[0], hashes[1]) << "frame " << frame;
        // Taken after the peers have advanced, so only the preparation and the drawing lie between
        // the two readings.
        const std::vector<uint32_t> before = sequences();
        pass.PrepareView(&view);
        view.mForgetCalls();
        pass.Render3D(&view, inputs);
        EXPECT_EQ(sequences(), before) << "frame " << frame;
        // A frame counts only when the depth list holds exactly two entries. Without this the test
        // could pass with the ships out of view and hardly anything drawn.
        drawnFrames += pass.fLists.fDepth.fCount == 2 ? 1 : 0;
    }
    // Both ships stay in view and are drawn in every frame.
    EXPECT_EQ(drawnFrames, 300);
}

}  // namespace nRenderPassFramesTest
