// The targeting reticles' frame (projection, size, lock, interference level, sheets,
// matrices), the registry by race, the slider rule and the interference factor, and the
// Vehlani pair's drawing, on a call-recording view at fixed clock values.
#include "battle/screen/TargetRedicle.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "battle/screen/render_tests/RedicleTestKit.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nTargetRedicleTest {

using namespace tState_Namespace_Tactical;
using namespace nRedicleTest;

// ---- the frame ----

struct tSizeCase {
    const char* fName;
    // Radius set on the body. Between the limits it projects to the same number of pixels, as the
    // 40 and 100 cases show.
    float fRadius;
    // Expected half-width of the box in pixels, held between 10 and 128: a radius of 3 is raised
    // to 10 and one of 500 is cut to 128.
    float fR;
    // Expected element size, which is fR capped at 64: R = 40 gives S = 40, while R = 100 and R =
    // 128 both give 64.
    float fS;
};

class RedicleSize : public Redicles, public ::testing::WithParamInterface<tSizeCase> {};

// Draw leaves the frame it computed in the pair's unit state and in fCenter, so the numbers can be
// checked directly and again through the vertices built from them.
TEST_P(RedicleSize, TheProjectedRadiusIsClampedAndTheElementSizeFollowsIt)
{
    fBody.SetRadius(GetParam().fRadius);
    VehlaniOutlinedRedicle().Draw(&fBody, &fView, 0);
    EXPECT_FLOAT_EQ(VehlaniUnitState().fR, GetParam().fR);
    EXPECT_FLOAT_EQ(VehlaniUnitState().fS, GetParam().fS);
    EXPECT_EQ(VehlaniOutlinedRedicle().fCenter, tVector3(400.0f, 300.0f, 0.0f));
    // The first bracket's outer corner lies at the top-left of the box.
    const std::vector<tViewCall> vertices = Vertices();
    ASSERT_FALSE(vertices.empty());
    // The box reaches R, not S, from the centre: with R = 100 the corner is at (300, 200) although
    // S has already stopped at 64.
    EXPECT_FLOAT_EQ(vertices[0].fValues[0], 400.0f - GetParam().fR);
    EXPECT_FLOAT_EQ(vertices[0].fValues[1], 300.0f - GetParam().fR);
}

// The four radii cover the lower limit, the range where R and S agree, the range where only S is
// capped, and the upper limit of R.
INSTANTIATE_TEST_SUITE_P(Radii, RedicleSize,
                         ::testing::Values(tSizeCase{"ThreePixels", 3.0f, 10.0f, 10.0f},
                                           tSizeCase{"Forty", 40.0f, 40.0f, 40.0f},
                                           tSizeCase{"Hundred", 100.0f, 100.0f, 64.0f},
                                           tSizeCase{"FiveHundred", 500.0f, 128.0f, 64.0f}),
                         [](const auto& info) { return std::string(info.param.fName); });

// The plain reticle compares the target's ID with fLastTargetID and stamps fLockTime only when it
// differs. The outlined one draws from the same unit state, so it must leave the stamp alone or it
// would restart the plain one's animation.
TEST_F(Redicles, ANewTargetRestartsTheLockTheSameOneDoesNotAndTheOutlinedNever)
{
    fClocks.fSeconds = 100.0;
    VehlaniRedicle().Draw(&fBody, &fView, 0);
    EXPECT_EQ(VehlaniRedicle().fLastTargetID, 7);
    EXPECT_EQ(VehlaniUnitState().fLockTime, 100.0f);
    // One second later with the same body: the stamp has to stay at 100, otherwise the slide-in
    // would begin again on each draw.
    fClocks.fSeconds = 101.0;
    VehlaniRedicle().Draw(&fBody, &fView, 0);
    EXPECT_EQ(VehlaniUnitState().fLockTime, 100.0f);
    nEntityTest::tProbeBody other{8};
    other.SetPosition({0.0f, 0.0f, -100.0f});
    fClocks.fSeconds = 102.0;
    // The outlined reticle sees body 8 first. Neither the shared stamp nor its own fLastTargetID
    // changes, so the plain draw below still meets 8 as a new target and stamps 102.
    VehlaniOutlinedRedicle().Draw(&other, &fView, 0);
    EXPECT_EQ(VehlaniUnitState().fLockTime, 100.0f);
    EXPECT_EQ(VehlaniOutlinedRedicle().fLastTargetID, -1);
    VehlaniRedicle().Draw(&other, &fView, 0);
    EXPECT_EQ(VehlaniRedicle().fLastTargetID, 8);
    EXPECT_EQ(VehlaniUnitState().fLockTime, 102.0f);
}

// Draw stores the level and loads the sheets before it checks target and view, so these effects
// must survive an early return. The frame and the lock come after the checks.
TEST_F(Redicles, NothingToFrameDrawsNothingButSetsTheLevelAndLoadsTheSheets)
{
    // An entity without a physical body has no position or radius to project, so it is treated
    // like a null target.
    nEntityTest::tProbeEntity notPhysical{9};
    struct tCase {
        const char* fName;
        tEntity* fTarget;
        tView3D* fView;
    };
    const tCase cases[] = {
        {"NullTarget", nullptr, &fView}, {"NullView", &fBody, nullptr}, {"NotPhysical", &notPhysical, &fView}};
    // The level rises with each draw, from 1 to 6 over three cases and two reticles, so a value
    // left by the preceding draw cannot pass for the one just set.
    int32_t level = 1;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        for (bool outlined : {false, true}) {
            RedicleOfRace(0, outlined).Draw(c.fTarget, c.fView, level);
            EXPECT_EQ(GetHudInterferenceLevel(), level);
            EXPECT_TRUE(VehlaniSheets(outlined).fLoaded);
            EXPECT_EQ(VehlaniSheets(outlined).fHandles[0], kClean);
            ++level;
        }
        EXPECT_TRUE(fView.fCalls.empty());
    }
    // Even the null-view case, whose target is valid, leaves no ID behind, so the first draw that
    // can show the target still starts its lock.
    EXPECT_EQ(VehlaniRedicle().fLastTargetID, -1);
}

// Visible bodies lie at negative z here, as the one at -100 in the lock test does. Positive z is
// behind the eye, and z = 0 is the limiting case, at which a perspective projection has no finite
// result.
TEST_F(Redicles, ATargetBehindTheEyeDrawsNothing)
{
    fBody.SetPosition({0.0f, 0.0f, 100.0f});
    VehlaniRedicle().Draw(&fBody, &fView, 0);
    VehlaniOutlinedRedicle().Draw(&fBody, &fView, 0);
    fBody.SetPosition({0.0f, 0.0f, 0.0f});
    VehlaniRedicle().Draw(&fBody, &fView, 0);
    EXPECT_TRUE(fView.fCalls.empty());
}

TEST_F(Redicles, EachSheetLoadsOnceThroughTheTextureManagerAndAMissingOneIsNone)
{
    // With its handle removed, the texture manager has nothing to give for the second noise sheet,
    // which must end up as handle 0 and not be asked for again on later draws.
    fTextures.fHandles.erase("assets/textures/TargetingRedicles-noise2.bmp");
    // Two draws of the plain reticle must produce one set of three loads. The outlined one keeps
    // its own sheet record and adds a second set, which makes six.
    VehlaniRedicle().Draw(&fBody, &fView, 0);
    VehlaniRedicle().Draw(&fBody, &fView, 0);
    VehlaniOutlinedRedicle().Draw(&fBody, &fView, 0);
    const std::vector<std::string> once = {"assets/textures/TargetingRedicles.bmp 1 0 0",
                                           "assets/textures/TargetingRedicles-noise1.bmp 1 0 0",
                                           "assets/textures/TargetingRedicles-noise2.bmp 1 0 0"};
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(fTextures.fLoads, expected);
    EXPECT_EQ(VehlaniSheets(false).fHandles, (std::array<uint32_t, 3>{kClean, kNoise1, 0}));
    // A cleared flip flag selects the second noise sheet at a level above 0, here the one that
    // failed to load. The reticle still draws and binds 0 instead of falling back to another
    // sheet.
    Publish(false, 1.0f);
    fView.mForgetCalls();
    VehlaniOutlinedRedicle().Draw(&fBody, &fView, 3);
    ASSERT_FALSE(Named("bind").empty());
    EXPECT_EQ(Named("bind")[0], "bind 0");
}

// The sheet is chosen anew on each draw from the level and the published flip flag. Level 0
// ignores the flag; above it, a set flag gives the first noise sheet and a cleared one the second.
TEST_F(Redicles, TheNoiseSheetsAlternateWithTheFlipFlagAndLevelZeroKeepsTheCleanOne)
{
    struct tCase {
        int32_t fLevel;
        bool fFlip;
        uint32_t fSheet;
    };
    // The last case repeats the third, to show that the choice returns to the first noise sheet
    // after the second and does not depend on earlier draws.
    for (const tCase& c : {tCase{0, false, kClean}, tCase{0, true, kClean}, tCase{3, true, kNoise1},
                           tCase{3, false, kNoise2}, tCase{3, true, kNoise1}}) {
        SCOPED_TRACE(std::to_string(c.fLevel) + (c.fFlip ? " flip" : ""));
        Publish(c.fFlip, 1.0f);
        for (bool outlined : {false, true}) {
            fView.mForgetCalls();
            RedicleOfRace(0, outlined).Draw(&fBody, &fView, c.fLevel);
            ASSERT_FALSE(Named("bind").empty());
            EXPECT_EQ(Named("bind")[0], "bind " + std::to_string(c.fSheet));
        }
    }
}

// The depth test comes back as the call that turned it off answered (the views answer
// true), the camera matrix as the render pass published it.
TEST_F(Redicles, TheDepthTestAndTheCameraMatrixComeBack)
{
    tPublishedFrame frame = PublishedFrame();
    // The shift makes the published camera differ from the identity that Draw sets for its
    // screen-space work. With an identity camera, a restore that used the wrong matrix would go
    // unnoticed.
    frame.fCamera.mTranslateLocal(5.0f, 6.0f, 0.0f);
    SetPublishedFrameForTesting(frame);
    for (bool outlined : {false, true}) {
        SCOPED_TRACE(outlined ? "outlined" : "plain");
        fView.mForgetCalls();
        RedicleOfRace(0, outlined).Draw(&fBody, &fView, 0);
        const std::vector<std::string> calls = fView.mCallTexts();
        // The checks below index from both ends. On a shorter list size() - 2 could wrap around,
        // as it is unsigned, so the test stops here first.
        ASSERT_GE(calls.size(), 4u);
        const tMatrix4 identity(1);
        // Both matrices become identity before anything is drawn, since the vertices are already
        // in screen pixels.
        EXPECT_EQ(calls[0], tViewCall({"camera", Elements(identity)}).mText());
        EXPECT_EQ(calls[1], tViewCall({"object", Elements(identity)}).mText());
        EXPECT_EQ(calls[2], "depth test 0");
        EXPECT_EQ(calls[calls.size() - 2], "depth test 1");
        EXPECT_EQ(calls.back(), tViewCall({"camera", Elements(frame.fCamera)}).mText());
        // The depth test is turned off once for the whole reticle, so a single restoring call at
        // the end is enough.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "depth test 0"), 1);
        // The sideways camera shift leaves the projected radius at 40.
        EXPECT_EQ(VehlaniUnitState().fR, 40.0f);
    }
}

TEST_F(Redicles, TheRegistryGivesTheVehlaniPairOutsideTheRaces)
{
    // Race 0 is the Vehlani pair's own entry. The others, on both sides of the range and far
    // beyond it, must fall back to that pair, so callers always get a reticle to draw.
    for (int32_t race : {0, 9, -1, 8, 1000}) {
        SCOPED_TRACE(race);
        // The cast to the base type makes both sides pointers to the same kind of object, so the
        // comparison tells whether it is the same instance.
        EXPECT_EQ(&RedicleOfRace(race, false), static_cast<tTargetRedicle*>(&VehlaniRedicle()));
        EXPECT_EQ(&RedicleOfRace(race, true), static_cast<tTargetRedicle*>(&VehlaniOutlinedRedicle()));
    }
}

// ---- the slider and the circle ----

TEST(RedicleSlider, SeededSpeedsLieInTheirTwoBands)
{
    // Seed draws random values, so many sliders are tried and only the bounds are checked. The
    // sign of the speed is the direction, hence the magnitude is taken first.
    for (int32_t i = 0; i < 500; ++i) {
        tRedicleSlider slider;
        slider.Seed();
        const float speed = slider.fSpeed < 0.0f ? -slider.fSpeed : slider.fSpeed;
        EXPECT_GE(speed, 0.35f) << i;
        // The small margin allows for float rounding at the upper end of the band.
        EXPECT_LE(speed, 0.375f + 1e-6f) << i;
        EXPECT_GE(slider.fPosition, 0.0f);
        EXPECT_LE(slider.fPosition, 1.0f);
        EXPECT_FALSE(slider.fPaused);
    }
}

// Update takes the current time and the time of the last draw, and moves by speed times the
// difference. A last draw of -1 stands for none yet and makes the first step long enough to
// overshoot either end.
TEST(RedicleSlider, TheFirstUpdateBeforeAnyDrawTimeJumpsToATrackEndAndTurns)
{
    struct tCase {
        float fSpeed;
        float fPosition;
        bool fTurnsDown;
    };
    for (const tCase& c : {tCase{0.36f, 0.5f, true}, tCase{-0.36f, 0.5f, false}}) {
        tRedicleSlider slider;
        slider.fSpeed = c.fSpeed;
        slider.fPosition = c.fPosition;
        // Four seconds at 0.36 would carry 0.5 to 1.94, so the position stops at 1 and the slider
        // gets a new speed from the negative band. At -0.36 it would reach -0.94, stops at 0 and
        // turns upward.
        slider.Update(3.0f, -1.0f);
        EXPECT_FALSE(slider.fPaused);
        EXPECT_EQ(slider.fPosition, c.fTurnsDown ? 1.0f : 0.0f);
        if (c.fTurnsDown) {
            EXPECT_LE(slider.fSpeed, -0.35f);
            EXPECT_GE(slider.fSpeed, -0.375f - 1e-6f);
        } else {
            EXPECT_GE(slider.fSpeed, 0.35f);
            EXPECT_LE(slider.fSpeed, 0.375f + 1e-6f);
        }
    }
}

TEST(RedicleSlider, ItRestsAndMovesInTurnsAfterFiveSeconds)
{
    tRedicleSlider slider;
    slider.fSpeed = 0.36f;
    slider.fPosition = 0.25f;
    // At 6 s the slider has moved for more than five seconds, so it switches to rest and the
    // position keeps its 0.25 in that same update.
    slider.Update(6.0f, 5.9f);
    EXPECT_TRUE(slider.fPaused);
    // The new toggle time lies up to five seconds in the past, which shortens the coming rest by a
    // varying amount. The test therefore reads it back instead of expecting a fixed value.
    EXPECT_LE(slider.fToggleTime, 6.0f);
    EXPECT_GE(slider.fToggleTime, 1.0f);
    EXPECT_EQ(slider.fPosition, 0.25f);
    // Being 5.5 s past the toggle ends the rest whatever the toggle time was. The slider moves at
    // once in this update: 0.1 s at 0.36 takes it from 0.25 to 0.286.
    slider.Update(slider.fToggleTime + 5.5f, slider.fToggleTime + 5.4f);
    EXPECT_FALSE(slider.fPaused);
    EXPECT_NEAR(slider.fPosition, 0.25f + 0.36f * 0.1f, 1e-4f);
}

// Points are 11.25 degrees apart, starting on the x axis and turning towards positive y: index 4
// is 45 degrees, 8 is 90 and 16 is 180. The zero at index 8 needs a tolerance, as the float cosine
// of a quarter turn is not exactly 0.
TEST(RedicleCircle, HoldsThirtyTwoPointsOfTheUnitCircle)
{
    const auto& circle = RedicleCircle();
    EXPECT_FLOAT_EQ(circle[0][0], 1.0f);
    EXPECT_FLOAT_EQ(circle[0][1], 0.0f);
    EXPECT_NEAR(circle[8][0], 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ(circle[8][1], 1.0f);
    EXPECT_FLOAT_EQ(circle[16][0], -1.0f);
    EXPECT_NEAR(circle[4][0], 0.70710678f, 1e-7f);
}

// ---- the interference factor ----

TEST_F(Redicles, TheInterferenceFactorIsOneAtLevelZeroAndDrawnOncePerFrame)
{
    SetHudInterferenceLevel(5);
    // The second argument is the frame stamp. The factor is computed once per stamp and then kept,
    // so everything drawn in one frame shares the same value.
    Publish(false, 1.0f);
    const float first = GetHudInterference();
    EXPECT_EQ(GetHudInterference(), first);
    SetHudInterferenceLevel(0);
    Publish(false, 2.0f);
    // Level 0 answers full strength without using the stored factor.
    EXPECT_EQ(GetHudInterference(), 1.0f);
    // Level 0 kept the factor and took the stamp: the same frame at level 5 answers it.
    SetHudInterferenceLevel(5);
    EXPECT_EQ(GetHudInterference(), first);
    // A new stamp draws a new value of the presentation generator.
    ResetRandomUnitFloat();
    // Look at the first value after a reset, then reset again, so that the next factor is computed
    // from this very u. At level 5 the multiplier is 1 and the factor is u itself.
    const float u = RandomUnitFloat();
    ResetRandomUnitFloat();
    Publish(false, 3.0f);
    EXPECT_EQ(GetHudInterference(), std::min(u * 1.0f, 1.0f));
}

TEST_F(Redicles, TheInterferenceFactorByLevel)
{
    struct tCase {
        int32_t fLevel;
        float fFactorOfU;  // the multiplier of u
    };
    // The lowest int32 is included because 6 minus it does not fit an int32. The result must be
    // the large positive float, not a wrapped negative one, which would turn the factor to 0. It
    // is written as a difference since 2147483648 is no int literal.
    for (const tCase& c : {tCase{1, 5.0f}, tCase{4, 2.0f}, tCase{5, 1.0f}, tCase{6, 0.0f}, tCase{9, -3.0f},
                           tCase{-2147483647 - 1, 2147483648.0f}}) {
        SCOPED_TRACE(c.fLevel);
        SetHudInterferenceLevel(c.fLevel);
        ResetRandomUnitFloat();
        std::vector<float> draws;
        // The fifty values are read ahead and the generator is reset, so the loop below can
        // predict each factor. A frame that took two values, or none, would put the two sequences
        // out of step.
        for (int32_t frame = 0; frame < 50; ++frame)
            draws.push_back(RandomUnitFloat());
        ResetRandomUnitFloat();
        for (size_t frame = 0; frame < draws.size(); ++frame) {
            // Each frame gets a stamp of its own, without which the first factor would be returned
            // throughout.
            Publish(false, 10.0f + static_cast<float>(frame));
            const float u = draws[frame];
            const float factor = GetHudInterference();
            EXPECT_EQ(GetHudInterference(), factor);
            EXPECT_EQ(factor, std::clamp(u * c.fFactorOfU, 0.0f, 1.0f));
            // With the multiplier 5, any u from 0.2 up reaches the clamp, so level 1 dims the
            // reticle only for small draws: u = 0.1 gives 0.5.
            if (c.fLevel == 1)
                EXPECT_EQ(factor == 1.0f, !(u < 0.2f));
            // From level 6 on the multiplier is zero or negative, and the clamp leaves the reticle
            // at 0.
            if (c.fLevel >= 6)
                EXPECT_EQ(factor, 0.0f);
        }
    }
}

// ---- the Vehlani pair ----

TEST_F(Redicles, TheOutlinedVehlaniDrawsItsBracketsAndTwoBarFrames)
{
    // R = S = 40 about (400, 300): brackets 16 x 10, bar frames 4 wide and 2 x 29.2 high.
    VehlaniOutlinedRedicle().Draw(&fBody, &fView, 0);
    // Each bracket starts at its outer corner and is the first one mirrored about the centre, so
    // all four share one set of texture coordinates. Texture 0 is bound before the bar frames
    // because they are plain coloured lines. They end at 270.8 and 329.2, which is 0.8 px clear of
    // the brackets' inner edges at 270 and 330.
    const std::vector<std::string> expected = {"depth test 0",
                                               "bind 11",
                                               "color 1 1 1",
                                               "begin 7",
                                               "texcoord 0.0117188 0.554688",
                                               "vertex 360 260 0",
                                               "texcoord 0.246094 0.554688",
                                               "vertex 376 260 0",
                                               "texcoord 0.246094 0.40625",
                                               "vertex 376 270 0",
                                               "texcoord 0.0117188 0.40625",
                                               "vertex 360 270 0",
                                               "texcoord 0.0117188 0.554688",
                                               "vertex 440 260 0",
                                               "texcoord 0.246094 0.554688",
                                               "vertex 424 260 0",
                                               "texcoord 0.246094 0.40625",
                                               "vertex 424 270 0",
                                               "texcoord 0.0117188 0.40625",
                                               "vertex 440 270 0",
                                               "texcoord 0.0117188 0.554688",
                                               "vertex 440 340 0",
                                               "texcoord 0.246094 0.554688",
                                               "vertex 424 340 0",
                                               "texcoord 0.246094 0.40625",
                                               "vertex 424 330 0",
                                               "texcoord 0.0117188 0.40625",
                                               "vertex 440 330 0",
                                               "texcoord 0.0117188 0.554688",
                                               "vertex 360 340 0",
                                               "texcoord 0.246094 0.554688",
                                               "vertex 376 340 0",
                                               "texcoord 0.246094 0.40625",
                                               "vertex 376 330 0",
                                               "texcoord 0.0117188 0.40625",
                                               "vertex 360 330 0",
                                               "end",
                                               "bind 0",
                                               "color 0 0.347656 0.730469",
                                               "begin 3",
                                               "vertex 360 270.8 0",
                                               "vertex 364 270.8 0",
                                               "vertex 364 329.2 0",
                                               "vertex 360 329.2 0",
                                               "end",
                                               "begin 3",
                                               "vertex 440 270.8 0",
                                               "vertex 436 270.8 0",
                                               "vertex 436 329.2 0",
                                               "vertex 440 329.2 0",
                                               "end",
                                               "depth test 1"};
    std::vector<std::string> calls = fView.mCallTexts();
    // Two calls are erased at the front and one at the back, which needs at least three.
    ASSERT_GE(calls.size(), 3u);
    // Without the identity matrices before and the camera after.
    calls.erase(calls.begin(), calls.begin() + 2);
    calls.pop_back();
    EXPECT_EQ(calls, expected);
}

// The offset falls linearly from 320 px to 0 as 320 x (1 - 4t): at 0.125 s half of it, 160, is
// left. From 0.25 s on it stays at 0 and must not go negative, or the brackets would cross into
// the box.
TEST_F(Redicles, ThePlainVehlaniBracketsSlideInOverAQuarterSecond)
{
    struct tCase {
        double fSinceLock;
        float fOffset;
    };
    for (const tCase& c : {tCase{0.0, 320.0f}, tCase{0.125, 160.0f}, tCase{0.25, 0.0f}, tCase{2.0, 0.0f}}) {
        SCOPED_TRACE(c.fSinceLock);
        // Forgetting the target makes the draw at 100 s restart the lock, so the second draw
        // happens at a known age.
        VehlaniRedicle().fLastTargetID = -1;
        fClocks.fSeconds = 100.0;
        fView.mForgetCalls();
        VehlaniRedicle().Draw(&fBody, &fView, 0);
        fClocks.fSeconds = 100.0 + c.fSinceLock;
        // Only the second draw is examined; the calls of the one that started the lock are
        // dropped.
        fView.mForgetCalls();
        VehlaniRedicle().Draw(&fBody, &fView, 0);
        const std::vector<tViewCall> vertices = Vertices();
        ASSERT_GE(vertices.size(), 16u);
        // Top-left, top-right, bottom-right, bottom-left outer corners.
        const float x[4] = {360.0f - c.fOffset, 440.0f + c.fOffset, 440.0f + c.fOffset, 360.0f - c.fOffset};
        // The slide is horizontal only, so the heights are the same at every age.
        const float y[4] = {260.0f, 260.0f, 340.0f, 340.0f};
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(vertices[4 * k].fValues[0], x[k]) << k;
            EXPECT_FLOAT_EQ(vertices[4 * k].fValues[1], y[k]) << k;
        }
        // The outer right bar, drawn first, slides in with them: x0 = (R + D) - 0.05 S... - 0.06 S + 0.01 S.
        ASSERT_GT(vertices.size(), 16u);
        // At rest the bar's edge is at 438; at the start of the slide, with the offset 320, it is
        // at 758.
        EXPECT_NEAR(vertices[16].fValues[0], 400.0f + 40.0f + c.fOffset - 2.4f + 0.4f, 1e-3f);
    }
}

struct tBarCase {
    const char* fName;
    // Index of the side's first record in fDrifts. The cases use two records for an outer bar and
    // four for an inner one.
    int32_t fSide;
    std::vector<float> fPhases;  // of the side's records, from side + 0 on
    // Number of quads the bar must fall into.
    int32_t fSegments;
};

class VehlaniBars : public Redicles, public ::testing::WithParamInterface<tBarCase> {};

TEST_P(VehlaniBars, SplitAtTheDriftPointsInsideTheirStretchWithGaps)
{
    // DrawBar is called directly, so the size, lock time and centre that Draw would have worked
    // out are set by hand.
    VehlaniUnitState().fR = 40.0f;
    VehlaniUnitState().fS = 40.0f;
    VehlaniUnitState().fLockTime = 0.0f;  // long ago: no zoom offset
    tVehlaniRedicle& redicle = VehlaniRedicle();
    redicle.fCenter = {400.0f, 300.0f, 0.0f};
    // A phase of 0 lies at the end of a bar and splits nothing, so clearing all records leaves
    // only the phases of the case in effect.
    for (auto& drift : redicle.fDrifts)
        drift.fPhase = 0.0f;
    for (size_t i = 0; i < GetParam().fPhases.size(); ++i)
        redicle.fDrifts[static_cast<size_t>(GetParam().fSide) + i].fPhase = GetParam().fPhases[i];
    redicle.DrawBar(&fView, GetParam().fSide, 0, 0.0f, 1.0f);
    const std::vector<tViewCall> vertices = Vertices();
    ASSERT_EQ(vertices.size(), 4u * static_cast<size_t>(GetParam().fSegments));
    // The bar runs up from its lower end at 330 (cy + R - 0.25 S): H = 80 - 0.8 - 20 = 59.2
    // above it; each stretch is shortened by 0.4 px at both ends.
    EXPECT_FLOAT_EQ(vertices.front().fValues[1], 330.0f - 0.4f);
    // The last vertex is on the upper end of the last stretch, at 271.2. Both ends of the bar stay
    // put however many splits lie between them.
    EXPECT_FLOAT_EQ(vertices.back().fValues[1], 330.0f + 0.4f - 59.2f);
    for (size_t k = 1; k < static_cast<size_t>(GetParam().fSegments); ++k) {
        // Index 4k - 1 is the upper end of one stretch and 4k the lower end of the next. Since y
        // grows downwards the gap comes out positive: a split at 0.3 is at 312.24, with the
        // stretches ending at 312.64 and starting at 311.84.
        const float end = vertices[4 * k - 1].fValues[1], start = vertices[4 * k].fValues[1];
        EXPECT_NEAR(end - start, 0.8f, 1e-3f) << k;  // 0.02 S
    }
    const float width = vertices[1].fValues[0] - vertices[0].fValues[0];
    EXPECT_NEAR(width, 2.0f, 1e-4f);  // 0.05 S
}

// The count is one more than the number of different phases strictly between 0 and 1. Phases at
// the ends add nothing, equal ones count once, and their order does not matter: 0.5, 0.5, 0.25,
// 0.75 gives three splits and four stretches.
INSTANTIATE_TEST_SUITE_P(Phases, VehlaniBars,
                         ::testing::Values(tBarCase{"OuterWhole", 0, {0.0f, 1.0f}, 1},
                                           tBarCase{"OuterAtTheEnds", 2, {1.0f, 0.0f}, 1},
                                           tBarCase{"OuterTwice", 0, {0.3f, 0.6f}, 3},
                                           tBarCase{"OuterSame", 2, {0.5f, 0.5f}, 2},
                                           tBarCase{"InnerFour", 4, {0.2f, 0.4f, 0.6f, 0.8f}, 5},
                                           tBarCase{"InnerRightFour", 8, {0.8f, 0.1f, 0.5f, 0.3f}, 5},
                                           tBarCase{"InnerAtASplit", 8, {0.5f, 0.5f, 0.25f, 0.75f}, 4}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(Redicles, ThePlainVehlaniSlidersUseTheRectangleOfTheLevel)
{
    // A slider paused as of now has its full rest ahead, so both stay at 0.5 during the draws.
    // Otherwise their seeded motion would make the expected coordinates unpredictable.
    for (auto& slider : VehlaniRedicle().fSliders) {
        slider.fPaused = true;
        slider.fToggleTime = fClocks.fEffect;
        slider.fPosition = 0.5f;
    }
    // The lock long past: no zoom offset.
    VehlaniRedicle().Draw(&fBody, &fView, 0);
    fClocks.fSeconds += 1.0;
    for (const int32_t level : {0, 2}) {
        SCOPED_TRACE(level);
        Publish(false, 1.0f);
        fView.mForgetCalls();
        VehlaniRedicle().Draw(&fBody, &fView, level);
        const std::vector<std::string> uv = Named("texcoord");
        // Sixteen coordinates belong to the four brackets and eight to the two sliders, which are
        // drawn last. The bars have none.
        ASSERT_EQ(uv.size(), 16u + 8u);
        // Slider 0 (right) turned by half a turn, slider 1 (left) upright.
        const std::vector<std::string> clean = {"texcoord 0.3125 0.679688",   "texcoord 0.273438 0.679688",
                                                "texcoord 0.273438 0.726562", "texcoord 0.3125 0.726562",
                                                "texcoord 0.273438 0.726562", "texcoord 0.3125 0.726562",
                                                "texcoord 0.3125 0.679688",   "texcoord 0.273438 0.679688"};
        // The noise rectangle has the size of the clean one, moved by 15/256 right in u and 15/256
        // down in v. The half turn shows as the same corner list begun two corners later.
        const std::vector<std::string> noise = {"texcoord 0.371094 0.621094", "texcoord 0.332031 0.621094",
                                                "texcoord 0.332031 0.667969", "texcoord 0.371094 0.667969",
                                                "texcoord 0.332031 0.667969", "texcoord 0.371094 0.667969",
                                                "texcoord 0.371094 0.621094", "texcoord 0.332031 0.621094"};
        EXPECT_EQ(std::vector<std::string>(uv.end() - 8, uv.end()), level == 0 ? clean : noise);
        const std::vector<tViewCall> vertices = Vertices();
        // At the middle of the track both stand at the box's centre height; x from the sides.
        const tViewCall& right = vertices[vertices.size() - 8];
        const tViewCall& left = vertices[vertices.size() - 4];
        // This gives 426.6 for the right slider and 367.4 for the left one.
        EXPECT_FLOAT_EQ(right.fValues[0], 400.0f + 40.0f - 6.0f - (2.4f + 5.0f));
        EXPECT_FLOAT_EQ(left.fValues[0], 400.0f + (2.4f + 5.0f) - 40.0f);
        EXPECT_FLOAT_EQ(right.fValues[1], 300.0f);
    }
}

}  // namespace nTargetRedicleTest
