// A ship's drawing on a recording view: what is drawn and with which damage style, the
// cloak fade, the low-profile draw matrix, the hit flash's quads, the stacking height,
// and the model's break-up model and hard points.
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"
#include "entity/core/CameraRange.h"
#include "entity/core/ETrait.h"
#include "entity/core/EntityControl.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipHitDisplay.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/ShipTestSupport.h"
#include "values/MinMaxFloat.h"

#include <array>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nEntityTest::tWorld;

// A model that records how it is drawn: "draw <damage> <style>" or "tinted <damage>
// <alpha> <style>", and its point look-ups.
class tDrawLogModel : public nEntityTest::tFakeVisual {
public:
    explicit tDrawLogModel(std::vector<std::string>& log) : tFakeVisual(5.0f, "logged"), fLog(log) {}
    void mDraw(tView3D* view, float damage, int32_t style) override
    {
        fLog.push_back("draw " + Text(damage) + " " + std::to_string(style));
        // Several tests draw with a null view, so a place is kept just when there is a view. It is
        // the translation column of the object matrix.
        if (view != nullptr) {
            const tMatrix4& m = *view->mGetObjectMatrix();
            fPlaces.emplace_back(m.mGetElement(0, 3), m.mGetElement(1, 3), m.mGetElement(2, 3));
        }
    }
    void mDrawTinted(tView3D*, float damage, float alpha, int32_t style) override
    {
        fLog.push_back("tinted " + Text(damage) + " " + Text(alpha) + " " + std::to_string(style));
    }
    bool mGetPoint(tVector3* out, const char* name) override
    {
        fLog.push_back(std::string("point ") + name);
        *out = tVector3(1, 2, 3);
        return true;
    }
    float mGetMaxY() override { return fMaxY; }
    float mGetMinY() override { return -fMaxY; }
    // Logs hundredths as a whole number, so that float noise can't break a string comparison: 0.55
    // becomes about 55.5 before the cast and prints as 55. The added half rounds to nearest for
    // values of zero and up.
    static std::string Text(float value) { return std::to_string(static_cast<int32_t>(value * 100.0f + 0.5f)); }
    std::vector<std::string>& fLog;
    // Where the view placed each draw.
    std::vector<tVector3> fPlaces;
    float fMaxY = 10.0f;
};

class tDrawLogTrait : public tETrait {
public:
    explicit tDrawLogTrait(std::vector<std::string>& log) : fLog(log) {}
    const char* GetName() const override { return "tETrait_DrawLog"; }
    void Draw(tView3D*) override { fLog.push_back("trait"); }
    std::vector<std::string>& fLog;
};

// Holds one ship whose model writes to fLog. Members are destroyed in reverse order, so fShip goes
// first and fLog, which the model and the trait hold by reference, goes last; keep fLog above
// fShip.
struct ShipDraw : ::testing::Test {
    ShipDraw()
    {
        fShip.SetModel(new tDrawLogModel(fLog));
        // The model is handed the damage, not the health: a health of 0.25 is drawn as 1 - 0.25 =
        // 0.75, which the log shows as 75.
        fShip.GetSystems()->HealthValue()->mSetValue(0.25f);
    }
    tDrawLogModel& Model() { return *static_cast<tDrawLogModel*>(fShip.GetModel()); }

    std::vector<std::string> fLog;
    nShipTest::tRecordingMaker fMaker;
    tWorld fWorld;
    tEntityShip fShip{fWorld.fManager};
};

// Hiding the ship and removing kPropertyDrawn are tried one at a time, each with the other
// condition put back, so that either alone must stop the model. The last draw has neither and
// shows the order: the model first, then the traits.
TEST_F(ShipDraw, HiddenOrUndrawnShipsDrawNoModelButTheirTraits)
{
    ASSERT_TRUE(fShip.AddTrait(new tDrawLogTrait(fLog)));
    fShip.SetIntelligenceLevel(tEntityShip::kHiddenIntelligence);
    fShip.Draw(nullptr);
    EXPECT_EQ(fLog, std::vector<std::string>{"trait"});
    fShip.SetIntelligenceLevel(0);
    fShip.RemoveProperty(kPropertyDrawn);
    fLog.clear();
    fShip.Draw(nullptr);
    EXPECT_EQ(fLog, std::vector<std::string>{"trait"});
    fShip.AddProperty(kPropertyDrawn);
    fLog.clear();
    fShip.Draw(nullptr);
    EXPECT_EQ(fLog, (std::vector<std::string>{"draw 75 0", "trait"}));
}

class ShipDamageStyle : public ShipDraw, public ::testing::WithParamInterface<std::pair<int32_t, const char*>> {};

TEST_P(ShipDamageStyle, DrawsTheHullsDamageInItsStyle)
{
    tEntityShipTestAccess::HullType(fShip) = GetParam().first;
    fShip.Draw(nullptr);
    EXPECT_EQ(fLog, std::vector<std::string>{GetParam().second});
}

// Hulls 6, 13 and 17 pick a style of their own, while 18, right after 17, has style 0 again. Hulls
// 21 and 30 are drawn with no damage although the ship's health is still 0.25.
INSTANTIATE_TEST_SUITE_P(Hulls, ShipDamageStyle,
                         ::testing::Values(std::make_pair(6, "draw 75 1"), std::make_pair(13, "draw 75 2"),
                                           std::make_pair(17, "draw 75 2"), std::make_pair(18, "draw 75 0"),
                                           std::make_pair(3, "draw 75 0"), std::make_pair(21, "draw 0 0"),
                                           std::make_pair(30, "draw 0 0")),
                         [](const ::testing::TestParamInfo<std::pair<int32_t, const char*>>& info) {
                             return "Hull" + std::to_string(info.param.first);
                         });

struct tSquadronCase {
    const char* fName;
    int32_t fCount;
    int32_t fDraws;
};

class ShipSquadronDraw : public ShipDraw, public ::testing::WithParamInterface<tSquadronCase> {};

TEST_P(ShipSquadronDraw, DrawsEachCraftAtItsFormationPlace)
{
    // Hull 19 with class type 0 is drawn as a squadron, one model draw per craft. Its damage is
    // logged as 0 in spite of the fixture's health of 0.25.
    tEntityShipTestAccess::HullType(fShip) = 19;
    tEntityShipTestAccess::ClassType(fShip) = 0;
    fShip.tEntity::SetPosition({100, 200, 0});
    dynamic_cast<nShipTest::tRecordingShipSystems&>(*fShip.GetSystems()).fSquadronCount = GetParam().fCount;
    tRecordingView3D view;
    view.mOpen(640, 480);
    fShip.Draw(&view);
    EXPECT_EQ(fLog, std::vector<std::string>(static_cast<size_t>(GetParam().fDraws), "draw 0 0"));
    // Offsets in the ship's own axes, one row per craft with the leader first. The loop below
    // indexes this table by craft, so a case's fDraws can't go above 6.
    const float formation[6][3] = {{0, 0, 0}, {-2, -2, 0}, {2, -2, 0}, {0, -3, 0}, {-2, -4, 0}, {2, -4, 0}};
    ASSERT_EQ(Model().fPlaces.size(), static_cast<size_t>(GetParam().fDraws));
    for (int32_t craft = 0; craft < GetParam().fDraws; ++craft) {
        tMatrix4 expected = fShip.GetDrawTransform();
        expected.mTranslateLocal(formation[craft][0], formation[craft][1], formation[craft][2]);
        const tVector3& place = Model().fPlaces[static_cast<size_t>(craft)];
        EXPECT_FLOAT_EQ(place.fX, expected.mGetElement(0, 3)) << craft;
        EXPECT_FLOAT_EQ(place.fY, expected.mGetElement(1, 3)) << craft;
        EXPECT_FLOAT_EQ(place.fZ, expected.mGetElement(2, 3)) << craft;
    }
    // The leader sits on the ship, the others elsewhere.
    EXPECT_FLOAT_EQ(Model().fPlaces[0].fX, 100.0f);
    EXPECT_FLOAT_EQ(Model().fPlaces[0].fY, 200.0f);
}

// A count of 0 still draws the leader, and 9 is cut to the six formation places.
INSTANTIATE_TEST_SUITE_P(Counts, ShipSquadronDraw,
                         ::testing::Values(tSquadronCase{"Three", 3, 3}, tSquadronCase{"None", 0, 1},
                                           tSquadronCase{"Nine", 9, 6}),
                         [](const ::testing::TestParamInfo<tSquadronCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST_F(ShipDraw, ACloakedShipDrawsOnceFadedByItsVisibility)
{
    // The faded draw replaces the plain one: the log holds a single tinted entry, with the damage
    // still 75 and an alpha of 0.55 for this report.
    fShip.SetCloakReport({1, 3, false});
    fShip.Draw(nullptr);
    EXPECT_EQ(fLog, std::vector<std::string>{"tinted 75 55 0"});
}

TEST_F(ShipDraw, ALowProfileShipFarAwayIsDrawnAtTwoHundredFifty)
{
    tRecordingView3D view;
    view.mOpen(640, 480);
    const tMatrix4 identity(1);
    view.mSetCameraMatrix(&identity);
    tVector3 eye{1, 1, 1};
    view.mGetEyePosition(&eye);
    // Hull 4 counts as low by its type: fMaxY is still 10 here, which is too tall for hull 3
    // below.
    tEntityShipTestAccess::HullType(fShip) = 4;
    // The ship lies 400 away along x, so it is drawn on the same line at 250 and the other two
    // coordinates stay those of the eye.
    fShip.SetPosition(tVector3(eye.fX + 400.0f, eye.fY, eye.fZ));
    ASSERT_TRUE(fShip.IsLowProfile());
    fShip.BuildDrawMatrix(&view);
    EXPECT_NEAR(fShip.GetDrawMatrix().mGetElement(0, 3), eye.fX + 250.0f, 1e-3f);
    EXPECT_NEAR(fShip.GetDrawMatrix().mGetElement(1, 3), eye.fY, 1e-3f);
    EXPECT_NEAR(fShip.GetDrawMatrix().mGetElement(2, 3), eye.fZ, 1e-3f);
    // A tall model of another hull is not low.
    tEntityShipTestAccess::HullType(fShip) = 3;
    EXPECT_FALSE(fShip.IsLowProfile());
    EXPECT_FALSE(fShip.IsMarkerClamped());
    // The height limit lies somewhere between a top of 3 and one of 10, and IsMarkerClamped must
    // agree with IsLowProfile on both sides of it.
    Model().fMaxY = 3.0f;
    EXPECT_TRUE(fShip.IsLowProfile());
    EXPECT_TRUE(fShip.IsMarkerClamped());
}

struct tCameraRangeCase {
    const char* fName;
    tVector3 fPoint;
    tVector3 fClamped;
};

class CameraRange : public ::testing::TestWithParam<tCameraRangeCase> {};

TEST_P(CameraRange, PullsFarPointsToTwoHundredFiftyFromTheEye)
{
    // An eye away from the origin catches a clamp that measures distance from the world's origin.
    const tVector3 eye{10.0f, -20.0f, 100.0f};
    const tVector3 clamped = ClampToCameraRange(eye, eye + GetParam().fPoint);
    EXPECT_NEAR(clamped.fX, eye.fX + GetParam().fClamped.fX, 1e-3f);
    EXPECT_NEAR(clamped.fY, eye.fY + GetParam().fClamped.fY, 1e-3f);
    EXPECT_NEAR(clamped.fZ, eye.fZ + GetParam().fClamped.fZ, 1e-3f);
}

// The offsets 300 and 400 make a distance of 500, so both are scaled by 250 / 500 and give 150 and
// 200. At exactly 250 nothing moves, and a point on the eye has no direction to scale, so it must
// come back unchanged.
INSTANTIATE_TEST_SUITE_P(Points, CameraRange,
                         ::testing::Values(tCameraRangeCase{"Far", {0, 0, -400}, {0, 0, -250}},
                                           tCameraRangeCase{"FarSideways", {300, 400, 0}, {150, 200, 0}},
                                           tCameraRangeCase{"AtTheRange", {0, 250, 0}, {0, 250, 0}},
                                           tCameraRangeCase{"Near", {30, 0, -40}, {30, 0, -40}},
                                           tCameraRangeCase{"AtTheEye", {0, 0, 0}, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.fName); });

// The drawn origin, taken without the draw transform, is the transform's origin: for a
// body (the battle's transform) and for a ship lifted or not, turned or not.
TEST_F(ShipDraw, TheDrawnOriginIsTheDrawTransformsOrigin)
{
    struct tCase {
        tVector3 fAt;
        uint16_t fX, fY, fZ;
        float fStack;
    };
    // Negative zeros, a tiny coordinate and a huge one are here because a shortcut that adds in
    // another order, or skips an addition, shows first in the sign of a zero or in the last bits.
    const tCase cases[] = {{{10, 20, 30}, 0, 0, 0, 0.0f},
                           {{-0.0f, 0.0f, -7.25f}, 0, 0, 0, 0.0f},
                           {{-3.5f, 1e6f, -0.0f}, 12000, 40000, 777, 5.0f},
                           {{1e-30f, -2.75f, 9.5f}, 65535, 16384, 32768, -12.5f}};
    for (const tCase& c : cases) {
        fShip.SetPosition(c.fAt);
        fShip.SetRotation(c.fX, c.fY, c.fZ);
        fShip.SetStackHeight(c.fStack);
        const tVector3 origin(0, 0, 0);
        tVector3 body;
        fShip.CurrentTransform().mTransformPointTo(&body, &origin);
        // Bit for bit, the signs of zeros too.
        const auto bits = [](const tVector3& v) {
            // Comparing the floats with == would let -0.0 pass for 0.0, so their raw bits are
            // compared.
            return std::array<uint32_t, 3>{std::bit_cast<uint32_t>(v.fX), std::bit_cast<uint32_t>(v.fY),
                                           std::bit_cast<uint32_t>(v.fZ)};
        };
        // The qualified call takes the body's version, without the stack height; the next line
        // takes the ship's, which must agree with DrawnPoint at the same origin.
        EXPECT_EQ(bits(fShip.tPhysicalEntity::DrawnOrigin()), bits(body)) << c.fAt.fX;
        EXPECT_EQ(bits(fShip.DrawnOrigin()), bits(fShip.DrawnPoint(origin))) << c.fAt.fX;
    }
}

TEST_F(ShipDraw, TheStackingHeightLiftsOnlyTheDrawing)
{
    fShip.SetPosition(tVector3(10, 20, 30));
    fShip.SetVelocity(tVector3(1, 0, 0));
    fShip.SetStackHeight(5.0f);
    const tMatrix4 drawn = fShip.GetDrawTransform();
    // The battle's transform, which launch and hit points go through, is not lifted.
    const tMatrix4 battle = fShip.GetTransform(true);
    EXPECT_FLOAT_EQ(battle.mGetElement(2, 3), 30.0f);
    EXPECT_FLOAT_EQ(drawn.mGetElement(2, 3), battle.mGetElement(2, 3) + 5.0f);
    EXPECT_FLOAT_EQ(drawn.mGetElement(0, 3), battle.mGetElement(0, 3));
    tVector3 launch;
    fShip.LocalToWorld(launch, tVector3(0, 0, 0), true);
    EXPECT_FLOAT_EQ(launch.fZ, 30.0f);
    EXPECT_EQ(fShip.GetPosition(), tVector3(10, 20, 30));
    EXPECT_EQ(fShip.GetVelocity(), tVector3(1, 0, 0));
}

// A view that counts the vertices it is handed and keeps their colours.
class tVertexView : public tRecordingView3D {
public:
    void mColorRGB(uint32_t colour) override
    {
        fColour = colour;
        tRecordingView3D::mColorRGB(colour);
    }
    void mVertexV(const tVector3* v) override
    {
        fColours.push_back(fColour);
        tRecordingView3D::mVertexV(v);
    }
    uint32_t fColour = 0;
    std::vector<uint32_t> fColours;
};

TEST_F(ShipDraw, AHitDrawsTheLitQuadsOfTheBubbleInTheRaceColourAndSkipsTheBlackOnes)
{
    tEntityShipTestAccess::Race(fShip) = 1;
    fShip.SetRadius(10.0f);
    tShipHitDisplay display(fShip);
    tVertexView view;
    view.mOpen(640, 480);
    display.Draw(&view);
    EXPECT_TRUE(view.fColours.empty());

    display.AddHitMask(0x1, 0);
    display.Draw(&view);
    int32_t lit = 0;
    for (int32_t i = 0; i + 1 < tShipHitDisplay::kRows; ++i)
        for (int32_t j = 0; j + 1 < tShipHitDisplay::kColumns; ++j) {
            // Vertices are stored row by row, 33 to a row: for i = 1 and j = 2 the corners are 35,
            // 36, 69 and 68.
            const int32_t corners[4] = {i * 33 + j, i * 33 + j + 1, (i + 1) * 33 + j + 1, (i + 1) * 33 + j};
            // A quad is skipped only when all four corners are black; one lit corner is enough to
            // have it drawn, as two triangles of six vertices together.
            bool black = true;
            for (int32_t c : corners)
                black = black && tShipHitDisplay::IsBlack(display.Vertices()[c]);
            lit += black ? 0 : 1;
        }
    // Unless some quads are lit and some of the 512 are not, the count below would prove nothing
    // about skipping.
    ASSERT_GT(lit, 0);
    ASSERT_LT(lit, 16 * 32);
    EXPECT_EQ(view.fColours.size(), static_cast<size_t>(lit) * 6);
    bool someRed = false;
    for (uint32_t colour : view.fColours) {
        // The low 16 bits are green and blue, which must be zero for race 1. A lit quad can still
        // have black corners, so red is asked of at least one vertex and not of each.
        EXPECT_EQ(colour & 0xFFFF, 0u);
        someRed = someRed || colour != 0;
    }
    EXPECT_TRUE(someRed);
    // The view's states are as they were.
    EXPECT_FALSE(view.mGetBlending());
}

TEST_F(ShipDraw, LoadingTheModelMakesTheHelmThroughTheShipCreator)
{
    ASSERT_TRUE(tControlMgr::HasCreator("ship"));
    tEntityShip ship(fWorld.fManager);
    EXPECT_EQ(ship.GetControl(), nullptr);
    ship.LoadModel("ship.mod");
    tEntityControlShip* helm = ship.GetHelm();
    ASSERT_NE(helm, nullptr);
    EXPECT_EQ(ship.GetControl(), helm);
    // A second load replaces the helm; a name without a model still gets one.
    ship.LoadModel("");
    // The test asks that a helm exists and is the ship's control, without comparing it to the old
    // pointer, as a new object could reuse that address.
    EXPECT_NE(ship.GetHelm(), nullptr);
    EXPECT_EQ(ship.GetControl(), ship.GetHelm());
}

TEST_F(ShipDraw, TheModelBringsItsBreakUpModelAndTheMountsTheirHardPoints)
{
    tEntityShip ship(fWorld.fManager);
    ship.LoadModel("ship.mod");
    // The break-up name puts _BRK before the extension. A name without an extension, as for the
    // plain ship below, asks for no second model.
    EXPECT_EQ(fWorld.fModelsAsked, (std::vector<std::string>{"ship.mod", "ship_BRK.mod"}));
    EXPECT_NE(ship.GetHitDisplay(), nullptr);
    fWorld.fModelsAsked.clear();
    tEntityShip plain(fWorld.fManager);
    plain.LoadModel("ship");
    EXPECT_EQ(fWorld.fModelsAsked, std::vector<std::string>{"ship"});

    auto* set = dynamic_cast<nShipTest::tRecordingShipSystems*>(fShip.GetSystems());
    ASSERT_NE(set, nullptr);
    // Mounts count from 0 and the model's points from 1: mount 0 asks for HardPoint1 and mount 6
    // for HardPoint7. Mounts without a weapon are not looked up, so mount 1 has no hard point at
    // the end.
    set->AddWeaponAt(0, 1);
    set->AddWeaponAt(6, 2);
    fShip.PlaceHardpoints();
    EXPECT_EQ(fLog, (std::vector<std::string>{"point HardPoint1", "point HardPoint7"}));
    tVector3 point;
    EXPECT_TRUE(fShip.GetHardpoint(6, point));
    EXPECT_FALSE(fShip.GetHardpoint(1, point));
}

}  // namespace
