/*
 * Drives the tactical map against a fake world and checks its projections, zoom levels, dots, edge
 * markers and orders. The fixture opens a cast of dot sprites and binds the fake world, so a test
 * fills that world, calls mUpdate to place the blips, and then reads them back or sends clicks and
 * presses. Orders land in the fake world's vectors, where the tests compare them. The expected
 * pixels follow from a 100 x 100 map with its reference point at (50, 50): at zoom 1 its range of
 * 250 units spans 50 pixels, so a pixel is 5 units.
 */
#include "ui/MapControl.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/UIEvent.h"
#include "ui/BattleButtons.h"
#include "ui/MapControlTestSupport.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/WidgetServices.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nMapControlTest {

class MapControlTest : public nGlueTest::GlueTest {
protected:
    // The base fixture comes first, then the cast, because Frame looks the dot sprites up by name
    // in it. The world is bound last; a cast that fails to open ends the set-up before that.
    void SetUp() override
    {
        GlueTest::SetUp();
        Put("map.x5", MapDotCast());
        ASSERT_TRUE(gCastMgr.mOpen("map.x5"));
        SetMapWorld(&fWorld);
    }
    // The binding is a plain pointer to a member of the fixture, so it is cleared before the
    // fixture goes away.
    void TearDown() override
    {
        SetMapWorld(nullptr);
        ResetWidgetServices();
        GlueTest::TearDown();
    }
    // The data of frame of the named sprite, as the map locked it.
    static const void* Frame(const char* name, int32_t frame)
    {
        // In the test cast a sprite's first frame alone has the name and the others follow it
        // directly, so the item of a frame is the named item plus the frame number.
        return gCastMgr.mFindItemData(FindTemplateItem(tString(name)) + static_cast<uint32_t>(frame));
    }
    // The map's blip of the entity; -1 for none.
    static int32_t BlipOf(const t2DMapControl& map, int32_t id)
    {
        // The search starts behind the edge markers, whose slots come before those of the
        // entities.
        for (int32_t b = t2DMapControl::kEdgeMarkers; b < t2DMapControl::kBlips; ++b)
            if (map.mGetBlipId(b) == id)
                return b;
        return -1;
    }

    tFakeMapWorld fWorld;
};

TEST_F(MapControlTest, PointsProjectAroundThePlayersShipAndBack)
{
    tPlacedMap map;
    map.mSetZoom(1);
    fWorld.fPlayerAt = tVector3(1000, 2000, 0);
    map.mUpdate();
    // Offsets from the ship in world units against pixels: 50 units to the right are 10 pixels, so
    // x is 60, and 100 units up are 20 pixels, so y is 30. An offset of -250 lands on x 0, which
    // still counts as inside. At 300 units up the result is false, yet y is still written as -10.
    const struct {
        float fDx, fDy;
        bool fInside;
        int16_t fX, fY;
    } kCases[] = {{50, 0, true, 60, 50}, {0, 100, true, 50, 30}, {-250, 0, true, 0, 50}, {0, 300, false, 50, -10}};
    for (const auto& c : kCases) {
        int16_t x = -1, y = -1;
        EXPECT_EQ(map.mProject(tVector3(1000 + c.fDx, 2000 + c.fDy, 0), x, y), c.fInside) << c.fDx << "," << c.fDy;
        EXPECT_EQ(x, c.fX) << c.fDx << "," << c.fDy;
        EXPECT_EQ(y, c.fY) << c.fDx << "," << c.fDy;
    }
    tVector3 point{};
    ASSERT_TRUE(map.mUnproject(60, 30, point));
    EXPECT_FLOAT_EQ(point.fX, 1050.0f);
    EXPECT_FLOAT_EQ(point.fY, 2100.0f);
    EXPECT_FALSE(map.mUnproject(120, 30, point)) << "outside the control";
    // No update follows, so this also shows that mUnproject asks for the ship at the time of the
    // call and does not rely on the last update.
    fWorld.fPlayer = -1;
    EXPECT_FALSE(map.mUnproject(60, 30, point)) << "no player ship";
}

TEST_F(MapControlTest, AReferencePointOnTheBottomEdgeProjectsNothing)
{
    // The reference point's y of 100 equals the bottom bound, which leaves no pixels between the
    // two to scale the range to. Both projections must then fail, and the edge markers as well as
    // the ship's blip stay at -1.
    tPlacedMap map(100);
    fWorld.fEntities = {Ship(1500, 10, 10)};
    map.mUpdate();
    int16_t x = 7, y = 7;
    EXPECT_FALSE(map.mProject(tVector3(0, 0, 0), x, y));
    tVector3 point{};
    EXPECT_FALSE(map.mUnproject(50, 50, point));
    for (int32_t b = 0; b < t2DMapControl::kBlips; ++b)
        EXPECT_EQ(map.mGetBlipX(b), -1) << b;
}

TEST_F(MapControlTest, TheZoomIsKeptToItsThreeLevels)
{
    tPlacedMap map;
    EXPECT_EQ(map.mGetZoom(), 2);
    EXPECT_FLOAT_EQ(map.mGetRange(), 500.0f);
    // One map runs through the cases in turn. Level 0 is raised to 1 and level 7 lowered to 3; the
    // levels from 1 to 3 are kept as given.
    const struct {
        int32_t fLevel, fZoom;
        float fRange;
    } kCases[] = {{0, 1, 250.0f}, {7, 3, 1000.0f}, {2, 2, 500.0f}, {1, 1, 250.0f}, {3, 3, 1000.0f}};
    for (const auto& c : kCases) {
        map.mSetZoom(c.fLevel);
        EXPECT_EQ(map.mGetZoom(), c.fZoom) << c.fLevel;
        EXPECT_FLOAT_EQ(map.mGetRange(), c.fRange) << c.fLevel;
        EXPECT_EQ(map.GetValue(), c.fZoom - 1) << "the state is the level - 1";
    }
}

TEST(MapDots, EachKindOfEntityHasItsDot)
{
    const auto entity = [](uint32_t bits, bool ship, int32_t hull, int32_t race, int32_t intelligence, float heading) {
        tMapEntity e;
        e.fClassification = bits;
        e.fShip = ship;
        e.fHullType = hull;
        e.fRace = race;
        e.fIntelligenceLevel = intelligence;
        e.fHeadingDegrees = heading;
        return e;
    };
    // The heading counts steps of 45 degrees, rounded: 90 gives 2, and 359 gives 8 instead of
    // wrapping round to 0. A heading of -1 stands for a dot without a heading marker. The cases
    // with hull types 7, 23 and 30 show that the hull can turn a ship's dot into that of a base or
    // a planet.
    const struct {
        const char* fLabel;
        tMapEntity fEntity;
        const char* fName;
        int32_t fFrame, fHeading;
    } kCases[] = {
        {"planet", entity(0x9, false, -1, 0, 0, 0), "PLANDOT", 0, -1},
        {"special ship", entity(0x203, true, 2, 0, 0, 0), "PLANDOT", 1, -1},
        {"star hull", entity(0x3, true, 23, 4, 0, 0), "PLANDOT", 1, -1},
        {"planet hull", entity(0x3, true, 30, 4, 0, 0), "PLANDOT", 0, -1},
        {"hidden", entity(0x3, true, 2, 4, 13, 0), nullptr, 0, -1},
        {"base", entity(0x3, true, 7, 4, 0, 0), "BASEDOT", 4, -1},
        {"ship at 90", entity(0x3, true, 2, 4, 0, 90), "SHIPDOT", 4, 2},
        {"ship at 359", entity(0x3, true, 2, 4, 0, 359), "SHIPDOT", 4, 8},
        {"race 11", entity(0x3, true, 2, 11, 0, 0), "SHIPDOT", 8, 0},
        {"asteroid", entity(0x11, false, -1, 0, 0, 0), "ASTDOT", 0, -1},
        {"waypoint", entity(0x101, false, -1, 0, 0, 0), "WAYPTDOT", 0, -1},
        {"hypermass", entity(0x8001, false, -1, 0, 0, 0), "ASTDOT", 1, -1},
        {"seeker", entity(0x25, false, -1, 0, 0, 0), nullptr, 0, -1},
    };
    for (const auto& c : kCases) {
        const tMapDot dot = MapDotOf(c.fEntity);
        const char* name = MapDotName(dot.fKind);
        EXPECT_EQ(std::string(name != nullptr ? name : "-"), std::string(c.fName != nullptr ? c.fName : "-"))
            << c.fLabel;
        // A kind without a sprite name is not drawn, so its frame and heading are left unchecked.
        if (c.fName == nullptr)
            continue;
        EXPECT_EQ(dot.fFrame, c.fFrame) << c.fLabel;
        EXPECT_EQ(dot.fHeading, c.fHeading) << c.fLabel;
    }
}

TEST_F(MapControlTest, BlipsTakeTheirDotsAndTheFirstSeventySixEntities)
{
    tPlacedMap map;
    map.mSetZoom(3);
    // At zoom 3 a pixel is 20 units, so even the last ship, 79 units away, is about 4 pixels from
    // the centre. None is off the map, and the limit of 76 alone decides which ships get a blip.
    for (int32_t i = 0; i < 80; ++i)
        fWorld.fEntities.push_back(Ship(2000 + i, static_cast<float>(i), 0, i == 0 ? 11 : 3));
    fWorld.fEntities[1].fHeadingDegrees = 90.0f;
    map.mUpdate();
    for (int32_t i = 0; i < 80; ++i)
        EXPECT_EQ(BlipOf(map, 2000 + i) >= 0, i < 76) << i;
    const int32_t first = BlipOf(map, 2000);
    EXPECT_EQ(map.mGetBlipSprite(first), Frame("SHIPDOT", 8)) << "race 11 uses frame 8";
    EXPECT_EQ(map.mGetBlipSprite(BlipOf(map, 2001)), Frame("SHIPDOT", 3));
    EXPECT_EQ(map.mGetBlipHeading(BlipOf(map, 2001)), 2);
    EXPECT_NE(Frame("HEADING", 2), nullptr) << "the heading marker was taken";
    // An entity that leaves the world frees its blip, which the next update gives on.
    fWorld.fEntities.erase(fWorld.fEntities.begin());
    // With the first ship gone, ship 2076 moves up to index 75 and is now among the first 76. It
    // still has no blip after this update, as the freed one is handed out in the next.
    map.mUpdate();
    EXPECT_EQ(BlipOf(map, 2076), -1);
    map.mUpdate();
    EXPECT_EQ(BlipOf(map, 2000), -1);
    EXPECT_GE(BlipOf(map, 2076), 0);
}

TEST_F(MapControlTest, ClicksTargetEnemyDotsAndPressesSteer)
{
    tPlacedMap map;
    map.mSetZoom(1);
    fWorld.fCornerA = tVector3(-100, -100, 0);
    fWorld.fCornerB = tVector3(100, 100, 0);
    fWorld.fEntities = {Ship(1030, 0, 0), Ship(3600, 50, 0)};
    map.mUpdate();
    // The clicks go through mHandleEvent, the way the map gets its mouse events, and not straight
    // to a handler.
    const auto rightUp = [&map](int32_t x, int32_t y) {
        tUIEvent event = tUIEvent::Mouse(nUIEvent::kRightUp, x, y);
        map.mHandleEvent(event);
    };
    rightUp(50, 50);                              // the player's own dot
    // Marker 2 sits at (50, 70) for these corners, inside the map, so it is the kind of blip and
    // not the place that keeps the click from giving an order.
    rightUp(map.mGetBlipX(2), map.mGetBlipY(2));  // an edge marker
    EXPECT_TRUE(fWorld.fTargets.empty());
    rightUp(61, 49);  // within a pixel of the enemy at (60, 50)
    EXPECT_EQ(fWorld.fTargets, (std::vector<int32_t>{3600}));
    bool shift = true;
    // The hook captures shift by reference, so changing the variable below switches the key
    // without setting the hook again.
    WidgetServices().fShiftDown = [&shift] { return shift; };
    map.mPress(tPoint16{60, 30});
    ASSERT_EQ(fWorld.fMoves.size(), 1u);
    EXPECT_FLOAT_EQ(fWorld.fMoves[0].fX, 50.0f);
    EXPECT_FLOAT_EQ(fWorld.fMoves[0].fY, 100.0f);
    EXPECT_TRUE(fWorld.fDirections.empty());
    shift = false;
    map.mPress(tPoint16{60, 30});
    EXPECT_EQ(fWorld.fMoves.size(), 1u);
    // The press lies 50 units right of the ship and 100 above it. Without shift the order is a
    // heading, which the test computes from the unit vector of that offset with the map's own
    // angle function, so the two must match exactly.
    const float length = std::sqrt(50.0f * 50.0f + 100.0f * 100.0f);
    EXPECT_EQ(fWorld.fDirections, (std::vector<int16_t>{Angle16FromXY(50.0f / length, 100.0f / length)}));
}

TEST_F(MapControlTest, TheFirstCornerInsideShortensItsTwoMarkers)
{
    struct tCase {
        const char* fLabel;
        tVector3 fA, fB;
        std::vector<std::pair<int16_t, int16_t>> fMarkers;
    };
    // Player at (0, 0), zoom 1: a world unit is a fifth of a pixel, +y upwards.
    const tCase kCases[] = {
        {"B inside", {-100, -100, 0}, {100, 100, 0}, {{120, 30}, {70, 80}, {50, 70}, {30, 50}}},
        {"A inside", {-100, -100, 0}, {1000, 1000, 0}, {{-1, -1}, {-1, -1}, {-20, 70}, {30, 20}}},
        {"(B.x, A.y) inside", {-1000, -100, 0}, {100, 1000, 0}, {{-1, -1}, {70, 20}, {120, 70}, {-1, -1}}},
        {"(A.x, B.y) inside", {-100, -1000, 0}, {1000, 100, 0}, {{-20, 30}, {-1, -1}, {-1, -1}, {30, 80}}},
        {"none inside", {-1000, -1000, 0}, {1000, 1000, 0}, {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}},
    };
    for (const tCase& c : kCases) {
        // A new map for each case keeps the markers of the case before from showing through.
        tPlacedMap map;
        map.mSetZoom(1);
        fWorld.fCornerA = c.fA;
        fWorld.fCornerB = c.fB;
        map.mUpdate();
        for (int32_t b = 0; b < 4; ++b) {
            EXPECT_EQ(map.mGetBlipX(b), c.fMarkers[static_cast<size_t>(b)].first) << c.fLabel << " marker " << b;
            EXPECT_EQ(map.mGetBlipY(b), c.fMarkers[static_cast<size_t>(b)].second) << c.fLabel << " marker " << b;
        }
    }
}

}  // namespace nMapControlTest
