// The list of live effects, the effects pass, the bounding circle and the shared effect
// textures, on the call view.
#include "fx/FxSystem.h"

#include "fx/testing/FxEffectFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nFxTest::tFxCallView;

// An effect that notes its updates, draws and deletion.
class tNotingFx : public tFx_Attached<tFx_Base> {
public:
    tNotingFx(std::vector<std::string>& log, std::string name) : fLog(log), fName(std::move(name)) {}
    // Deletion writes to the log through a reference, so the log must outlive each effect that
    // holds it.
    ~tNotingFx() override { fLog.push_back("delete " + fName); }
    void Update() override { fLog.push_back("update " + fName); }
    void Draw(tView3D&) override
    {
        fLog.push_back("draw " + fName);
        if (fFinishInDraw)
            Finish();
    }
    void SetCull(bool cull) { fCull = cull; }
    // An effect that is not placed stays at the origin with radius 1, which the culling test
    // relies on for its inside effect.
    void Place(const tVector3& at, float radius)
    {
        fPosition = at;
        fRadius = radius;
    }

    bool fFinishInDraw = false;

private:
    std::vector<std::string>& fLog;
    std::string fName;
};

class FxSystemTest : public nFxTest::FxEffectTest {
protected:
    // The live list from the head, each link checked both ways.
    std::vector<tFx_Base*> List() const
    {
        // Walks the Next links and compares each Prev with the node just left, null for the head.
        // The length is also held against LiveCount, so a broken link or a wrong count shows up in
        // whichever test asks for the list.
        std::vector<tFx_Base*> list;
        tFx_Base* previous = nullptr;
        for (tFx_Base* effect = tFxSystem::fLiveEffects; effect != nullptr; effect = effect->Next()) {
            EXPECT_EQ(effect->Prev(), previous);
            list.push_back(effect);
            previous = effect;
        }
        EXPECT_EQ(static_cast<int32_t>(list.size()), tFxSystem::LiveCount());
        return list;
    }
    std::vector<std::string> fLog;
};

// Removes the head c, then the tail a, then empties the list and adds one more, which shows that
// an emptied list takes a new node correctly. The last effect leaves through Finish and the pass
// and not by a direct delete.
TEST_F(FxSystemTest, ListsNewestFirstAndKeepsTheLinksWhereverAnEffectLeaves)
{
    auto* a = new tNotingFx(fLog, "a");
    auto* b = new tNotingFx(fLog, "b");
    auto* c = new tNotingFx(fLog, "c");
    EXPECT_EQ(List(), (std::vector<tFx_Base*>{c, b, a}));
    delete c;
    EXPECT_EQ(List(), (std::vector<tFx_Base*>{b, a}));
    auto* d = new tNotingFx(fLog, "d");
    delete a;
    EXPECT_EQ(List(), (std::vector<tFx_Base*>{d, b}));
    delete d;
    delete b;
    EXPECT_EQ(List(), std::vector<tFx_Base*>{});
    auto* only = new tNotingFx(fLog, "only");
    EXPECT_EQ(List(), std::vector<tFx_Base*>{only});
    only->Finish();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(List(), std::vector<tFx_Base*>{});
}

TEST_F(FxSystemTest, AnEffectFinishedInAStepIsDeletedBeforeTheNextDraw)
{
    // The effect made last is the head, so the one to be deleted is the first node and the loop
    // has to carry on from there to the kept one. Being finished before the pass, it gets neither
    // an update nor a draw.
    auto* kept = new tNotingFx(fLog, "kept");
    auto* done = new tNotingFx(fLog, "done");
    done->Finish();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(fLog, (std::vector<std::string>{"update kept", "delete done", "draw kept"}));
    EXPECT_EQ(List(), std::vector<tFx_Base*>{kept});
}

TEST_F(FxSystemTest, AnEffectFinishingInItsDrawIsDrawnOnceAndDeletedAtTheStartOfTheNextPass)
{
    auto* self = new tNotingFx(fLog, "self");
    // Finishing during the draw comes after that pass's delete loop, so the object lives on until
    // the second pass. That pass skips its update and deletes it, which leaves one entry of each
    // kind in the log.
    self->fFinishInDraw = true;
    tFxSystem::DrawEffects(fView);
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(fLog, (std::vector<std::string>{"update self", "draw self", "delete self"}));
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

TEST_F(FxSystemTest, AnActiveCulledEffectOutsideTheVolumeIsUpdatedButDrawnOnlyOnceStopped)
{
    std::vector<float> tested;
    // Notes each question put to it, so the test can check which effects were asked about and in
    // what order, besides what was drawn.
    tFxSystem::SetSphereTest([&tested](const tVector3& centre, float radius) {
        tested.push_back(centre.fX);
        tested.push_back(radius);
        return centre.fX < 100.0f;
    });
    auto* outside = new tNotingFx(fLog, "outside");
    outside->SetCull(true);
    outside->Place({500, 0, 0}, 7.0f);
    auto* inside = new tNotingFx(fLog, "inside");
    inside->SetCull(true);
    // Stands as far out as the first effect but does not ask to be culled, so it is drawn and its
    // position is missing from the tested values.
    auto* never = new tNotingFx(fLog, "never");
    never->Place({500, 0, 0}, 1.0f);
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(fLog, (std::vector<std::string>{"update never", "update inside", "update outside", "draw never",
                                              "draw inside"}));
    // Pairs of x and radius, newest effect first: 0 and 1 for the inside effect, then 500 and 7
    // for the outside one.
    EXPECT_EQ(tested, (std::vector<float>{0.0f, 1.0f, 500.0f, 7.0f}));
    fLog.clear();
    outside->Stop();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(fLog, (std::vector<std::string>{"update never", "update inside", "update outside", "draw never",
                                              "draw inside", "draw outside"}));
}

TEST_F(FxSystemTest, UnboundNothingIsCulled)
{
    // Holds only if no sphere test is still bound from an earlier test.
    auto* far = new tNotingFx(fLog, "far");
    far->SetCull(true);
    far->Place({1e6f, 0, 0}, 1.0f);
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(fLog, (std::vector<std::string>{"update far", "draw far"}));
}

// One set of view capabilities with the calls the pass must make, in order, and the first argument
// of each call that has one; "caps" has none, so the arguments are one fewer than the calls.
struct tDepthCase {
    uint32_t fCaps;
    std::vector<std::string> fCalls;
    std::vector<float> fArgs;
};

class FxPassDepth : public FxSystemTest, public testing::WithParamInterface<tDepthCase> {};

TEST_P(FxPassDepth, WithNoEffectsThePassCopiesTheCameraAndSetsAndRestoresTheDepthState)
{
    fView.fCaps = GetParam().fCaps;
    const tMatrix4 camera = nFxTest::TestCamera();
    fView.mSetCameraMatrix(&camera);
    // Drops the record of setting up the camera, so that only the calls of the pass are compared.
    fView.mForgetCalls();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(fView.Names(), GetParam().fCalls);
    std::vector<float> args;
    for (const nFxTest::tFxCall& call : fView.fCalls)
        if (!call.fArgs.empty())
            args.push_back(call.fArgs[0]);
    EXPECT_EQ(args, GetParam().fArgs);
    EXPECT_TRUE(nFxTest::SameMatrix(tFxSystem::fCameraMatrix, camera));
}

// 63 and 31 both contain the bit 0x10 (16), while 14 is 8 + 4 + 2 and does not. With the bit, the
// arguments 1, 0, 1 are test on, writes off, writes on again; without it, depth buffering is
// switched off before and after the draws.
INSTANTIATE_TEST_SUITE_P(Caps, FxPassDepth,
                         testing::Values(tDepthCase{63, {"caps", "depthtest", "depthwrite", "depthwrite"}, {1, 0, 1}},
                                         tDepthCase{31, {"caps", "depthtest", "depthwrite", "depthwrite"}, {1, 0, 1}},
                                         tDepthCase{14, {"caps", "depthbuffer", "depthbuffer"}, {0, 0}}));

TEST_F(FxSystemTest, DrawBaseDrawsTheBoundingCircleInCameraSpaceInWhite)
{
    auto* effect = new tNotingFx(fLog, "circle");
    effect->Place({1, 2, 3}, 5.0f);
    // Set by hand because DrawBase is called directly and no pass runs to copy the camera from the
    // view.
    tFxSystem::fCameraMatrix = nFxTest::TestCamera();
    effect->DrawBase(fView);
    tVector3 centre{1, 2, 3};
    tFxSystem::fCameraMatrix.mTransformPoint(&centre);
    EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{3});
    ASSERT_EQ(fView.fVertices.size(), 32u);
    for (int32_t i = 0; i < 32; ++i) {
        // The same expression as in the drawer, with its factors in the same order, since the
        // positions are compared exactly and another order could round differently.
        const float angle = static_cast<float>(i) * 0.03125f * 3.1415927f * 2.0f;
        const nFxTest::tFxCallView::tVertex& v = fView.fVertices[static_cast<size_t>(i)];
        EXPECT_EQ(v.fAt, tVector3(centre.fX + std::cos(angle) * 5.0f, centre.fY + std::sin(angle) * 5.0f, centre.fZ));
        EXPECT_EQ(v.fColour, tVector3(1, 1, 1));
        EXPECT_EQ(v.fTexture, 0u);
    }
    EXPECT_EQ(fView.Count("end"), 1);
    // The view must be left with the camera it had before the circle was drawn.
    EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetCameraMatrix(), tFxSystem::fCameraMatrix));
}

TEST_F(FxSystemTest, InitializeLoadsTheSharedTexturesInOrderWithFx5Flagged)
{
    for (int32_t i = 0; i < tFxSystem::kSharedTextureCount; ++i)
        WriteTexture("fx" + std::to_string(i) + ".bmp");
    fClock.Set(12.5);
    // A value other than 0, so the later check proves that Initialize wrote the frame time.
    tFxSystem::fFrameTime = 3.0f;
    ASSERT_TRUE(tFxSystem::Initialize());
    EXPECT_EQ(tFxSystem::fNow, 12.5f);
    EXPECT_EQ(tFxSystem::fFrameTime, 0.0f);
    const tVQXTexMgrEx& manager = GameTextureManager();
    for (int32_t i = 0; i < tFxSystem::kSharedTextureCount; ++i) {
        const uint32_t handle = tFxSystem::fTextures[static_cast<size_t>(i)];
        ASSERT_NE(handle, 0u) << i;
        if (i > 0) {
            // Rising handles show that the textures were loaded in index order.
            EXPECT_GT(handle, tFxSystem::fTextures[static_cast<size_t>(i - 1)]);
        }
        EXPECT_EQ(manager.mGetEntry(handle)->fTexFlag, i == 5 ? 1 : 0) << i;
        EXPECT_EQ(manager.mGetEntry(handle)->fUseCount, 1) << i;
    }
    // A copy, because Cleanup sets the array to 0 and the use counts are looked up by the old
    // handles afterwards.
    const auto held = tFxSystem::fTextures;
    tFxSystem::Cleanup();
    for (const uint32_t handle : held)
        EXPECT_EQ(manager.mGetEntry(handle)->fUseCount, 0);
    EXPECT_EQ(tFxSystem::fTextures, (std::array<uint32_t, 7>{}));
    tFxSystem::Shutdown();
    // The second call shows that Shutdown may be repeated when the pool is already freed.
    tFxSystem::Shutdown();
}

TEST_F(FxSystemTest, Fx5FallsBackToItsPcxAndAMissingTextureIsZeroAndReleasedForNothing)
{
    // Only two of the seven names have a file: fx0 as .bmp and fx5 as .pcx alone, so fx5 can load
    // only through the second extension.
    WriteTexture("fx0.bmp");
    Write("assets/textures/fx5.pcx",
          nVqxImg::WriteImage(nVqxImg::DrawRecipe("format pcx\nsize 8 8\ndepth 8\nfill 0 0 8 8 3\n", "fx5.recipe")));
    ASSERT_TRUE(tFxSystem::Initialize());
    EXPECT_NE(tFxSystem::fTextures[0], 0u);
    EXPECT_NE(tFxSystem::fTextures[5], 0u);
    for (const size_t missing : {1, 2, 3, 4, 6})
        EXPECT_EQ(tFxSystem::fTextures[missing], 0u) << missing;
    const uint32_t pcx = tFxSystem::fTextures[5];
    tFxSystem::Cleanup();
    EXPECT_EQ(GameTextureManager().mGetEntry(pcx)->fUseCount, 0);
}

TEST_F(FxSystemTest, LoadTextureTakesOnlyBareNames)
{
    WriteTexture("plain.bmp");
    // A file one directory up, which "../plain" would reach if the name were simply joined to the
    // path. Likewise "../textures/plain" would lead back to plain.bmp, so a 0 for these names
    // shows that the name was refused and not that a file was missing.
    Write("assets/plain.bmp", nFxTest::SolidBmp("#808080"));
    EXPECT_NE(tFxSystem::LoadTexture("plain", 0, 0), 0u);
    for (const char* name : {"", "../plain", "..", "textures/plain", "x\\plain", "c:plain", "../textures/plain"})
        EXPECT_EQ(tFxSystem::LoadTexture(name, 0, 0), 0u) << name;
    // This name passes the check and fails only because neither extension has a file.
    EXPECT_EQ(tFxSystem::LoadTexture("absent", 0, 0), 0u);
}

TEST_F(FxSystemTest, CleanupDeletesEveryLiveEffect)
{
    // One effect in each state, running, stopped and finished; all are deleted, newest first, with
    // no update or draw on the way.
    new tNotingFx(fLog, "a");
    (new tNotingFx(fLog, "b"))->Stop();
    (new tNotingFx(fLog, "c"))->Finish();
    tFxSystem::Cleanup();
    EXPECT_EQ(fLog, (std::vector<std::string>{"delete c", "delete b", "delete a"}));
    EXPECT_EQ(tFxSystem::fLiveEffects, nullptr);
}

TEST_F(FxSystemTest, TheClockRunsOnTheReplacedClockInSeconds)
{
    // Gives a known start for the difference. Both times and 0.25 are exact in binary, so they can
    // be compared without a tolerance.
    fClock.Set(1.0);
    fClock.Set(1.25);
    EXPECT_EQ(tFxSystem::fNow, 1.25f);
    EXPECT_EQ(tFxSystem::fFrameTime, 0.25f);
}

}  // namespace
