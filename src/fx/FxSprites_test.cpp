// The flipbook sprites: the explosion puff, the space fissure, the mine blast and the
// pulsar, their frames, quads, render settings, sizes and class textures.
#include "fx/FxExplosion.h"
#include "fx/FxFissure.h"
#include "fx/FxGameCreators.h"
#include "fx/FxMineBlast.h"
#include "fx/FxPulsar.h"
#include "fx/FxSprite.h"
#include "fx/testing/FxEffectFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

// Dividing a texel number by a power of two is exact in float, so cell coordinates can be compared
// with EXPECT_EQ.
constexpr float k256 = 256.0f;

// Adds a placed draw and vertex checks to the effect fixture. DrawAt has to run before ExpectQuad,
// because it records the calls in fView and leaves the camera-space centre in fCentre.
class FxSpriteTest : public nFxTest::FxEffectTest {
protected:
    // The effect placed at the point, drawn once with the camera at TestCamera.
    void DrawAt(tFx_Base& effect, const tVector3& at, float value = 1.0f, const tVector3& reach = {0, 0, 0})
    {
        effect.Setup(at, at + reach, value);
        // The draw itself happens inside this helper, so the tests using DrawAt also check that
        // the view's state is restored.
        nFxTest::ExpectDrawRestores(effect, fView);
        fCentre = at;
        // The transform works in place, the same step EnterCameraSpace takes, so the expected
        // vertices match exactly and need no tolerance.
        tFxSystem::fCameraMatrix.mTransformPoint(&fCentre);
    }
    // Expects one quad of four corners (texture coordinate, offset from the camera-space
    // centre).
    void ExpectQuad(const std::vector<std::array<float, 4>>& corners, uint32_t texture)
    {
        EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{7});
        // The assertion stops the check on a wrong count, before the loop can index past the
        // recorded vertices.
        ASSERT_EQ(fView.fVertices.size(), corners.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            const tVertex& v = fView.fVertices[i];
            EXPECT_EQ(v.fU, corners[i][0]) << i;
            EXPECT_EQ(v.fV, corners[i][1]) << i;
            EXPECT_EQ(v.fAt, tVector3(fCentre.fX + corners[i][2], fCentre.fY + corners[i][3], fCentre.fZ)) << i;
            EXPECT_EQ(v.fColour, tVector3(1, 1, 1)) << i;
            EXPECT_EQ(v.fTexture, texture) << i;
        }
    }
    // The corners of a camera-facing quad of half size h over a cell, bottom left first,
    // counter-clockwise, the cell upright.
    static std::vector<std::array<float, 4>> Upright(const nFxSprite::tCell& c, float h)
    {
        return {{c.fU0, c.fV1, -h, -h}, {c.fU1, c.fV1, h, -h}, {c.fU1, c.fV0, h, h}, {c.fU0, c.fV0, -h, h}};
    }
    // The argument of the first call of that name, or -1.
    float FirstArg(const std::string& name) const
    {
        // The first call is the one wanted: the destructor of tSpriteSettings calls the same
        // setters again with the saved values.
        for (const nFxTest::tFxCall& call : fView.fCalls)
            if (call.fName == name)
                return call.fArgs[0];
        return -1.0f;
    }

    tVector3 fCentre{0, 0, 0};
};

TEST(FxAtlas, CellsLieRowByRowFromTheTopOfTextureSpace)
{
    // Cell 8 of 4 columns is column 0, row 2, so v starts at 255 - 2 * 50 = 155 and ends 49 texels
    // lower at 106.
    const nFxSprite::tCell fissure8 = nFxSprite::AtlasCell(8, 4, 64, 50);
    EXPECT_EQ(fissure8.fU0, 0 / k256);
    EXPECT_EQ(fissure8.fV0, 155 / k256);
    EXPECT_EQ(fissure8.fU1, 63 / k256);
    EXPECT_EQ(fissure8.fV1, 106 / k256);
    const nFxSprite::tCell fissure15 = nFxSprite::AtlasCell(15, 4, 64, 50);
    EXPECT_EQ(fissure15.fU0, 192 / k256);
    EXPECT_EQ(fissure15.fV0, 105 / k256);
    EXPECT_EQ(fissure15.fU1, 255 / k256);
    EXPECT_EQ(fissure15.fV1, 56 / k256);
    // A cell size that doesn't divide 256 is covered too: 31 is column 1, row 5 of 6 columns,
    // giving u = 42 and v = 255 - 210 = 45.
    const nFxSprite::tCell ethranian31 = nFxSprite::AtlasCell(31, 6, 42, 42);
    EXPECT_EQ(ethranian31.fU0, 42 / k256);
    EXPECT_EQ(ethranian31.fV0, 45 / k256);
    EXPECT_EQ(ethranian31.fU1, 83 / k256);
    EXPECT_EQ(ethranian31.fV1, 4 / k256);
}

// One phase with the frame it selects and the lowest u and v of that frame's cell. Frame 10 is
// column 2, row 2 of a four by four sheet, hence u 0.5 and v 0.75 - 2 * 0.25 = 0.25.
struct tPuffCase {
    float fPhase;
    int32_t fFrame;
    float fU, fV;
};

class ExplosionFrames : public FxSpriteTest, public testing::WithParamInterface<tPuffCase> {};

TEST_P(ExplosionFrames, ThePhasePicksTheCellOfFx3)
{
    const tPuffCase& c = GetParam();
    EXPECT_EQ(tFx_Explosion::FrameOf(c.fPhase), c.fFrame);
    // An arbitrary handle in the shared slot shows up in each recorded vertex, which proves that
    // the puff binds slot 3.
    tFxSystem::fTextures[3] = 77;
    std::unique_ptr<tFx_Explosion> puff(tFx_Explosion::Create());
    DrawAt(*puff, {4, 5, 6}, c.fPhase);
    // The cells here are full quarters of the texture, unlike AtlasCell, which stops at the last
    // texel (63/256 wide). The first corner is the upper left one and has the smaller v.
    ExpectQuad({{c.fU, c.fV, -1, 1},
                {c.fU, c.fV + 0.25f, -1, -1},
                {c.fU + 0.25f, c.fV + 0.25f, 1, -1},
                {c.fU + 0.25f, c.fV, 1, 1}},
               77);
    EXPECT_EQ(FirstArg("shade"), 3.0f);
    EXPECT_EQ(FirstArg("additive"), 1.0f);
    EXPECT_EQ(FirstArg("cull"), 0.0f);
    EXPECT_EQ(puff->Position(), tVector3(4, 5, 6));
}

// The phases -1 and 2 lie outside the range and must hold the first and last frame, the same
// results as 0 and 1.
INSTANTIATE_TEST_SUITE_P(Phases, ExplosionFrames,
                         testing::Values(tPuffCase{0.5f, 8, 0.0f, 0.25f}, tPuffCase{0.7f, 10, 0.5f, 0.25f},
                                         tPuffCase{-1.0f, 0, 0.0f, 0.75f}, tPuffCase{2.0f, 15, 0.75f, 0.0f},
                                         tPuffCase{0.0f, 0, 0.0f, 0.75f}, tPuffCase{1.0f, 15, 0.75f, 0.0f}));

TEST_F(FxSpriteTest, AnEffectNotSetUpDrawsNothing)
{
    const std::vector<std::function<tFx_Base*()>> makers{
        [] { return tFx_Explosion::Create(); }, [] { return tFx_Fissure::Create(); },
        [] { return tFx_MineBlast::Create(1.0f); }, [] { return tFx_Pulsar::Create(); }};
    for (const auto& make : makers) {
        std::unique_ptr<tFx_Base> effect(make());
        // Forgetting earlier calls leaves only what Draw does on record. The check that follows is
        // then strict: an effect without Setup may not even change a render setting.
        fView.mForgetCalls();
        effect->Draw(fView);
        EXPECT_TRUE(fView.fCalls.empty());
    }
}

TEST_F(FxSpriteTest, TheFissureLoopsSixteenFramesEveryHalfSecondOnAHundredUnitSquare)
{
    // The file is written before Create so that the class texture can load and give a handle other
    // than 0.
    WriteTexture("space-rift.bmp");
    std::unique_ptr<tFx_Fissure> rift(tFx_Fissure::Create());
    fClock.Set(0.25);
    // A loop of 16 frames lasts 0.5 seconds, so 0.25 seconds is halfway, at frame 8. Its cell is
    // column 0, row 2, the one spelled out below.
    EXPECT_EQ(tFx_Fissure::FrameAt(tFxSystem::fNow), 8);
    DrawAt(*rift, {10, 0, -5});
    ASSERT_FALSE(fView.fVertices.empty());
    const uint32_t texture = fView.fVertices[0].fTexture;
    EXPECT_NE(texture, 0u);
    ExpectQuad(Upright({0 / k256, 155 / k256, 63 / k256, 106 / k256}, 50.0f), texture);
    // The fissure is drawn at the point from Setup, yet Position stays at the origin, unlike that
    // of the explosion puff.
    EXPECT_EQ(rift->Position(), tVector3(0, 0, 0));
    // After exactly one loop the frame is 0 again, so v is back at the top of the sheet.
    fClock.Set(0.5);
    DrawAt(*rift, {10, 0, -5});
    ExpectQuad(Upright({0 / k256, 255 / k256, 63 / k256, 206 / k256}, 50.0f), texture);
    EXPECT_EQ(tFx_Fissure::FrameAt(0.49f), 15);
    EXPECT_EQ(tFx_Fissure::FrameAt(0.0f), 0);
    EXPECT_FALSE(rift->Culls());
}

TEST_F(FxSpriteTest, TheMineBlastPlaysFifteenFramesOverItsFirstEightTenthsWithItsAgeCapped)
{
    // The clock is set before Create because the blast's age counts from its creation: DrawAt
    // calls Setup only at 10.2, and the expected frame still uses an age of 0.2.
    fClock.Set(10.0);
    std::unique_ptr<tFx_MineBlast> blast(tFx_MineBlast::Create(1.0f));
    fClock.Set(10.2);
    DrawAt(*blast, {0, 0, 0}, 0.5f);
    // 0.2 / 0.8 * 15 = 3.75, hence frame 3. The age is taken from fNow so that the test has the
    // same float rounding as the clock.
    const int32_t frame = static_cast<int32_t>(std::floor((tFxSystem::fNow - 10.0f) / 0.8f * 15.0f));
    EXPECT_EQ(frame, 3);
    const nFxSprite::tCell c = nFxSprite::AtlasCell(frame, 4, 64, 64);
    // The lower corners take fV0, so this cell stands the other way up from the one Upright
    // builds. No texture file was written, and the expected handle is 0.
    ExpectQuad({{c.fU0, c.fV0, -12, -12}, {c.fU1, c.fV0, 12, -12}, {c.fU1, c.fV1, 12, 12}, {c.fU0, c.fV1, -12, 12}}, 0);
    EXPECT_EQ(FirstArg("shade"), 5.0f);
    EXPECT_EQ(FirstArg("hint"), 1.0f);
    EXPECT_EQ(blast->Position(), tVector3(0, 0, 0));
    // At an age of 0.8 the flipbook has ended, so no primitive may be begun.
    fClock.Set(10.8);
    DrawAt(*blast, {0, 0, 0}, 0.5f);
    EXPECT_TRUE(fView.fVertices.empty());
    EXPECT_EQ(fView.Count("begin"), 0);

    // The argument caps the age at 0.4. The clock runs on to 15, over four seconds after creation,
    // but the frame stays at 0.4 / 0.8 * 15 = 7.5, hence 7.
    std::unique_ptr<tFx_MineBlast> short_(tFx_MineBlast::Create(0.4f));
    fClock.Set(15.0);
    DrawAt(*short_, {0, 0, 0}, 0.5f);
    const nFxSprite::tCell held = nFxSprite::AtlasCell(7, 4, 64, 64);
    ASSERT_EQ(fView.fVertices.size(), 4u);
    EXPECT_EQ(fView.fVertices[0].fU, held.fU0);
    EXPECT_EQ(fView.fVertices[0].fV, held.fV0);
}

TEST_F(FxSpriteTest, AMineBlastNeverSetUpIsNeverDrawnYetItsSphereGrows)
{
    fClock.Set(3.0);
    // The pointer is raw because the effects pass deletes the blast once Finish has been called; a
    // unique_ptr would delete it a second time.
    tFx_MineBlast* blast = tFx_MineBlast::Create(1.0f);
    EXPECT_TRUE(blast->Culls());
    fClock.Set(5.0);
    fView.mForgetCalls();
    tFxSystem::DrawEffects(fView);
    // The pass has updated the culling radius although Setup was never called and nothing was
    // drawn.
    EXPECT_EQ(blast->GetRadius(), 20.0f);
    EXPECT_EQ(fView.Count("begin"), 0);
    blast->Finish();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

TEST_F(FxSpriteTest, ThePulsarRunsThirtyTwoFramesOverItsTwoSheets)
{
    WriteTexture("pulsar_1.bmp");
    WriteTexture("pulsar_2.bmp");
    std::unique_ptr<tFx_Pulsar> pulsar(tFx_Pulsar::Create());
    // The 32 frames loop in 1.25 seconds, so 0.625 gives frame 16, which is cell 0 of the second
    // sheet.
    fClock.Set(0.625);
    EXPECT_EQ(tFx_Pulsar::FrameAt(tFxSystem::fNow), 16);
    DrawAt(*pulsar, {0, 30, 0});
    ASSERT_EQ(fView.fVertices.size(), 4u);
    const uint32_t second = fView.fVertices[0].fTexture;
    ExpectQuad(Upright(nFxSprite::AtlasCell(0, 4, 64, 64), 35.0f), second);
    // 0.6 / 1.25 * 32 = 15.36 selects frame 15, the last cell of the first sheet. The two times
    // lie on either side of the sheet change, so the handles must differ.
    fClock.Set(0.6);
    EXPECT_EQ(tFx_Pulsar::FrameAt(tFxSystem::fNow), 15);
    DrawAt(*pulsar, {0, 30, 0});
    ASSERT_EQ(fView.fVertices.size(), 4u);
    const uint32_t first = fView.fVertices[0].fTexture;
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    ExpectQuad(Upright(nFxSprite::AtlasCell(15, 4, 64, 64), 35.0f), first);
    EXPECT_EQ(tFx_Pulsar::FrameAt(1.25f), 0);
    EXPECT_FALSE(pulsar->Culls());
}

// One effect class with the clock time and Setup value to draw it at. fPrimitives is the exact
// number of primitives that draw must begin and end.
struct tClassCase {
    const char* fName;
    tFxKind fKind;
    std::function<tFx_Base*(tFxCreators&)> fMake;
    float fClock;
    float fValue;
    int32_t fPrimitives;
    // The second point's offset from the first.
    tVector3 fReach{0, 0, 0};
};

// The times and values are chosen so that the effects have something to draw. Shockwave counts
// flash, glow and four ring quads; Shockwave2 at 0.03 is at explosion frame 14, so one quad joins
// the ring's four; Quellon has one glow and 16 rays. A change in the number of quads an effect
// emits must be matched here.
const std::vector<tClassCase> kClasses{
    {"Explosion", tFxKind::kExplosion, [](tFxCreators& c) { return c.Explosion(); }, 0.5f, 0.5f, 1},
    {"Fissure", tFxKind::kFissure, [](tFxCreators& c) { return c.Fissure(); }, 0.25f, 1.0f, 1},
    {"MineBlast", tFxKind::kMineBlast, [](tFxCreators& c) { return c.MineBlast(1.0f); }, 0.2f, 0.5f, 1},
    {"Pulsar", tFxKind::kPulsar, [](tFxCreators& c) { return c.Pulsar(); }, 0.625f, 1.0f, 1},
    {"Ethranian", tFxKind::kEthranian, [](tFxCreators& c) { return c.Ethranian(); }, 1.24f, 1.0f, 1},
    {"Corpses", tFxKind::kCorpses, [](tFxCreators& c) { return c.Corpses(); }, 0.3f, 1.0f, 1},
    {"YorlExplosion", tFxKind::kYorlExplosion, [](tFxCreators& c) { return c.YorlExplosion(); }, 0.0f, 0.01f, 1},
    {"Shockwave", tFxKind::kShockwave, [](tFxCreators& c) { return c.Shockwave(); }, 0.0f, 0.5f, 6},
    {"Shockwave2", tFxKind::kShockwave2, [](tFxCreators& c) { return c.Shockwave2(); }, 0.7f, 0.03f, 5},
    {"Lumenar",
     tFxKind::kLumenar,
     [](tFxCreators& c) {
         return c.Lumenar({1, 0, 0});
     },
     0.0f,
     0.5f,
     1,
     {10, 0, 0}},
    {"Disruptor", tFxKind::kDisruptor, [](tFxCreators& c) { return c.Disruptor(); }, 0.0f, 0.3f, 2, {0, 5, 0}},
    {"DisruptorMuzzleFlash", tFxKind::kDisruptorMuzzleFlash,
     [](tFxCreators& c) { return c.DisruptorMuzzleFlash(0.25f); }, 0.1f, 0.0f, 1},
    {"Vortane", tFxKind::kVortane, [](tFxCreators& c) { return c.Vortane(); }, 0.125f, 0.0f, 2, {0, 0, 3}},
    {"Drone", tFxKind::kDrone, [](tFxCreators& c) { return c.Drone(1); }, 0.0f, 0.0f, 1, {1, 0, 0}},
    {"Quellon", tFxKind::kQuellon, [](tFxCreators& c) { return c.Quellon(); }, 0.25f, 0.0f, 17, {0, 1, 0}},
    {"Plasma", tFxKind::kPlasma, [](tFxCreators& c) { return c.Plasma(1); }, 0.1f, 0.5f, 1, {1, 0, 0}},
    {"PlasmaVent", tFxKind::kExplosion, [](tFxCreators& c) { return c.PlasmaVent(); }, 0.0f, 0.5f, 1},
    {"QRB", tFxKind::kQRB, [](tFxCreators& c) { return c.QRB(5.5f); }, 0.3f, 0.5f, 1},
    {"QRBImpact", tFxKind::kQRBImpact, [](tFxCreators& c) { return c.QRBImpact(4.0f); }, 0.0f, 0.6f, 1, {0, 9, 0}},
    {"ADDBlast", tFxKind::kADDBlast, [](tFxCreators& c) { return c.ADDBlast(2.5f); }, 0.1f, 0.0f, 3, {0, 30, 0}},
    {"Probe", tFxKind::kProbe, [](tFxCreators& c) { return c.Probe(); }, 0.0f, 0.0f, 1, {1, 0, 0}},
    {"Hypermass", tFxKind::kExplosion, [](tFxCreators& c) { return c.Hypermass(); }, 0.0f, 1.0f, 1},
    {"VortaneBlast",
     tFxKind::kVortaneBlast,
     [](tFxCreators& c) {
         return c.VortaneBlast(
             2.5f, 1,
             [](int32_t, const tVector3&, float& radius, tVector3& world) {
                 // The comma expression fills both output parameters and then returns true, its
                 // last operand.
                 return radius = 5, world = {5, 0, 0}, true;
             },
             {5, 0, 0}, 0.0f);
     },
     0.25f,
     0.0f,
     25,
     {0, 10, 0}},
    {"FusionCannon",
     tFxKind::kFusionCannon,
     [](tFxCreators& c) { return c.FusionCannon(2.5f); },
     0.125f,
     0.5f,
     2,
     {10, 0, 0}},
    {"QXLWave", tFxKind::kQXLWave, [](tFxCreators& c) { return c.QXLWave(); }, 0.1f, 0.5f, 1, {10, 0, 0}},
    {"QXLPulse", tFxKind::kQXLPulse, [](tFxCreators& c) { return c.QXLPulse(); }, 0.5f, 1.0f, 50, {10, 0, 0}},
    {"Tractor", tFxKind::kTractor, [](tFxCreators& c) { return c.Tractor(); }, 0.1f, 1.0f, 13, {0, 10, 0}},
    {"Transporter",
     tFxKind::kTransporter,
     [](tFxCreators& c) { return c.Transporter(2.5f); },
     1.25f,
     1.0f,
     100,
     {10, 0, 0}},
};

class FxClasses : public FxSpriteTest, public testing::WithParamInterface<tClassCase> {};

TEST_P(FxClasses, DrawRestoresEverySettingAndTheCameraAndGetScaleIsTheKindsSize)
{
    tFxGameCreators creators;
    // The effect is made at time 0, so for one that measures its age from creation, such as the
    // mine blast, the case's clock value is that age.
    fClock.Set(0.0);
    tFx_Base* effect = GetParam().fMake(creators);
    ASSERT_NE(effect, nullptr);
    // A new effect goes to the head of the live list. The list deletes it later, so the test holds
    // only a plain pointer.
    EXPECT_EQ(tFxSystem::fLiveEffects, effect);
    fClock.Set(GetParam().fClock);
    DrawAt(*effect, {1, 2, 3}, GetParam().fValue, GetParam().fReach);
    EXPECT_EQ(fView.Count("begin"), GetParam().fPrimitives);
    // Equal counts of begin and end show that the primitives are closed again.
    EXPECT_EQ(fView.Count("end"), GetParam().fPrimitives);
    EXPECT_EQ(effect->GetScale(), FxScaleOf(GetParam().fKind));
    // Finish only marks the effect; the following pass removes it, which leaves the list empty for
    // the next case.
    effect->Finish();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

// The class name becomes part of the test's name, so it must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Classes, FxClasses, testing::ValuesIn(kClasses),
                         [](const testing::TestParamInfo<tClassCase>& info) { return std::string(info.param.fName); });

TEST(FxScale, TheTableGivesTheKindsSizes)
{
    EXPECT_EQ(FxScaleOf(tFxKind::kCorpses), 25.0f);
    // The fissure's 50 and the pulsar's 35 are also the half sizes their quads are drawn with in
    // the tests above, so a change of size has to be made in both places.
    EXPECT_EQ(FxScaleOf(tFxKind::kFissure), 50.0f);
    EXPECT_EQ(FxScaleOf(tFxKind::kPulsar), 35.0f);
    EXPECT_EQ(FxScaleOf(tFxKind::kEthranian), 3.5f);
    for (const tFxKind kind : {tFxKind::kPlasma, tFxKind::kExplosion, tFxKind::kMineBlast, tFxKind::kShockwave,
                               tFxKind::kYorlExplosion, tFxKind::kTransporter})
        EXPECT_EQ(FxScaleOf(kind), 1.0f);
}

TEST_F(FxSpriteTest, AClassTextureIsLoadedOnceReleasedByCleanupAndLoadedAgainAfter)
{
    WriteTexture("space-rift.bmp");
    WriteTexture("pulsar_1.bmp");
    // The effects pass or Cleanup deletes them.
    tFx_Fissure* a = tFx_Fissure::Create();
    // The second fissure must share the texture already loaded: the use count checked below stays
    // at 1 with two of them alive.
    tFx_Fissure::Create();
    fClock.Set(0.25);
    DrawAt(*a, {0, 0, 0});
    const uint32_t rift = fView.fVertices.at(0).fTexture;
    ASSERT_NE(rift, 0u);
    EXPECT_EQ(GameTextureManager().mGetEntry(rift)->fUseCount, 1);
    // A live effect of a second class makes Cleanup deal with more than one kind.
    tFx_Pulsar::Create();
    // Cleanup deletes the live effects, so the pointer a must not be used after this call; only
    // the handle rift is still looked up.
    tFxSystem::Cleanup();
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
    EXPECT_EQ(GameTextureManager().mGetEntry(rift)->fUseCount, 0);
    // Creating the class again after Cleanup must load the texture anew, with a use count that
    // starts from 1 and not from the earlier total.
    tFx_Fissure* again = tFx_Fissure::Create();
    DrawAt(*again, {0, 0, 0});
    const uint32_t reloaded = fView.fVertices.at(0).fTexture;
    ASSERT_NE(reloaded, 0u);
    EXPECT_EQ(GameTextureManager().mGetEntry(reloaded)->fUseCount, 1);
}

}  // namespace
