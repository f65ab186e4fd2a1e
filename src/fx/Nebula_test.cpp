// The battle nebula: its colour and presets, and its overlay on the call view: the two
// sky copies, their scrolling with the camera's heading, the views that show nothing
// and the settings it leaves.
#include "fx/Nebula.h"

#include "fx/testing/FxEffectFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace {

using nFxTest::tFxCallView;

void ExpectColour(const tVector3& got, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(got.fX, r);
    EXPECT_FLOAT_EQ(got.fY, g);
    EXPECT_FLOAT_EQ(got.fZ, b);
}

class NebulaTest : public nFxTest::FxEffectTest {
protected:
    // The texture file has to exist before a test's first mDraw, since a nebula tries its load
    // just once and keeps 0 after a failure.
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        WriteTexture("skybgnd-mono.BMP");
    }
    // The camera turned by the angle (engine units) about z.
    void TurnCamera(int16_t angle)
    {
        tMatrix4 camera{1};
        camera.mRotateZ(angle);
        fView.mSetCameraMatrix(&camera);
    }
    // The last value a setter was called with.
    float Last(const std::string& name) const
    {
        // Stays -1 when the setter was not called since the last mForgetCalls, so a missing call
        // cannot pass for a value of 0 or 1.
        float value = -1;
        for (const nFxTest::tFxCall& call : fView.fCalls)
            if (call.fName == name)
                value = call.fArgs[0];
        return value;
    }

    tNebula_GlobalExt fNebula;
};

TEST_F(NebulaTest, ColoursAreClampedAndDrawnAtTheBrightness)
{
    fNebula.mSetColorRGB(2, -1, 0.5f);
    tVector3 colour;
    fNebula.mGetColor(colour);
    ExpectColour(colour, 1, 0, 0.5f);
    // The drawing colour is the clamped one times 0.85, so 0.5 gives 0.425, while mGetColor above
    // still returns 0.5.
    ExpectColour(fNebula.mDrawColour(), 0.85f, 0, 0.425f);
    fNebula.mSetColor(tVector3(0.5f, 1.5f, 0.25f));
    fNebula.mGetColor(colour);
    ExpectColour(colour, 0.5f, 1, 0.25f);
}

TEST_F(NebulaTest, PresetsOutsideTheTableGivePresetOnesColour)
{
    tVector3 colour;
    // Nothing has been set yet: this is the colour the constructor takes from preset 1.
    fNebula.mGetColor(colour);
    ExpectColour(colour, 99 / 255.0f, 90 / 255.0f, 198 / 255.0f);
    EXPECT_FALSE(fNebula.mIsEnabled());
    struct tCase {
        int32_t fPreset;
        float fR, fG, fB;
    };
    // The order matters: 0 follows 5 and -2 follows 4, so a number outside the table that merely
    // left the old colour in place would fail.
    for (const tCase& c :
         {tCase{5, 180 / 255.0f, 0, 0}, tCase{0, 99 / 255.0f, 90 / 255.0f, 198 / 255.0f},
          tCase{7, 99 / 255.0f, 90 / 255.0f, 198 / 255.0f}, tCase{4, 1, 132 / 255.0f, 49 / 255.0f},
          tCase{-2, 99 / 255.0f, 90 / 255.0f, 198 / 255.0f}, tCase{2, 192 / 255.0f, 61 / 255.0f, 186 / 255.0f},
          tCase{3, 61 / 255.0f, 176 / 255.0f, 192 / 255.0f}}) {
        fNebula.mSetPreset(c.fPreset);
        fNebula.mGetColor(colour);
        SCOPED_TRACE(c.fPreset);
        ExpectColour(colour, c.fR, c.fG, c.fB);
        ExpectColour(fNebula.mDrawColour(), c.fR * 0.85f, c.fG * 0.85f, c.fB * 0.85f);
    }
}

TEST_F(NebulaTest, ADisabledNebulaDrawsNothingButTakesItsTextureOnTheHardwareView)
{
    fView.mForgetCalls();
    fNebula.mDraw(&fView);
    EXPECT_GT(fNebula.mTexture(), 0);
    EXPECT_TRUE(fView.fVertices.empty());
    // The capability query is the sole call on the view, so a disabled nebula returns before it
    // changes a setting it would have to put back.
    EXPECT_EQ(fView.Names(), std::vector<std::string>{"caps"});

    tNebula_GlobalExt software;
    // 15 lacks the 0x20 bit that mDraw tests, which makes this a software view. Disabled as well,
    // the nebula has no reason to load and its texture stays -1.
    fView.fCaps = 15;
    software.mDraw(&fView);
    EXPECT_EQ(software.mTexture(), -1);
}

TEST_F(NebulaTest, TheOverlayIsTwoTintedSkyCopiesInFrontOfTheCamera)
{
    fNebula.mSetEnabled(true);
    fNebula.mSetPreset(5);
    // A heading of 0 gives both copies the shift 0, so one table of corners serves for the two.
    TurnCamera(0);
    fView.mSetDepthBuffer(false);
    // Shade mode 4 and cull mode 2 differ from the 3 and 0 that mDraw sets, so the checks at the
    // end can tell a restored setting from one left over.
    fView.mSetShadeMode(4);
    fView.mSetCullMode(2);
    fView.mForgetCalls();
    fNebula.mDraw(&fView);
    ASSERT_EQ(fView.fVertices.size(), 8u);
    EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{7});
    // Each row is u, v, x, y of one corner in drawing order; the row is picked with i % 4, and the
    // depth changes from -1.1 to -1.15 at the fifth vertex.
    const float at[4][4] = {{0, 1, 0.6f, -0.6f}, {1, 1, -0.6f, -0.6f}, {1, 0, -0.6f, 0.6f}, {0, 0, 0.6f, 0.6f}};
    for (size_t i = 0; i < 8; ++i) {
        const tFxCallView::tVertex& v = fView.fVertices[i];
        EXPECT_FLOAT_EQ(v.fU, at[i % 4][0]) << i;
        EXPECT_FLOAT_EQ(v.fV, at[i % 4][1]) << i;
        EXPECT_EQ(v.fAt, tVector3(at[i % 4][2], at[i % 4][3], i < 4 ? -1.1f : -1.15f)) << i;
        EXPECT_EQ(v.fColour, fNebula.mDrawColour()) << i;
        EXPECT_EQ(v.fTexture, static_cast<uint32_t>(fNebula.mTexture())) << i;
    }
    EXPECT_FALSE(fView.Additive());
    EXPECT_EQ(fView.mGetShadeMode(), 4);
    EXPECT_EQ(fView.mGetCullMode(), 2);
    // Depth was off before the draw and is on after it: mDraw does not restore this setting but
    // switches it on.
    EXPECT_EQ(Last("depthbuffer"), 1.0f);
    EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetCameraMatrix(), tMatrix4{1}));
    EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetObjectMatrix(), tMatrix4{1}));
}

TEST_F(NebulaTest, AFullCameraTurnScrollsTheCopiesByOneAndTwoWidths)
{
    fNebula.mSetEnabled(true);
    constexpr int32_t kSteps = 16;
    double first = 0, second = 0;
    float previousFirst = 0, previousSecond = 0;
    for (int32_t k = 0; k <= kSteps; ++k) {
        // A step is 8192 / 16 = 512 engine units, and the 16 steps together make the full turn.
        // The loop runs to k = 16 inclusive, so the last heading is the first one again.
        TurnCamera(static_cast<int16_t>(k * 8192 / kSteps));
        // Taken before the draw, as the reference for both the expected shift and the check that
        // mDraw puts a turned camera back.
        const tMatrix4 camera = *fView.mGetCameraMatrix();
        fView.mForgetCalls();
        fNebula.mDraw(&fView);
        ASSERT_EQ(fView.fVertices.size(), 8u);
        // Vertices 0 and 4 are the first corners of the two copies, where u is the shift itself
        // with nothing added.
        const float u1 = fView.fVertices[0].fU, u2 = fView.fVertices[4].fU;
        EXPECT_FLOAT_EQ(u1, static_cast<float>(std::atan2(camera.mGetElement(0, 1), camera.mGetElement(0, 0)) /
                                               (2 * std::numbers::pi)))
            << k;
        EXPECT_FLOAT_EQ(u2, 2 * u1) << k;
        EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetCameraMatrix(), camera)) << k;
        if (k > 0) {
            // Each step moves a copy by less than half a width; the texture repeats.
            first += std::remainder(u1 - previousFirst, 1.0);
            // The remainder takes out the jump at the half turn: going from 1 to -0.875 is -1.875,
            // which is 0.125 away from the whole number -2, the true step of 2/16.
            second += std::remainder(u2 - previousSecond, 1.0);
        }
        previousFirst = u1;
        previousSecond = u2;
    }
    // The absolute value leaves the direction of scrolling open and pins just the distance.
    EXPECT_NEAR(std::abs(first), 1.0, 1e-5);
    EXPECT_NEAR(std::abs(second), 2.0, 1e-5);
}

TEST_F(NebulaTest, OnTheSoftwareViewAnEnabledNebulaOnlyPutsTheSettingsBack)
{
    fNebula.mSetEnabled(true);
    fView.fCaps = 15;
    fView.mSetDepthBuffer(false);
    fView.mForgetCalls();
    fNebula.mDraw(&fView);
    EXPECT_TRUE(fView.fVertices.empty());
    EXPECT_EQ(fView.Count("begin"), 0);
    // Being enabled is enough for the load, even on a view where the overlay is not drawn.
    EXPECT_GT(fNebula.mTexture(), 0);
    EXPECT_FALSE(fView.Additive());
    EXPECT_EQ(Last("depthbuffer"), 1.0f);
}

}  // namespace
