// The star field: positions on the sphere from the presentation generator, colours from
// the C runtime's generator, and one point primitive per frame with the camera scaled.
#include "battle/screen/TacticalStarField.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/testing/CallRecordingView3D.h"
#include "platform/CrtRand.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace nStarFieldTest {

using namespace tState_Namespace_Tactical;

// Replays the random draws behind a star field and compares the built positions and colours with
// the replay. The fixture puts both shared generators back to their starting state, a test builds
// a field, and a local copy of the state is stepped to work out what a star must hold. The drawing
// tests hand the field to a recording view and compare the texts of the calls it kept. What a
// build yields depends on the draws made since the last reset, so nothing may draw in between.
struct tBgra {
    uint32_t blue, green, red, alpha;
    bool operator==(const tBgra&) const = default;
};

// Blue is the low byte and alpha the high one: 0xFF302010 splits into blue 0x10, green 0x20, red
// 0x30 and alpha 255.
tBgra Bytes(uint32_t colour)
{
    return {colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu, colour >> 24};
}

class StarField : public testing::Test {
protected:
    void SetUp() override
    {
        ResetRandomUnitFloat();
        nPlatform::CrtSrand(1);
    }
    void TearDown() override
    {
        // Resets again so that the draws made here do not shift the sequence for tests that run
        // later in the same process.
        ResetRandomUnitFloat();
        nPlatform::CrtSrand(1);
    }
};

TEST_F(StarField, AThousandStarsLieOnTheSphereInTheGeneratorsOrder)
{
    tTacticalStarField field;
    field.Build(500.0f, 1000);
    ASSERT_EQ(field.Count(), 1000);
    // Must equal the state the reset leaves in the shared generator, or the replay below compares
    // unrelated stars.
    uint32_t state = 1;
    for (int32_t i = 0; i < 1000; ++i) {
        const tVector3& p = field.Positions()[i];
        EXPECT_NEAR(std::sqrt(double{p.fX} * p.fX + double{p.fY} * p.fY + double{p.fZ} * p.fZ), 500.0, 1e-3) << i;
        // The angle is drawn before the height, and swapping the two would change each star. The
        // height z runs from -1 to 1 and s is the radius of the unit circle at that height: a
        // second draw of 0.5 gives z 0 and s 1, a star on the equator.
        const float a = RandomUnitFloatStep(state) * 2.0f * std::numbers::pi_v<float>;
        const float z = RandomUnitFloatStep(state) * 2.0f - 1.0f;
        const float s = std::sqrt(1.0f - z * z);
        EXPECT_NEAR(p.fX, std::cos(a) * s * 500.0f, 1e-3) << i;
        EXPECT_NEAR(p.fY, std::sin(a) * s * 500.0f, 1e-3) << i;
        // Compared exactly because it is a plain product; x and y go through the sine and cosine
        // and get a tolerance.
        EXPECT_EQ(p.fZ, z * 500.0f) << i;
    }
    // Two draws per star and no more.
    EXPECT_EQ(RandomUnitFloat(), RandomUnitFloatStep(state));
}

TEST_F(StarField, TheColoursComeFromTheCRuntimeGenerator)
{
    tTacticalStarField field;
    field.Build(500.0f, 1000);
    const std::vector<tBgra> first = {Bytes(field.Colours()[0]), Bytes(field.Colours()[1]), Bytes(field.Colours()[2])};
    // A star takes two draws, the grey and then k. From seed 1 the draws run 41, 18467, 6334,
    // 26500, 19169, so the greys are 41, 6334 & 0xFF = 190 and 19169 & 0xFF = 225.
    const std::vector<tBgra> expected = {{41, 41, 41, 255}, {190, 190, 190, 255}, {225, 225, 225, 255}};
    EXPECT_EQ(first, expected);
    int32_t bluer = 0;
    for (int32_t i = 0; i < field.Count(); ++i) {
        const tBgra c = Bytes(field.Colours()[i]);
        EXPECT_GE(c.green, 9u) << i;
        EXPECT_LE(c.green, 255u) << i;
        EXPECT_GE(c.blue, c.green) << i;
        EXPECT_TRUE(c.red == c.green || c.red == 255u) << i;
        EXPECT_EQ(c.alpha, 255u) << i;
        bluer += c.blue != c.green ? 1 : 0;
    }
    // Six zero bits come up about once in 64 draws, so some 16 of 1000 stars should be bluer. The
    // bounds are loose around that.
    EXPECT_GT(bluer, 0);
    EXPECT_LT(bluer, 60);
}

TEST(StarColour, TheGreyTheBlueStepAndTheRedFollowTheSecondDraw)
{
    // The rows sit on the edges of the rule: 0x0140 has its low six bits clear but not its low
    // byte, so blue gains 16 and red stays. 0xEF + 16 is exactly 0xFF, while 0xF0 + 16 would
    // overflow the byte.
    const struct {
        uint32_t green;
        uint32_t k;
        tBgra colour;
    } cases[] = {
        {0x41, 0x0101, {0x41, 0x41, 0x41, 255}},
        {0x41, 0x0140, {0x41 + 16, 0x41, 0x41, 255}},  // no low six bits: bluer
        {0x50, 0x7F00, {0x50 + 16, 0x50, 0xFF, 255}},  // no low byte: bluer and red
        {0xEF, 0x0040, {0xFF, 0xEF, 0xEF, 255}},
        {0xF0, 0x0040, {0xFF, 0xF0, 0xF0, 255}},  // above 239: blue saturates at 255
        {0xFF, 0x0000, {0xFF, 0xFF, 0xFF, 255}},
        {0x09, 0x0001, {0x09, 0x09, 0x09, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(StarColour(c.green, c.k)), c.colour) << c.green << " " << c.k;
}

TEST_F(StarField, AGreenBelowNineIsDrawnAgain)
{
    // From state 1 the C runtime's values are 41, 18467, ...: find a seed whose first
    // value has a low byte below 9 and check that the colour took the next one.
    uint32_t seed = 1;
    for (;; ++seed) {
        // Steps a copy, since CrtRandStep advances its argument and the seed itself is needed
        // afterwards.
        uint32_t state = seed;
        if ((nPlatform::CrtRandStep(state) & 0xFF) < 9)
            break;
    }
    uint32_t state = seed;
    nPlatform::CrtRandStep(state);
    uint32_t green = 0;
    // Loops because the value after the rejected one may be below 9 as well; k is the draw after
    // the accepted green.
    do
        green = static_cast<uint32_t>(nPlatform::CrtRandStep(state)) & 0xFFu;
    while (green < 9);
    const uint32_t k = static_cast<uint32_t>(nPlatform::CrtRandStep(state));
    nPlatform::CrtSrand(seed);
    EXPECT_EQ(DrawStarColour(), StarColour(green, k));
}

TEST_F(StarField, ASecondBuildReplacesTheFirstAndAnEmptyFieldDrawsAnEmptyPrimitive)
{
    tTacticalStarField field;
    field.Build(500.0f, 10);
    field.Build(100.0f, 3);
    ASSERT_EQ(field.Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const tVector3& p = field.Positions()[i];
        EXPECT_NEAR(std::sqrt(p.fX * p.fX + p.fY * p.fY + p.fZ * p.fZ), 100.0f, 1e-3f);
    }
    // Building with zero stars after a filled field must drop the old arrays, not just the count,
    // hence the null pointers.
    field.Build(500.0f, 0);
    EXPECT_EQ(field.Count(), 0);
    EXPECT_EQ(field.Positions(), nullptr);
    EXPECT_EQ(field.Colours(), nullptr);
    tCallRecordingView3D view;
    view.mOpen(800, 600);
    field.Draw(&view);
    std::vector<std::string> primitive;
    // Draw also sets the cull mode and matrices, so the list is narrowed to the calls that make up
    // the primitive.
    for (const std::string& text : view.mCallTexts())
        if (text.starts_with("begin") || text.starts_with("vertex") || text.starts_with("end"))
            primitive.push_back(text);
    EXPECT_EQ(primitive, (std::vector<std::string>{"begin 0", "end"}));
    field.Clear();
    EXPECT_EQ(field.Count(), 0);
}

TEST_F(StarField, TheDrawScalesTheCameraSetsTheIdentityAndRestoresTheStates)
{
    tTacticalStarField field;
    field.Build(500.0f, 2);
    tCallRecordingView3D view;
    view.mOpen(800, 600);
    tMatrix4 camera;
    camera.mRotateZ(1000);
    camera.mSetTranslation(400.0f, -800.0f, 1200.0f);
    view.mSetCameraMatrix(&camera);
    view.mSetCullMode(1);
    view.mSetShadeMode(5);
    // Drops the calls of the setup above, so that the record starts with the first call of Draw.
    view.mForgetCalls();
    field.Draw(&view);

    tMatrix4 scaled = camera;
    // The translation is divided by 400 (400, -800, 1200 become 1, -2, 3) and the rotation is
    // kept.
    scaled.mSetTranslation(1.0f, -2.0f, 3.0f);
    auto matrixText = [](const char* name, const tMatrix4& m) {
        tViewCall call{name, {}};
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 4; ++column)
                call.fValues.push_back(m.mGetElement(row, column));
        return call.mText();
    };
    auto colourText = [](uint32_t colour) {
        return tViewCall{"color",
                         {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                          static_cast<float>(colour & 0xFF) / 255.0f}}
            .mText();
    };
    auto vertexText = [](const tVector3& p) { return tViewCall{"vertex", {p.fX, p.fY, p.fZ}}.mText(); };
    // Compares the whole record, so order counts: the camera and then the cull mode return to
    // their former values after the primitive has ended.
    const std::vector<std::string> expected = {
        "cull 0",
        matrixText("camera", scaled),
        matrixText("object", tMatrix4()),
        "begin 0",
        "bind 0",
        colourText(field.Colours()[0]),
        vertexText(field.Positions()[0]),
        colourText(field.Colours()[1]),
        vertexText(field.Positions()[1]),
        "end",
        matrixText("camera", camera),
        "cull 1",
    };
    EXPECT_EQ(view.mCallTexts(), expected);
    EXPECT_EQ(view.mGetShadeMode(), 5);
    EXPECT_EQ(view.mGetCullMode(), 1);
    ASSERT_EQ(view.fPoints.size(), 1u);
    EXPECT_EQ(view.fPoints[0].size(), 2u);
}

TEST_F(StarField, ANullViewDrawsNothing)
{
    tTacticalStarField field;
    field.Build(500.0f, 5);
    field.Draw(nullptr);
    EXPECT_EQ(field.Count(), 5);
}

}  // namespace nStarFieldTest
