// The Pardaxi pair: the plain bars grow, turn into place and step through the frames of
// the bar image over half a second; the noise frames lie 3 texels to the right; the
// outlined bars stand still on the one image.
#include "battle/screen/PardaxiRedicle.h"

#include "battle/screen/render_tests/RedicleTestKit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nPardaxiRedicleTest {

using namespace tState_Namespace_Tactical;
using namespace nRedicleTest;

// Draws the Pardaxi reticles into the fixture's recording view and checks the logged calls instead
// of pixels. A test sets the time since the lock and the interference level through DrawPlainAt,
// or calls Draw on the outlined reticle itself, then picks calls by name and compares them by
// position. The order of the three bars, and of the four vertices within each, is therefore part
// of what is tested. Sizes follow from the body's radius of 40 and its place at (400, 300) in the
// window.
class PardaxiRedicles : public Redicles {
protected:
    void DrawPlainAt(double sinceLock, int32_t level) { DrawAt(PardaxiRedicle(), sinceLock, level); }
    // The model matrices of the three bars.
    std::vector<tViewCall> Objects() const
    {
        // The erase needs the check, since erasing at the start of an empty vector is undefined;
        // an empty log then fails the callers' count of three.
        std::vector<tViewCall> objects = fView.mCallsNamed("object");
        // The frame's identity comes first.
        if (!objects.empty())
            objects.erase(objects.begin());
        return objects;
    }
};

// One moment t of the half-second growth: the scale is 2t, the turn 1 - 2t and the frame the whole
// part of 16t, held at 7. So t = 0.15 gives 0.3, 0.7 and frame 2, while t = 0.5 would reach frame
// 8 and stays at 7.
struct tStepCase {
    const char* fName;
    double fSinceLock;
    int32_t fFrame;
    float fScale;  // of R and S
    float fTurn;   // in units of pi
};

// The fixture is already a test class, so only the parameter interface is added; it supplies
// GetParam.
class PardaxiSteps : public PardaxiRedicles, public ::testing::WithParamInterface<tStepCase> {};

TEST_P(PardaxiSteps, GrowTurnAndStepThroughTheFrames)
{
    DrawPlainAt(GetParam().fSinceLock, 0);
    const float r = 40.0f * GetParam().fScale, s = 40.0f * GetParam().fScale;
    const std::vector<tViewCall> objects = Objects();
    ASSERT_EQ(objects.size(), 3u);
    const float turn = GetParam().fTurn * 3.14159265358979323846f;
    // The matrices are logged row by row: 0 and 4 hold the cosine and sine of the turn, 3 and 7
    // the window position.
    EXPECT_NEAR(objects[0].fValues[0], std::cos(turn), 1e-5f);
    EXPECT_NEAR(objects[0].fValues[4], std::sin(turn), 1e-5f);
    EXPECT_FLOAT_EQ(objects[0].fValues[3], 400.0f);
    EXPECT_FLOAT_EQ(objects[0].fValues[7], 300.0f);
    // Each bar turned by pi x 0.66 from the last.
    EXPECT_NEAR(objects[1].fValues[0], std::cos(turn + kRedicleArmTurn), 1e-5f);
    EXPECT_NEAR(objects[2].fValues[0], std::cos(turn + 2.0f * kRedicleArmTurn), 1e-5f);
    const std::vector<tViewCall> vertices = fView.mCallsNamed("vertex");
    ASSERT_EQ(vertices.size(), 12u);
    // Corners 0 and 2 are opposite ones, so they fix the whole bar: at scale 0.2, r = s = 8 and it
    // spans (-8, -9.2) to (8, -6.8) before its matrix turns it.
    EXPECT_NEAR(vertices[0].fValues[0], -s, 1e-4f);
    EXPECT_NEAR(vertices[0].fValues[1], -0.15f * s - r, 1e-4f);
    EXPECT_NEAR(vertices[2].fValues[0], s, 1e-4f);
    EXPECT_NEAR(vertices[2].fValues[1], 0.15f * s - r, 1e-4f);
    const std::vector<tViewCall> uv = fView.mCallsNamed("texcoord");
    ASSERT_EQ(uv.size(), 12u);
    const int32_t k = GetParam().fFrame;
    EXPECT_FLOAT_EQ(uv[0].fValues[0], 0.0f);
    // Each frame is 32 texel rows high and later frames lie at lower v: frame 1 spans rows 223 to
    // 192, frame 7 rows 31 to 0.
    EXPECT_FLOAT_EQ(uv[0].fValues[1], static_cast<float>(255 - 32 * k) / 255.0f);
    EXPECT_FLOAT_EQ(uv[2].fValues[0], 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(uv[2].fValues[1], static_cast<float>(224 - 32 * k) / 255.0f);
}

INSTANTIATE_TEST_SUITE_P(Times, PardaxiSteps,
                         ::testing::Values(tStepCase{"AtTwoTenths", 0.1, 1, 0.2f, 0.8f},
                                           tStepCase{"AtThreeTenths", 0.15, 2, 0.3f, 0.7f},
                                           tStepCase{"NearlyThere", 0.49, 7, 0.98f, 0.02f},
                                           tStepCase{"AtHalfASecond", 0.5, 7, 1.0f, 0.0f},
                                           tStepCase{"Later", 4.0, 7, 1.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(PardaxiRedicles, DuringTheFirstThirtySecondOfASecondTheBarsAreThinnerStill)
{
    // At 1/64 s the growth 2t gives R = 40 / 32 = 1.25, but S is only half of that, 0.625. The
    // timed cases above start at 0.1 s, where R and S are equal, so only this test sees them
    // differ.
    DrawPlainAt(1.0 / 64.0, 0);
    EXPECT_FLOAT_EQ(PardaxiUnitState().fR, 40.0f / 32.0f);
    EXPECT_FLOAT_EQ(PardaxiUnitState().fS, 40.0f / 32.0f * 0.5f);
}

TEST_F(PardaxiRedicles, NoiseFramesLieThreeTexelsRightOnTheAlternatingSheets)
{
    for (const bool flip : {true, false}) {
        SCOPED_TRACE(flip);
        // The flip flag alone picks the sheet here: set, the first noise sheet is bound; clear,
        // the second.
        Publish(flip, flip ? 1.0f : 2.0f);
        DrawPlainAt(0.15, 3);
        ASSERT_FALSE(fView.mCallsNamed("bind").empty());
        EXPECT_EQ(fView.mCallsNamed("bind")[0].mText(),
                  "bind " + std::to_string(flip ? kPardaxiNoise1 : kPardaxiNoise2));
        const std::vector<tViewCall> uv = fView.mCallsNamed("texcoord");
        ASSERT_EQ(uv.size(), 12u);
        // The clean frame's u of 0 to 127 becomes 3 to 130. The rows do not shift: 0.15 s is frame
        // 2, so v starts at 255 - 64 = 191.
        EXPECT_FLOAT_EQ(uv[0].fValues[0], 3.0f / 255.0f);
        EXPECT_FLOAT_EQ(uv[0].fValues[1], 191.0f / 255.0f);
        EXPECT_FLOAT_EQ(uv[2].fValues[0], 130.0f / 255.0f);
    }
}

TEST_F(PardaxiRedicles, TheOutlinedBarsStandStillOnTheOneImage)
{
    // Both sides are cast to the base pointer, so the same object is compared whatever its own
    // type.
    EXPECT_EQ(&RedicleOfRace(3, false), static_cast<tTargetRedicle*>(&PardaxiRedicle()));
    EXPECT_EQ(&RedicleOfRace(3, true), static_cast<tTargetRedicle*>(&PardaxiOutlinedRedicle()));
    PardaxiOutlinedRedicle().Draw(&fBody, &fView, 0);
    // The outlined reticle keeps no lock: drawing it leaves the last target's ID at -1, which
    // suits bars that have no growth to time.
    EXPECT_EQ(PardaxiOutlinedRedicle().fLastTargetID, -1);
    EXPECT_EQ(fTextures.fLoads.size(), 3u);
    const std::vector<tViewCall> objects = fView.mCallsNamed("object");
    // The frame's identity, the translation, then one per bar.
    ASSERT_EQ(objects.size(), 5u);
    // Objects() is not used here, so the first bar is at index 2; its cosine of 1 means no turn,
    // and the next bar is one arm turn on.
    EXPECT_FLOAT_EQ(objects[2].fValues[0], 1.0f);
    EXPECT_FLOAT_EQ(objects[2].fValues[3], 400.0f);
    EXPECT_NEAR(objects[3].fValues[0], std::cos(kRedicleArmTurn), 1e-6f);
    const std::vector<std::string> uv = [&] {
        std::vector<std::string> texts;
        for (const tViewCall& call : fView.mCallsNamed("texcoord"))
            texts.push_back(call.mText());
        return texts;
    }();
    ASSERT_EQ(uv.size(), 12u);
    // The right half of the sheet's top frame: 0.501961 is 128 / 255 and 0.878431 is 224 / 255.
    EXPECT_EQ(std::vector<std::string>(uv.begin(), uv.begin() + 4),
              (std::vector<std::string>{"texcoord 0.501961 1", "texcoord 1 1", "texcoord 1 0.878431",
                                        "texcoord 0.501961 0.878431"}));
    const std::vector<tViewCall> vertices = fView.mCallsNamed("vertex");
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_FLOAT_EQ(vertices[0].fValues[0], -40.0f);
    // At full size the bar's edge lies at -0.15 x 40 - 40 = -46.
    EXPECT_FLOAT_EQ(vertices[0].fValues[1], -46.0f);
}

}  // namespace nPardaxiRedicleTest
