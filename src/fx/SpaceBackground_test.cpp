// The star field and the dust layer on the call view, and the space model picker.
#include "fx/SpaceBackground.h"

#include "fx/Nebula.h"
#include "fx/Visual3DModel.h"
#include "fx/testing/FxEffectFixture.h"
#include "platform/CrtRand.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

using nFxTest::tFxCallView;

// Computed again here because the layer's own constant is private to its source file.
const float kHalfView = static_cast<float>(std::tan(15.0 * std::numbers::pi / 180.0));

// Gives every test a 400 × 300 call view and known settings. The layers keep their state in
// file-level variables that outlive a test, so SetUp sets the dust level and backdrop, and
// TearDown releases what was loaded.
class SpaceBackgroundTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        fView.mOpen(400, 300);
        SetSpaceDustLevel(2);
        SetSpaceBackdropShown(true);
    }
    void TearDown() override
    {
        ReleaseSpaceModel();
        SetSpaceModelNamer(nullptr);
        ReleaseDustTextures();
        SetSpaceDustLevel(2);
        nFxTest::FxEffectTest::TearDown();
    }
    // The first argument of the latest call of that name, or -1 when there was none, which keeps a
    // missing call apart from a switch set to 0 or 1.
    float Last(const std::string& name) const
    {
        float value = -1;
        for (const nFxTest::tFxCall& call : fView.fCalls)
            if (call.fName == name)
                value = call.fArgs[0];
        return value;
    }
    void Draw()
    {
        // Earlier calls are dropped so that counts and vertices belong to this draw alone.
        fView.mForgetCalls();
        DrawSpaceBackdropLayer(&fView);
    }
    // Every star as placed: 0 to 250 deep, within the view of its distance 40 to 290
    // (the view is 400 × 300).
    static void ExpectPlacedInFrontOf(const tMatrix4& camera)
    {
        std::set<float> depths;
        for (int32_t i = 0; i < kSpaceStarCount; ++i) {
            // A copy, so that the transform does not move the star itself.
            tVector3 p = SpaceStars()[i];
            camera.mTransformPoint(&p);
            // Undoes the offset used at placement, where z is d - 290: a z of -250 gives back d =
            // 40.
            const float d = 290 + p.fZ;
            EXPECT_GE(d, 40 - 1e-3f) << i;
            EXPECT_LE(d, 290 + 1e-3f) << i;
            EXPECT_LE(std::abs(p.fY), d * kHalfView + 1e-3f) << i;
            // Evaluated from the left in float, so 400 / 300 is not cut to 1 by integer division.
            EXPECT_LE(std::abs(p.fX), d * kHalfView * 400 / 300 + 1e-3f) << i;
            depths.insert(p.fZ);
        }
        // Shows that the stars are spread out, while leaving room for a few equal depths among the
        // 350.
        EXPECT_GT(depths.size(), 300u);
    }
};

TEST_F(SpaceBackgroundTest, StarsArePlacedInFrontOfTheCameraAndGreyByDepth)
{
    tMatrix4 camera = nFxTest::TestCamera();
    fView.mSetCameraMatrix(&camera);
    Draw();
    ASSERT_TRUE(SpaceStarsPlaced());
    EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{0});
    ASSERT_EQ(fView.fVertices.size(), static_cast<size_t>(kSpaceStarCount));
    // The grey is checked on the drawn vertices rather than on SpaceStars(), since a star may have
    // been replaced after its vertex position was computed.
    for (int32_t i = 0; i < kSpaceStarCount; ++i) {
        const tFxCallView::tVertex& v = fView.fVertices[static_cast<size_t>(i)];
        // The layer hands over points already in camera space, so the depth can be read from z
        // directly.
        const float depth = -v.fAt.fZ;
        const float g = std::clamp(1 - (depth - 40) / 250, 0.0f, 1.0f);
        EXPECT_NEAR(v.fColour.fX, g, 1e-5f) << i;
        EXPECT_EQ(v.fColour.fX, v.fColour.fY);
        EXPECT_EQ(v.fColour.fX, v.fColour.fZ);
    }
    // Stars respawned during this same draw were placed with the same camera, so the bounds hold
    // for them too.
    ExpectPlacedInFrontOf(camera);
    EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetCameraMatrix(), camera));
}

TEST_F(SpaceBackgroundTest, TheEffectsShutdownForgetsTheStarsAndTheNextDrawPlacesThemAfresh)
{
    const tMatrix4 first{1};
    fView.mSetCameraMatrix(&first);
    Draw();
    ASSERT_TRUE(SpaceStarsPlaced());
    // A camera turned away: the stars kept in world space are behind it.
    tMatrix4 turned = nFxTest::TestCamera();
    turned.mTranslateGlobal(0, 0, 5000);
    fView.mSetCameraMatrix(&turned);
    tFxSystem::Cleanup();
    // Read before the next draw, which would set the flag again.
    EXPECT_FALSE(SpaceStarsPlaced());
    Draw();
    ASSERT_TRUE(SpaceStarsPlaced());
    ExpectPlacedInFrontOf(turned);
}

TEST_F(SpaceBackgroundTest, StarsLeavingTheDepthRangeAreRespawnedAfterTheyAreDrawn)
{
    const tMatrix4 camera{1};
    fView.mSetCameraMatrix(&camera);
    // The first draw must come before the stars are overwritten below; otherwise the initial
    // placement would replace them.
    Draw();
    // The first two lie exactly on the limits and are kept, because the layer compares strictly.
    // The next two are 0.01 outside. The last is at depth 100, where the widened view reaches
    // about 50 units sideways, so x = 100 is out.
    const std::vector<tVector3> at{tVector3(0, 0, -290), tVector3(0, 0, -40), tVector3(0, 0, -290.01f),
                                   tVector3(0, 0, -39.99f), tVector3(100, 0, -100)};
    for (size_t i = 0; i < at.size(); ++i)
        SpaceStars()[i] = at[i];
    Draw();
    ASSERT_EQ(fView.fVertices.size(), static_cast<size_t>(kSpaceStarCount));
    // All five appear where they were set, including the three that are replaced in this draw.
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_EQ(fView.fVertices[i].fAt, at[i]) << i;
    EXPECT_FLOAT_EQ(fView.fVertices[0].fColour.fX, 0.0f);
    EXPECT_FLOAT_EQ(fView.fVertices[1].fColour.fX, 1.0f);
    // At depth 39.99 the formula gives slightly more than 1, so this holds through the clamp.
    EXPECT_FLOAT_EQ(fView.fVertices[3].fColour.fX, 1.0f);
    EXPECT_EQ(SpaceStars()[0], at[0]);
    EXPECT_EQ(SpaceStars()[1], at[1]);
    for (size_t i = 2; i < at.size(); ++i)
        EXPECT_NE(SpaceStars()[i], at[i]) << i;
}

TEST_F(SpaceBackgroundTest, TheStarFieldPutsTheSettingsBackAndTheDepthOn)
{
    // 14 lacks the depth write bit 0x10 and takes the depth buffer path; 63 has it and takes the
    // depth write path.
    for (uint32_t caps : {14u, 63u}) {
        fView.fCaps = caps;
        fView.mSetAdditive(false);
        fView.mSetShadeMode(4);
        fView.mSetCullMode(2);
        Draw();
        EXPECT_EQ(fView.fVertices.size(), static_cast<size_t>(kSpaceStarCount)) << caps;
        EXPECT_FALSE(fView.Additive());
        EXPECT_EQ(fView.mGetShadeMode(), 4);
        EXPECT_EQ(fView.mGetCullMode(), 2);
        const bool writes = (caps & 0x10) != 0;
        // The last call must switch depth on again. The count of two below stands for one off and
        // one on, and the other switch must stay untouched.
        EXPECT_EQ(Last(writes ? "depthwrite" : "depthbuffer"), 1.0f) << caps;
        EXPECT_EQ(fView.Count(writes ? "depthbuffer" : "depthwrite"), 0) << caps;
        EXPECT_EQ(fView.Count(writes ? "depthwrite" : "depthbuffer"), 2) << caps;
    }
}

TEST_F(SpaceBackgroundTest, DustIsASquareAroundTheFocusOnTheHardwareViewOnly)
{
    // The files must exist before LoadDustTextures, which does not try again once it has run.
    WriteTexture("spacedustheavy.BMP");
    WriteTexture("spacedustlight.BMP");
    LoadDustTextures();
    // The z of 30 must have no effect, as the square lies at z = 0.
    const tVector3 focus(100, -50, 30);
    fView.mForgetCalls();
    DrawSpaceDustLayer(&fView, &focus);
    ASSERT_EQ(fView.fVertices.size(), 4u);
    // The focus plus or minus 400: x from -300 to 500 and y from -450 to 350, in the order the
    // layer emits them.
    const float corners[4][2] = {{-300, -450}, {-300, 350}, {500, 350}, {500, -450}};
    for (size_t i = 0; i < 4; ++i) {
        const tFxCallView::tVertex& v = fView.fVertices[i];
        EXPECT_EQ(v.fAt, tVector3(corners[i][0], corners[i][1], 0)) << i;
        EXPECT_FLOAT_EQ(v.fU, corners[i][0] * 0.005f) << i;
        EXPECT_FLOAT_EQ(v.fV, corners[i][1] * 0.005f) << i;
        EXPECT_EQ(v.fColour, tVector3(0.2f, 0.2f, 0.2f)) << i;
        EXPECT_NE(v.fTexture, 0u);
    }
    EXPECT_EQ(Last("depthbuffer"), 1.0f);
    EXPECT_FALSE(fView.Additive());
    // Saved before the next draw replaces the recorded vertices, to show that level 1 binds
    // another texture.
    const uint32_t heavy = fView.fVertices[0].fTexture;
    SetSpaceDustLevel(1);
    fView.mForgetCalls();
    DrawSpaceDustLayer(&fView, &focus);
    ASSERT_EQ(fView.fVertices.size(), 4u);
    EXPECT_NE(fView.fVertices[0].fTexture, heavy);

    // Level 0 stops at its zero handle, while 3 and -1 are refused by the range check.
    for (int32_t level : {0, 3, -1}) {
        SetSpaceDustLevel(level);
        fView.mForgetCalls();
        DrawSpaceDustLayer(&fView, &focus);
        EXPECT_TRUE(fView.fVertices.empty()) << level;
    }
    SetSpaceDustLevel(2);
    // 14 has no 0x20 bit, so the loaded heavy texture is not drawn.
    fView.fCaps = 14;
    fView.mForgetCalls();
    DrawSpaceDustLayer(&fView, &focus);
    EXPECT_TRUE(fView.fVertices.empty());
    // Hiding the space model leaves the stars.
    SetSpaceBackdropShown(false);
    Draw();
    EXPECT_EQ(fView.fVertices.size(), static_cast<size_t>(kSpaceStarCount));
}

// The namer is a plain function pointer and cannot carry captured state, so tests pass the wanted
// name through this variable before calling LoadSpaceModel.
std::string gModelName;
std::string ModelName()
{
    return gModelName;
}

// On a view without the hardware bit (caps 14) the four layers draw the star field
// only, whatever the backdrop and dust settings, with the space model, the dust
// textures and an enabled nebula all loaded.
TEST_F(SpaceBackgroundTest, TheSoftwareViewDrawsTheStarFieldOnlyWhateverTheSettingsAndNebula)
{
    WriteTexture("spacedustheavy.BMP");
    WriteTexture("spacedustlight.BMP");
    WriteTexture("skybgnd-mono.BMP");
    Write("assets/models/space/a.mod",
          nFxTest::CompileModel("model 1\nmaterial m flags 2 colour 9 9 9 255\nlod\nbox m 2 2 2\n"));
    SetSpaceModelNamer(&ModelName);
    gModelName = "a.mod";
    LoadSpaceModel();
    // Without this check, the empty polygon lists expected below could simply mean that no model
    // was loaded.
    ASSERT_NE(SpaceModel(), nullptr);
    LoadDustTextures();
    // An object of the nebula's class: the run's own keeps the texture it takes.
    tNebula_GlobalExt nebula;
    nebula.mSetEnabled(true);
    tMatrix4 camera = nFxTest::TestCamera();
    fView.mSetCameraMatrix(&camera);
    const tVector3 focus(0, 0, 0);
    // Two backdrop settings, three dust levels and two capability sets make twelve passes over the
    // same loaded resources.
    for (const bool backdrop : {true, false})
        for (const int32_t dust : {0, 1, 2}) {
            SetSpaceBackdropShown(backdrop);
            SetSpaceDustLevel(dust);
            for (const uint32_t caps : {14u, 63u}) {
                fView.fCaps = caps;
                fView.mForget();
                fView.mForgetCalls();
                DrawSpaceModelLayer(&fView);
                DrawSpaceBackdropLayer(&fView);
                DrawSpaceDustLayer(&fView, &focus);
                nebula.mDraw(&fView);
                if (caps == 14) {
                    // A single batch of kind 0 with one vertex per star leaves no room for dust or
                    // nebula vertices.
                    EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{0}) << backdrop << dust;
                    EXPECT_EQ(fView.fVertices.size(), static_cast<size_t>(kSpaceStarCount)) << backdrop << dust;
                    EXPECT_TRUE(fView.fPolygons.empty()) << backdrop << dust;
                } else {
                    // The hardware view, for contrast: the nebula and, when set, the dust.
                    EXPECT_GT(fView.fVertices.size(), static_cast<size_t>(kSpaceStarCount)) << backdrop << dust;
                    // Polygons come from the space model here, so they must be present exactly
                    // when the backdrop is on.
                    EXPECT_EQ(fView.fPolygons.empty(), !backdrop) << dust;
                }
            }
        }
}

TEST_F(SpaceBackgroundTest, ModelNamesFollowTheirOwnGeneratorWithinTheThirtyOneNames)
{
    // The C runtime's sequence of the thread is left where it was.
    nPlatform::CrtSrand(99);
    // Notes the first number after seed 99, then seeds again. If any pick below used that
    // generator, the closing comparison would get a later number.
    const int32_t crtFirst = nPlatform::CrtRand();
    nPlatform::CrtSrand(99);
    SeedSpaceModelPicker(12345);
    // A second copy of the generator's state runs in step with the picker, so each name is checked
    // and not just its range.
    uint32_t state = 12345;
    std::set<std::string> names;
    // A fixed seed makes the run repeatable, and 10000 picks are plenty to meet all 31 names.
    for (int32_t i = 0; i < 10000; ++i) {
        state = state * 214013u + 2531011u;
        const int32_t n = static_cast<int32_t>(static_cast<double>((state >> 16) & 0x7FFF) / 32768.0 * 31.0);
        const std::string expected = (n < 10 ? "space0" : "space") + std::to_string(n) + ".mod";
        const std::string name = PickSpaceModelName();
        ASSERT_EQ(name, expected) << i;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 31u);
    // The set sorts as text, and the two-digit padding makes that match the order of the numbers.
    EXPECT_EQ(*names.begin(), "space00.mod");
    EXPECT_EQ(*names.rbegin(), "space30.mod");
    EXPECT_EQ(nPlatform::CrtRand(), crtFirst);
    nPlatform::CrtSrand(1);
}

TEST_F(SpaceBackgroundTest, TheSpaceModelIsLoadedByNameAndDrawnAroundTheCamera)
{
    // The same bytes serve both files, so the two loads differ in name alone.
    const nFxTest::tBytes model =
        nFxTest::CompileModel("model 1\nmaterial m flags 2 colour 9 9 9 255\nlod\nbox m 2 2 2\n");
    Write("assets/models/space/a.mod", model);
    Write("assets/models/space/b.mod", model);
    SetSpaceModelNamer(&ModelName);
    gModelName = "a.mod";
    LoadSpaceModel();
    ASSERT_NE(SpaceModel(), nullptr);
    gModelName = "b.mod";
    LoadSpaceModel();
    ASSERT_NE(SpaceModel(), nullptr);
    EXPECT_STREQ(SpaceModel()->mGetName(), "assets/models/space/b.mod");
    // One visual after two loads shows that the second load released the first.
    EXPECT_EQ(t3DVisual_Model::Count(), 1);

    tMatrix4 camera = nFxTest::TestCamera();
    fView.mSetCameraMatrix(&camera);
    // These differ from what the layer sets itself (additive off, shade mode 3, cull mode 1), so a
    // missing restore would show.
    fView.mSetAdditive(true);
    fView.mSetShadeMode(4);
    fView.mSetCullMode(2);
    fView.mForgetCalls();
    fView.mForget();
    DrawSpaceModelLayer(&fView);
    EXPECT_FALSE(fView.fPolygons.empty());
    bool centred = false;
    // Searches all calls because the last camera call is the restore. Arguments 3, 7 and 11 hold
    // the translation and must be 0, while the compared rotation elements match the real camera.
    for (const nFxTest::tFxCall& call : fView.fCalls)
        if (call.fName == "camera" && call.fArgs[3] == 0 && call.fArgs[7] == 0 && call.fArgs[11] == 0 &&
            call.fArgs[0] == camera.mGetElement(0, 0) && call.fArgs[1] == camera.mGetElement(0, 1))
            centred = true;
    EXPECT_TRUE(centred);
    EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetCameraMatrix(), camera));
    EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetObjectMatrix(), tMatrix4{1}));
    EXPECT_TRUE(fView.Additive());
    EXPECT_EQ(fView.mGetShadeMode(), 4);
    EXPECT_EQ(fView.mGetCullMode(), 2);
    EXPECT_EQ(Last("depthbuffer"), 1.0f);

    // Not on the software view, nor with the backdrop off.
    for (const bool software : {true, false}) {
        // Each pass has one reason to draw nothing: first the missing hardware bit with the
        // backdrop on, then the backdrop off on a full view.
        fView.fCaps = software ? 14 : 63;
        SetSpaceBackdropShown(software);
        fView.mForget();
        fView.mForgetCalls();
        DrawSpaceModelLayer(&fView);
        EXPECT_TRUE(fView.fPolygons.empty()) << software;
        // No camera call at all shows that the layer returned before touching the view.
        EXPECT_EQ(fView.Count("camera"), 0) << software;
    }
    ReleaseSpaceModel();
    EXPECT_EQ(SpaceModel(), nullptr);
    EXPECT_EQ(t3DVisual_Model::Count(), 0);
}

}  // namespace
