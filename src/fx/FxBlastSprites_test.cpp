// The Yorl explosion, the Ethranian, the two shockwaves and the corpses: their frames,
// quads, colours and rings on the call view, and what the software view is sent.
#include "fx/FxCorpses.h"
#include "fx/FxEthranian.h"
#include "fx/FxShockwave.h"
#include "fx/FxSprite.h"
#include "fx/FxYorlExplosion.h"
#include "fx/testing/FxEffectFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using tVertex = nFxTest::tFxCallView::tVertex;

// Texel positions divided by a power of two are exact in float, so texture coordinates can be
// compared with EXPECT_EQ.
constexpr float k256 = 256.0f;

// DrawAt must run before ExpectCorner: it puts a draw's vertices in fView and the anchor's
// camera-space place in fCentre, from which ExpectCorner measures.
class FxBlastSpriteTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        // The files must exist before an effect is created, because a constructor such as that of
        // tFx_Corpses acquires its texture at once.
        for (const char* file : {"yorlsplosion1.bmp", "yorlsplosion2.bmp", "expl_00-15.bmp", "expl_16-31.bmp",
                                 "expl_ring16f.bmp", "Ethranian.bmp", "Draketh-Splat.bmp", "fx0.bmp", "fx1.bmp"})
            WriteTexture(file);
        tFxSystem::Initialize();
    }
    // Placed at the point with the value and drawn once (camera TestCamera, identity
    // matrices restored checked); the anchor in camera space.
    void DrawAt(tFx_Base& effect, const tVector3& at, float value)
    {
        effect.Setup(at, at, value);
        nFxTest::ExpectDrawRestores(effect, fView);
        fCentre = at;
        tFxSystem::fCameraMatrix.mTransformPoint(&fCentre);
    }
    // Expects the vertex at the camera-space centre plus (dx, dy) with the texture
    // coordinate.
    void ExpectCorner(size_t i, float u, float v, float dx, float dy) const
    {
        // A failed ASSERT leaves only this helper, so a missing vertex is reported without reading
        // past the vector and the calling test carries on.
        ASSERT_LT(i, fView.fVertices.size());
        const tVertex& vertex = fView.fVertices[i];
        EXPECT_EQ(vertex.fU, u) << i;
        EXPECT_EQ(vertex.fV, v) << i;
        EXPECT_EQ(vertex.fAt, tVector3(fCentre.fX + dx, fCentre.fY + dy, fCentre.fZ)) << i;
    }

    tVector3 fCentre{0, 0, 0};
};

// The expected cells fit 32 frames spread over progress 0.05, 16 to a sheet: 0.01 gives 6.4, cell
// 6 of the first sheet, and 0.03 gives 19.2, cell 19 - 16 = 3 of the second. The colour is 1 minus
// the progress, 0.99 at 0.01.
TEST_F(FxBlastSpriteTest, TheYorlExplosionGrowsAndDarkensOverTwoSheetsUntilProgressFiveHundredths)
{
    std::unique_ptr<tFx_YorlExplosion> yorl(tFx_YorlExplosion::Create());
    DrawAt(*yorl, {0, 0, 5}, 0.01f);
    ASSERT_EQ(fView.fVertices.size(), 4u);
    const uint32_t first = fView.fVertices[0].fTexture;
    const nFxSprite::tCell six = nFxSprite::AtlasCell(6, 4, 64, 64);
    // Worked out as an expression, not written as 11.6f, because ExpectCorner compares exactly
    // while EXPECT_FLOAT_EQ tolerates rounding.
    const float h = 0.01f * 160.0f + 10.0f;
    EXPECT_FLOAT_EQ(h, 11.6f);
    // The corners at -h in x take fU1 and those at +h take fU0, so the cell is mirrored in x.
    ExpectCorner(0, six.fU1, six.fV0, -h, h);
    ExpectCorner(1, six.fU1, six.fV1, -h, -h);
    ExpectCorner(2, six.fU0, six.fV1, h, -h);
    ExpectCorner(3, six.fU0, six.fV0, h, h);
    EXPECT_EQ(fView.fVertices[0].fColour, tVector3(0.99f, 0.99f, 0.99f));

    DrawAt(*yorl, {0, 0, 5}, 0.03f);
    ASSERT_EQ(fView.fVertices.size(), 4u);
    EXPECT_NE(fView.fVertices[0].fTexture, first);
    // Zero would also differ from the first handle, so the check above is not enough by itself.
    EXPECT_NE(fView.fVertices[0].fTexture, 0u);
    const nFxSprite::tCell three = nFxSprite::AtlasCell(3, 4, 64, 64);
    const float h2 = 0.03f * 160.0f + 10.0f;
    EXPECT_FLOAT_EQ(h2, 14.8f);
    ExpectCorner(0, three.fU1, three.fV0, -h2, h2);

    // The end is exclusive: at exactly 0.05 no primitive is begun.
    DrawAt(*yorl, {0, 0, 5}, 0.05f);
    EXPECT_EQ(fView.Count("begin"), 0);
}

// The numbers fit 25 frames a second (1.24 × 25 = 31) and six cells of 42 texels to a row. Since
// 31 = 5 × 6 + 1, the cell is in column 1, starting at u 42, and in the sixth row counted up from
// v 214, starting at 214 - 5 × 42 = 4.
TEST_F(FxBlastSpriteTest, TheEthranianShowsFrameThirtyOneInTheSixthRow)
{
    std::unique_ptr<tFx_Ethranian> beings(tFx_Ethranian::Create());
    fClock.Set(1.24);
    EXPECT_EQ(tFx_Ethranian::FrameAt(tFxSystem::fNow), 31);
    DrawAt(*beings, {2, 2, 2}, 1.0f);
    ExpectCorner(0, 42 / k256, 4 / k256, -3.5f, -3.5f);
    ExpectCorner(1, 83 / k256, 4 / k256, 3.5f, -3.5f);
    ExpectCorner(2, 83 / k256, 45 / k256, 3.5f, 3.5f);
    ExpectCorner(3, 42 / k256, 45 / k256, -3.5f, 3.5f);
    EXPECT_EQ(tFx_Ethranian::FrameAt(0.0f), 0);
}

// The explosion frames fit 32 over a progress of 1/15: 0.03 gives 14.4, frame 14 on the first
// sheet, and 0.05 gives 24, cell 24 - 16 = 8 of the second. The explosion's size follows progress,
// but the ring's frame follows the clock, so both are set.
TEST_F(FxBlastSpriteTest, ShockwaveTwoPlaysItsExplosionTillAFifteenthThenOnlyItsRing)
{
    std::unique_ptr<tFx_Shockwave2> wave(tFx_Shockwave2::Create());
    fClock.Set(0.3);
    DrawAt(*wave, {0, 0, 0}, 0.03f);
    EXPECT_EQ(tFx_Shockwave2::ExplosionFrameAt(0.03f), 14);
    // The explosion quad comes first with 4 vertices, then the ring as four quads, so the ring
    // starts at index 4.
    ASSERT_EQ(fView.fVertices.size(), 4u + 16u);
    const uint32_t first = fView.fVertices[0].fTexture;
    const nFxSprite::tCell e14 = nFxSprite::AtlasCell(14, 4, 64, 64);
    const float h = 0.03f * 80.0f + 5.0f;
    EXPECT_FLOAT_EQ(h, 7.4f);
    ExpectCorner(0, e14.fU1, e14.fV0, -h, h);
    ExpectCorner(2, e14.fU0, e14.fV1, h, -h);
    // The ring frame of the clock: 0.3 × 1.3333334 → 0.4 → frame 6 = (130, 189, 189, 130).
    EXPECT_EQ(tFx_Shockwave2::RingFrameAt(0.3f), 6);
    const tVertex& centre = fView.fVertices[4];
    EXPECT_EQ(centre.fAt, tVector3(0, 0, 0));
    EXPECT_EQ(centre.fU, 189 / k256);
    EXPECT_EQ(centre.fV, 130 / k256);
    // Here l is 6. The first ring quad spans only from the centre to (-l, -l), with the cell's
    // opposite corners at those two points.
    const float l = 0.03f * 100.0f + 3.0f;
    EXPECT_EQ(fView.fVertices[5].fAt, tVector3(0, -l, 0));
    EXPECT_EQ(fView.fVertices[6].fAt, tVector3(-l, -l, 0));
    EXPECT_EQ(fView.fVertices[6].fU, 130 / k256);
    EXPECT_EQ(fView.fVertices[6].fV, 189 / k256);

    DrawAt(*wave, {0, 0, 0}, 0.05f);
    ASSERT_EQ(fView.fVertices.size(), 20u);
    EXPECT_NE(fView.fVertices[0].fTexture, first);
    const nFxSprite::tCell e8 = nFxSprite::AtlasCell(8, 4, 64, 64);
    EXPECT_EQ(fView.fVertices[0].fU, e8.fU1);
    EXPECT_EQ(fView.fVertices[0].fV, e8.fV0);

    // At the limit itself the explosion is gone, leaving the ring's four primitives of one quad
    // each.
    DrawAt(*wave, {0, 0, 0}, 1.0f / 15.0f);
    EXPECT_EQ(fView.Count("begin"), 4);
    EXPECT_EQ(fView.fVertices.size(), 16u);
}

TEST_F(FxBlastSpriteTest, TheShockwaveFlashesWhiteAtTheStartAndIsBlackAtTheEnd)
{
    std::unique_ptr<tFx_Shockwave> wave(tFx_Shockwave::Create());
    DrawAt(*wave, {1, 1, 1}, 0.0f);
    ASSERT_EQ(fView.fVertices.size(), 24u);
    // Between corners 0 and 1 only y and u change, between 1 and 2 only x and v, so the cell lies
    // a quarter turn round from the explosion quads above.
    ExpectCorner(0, 64 / k256, 125 / k256, -20, 20);
    ExpectCorner(1, 127 / k256, 125 / k256, -20, -20);
    ExpectCorner(2, 127 / k256, 64 / k256, 20, -20);
    ExpectCorner(3, 64 / k256, 64 / k256, 20, 20);
    EXPECT_EQ(fView.fVertices[0].fTexture, tFxSystem::fTextures[0]);
    EXPECT_EQ(fView.fVertices[4].fTexture, tFxSystem::fTextures[1]);
    // At progress 0 the second quad has no size, so its corners all fall on the camera-space
    // centre. The ring is just as small, but its corners are expected at the origin although the
    // anchor is (1, 1, 1): they are not written in camera space.
    for (size_t i = 4; i < 8; ++i)
        EXPECT_EQ(fView.fVertices[i].fAt, fCentre) << i;
    for (size_t i = 8; i < 24; ++i)
        EXPECT_EQ(fView.fVertices[i].fAt, tVector3(0, 0, 0)) << i;
    for (const tVertex& v : fView.fVertices)
        EXPECT_EQ(v.fColour, tVector3(1, 1, 1));
    DrawAt(*wave, {1, 1, 1}, 1.0f);
    for (const tVertex& v : fView.fVertices)
        EXPECT_EQ(v.fColour, tVector3(0, 0, 0));
}

TEST_F(FxBlastSpriteTest, OnTheSoftwareViewShockwavesAndTheYorlExplosionSendNothingYetLiveAndFinish)
{
    fView.fCaps = 14;
    // Raw pointers, because the DrawEffects pass below disposes of finished effects; an owning
    // pointer would delete them a second time.
    std::vector<tFx_Base*> effects{tFx_Shockwave::Create(), tFx_Shockwave2::Create(), tFx_YorlExplosion::Create()};
    for (tFx_Base* effect : effects)
        effect->Setup({0, 0, 0}, {0, 0, 0}, 0.02f);
    // Drops whatever was recorded so far, so that the list below holds only what Draw calls: one
    // caps query per effect and nothing after it.
    fView.mForgetCalls();
    for (tFx_Base* effect : effects)
        effect->Draw(fView);
    EXPECT_EQ(fView.Names(), (std::vector<std::string>{"caps", "caps", "caps"}));
    for (tFx_Base* effect : effects)
        effect->Finish();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

TEST_F(FxBlastSpriteTest, CorpsesAreSixtySpritesInOnePrimitiveInTwoStrips)
{
    std::unique_ptr<tFx_Corpses> corpses(tFx_Corpses::Create());
    for (const tVector3& offset : corpses->Offsets()) {
        // Holds for each axis because an offset is 100 times a unit random number, less 50.
        for (const float c : {offset.fX, offset.fY, offset.fZ}) {
            EXPECT_GE(c, -50.0f);
            EXPECT_LE(c, 50.0f);
        }
    }
    EXPECT_EQ(corpses->GetScale(), 25.0f);
    fClock.Set(0.3);
    // Two loops a second of 8 frames: 0.3 × 2 = 0.6 of a loop, and 0.6 × 8 = 4.8 gives frame 4.
    EXPECT_EQ(tFx_Corpses::FrameAt(tFxSystem::fNow), 4);
    DrawAt(*corpses, {10, 20, 30}, 1.0f);
    EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{7});
    ASSERT_EQ(fView.fVertices.size(), 240u);
    for (size_t i = 0; i < 60; ++i) {
        // The offset is added in world space and the sum then transformed; only the 1 unit to each
        // corner is measured along the camera's axes.
        tVector3 p = tVector3{10, 20, 30} + corpses->Offsets()[i];
        tFxSystem::fCameraMatrix.mTransformPoint(&p);
        const tVertex& v = fView.fVertices[4 * i];
        EXPECT_EQ(v.fAt, tVector3(p.fX - 1, p.fY - 1, p.fZ)) << i;
        const float strip = static_cast<float>(i % 2);
        // Frame 4 starts at u 4 × 32 = 128 in both strips; odd sprites differ only in v, 32 texels
        // lower.
        EXPECT_EQ(v.fU, 128 / k256) << i;
        EXPECT_EQ(v.fV, (160 - 32 * strip) / k256) << i;
        EXPECT_EQ(fView.fVertices[4 * i + 2].fV, (191 - 32 * strip) / k256) << i;
    }
}

}  // namespace
