// The 3D head-up display on the call-recording view at fixed clocks: the display level,
// the shield ring's colours and bands, the mine squares, the turn arc, the QRB ring, the
// goal arrows and the markers pulled in under the top-down camera.
#include "battle/screen/Hud3D.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/testing/HudKit.h"
#include "battle/screen/testing/RenderKit.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/testing/FlightTestSupport.h"
#include "weapons/QRB2.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace nHud3DTest {

using namespace tState_Namespace_Tactical;
using namespace nRenderKit;
using namespace nHudKit;

constexpr int32_t kOwn = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kOther = 2001;
constexpr uint32_t kFx1 = 7;
constexpr float kPi = 3.14159265358979323846f;

// A ship that always reports a low profile. The camera test at the end needs one, because only
// such a ship's marker is pulled in there.
class tLowShip : public tEntityShip {
public:
    using tEntityShip::tEntityShip;
    bool IsLowProfile() const override { return true; }
};

std::vector<tVector3> VerticesOf(const tPassView& view)
{
    std::vector<tVector3> out;
    for (const tViewCall& call : view.mCallsNamed("vertex"))
        out.emplace_back(call.fValues[0], call.fValues[1], call.fValues[2]);
    return out;
}

std::vector<std::array<float, 2>> TexCoordsOf(const tPassView& view)
{
    std::vector<std::array<float, 2>> out;
    for (const tViewCall& call : view.mCallsNamed("texcoord"))
        out.push_back({call.fValues[0], call.fValues[1]});
    return out;
}

void ExpectNear(const tVector3& got, const tVector3& want, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.fX, want.fX, tolerance);
    EXPECT_NEAR(got.fY, want.fY, tolerance);
    EXPECT_NEAR(got.fZ, want.fZ, tolerance);
}

// The ring has six corners 1365 angle units apart. Six steps make 8190, just short of a full 8192,
// so the last facing must close at corner 0 and not at a seventh corner. X takes the sine and y
// the cosine, which puts corner 0 on the +y axis.
tVector3 Corner(int32_t k, float radius)
{
    const auto angle = static_cast<int16_t>(k * 1365);
    return {SinTable(angle) * radius, CosTable(angle) * radius, 0.0f};
}

class Hud3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        fView.mOpen(800, 600);
        fServices.fHudTexture = kFx1;
        fOwn = fWorld.AddShip(kOwn, {0, 0, 0});
        ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kOwn));
        fView.mForgetCalls();
    }
    static tLevelShields& ShieldsOf(tEntityShip& ship) { return LevelShieldsOf(ship); }
    // Lists the primitive blocks in drawing order, with the mode number as text. Tests use it to
    // tell which markers drew, and an empty list means that no geometry was started.
    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> kinds;
        for (const tViewCall& call : fView.mCallsNamed("begin"))
            kinds.push_back(call.mText());
        return kinds;
    }

    nShipTest::tFlightWorld fWorld;
    tPassView fView;
    // Built from the view and the world's manager, so both must stay declared above it.
    tKitRenderServices fServices{fView, fWorld.fManager};
    tMyHud3D fHud;
    tEntityShip* fOwn = nullptr;
};

TEST_F(Hud3D, TheDisplayLevelTakesZeroOneAndThreeAndZeroHidesEveryMarker)
{
    struct tCase {
        int32_t fSet, fLevel;
    };
    // 0 and 3 are kept, 2 becomes 3, and the other values tried, negative or too large, become 1.
    for (const tCase& c :
         {tCase{0, 0}, tCase{3, 3}, tCase{2, 3}, tCase{1, 1}, tCase{2, 1}, tCase{-1, 1}, tCase{4, 1}}) {
        fHud.SetDisplayLevel(c.fSet);
        EXPECT_EQ(fHud.GetDisplayLevel(), c.fLevel) << c.fSet;
    }
    // At level 0 nothing draws, though every marker has something to show.
    ShieldsOf(*fOwn).fLevels = {5, 5, 5, 5, 5, 5};
    fOwn->SetHeading(0);
    // A heading of 0 against an ordered 2000 gives the turn arc something to show; without the
    // difference it would be empty at level 1 as well.
    fOwn->GetHelm()->OrderTurn(2000, 0);
    fOwn->fGoalIndicatorShown = 1;
    fOwn->fGoalPoint = {100, 0, 0};
    tTestMine mine(fWorld.fManager);
    tQRB2 qrb(nullptr, tBaseWeapon::tSpecRecord{tQRB2::kWeaponType, 0, 0});
    qrb.SetKind(17);
    qrb.SetHealthAndMaximum(128);
    // Level 1 is the control: the same scene draws all five markers there, so the empty list at
    // level 0 can only come from the level.
    for (int32_t level : {0, 1}) {
        fHud.SetDisplayLevel(level);
        fView.mForgetCalls();
        fHud.DrawShields(*fOwn, &fView);
        fHud.DrawMine(mine, &fView);
        fHud.DrawTurnArc(*fOwn, &fView);
        fHud.DrawQRBField(*fOwn, qrb, &fView);
        fHud.DrawGoalIndicators(*fOwn, &fView);
        if (level == 0)
            EXPECT_TRUE(fView.fCalls.empty());
        else
            EXPECT_EQ(Kinds(),
                      (std::vector<std::string>{"begin 7", "begin 7", "begin 7", "begin 7", "begin 4", "begin 3"}));
    }
}

TEST(Hud3DGlobal, TheScreensDisplayLevelReachesTheOneDisplayAndTheServicesDrawThroughIt)
{
    EXPECT_EQ(gHud3D, &MyHud3D());
    EXPECT_EQ(&BattleRenderServices().mHud(), gHud3D);
    // The display is shared by the whole program and keeps its level after this test; 1 comes
    // last, so it is left drawing.
    for (int32_t level : {0, 3, 2, 1}) {
        BattleScreenServices().mSetHudDisplayLevel(level);
        EXPECT_EQ(MyHud3D().GetDisplayLevel(), level == 2 ? 3 : level);
    }
}

TEST(Hud3DShieldColours, EachLevelHasItsRowIntensityAndWidth)
{
    struct tCase {
        int32_t fLevel, fRow;
        float fIntensity;
        int32_t fWidth;
    };
    // Row and width change at different levels. Level 6 already has row 1 but still width 2, and
    // width 3 starts at 7. Levels 0 and below have intensity 0, and those above 8 stay at row 0
    // with full intensity.
    const tCase cases[] = {{-1, 0, 0.0f, 1}, {0, 0, 0.0f, 1}, {1, 2, 0.3f, 1}, {2, 2, 0.7f, 1},
                           {3, 2, 1.0f, 1},  {4, 3, 0.5f, 2}, {5, 3, 1.0f, 2}, {6, 1, 0.5f, 2},
                           {7, 1, 0.75f, 3}, {8, 1, 1.0f, 3}, {9, 0, 1.0f, 3}, {10, 0, 1.0f, 3}};
    for (const tCase& c : cases) {
        const tShieldColour colour = ShieldColourOf(c.fLevel);
        EXPECT_EQ(colour.fRow, c.fRow) << c.fLevel;
        EXPECT_EQ(colour.fIntensity, c.fIntensity) << c.fLevel;
        EXPECT_EQ(ShieldWidthClassOf(c.fLevel), c.fWidth) << c.fLevel;
    }
}

TEST(Hud3DShieldFacing, FarShipsGetOneBandAndNearOnesUpToThree)
{
    struct tCase {
        bool fNear;
        int32_t fWidth;
        std::vector<std::array<float, 2>> fBands;  // outer, inner (x r)
    };
    // A far ship gets one band from 0.9 to 1.22 whatever its width class. A near ship gets as many
    // bands as its class, with gaps between them: at r = 20 the third runs from 22.7 to 24.4.
    const tCase cases[] = {
        {false, 3, {{1.22f, 0.9f}}},
        {true, 1, {{1.0f, 0.9f}}},
        {true, 2, {{1.0f, 0.9f}, {1.115f, 1.035f}}},
        {true, 3, {{1.0f, 0.9f}, {1.115f, 1.035f}, {1.22f, 1.135f}}},
    };
    const float r = 20.0f;
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fNear << " " << c.fWidth);
        tPassView view;
        view.mOpen(100, 100);
        // The facing only emits vertices, so the caller must open the block. That lets a whole
        // ring share a single begin.
        view.mBegin(7);
        view.mForgetCalls();
        // Facing 5 closes the ring at corner 0; row 2's cell.
        DrawShieldFacing(view, 5, {2, 0.7f}, c.fWidth, r, c.fNear, kFx1);
        ASSERT_EQ(view.mCallsNamed("bind").size(), 1u);
        EXPECT_EQ(view.mCallsNamed("bind")[0].mText(), "bind 7");
        EXPECT_EQ(view.mCallsNamed("color")[0].mText(), "color 0.7 0.7 0.7");
        const std::vector<tVector3> vertices = VerticesOf(view);
        const auto uv = TexCoordsOf(view);
        ASSERT_EQ(vertices.size(), 4 * c.fBands.size());
        for (size_t b = 0; b < c.fBands.size(); ++b) {
            const float outer = c.fBands[b][0] * r, inner = c.fBands[b][1] * r;
            ExpectNear(vertices[4 * b + 0], Corner(5, outer));
            ExpectNear(vertices[4 * b + 1], Corner(0, outer));
            ExpectNear(vertices[4 * b + 2], Corner(0, inner));
            ExpectNear(vertices[4 * b + 3], Corner(5, inner));
            const std::array<float, 2> cell[4] = {
                {128.0f / 256, 1.0f}, {128.0f / 256, 0.75f}, {191.0f / 256, 0.75f}, {191.0f / 256, 1.0f}};
            // Every band repeats the whole cell: u runs across the band from its outer to its
            // inner edge, and v runs along the facing from 1 down to 0.75.
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(uv[4 * b + k], cell[k]) << b << " " << k;
        }
    }
    tPassView view;
    view.mOpen(100, 100);
    view.mForgetCalls();
    // Near and width 3 would give three bands, so only the zero intensity stops it, and it does so
    // before the texture or colour is touched.
    DrawShieldFacing(view, 0, {0, 0.0f}, 3, r, true, kFx1);
    EXPECT_TRUE(view.fCalls.empty()) << "intensity 0 draws nothing";
}

TEST_F(Hud3D, TheRingShowsTheShieldGroupsLevelsFlatAndTurnedWithTheHeading)
{
    tLevelShields& shields = ShieldsOf(*fOwn);
    // The index is the facing and the value its level. Facings 0 and 1 draw nothing, so the first
    // vertex recorded belongs to facing 2.
    shields.fLevels = {-1, 0, 2, 5, 8, 10};
    fOwn->SetRadius(2.0f);
    fOwn->SetHeading(1000);
    fOwn->SetIntelligenceLevel(0);
    // Exactly s x 18250 away (s = 1 for this radius): near.
    fOwn->tEntity::SetPosition({135.0f, 5.0f, 0.0f});
    fHud.DrawShields(*fOwn, &fView);
    EXPECT_EQ(Kinds(), std::vector<std::string>{"begin 7"});
    EXPECT_EQ(fView.mCallsNamed("bind")[0].mText(), "bind 0");
    // Levels 2, 5, 8, 10: one, two, three and three bands; -1 and 0 nothing.
    std::vector<tViewCall> colours = fView.mCallsNamed("color");
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours[0].mText(), "color 0.7 0.7 0.7");
    EXPECT_EQ(colours[3].mText(), "color 1 1 1");
    EXPECT_EQ(VerticesOf(fView).size(), 4u * (1 + 2 + 3 + 3));
    ExpectNear(VerticesOf(fView)[0], Corner(2, 2.0f));

    // The model matrix: the heading frame at the marker point, turned by 2 pi / 3.
    const std::vector<tViewCall> objects = fView.mCallsNamed("object");
    ASSERT_EQ(objects.size(), 1u);
    const std::vector<float>& m = objects[0].fValues;
    tVector3 forward{0, 0, 0};
    const tVector3 ahead(0, 0, 1);
    fOwn->GetTransform(false).mRotateVectorTo(&forward, &ahead);
    // Builds the expected level frame by hand: side is forward x up, and up x side is the forward
    // direction without its vertical part. This works unless the ship points straight up or down,
    // when side has no length and the normalize check fails.
    tVector3 side = forward.mCross({0, 0, 1});
    ASSERT_TRUE(side.mNormalize());
    const tVector3 level = tVector3(0, 0, 1).mCross(side);
    const float c = std::cos(2.0f * kPi / 3.0f), s = std::sin(2.0f * kPi / 3.0f);
    // The matrix is stored by rows, so a column is read four values apart: 0, 4, 8 for x and 1, 5,
    // 9 for y, with the position at 3, 7, 11. Both axes are turned within the plane and z stays
    // straight up.
    ExpectNear({m[0], m[4], m[8]}, side * c + level * s);
    ExpectNear({m[1], m[5], m[9]}, level * c - side * s);
    ExpectNear({m[2], m[6], m[10]}, {0, 0, 1});
    ExpectNear({m[3], m[7], m[11]}, {135.0f, 5.0f, 0.0f});

    // The render offset one step farther: far, one wide band a facing.
    fView.mForgetCalls();
    // The limit is on the squared distance: 135^2 + 5^2 = 18250 still counted as near, while the
    // offset makes it 135^2 + 6^2 = 18261, which is far. The offset also moves the marker, hence y
    // = 6 below.
    fOwn->SetRenderOffset({0.0f, 1.0f, 0.0f});
    fHud.DrawShields(*fOwn, &fView);
    ASSERT_EQ(fView.mCallsNamed("object").size(), 1u);
    EXPECT_EQ(fView.mCallsNamed("object")[0].fValues[7], 6.0f);
    // Four facings are visible with one band each, so 16 vertices in place of the 36 drawn when
    // near.
    EXPECT_EQ(VerticesOf(fView).size(), 4u * 4);
    ExpectNear(VerticesOf(fView)[0], Corner(2, 1.22f * 2.0f));

    // Out of sight at visibility 13.
    fView.mForgetCalls();
    fOwn->SetIntelligenceLevel(13);
    fHud.DrawShields(*fOwn, &fView);
    EXPECT_TRUE(fView.fCalls.empty());
}

TEST_F(Hud3D, MineSquaresPulseOnTheRealTimeClockInTheRowOfTheirState)
{
    fServices.fRealMicros = 1.25e6;
    tTestMine mine(fWorld.fManager);
    mine.SetPosition({5.0f, 6.0f, 7.0f});
    struct tCase {
        bool fOn;
        int32_t fType, fParent;
        float fUA;
    };
    // Being off decides first, giving the first cell even for an own mine of type 2. Once on, the
    // last cell needs both type 2 and the player's ship as parent; missing either one gives the
    // middle cell.
    const tCase cases[] = {{false, 2, kOwn, 65.0f / 256},
                           {true, 1, kOwn, 129.0f / 256},
                           {true, 2, kOther, 129.0f / 256},
                           {true, 2, kOwn, 193.0f / 256}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fOn << " " << c.fType << " " << c.fParent);
        mine.fOn = c.fOn;
        mine.SetType(static_cast<uint8_t>(c.fType));
        mine.SetParentID(c.fParent);
        fView.mForgetCalls();
        fHud.DrawMine(mine, &fView);
        EXPECT_EQ(fView.mCallsNamed("bind")[0].mText(), "bind 7");
        const std::vector<tVector3> v = VerticesOf(fView);
        ASSERT_EQ(v.size(), 12u);
        // The three squares are at 3/3, 2/3 and 1/3 of the current pulse, which is 0.5 at this
        // clock value.
        const float fractions[3] = {0.5f, 0.5f * 2.0f / 3.0f, 0.5f / 3.0f};
        for (size_t k = 0; k < 3; ++k) {
            // Size and height move against each other: the half sides are 5, 3.33 and 1.67 at
            // heights 0.5, 0.67 and 0.83, so the smaller squares lie higher.
            const float f = fractions[k], h = 10.0f * f;
            ExpectNear(v[4 * k + 0], {-h, -h, 1.0f - f});
            ExpectNear(v[4 * k + 2], {h, h, 1.0f - f});
        }
        EXPECT_EQ(TexCoordsOf(fView)[0][0], c.fUA);
        const std::vector<tViewCall> objects = fView.mCallsNamed("object");
        // The second matrix is the one that carries the mine's position; its x and z are checked
        // at 3 and 11.
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[1].fValues[3], 5.0f);
        EXPECT_EQ(objects[1].fValues[11], 7.0f);
        EXPECT_EQ(fView.mCallsNamed("camera").size(), 1u) << "the camera matrix comes back";
    }
}

TEST(Hud3DTurnArc, TheBandRunsTheShortWayInStepsOf256)
{
    struct tVertex {
        int32_t fAngle;
        float fScale, fZ;
    };
    struct tCase {
        int32_t fA, fB, fClass;
        std::vector<tVertex> fVertices;
        const char* fColour;
    };
    // From 8000 to 100 the short way is 292 units up through 8192, so the end is written as 8292;
    // the reverse goes down through 0 to -192. Each band is cut at multiples of 256, such as 512
    // between 300 and 600, and only its final edge has the lower z factor.
    const tCase cases[] = {
        {8000,
         100,
         0,
         {{8000, 1, 0.002f},
          {8000, 2, 0.002f},
          {8192, 2, 0.002f},
          {8192, 1, 0.002f},
          {8192, 1, 0.002f},
          {8192, 2, 0.002f},
          {8292, 2, 0.001f},
          {8292, 1, 0.001f}},
         "color 0 0.4 0"},
        {100,
         8000,
         1,
         {{100, 1, 0.002f},
          {100, 2, 0.002f},
          {0, 2, 0.002f},
          {0, 1, 0.002f},
          {0, 1, 0.002f},
          {0, 2, 0.002f},
          {-192, 2, 0.001f},
          {-192, 1, 0.001f}},
         "color 0.4 0.4 0"},
        {300,
         600,
         2,
         {{300, 1, 0.002f},
          {300, 2, 0.002f},
          {512, 2, 0.002f},
          {512, 1, 0.002f},
          {512, 1, 0.002f},
          {512, 2, 0.002f},
          {600, 2, 0.001f},
          {600, 1, 0.001f}},
         "color 0.4 0.2 0"},
        {600,
         300,
         7,
         {{600, 1, 0.002f},
          {600, 2, 0.002f},
          {512, 2, 0.002f},
          {512, 1, 0.002f},
          {512, 1, 0.002f},
          {512, 2, 0.002f},
          {300, 2, 0.001f},
          {300, 1, 0.001f}},
         "color 0.4 0 0"},
    };
    const float r = 10.0f;
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fA << " to " << c.fB);
        tPassView view;
        view.mOpen(100, 100);
        view.mBegin(7);
        view.mForgetCalls();
        DrawTurnArcBand(view, c.fA, c.fB, c.fClass, r);
        EXPECT_EQ(view.mCallsNamed("color")[0].mText(), c.fColour);
        const std::vector<tVector3> got = VerticesOf(view);
        ASSERT_EQ(got.size(), c.fVertices.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const tVertex& w = c.fVertices[i];
            // 8192 units make a full circle, so 512 is 22.5 degrees. Unlike the shield corners, x
            // takes the cosine here, which puts angle 0 on the +x axis.
            const float angle = static_cast<float>(w.fAngle) * 2.0f * kPi / 8192.0f;
            const float k = w.fScale * r;
            // Z scales with the vertex's distance like x and y do: at r = 10 an outer vertex has
            // 0.002 x 20 = 0.04 and an inner one 0.02.
            ExpectNear(got[i], {std::cos(angle) * k, std::sin(angle) * k, w.fZ * k}, 1e-3f);
        }
    }
}

TEST_F(Hud3D, TheTurnArcStandsAtTheShipWhileItsHeadingDiffersFromTheOrder)
{
    fOwn->SetHeading(8000);
    // The qualified name calls the base class's version directly, bypassing any override in the
    // ship class.
    fOwn->tEntity::SetPosition({10.0f, 20.0f, 0.0f});
    fOwn->GetHelm()->OrderTurn(8000, 0);
    fHud.DrawTurnArc(*fOwn, &fView);
    EXPECT_TRUE(Kinds().empty()) << "the heading is the ordered one";
    // Only the order changes; the heading stays at 8000, so the arc has to cross the wrap at 8192.
    fOwn->GetHelm()->OrderTurn(100, 0);
    fView.mForgetCalls();
    fHud.DrawTurnArc(*fOwn, &fView);
    EXPECT_EQ(Kinds(), std::vector<std::string>{"begin 7"});
    EXPECT_EQ(VerticesOf(fView).size(), 8u);
    // 292 units the short way: class 1.
    EXPECT_EQ(fView.mCallsNamed("color")[0].mText(), "color 0.4 0.4 0");
    const std::vector<tViewCall> objects = fView.mCallsNamed("object");
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1].fValues[3], 10.0f);
    EXPECT_EQ(objects[1].fValues[7], 20.0f);
}

TEST_F(Hud3D, TheQRBRingIsThirtyTwoQuadsAtTheFieldsEdgeSpinningOnTheEffectClock)
{
    tQRB2 qrb(nullptr, tBaseWeapon::tSpecRecord{tQRB2::kWeaponType, 0, 0});
    qrb.SetKind(17);
    qrb.SetHealthAndMaximum(128);
    // At this setting the field's edge is at 10, the R that the vertices below are measured
    // against.
    qrb.SetRadiusSetting(0);
    fServices.fEffectTime = 12.0f;
    fOwn->tEntity::SetPosition({1.0f, 2.0f, 0.0f});
    fHud.DrawQRBField(*fOwn, qrb, &fView);
    const std::vector<tVector3> v = VerticesOf(fView);
    ASSERT_EQ(v.size(), 128u);
    const float R = 10.0f, inner = 7.5f;
    // One 32nd of a turn, 11.25 degrees. Eight such steps fill a quarter, and each step is drawn
    // four times by mirroring, giving 32 quads and 128 vertices.
    const float a1 = 0.03125f * 2.0f * kPi;
    ExpectNear(v[0], {R, 0, 0});
    ExpectNear(v[1], {R * std::cos(a1), R * std::sin(a1), 0});
    ExpectNear(v[2], {inner * std::cos(a1), inner * std::sin(a1), 0});
    ExpectNear(v[3], {inner, 0, 0});
    // Vertices 5, 9 and 13 are the second vertex of the next three quads: the same point as vertex
    // 1 with x, then both, then y negated.
    ExpectNear(v[5], {-R * std::cos(a1), R * std::sin(a1), 0});
    ExpectNear(v[9], {-R * std::cos(a1), -R * std::sin(a1), 0});
    ExpectNear(v[13], {R * std::cos(a1), -R * std::sin(a1), 0});
    const auto uv = TexCoordsOf(fView);
    EXPECT_FLOAT_EQ(uv[0][0], 254.0f / 256 - 60.0f / 256);
    EXPECT_FLOAT_EQ(uv[0][1], 1.0f / 256);
    // The texture follows the shape of the ring: u falls with the cosine and v rises with the
    // sine, at 60 texels for the outer edge and 53 for the inner one.
    EXPECT_FLOAT_EQ(uv[2][0], 254.0f / 256 - std::cos(a1) * 53.0f / 256);
    EXPECT_FLOAT_EQ(uv[2][1], std::sin(a1) * 53.0f / 256 + 1.0f / 256);
    EXPECT_EQ(uv[5], uv[1]) << "a mirrored vertex keeps its unmirrored coordinate";
    // A quarter of the 48 s: turned by -pi/4 about the ship.
    const std::vector<tViewCall> objects = fView.mCallsNamed("object");
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_NEAR(objects[1].fValues[0], std::cos(-kPi / 4), 1e-5f);
    EXPECT_NEAR(objects[1].fValues[4], std::sin(-kPi / 4), 1e-5f);
    EXPECT_EQ(objects[1].fValues[3], 1.0f);
    EXPECT_EQ(objects[1].fValues[7], 2.0f);

    // No ring without whole health, off line, or for another kind.
    qrb.SetHealth(63);
    fView.mForgetCalls();
    fHud.DrawQRBField(*fOwn, qrb, &fView);
    EXPECT_TRUE(fView.fCalls.empty());
    // 64 of 128 is enough health while 63 was not, so from here on only being off line can
    // suppress the ring.
    qrb.SetHealth(64);
    qrb.SetOffLine();
    fHud.DrawQRBField(*fOwn, qrb, &fView);
    EXPECT_TRUE(fView.fCalls.empty());
    qrb.SetOnLine();
    qrb.SetKind(16);
    fHud.DrawQRBField(*fOwn, qrb, &fView);
    EXPECT_TRUE(fView.fCalls.empty());
    // Undoing the last change brings the ring back, which shows that each empty result came from
    // its own condition. The earlier draws recorded nothing, so the 128 vertices are this draw's
    // alone.
    qrb.SetKind(17);
    fHud.DrawQRBField(*fOwn, qrb, &fView);
    EXPECT_EQ(VerticesOf(fView).size(), 128u);
}

TEST_F(Hud3D, EveryShipWithAGoalAddsAnArrowAroundThePlayersShip)
{
    tEntityShip* a = fWorld.AddShip(kOther, {50, 50, 0});
    tEntityShip* b = fWorld.AddShip(kOther + 1, {-50, 0, 0});
    fHud.SetGoalIndicatorShown(true, a);
    fHud.SetGoalPoint({0, 100, 0}, a);
    fHud.SetGoalIndicatorShown(true, b);
    // Setting a goal by ship id copies that ship's position at the time of the call, so the goal
    // doesn't follow the ship when it moves later.
    fHud.SetGoalEntity(kOther, b);
    EXPECT_EQ(b->fGoalPoint, tVector3(50, 50, 0));
    a->tEntity::SetPosition({70, 70, 0});
    EXPECT_EQ(b->fGoalPoint, tVector3(50, 50, 0)) << "a snapshot";
    fHud.SetGoalEntity(12345, b);
    EXPECT_EQ(b->fGoalPoint, tVector3(50, 50, 0)) << "no such ship: unchanged";
    // Both setters must accept a null ship; there is nothing to check afterwards except that the
    // calls return.
    fHud.SetGoalPoint({1, 2, 3}, nullptr);
    fHud.SetGoalIndicatorShown(true, nullptr);

    fOwn->tEntity::SetPosition({0, 0, 0});
    fHud.DrawGoalIndicators(*fOwn, &fView);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"begin 4", "begin 3", "begin 4", "begin 3"}));
    const std::vector<tViewCall> objects = fView.mCallsNamed("object");
    ASSERT_EQ(objects.size(), 2u);
    // Each arrow's x axis points at its goal.
    std::vector<tVector3> axes;
    for (const tViewCall& o : objects)
        axes.emplace_back(o.fValues[0], o.fValues[4], 0.0f);
    // From the origin, the goal at (50, 50) lies along (0.707, 0.707) and the goal at (0, 100)
    // along (0, 1). Either arrow may come first, since the test doesn't depend on the order in
    // which ships are visited.
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE((std::abs(axes[0].fX) < 1e-5f && std::abs(axes[1].fX - h) < 1e-5f) ||
                (std::abs(axes[1].fX) < 1e-5f && std::abs(axes[0].fX - h) < 1e-5f));
    // r = 10: the tip at h + o = 5 + 11.5, the base 1.25 to each side of o.
    const std::vector<tVector3> v = VerticesOf(fView);
    ASSERT_EQ(v.size(), 2u * (6 + 3));
    ExpectNear(v[0], {16.5f, 0, 0});
    ExpectNear(v[1], {11.5f, -1.25f, 0});
    ExpectNear(v[4], {11.5f, 1.25f, 0});
    EXPECT_EQ(fView.mCallsNamed("color")[6].mText(), "color 0.5 0.5 0.5");
    // Called without a ship, the getter returns the goal of one of the ships that show one; which
    // of the two depends on the visiting order, so either is accepted.
    EXPECT_TRUE(fHud.GetGoalPoint() == tVector3(0, 100, 0) || fHud.GetGoalPoint() == tVector3(50, 50, 0));

    // A null view, and a goal on the ship itself: nothing.
    fView.mForgetCalls();
    fHud.DrawGoalIndicators(*fOwn, nullptr);
    EXPECT_TRUE(fView.fCalls.empty());
    // Hides the second ship's arrow first, so that the only goal left is the one placed on the
    // player's ship, where there is no direction to point in.
    fHud.SetGoalIndicatorShown(false, b);
    fHud.SetGoalPoint({0, 0, 0}, a);
    fHud.DrawGoalIndicators(*fOwn, &fView);
    EXPECT_TRUE(Kinds().empty());
}

TEST_F(Hud3D, UnderTheTopDownCameraAClampedMarkerIsPulledToTheCameraRange)
{
    // With the identity as camera matrix the camera is at the origin, so the markers at x = 400
    // are 400 away from it.
    tMatrix4 identity(1);
    fView.mSetCameraMatrix(&identity);
    auto* low = fWorld.AddShipOf(new tLowShip(fWorld.fManager), kOther, {400, 0, 0});
    tEntityShip* plain = fWorld.AddShip(kOther + 1, {400, 0, 0});
    struct tCase {
        int32_t fCamera;
        tEntityShip* fShip;
        float fX;
    };
    // Both conditions are needed: camera 5 with the low-profile ship pulls the marker in from 400
    // to 250, while another camera or an ordinary ship at the same place leaves it at 400.
    for (const tCase& c : {tCase{5, low, 250.0f}, tCase{0, low, 400.0f}, tCase{5, plain, 400.0f}}) {
        fServices.fCamera.fIndex = c.fCamera;
        ExpectNear(HudMarkerPoint(*c.fShip, fView), {c.fX, 0, 0}, 1e-3f);
    }
}

}  // namespace nHud3DTest
