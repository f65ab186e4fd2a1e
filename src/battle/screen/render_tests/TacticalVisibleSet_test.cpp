// The visible set: the draw candidates, culling and the lists it leaves, the screen boxes,
// the depth keys and the lights chosen for each drawn entity.
#include "battle/screen/TacticalVisibleSet.h"

#include "CORE/vxr3d/view3d/testing/CallRecordingView3D.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/FlightTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace nTacticalVisibleSetTest {

using namespace tState_Namespace_Tactical;
using nEntityTest::tProbeBody;

// Builds a small world of entities around the origin, runs the visible set over it and checks
// which lists an entity reaches, in what order, and which lights are set before it is drawn.
// BuildVisibleSet fills the lists from the entity manager, a look point and a frame; DrawEntities
// then walks the always-drawn and depth lists. Lighting has two steps: GatherLights collects from
// the manager, and SetEntityLights picks those that reach one sphere, so the first must run before
// the second. Boxes, depth keys and the light test are also checked alone, with tables of numbers
// that can be worked out by hand.
constexpr int32_t kOwn = nShipTest::tFlightWorld::kLocalID;

// The frame of a camera at (0, 0, 100) looking down the z axis, 800 by 600 pixels.
tRenderView PerspectiveFrame()
{
    tCallRecordingView3D view;
    view.mOpen(800, 600);
    view.mSetViewport(800, 600, 0, 0);
    view.mSetPerspective(30.0f, 1.0f, 30000.0f);
    tRenderView frame;
    frame.fViewport = {0, 0, 800, 600};
    // The view transform moves the world opposite to the camera: a camera at z 100 shifts points
    // by -100.
    frame.fView.mTranslateLocal(0.0f, 0.0f, -100.0f);
    frame.fScreen = ScreenMatrix(frame.fViewport, *view.mGetProjectionMatrix());
    frame.fScreen.mSetProduct(&frame.fScreenView, &frame.fView);
    // The angle and the near and far distances repeat those of the projection above; culling and
    // projection would disagree if one were changed alone.
    frame.fVolume.Setup(30.0f, 1.0f, 30000.0f, frame.fViewport);
    // Takes the camera's own position, so the sign is the reverse of the view translation.
    frame.fVolume.Update(tVector3(0.0f, 0.0f, 100.0f), frame.fView);
    return frame;
}

// These overloads let the Ids template read lists whose entries hold an entity, a pointer to one,
// or just its id.
int32_t IdOf(const tEntity* entity)
{
    return entity->fID;
}
int32_t IdOf(const tDepthEntry& entry)
{
    return entry.fEntity->fID;
}
int32_t IdOf(const tOffscreenEntry& entry)
{
    return entry.fEntity->fID;
}
int32_t IdOf(const tScreenRectEntry& entry)
{
    return entry.fEntityId;
}

template <class tList>
std::vector<int32_t> Ids(const tList& list)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < list.fCount; ++i)
        ids.push_back(IdOf(list.fData[i]));
    return ids;
}

bool Has(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class VisibleSet : public ::testing::Test {
protected:
    // The names describe the part an entity plays in the table of EachEntityLandsInItsLists; SetUp
    // gives them their position and traits.
    enum : int32_t {
        kPlanet2 = 2001,
        kPlanet6,
        kHidden,
        kBeam,
        kMine,
        kNearAsteroid,
        kFarAsteroid,
        kNearHypermass,
        kFarHypermass,
        kDistantBody,
        kDistantAsteroid,
        kUndrawn
    };

    void SetUp() override
    {
        tEntityShip* own = Ship(kOwn, {0, 0, 0});
        // Both planets stand far to the side of the view axis and are kept by the larger radius
        // used for their class name when culling.
        Ship(kPlanet2, {200, 0, 0})->SetClassName("PL2");
        Ship(kPlanet6, {0, 450, 0})->SetClassName("PL6");
        // Level 13 keeps this ship out of the candidates for a plain player, though it stands
        // right beside the player's ship.
        Ship(kHidden, {0, 5, 0})->SetIntelligenceLevel(13);
        Body(kBeam, 16, {0, 0, 200})->AddProperty(kPropertyDirectFire);
        Body(kMine, 19, {-20, 0, 0});
        // The pairs at 169.9 and 170.0 straddle the distance limit for hazards outside the view:
        // the nearer one is listed off screen, and the one at exactly 170 is not.
        Body(kNearAsteroid, 3, {169.9f, 0, 0})->AddClassification(kEntityAsteroidOrSun);
        Body(kFarAsteroid, 3, {170.0f, 0, 0})->AddClassification(kEntityAsteroidOrSun);
        Body(kNearHypermass, 22, {0, 169.9f, 0});
        Body(kFarHypermass, 22, {0, 170.0f, 0});
        // Just over 1000 units away this plain body is no candidate, while the asteroid below,
        // 1500 away, still is, so distance alone does not drop that classification.
        Body(kDistantBody, 16, {1001, 0, -1});
        Body(kDistantAsteroid, 3, {0, 0, -1500})->AddClassification(kEntityAsteroidOrSun);
        // Body has already added the drawn property, and taking it away is what keeps this entity
        // out although it lies straight ahead.
        Body(kUndrawn, 16, {0, 0, -50})->RemoveProperty(kPropertyDrawn);
        // The player's ship is chosen by id, so this comes after the ship has been added.
        ASSERT_TRUE(fWorld.fManager.SetPlayersShip(own->fID));
    }

    tEntityShip* Ship(int32_t id, const tVector3& at)
    {
        tEntityShip* ship = fWorld.AddShip(id, at);
        // Without this property an entity is not a candidate, as kUndrawn shows.
        ship->AddProperty(kPropertyDrawn);
        return ship;
    }
    tProbeBody* Body(int32_t id, int32_t type, const tVector3& at)
    {
        auto* body = new tProbeBody(id, false, type);
        body->SetPosition(at);
        body->SetRadius(10.0f);
        body->AddProperty(kPropertyDrawn);
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
        return body;
    }
    void Build(bool observer = false, bool look = true)
    {
        const tVector3 point(0.0f, 0.0f, 0.0f);
        // A test may build more than once, so the lists are emptied to keep entries of an earlier
        // pass out of the next check.
        fSet.ClearAll();
        // A null look point is the case in which no list is filled.
        fSet.BuildVisibleSet(fWorld.fManager, look ? &point : nullptr, fFrame, observer);
    }

    nShipTest::tFlightWorld fWorld;
    tRenderView fFrame = PerspectiveFrame();
    tTacticalVisibleSet fSet;
};

TEST_F(VisibleSet, WithoutALookPointEveryListStaysEmpty)
{
    Build(false, false);
    EXPECT_EQ(fSet.fCandidates.fCount, 0);
    EXPECT_EQ(fSet.fDepth.fCount, 0);
    EXPECT_EQ(fSet.fMarkable.fCount, 0);
    EXPECT_EQ(fSet.fOffscreen.fCount, 0);
    EXPECT_EQ(fSet.fAlwaysDrawn.fCount, 0);
    EXPECT_EQ(fSet.fScreenRects.fCount, 0);
}

TEST_F(VisibleSet, EachEntityLandsInItsLists)
{
    Build();
    const std::vector<int32_t> candidates = Ids(fSet.fCandidates), depth = Ids(fSet.fDepth),
                               markable = Ids(fSet.fMarkable), offscreen = Ids(fSet.fOffscreen),
                               always = Ids(fSet.fAlwaysDrawn), rects = Ids(fSet.fScreenRects);
    // The columns after the id follow the lists copied above; fDrawn stands for the depth list. An
    // entity may be a candidate and still be in no other list, as the two hazards at 170 are.
    struct tCase {
        int32_t fId;
        bool fCandidate, fDrawn, fMarkable, fOffscreen, fAlways, fRect;
    };
    const tCase cases[] = {
        {kOwn, true, true, true, false, false, true},
        // Culled with 375 and 500; boxed with their own 10, which lies off the viewport.
        {kPlanet2, true, true, true, false, false, false},
        {kPlanet6, true, true, true, false, false, false},
        {kHidden, false, false, false, false, false, false},
        {kBeam, true, false, false, false, true, false},
        {kMine, true, true, true, false, false, true},
        {kNearAsteroid, true, false, false, true, false, false},
        {kFarAsteroid, true, false, false, false, false, false},
        {kNearHypermass, true, false, false, true, false, false},
        {kFarHypermass, true, false, false, false, false, false},
        {kDistantBody, false, false, false, false, false, false},
        {kDistantAsteroid, true, true, true, false, false, true},
        {kUndrawn, false, false, false, false, false, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fId);
        EXPECT_EQ(Has(candidates, c.fId), c.fCandidate);
        EXPECT_EQ(Has(depth, c.fId), c.fDrawn);
        EXPECT_EQ(Has(markable, c.fId), c.fMarkable);
        EXPECT_EQ(Has(offscreen, c.fId), c.fOffscreen);
        EXPECT_EQ(Has(always, c.fId), c.fAlways);
        EXPECT_EQ(Has(rects, c.fId), c.fRect);
    }
    // Far to near: the distant asteroid first; the boxes follow the drawing order.
    ASSERT_FALSE(depth.empty());
    // The camera is at z 100 looking towards negative z, so the asteroid at z -1500 is 1600 deep
    // and the player's ship only 100.
    EXPECT_EQ(depth.front(), kDistantAsteroid);
    // Equal keys are allowed, since several entities share z 0 and so have the same depth.
    for (int32_t i = 1; i < fSet.fDepth.fCount; ++i)
        EXPECT_GE(fSet.fDepth.fData[i - 1].fKey, fSet.fDepth.fData[i].fKey);
    // Filters the depth list down to the boxed ids and compares whole sequences, which catches a
    // wrong order as well as a box without a drawn entity.
    std::vector<int32_t> drawnWithBoxes;
    for (int32_t id : depth)
        if (Has(rects, id))
            drawnWithBoxes.push_back(id);
    EXPECT_EQ(drawnWithBoxes, rects);
}

TEST_F(VisibleSet, AHiddenShipIsDrawnForAnObserverOrWithoutAPlayerShip)
{
    // The observer pass comes first because clearing the player's ship is not undone. The check
    // after the loop therefore sees the lists of the pass without a ship.
    for (const bool observer : {true, false}) {
        SCOPED_TRACE(observer);
        if (!observer)
            ASSERT_TRUE(fWorld.fManager.SetPlayersShip(-1));
        Build(observer);
        EXPECT_TRUE(Has(Ids(fSet.fDepth), kHidden));
        EXPECT_TRUE(Has(Ids(fSet.fMarkable), kHidden));
    }
    // Without a player ship no hazard is listed off screen.
    EXPECT_FALSE(Has(Ids(fSet.fOffscreen), kNearAsteroid));
}

// A frame whose screen matrix keeps x, flips y and has w 1 (or w = z): boxes in the
// entity's own units.
tRenderView FlatFrame(bool wIsZ = false)
{
    tRenderView frame;
    frame.fViewport = {0, 0, 800, 600};
    // Four rows of four. The last row gives w: 0 0 0 1 makes it 1, and 0 0 1 0 makes it equal to
    // z, which lets a row of the table choose its own divisor.
    const float flat[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, wIsZ ? 1.0f : 0.0f, wIsZ ? 0.0f : 1.0f};
    frame.fScreen = tMatrix4(flat);
    return frame;
}

TEST(VisibleSetBoxes, ScreenBoxesGrowShrinkAndClip)
{
    struct tCase {
        float fX, fY, fZ, fRadius;
        bool fWIsZ;
        bool fListed;
        tScreenRectEntry fBox;
    };
    // The box is first the centre plus and minus the radius, divided by w. In the first row 100
    // with radius 5 gives 95 to 105, widened to 92 to 108. In the last row 400 / 2 = 200 with
    // radius 40 / 2 = 20 gives 180 to 220, which is left at its size.
    const tCase cases[] = {
        // 10 wide grows by 3 on each side to 16, the height by the same.
        {100, 100, 0, 5, false, true, {92, 92, 108, 108, 100, 100, 1}},
        // 300 is cut to 256 around the centre.
        {400, 300, 0, 150, false, true, {272, 172, 528, 428, 400, 300, 1}},
        // Clipped to the viewport; the centre is the one before.
        {10, 300, 0, 20, false, true, {0, 280, 30, 320, 10, 300, 1}},
        {-100, 100, 0, 5, false, false, {}},
        // Corners at w -1 and at w 0.
        {100, 100, -1, 5, true, false, {}},
        {100, 100, 0, 5, true, false, {}},
        // w 2 halves the box.
        {400, 200, 2, 40, true, true, {180, 80, 220, 120, 200, 100, 1}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fX << " " << c.fY << " " << c.fZ << " " << c.fRadius);
        tProbeBody body(1, false, 16);
        // The y is negated to cancel the flip in the matrix, so the table can be read in screen
        // coordinates.
        body.SetPosition({c.fX, -c.fY, c.fZ});
        body.SetRadius(c.fRadius);
        // A new set per row keeps the count at 0 or 1.
        tTacticalVisibleSet set;
        set.AddScreenRect(body, FlatFrame(c.fWIsZ));
        // Must stop the test on a mismatch, since the next check reads the first entry.
        ASSERT_EQ(set.fScreenRects.fCount, c.fListed ? 1 : 0);
        if (c.fListed)
            EXPECT_EQ(set.fScreenRects.fData[0], c.fBox);
    }
}

TEST(VisibleSetKeys, DepthKeysRoundSaturateAndRefuseBadQuotients)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct tCase {
        double fZ, fW;
        bool fListed;
        int32_t fKey;
    };
    // The key is z / w times 2^20, so 0.5 becomes 524288. A quotient of 5000 would give about 5.2
    // billion, too large for 32 bits, and is held at 2^30. A w that is tiny, zero, negative,
    // infinite or NaN is refused, and so is a NaN z; the 0 in those rows is not compared.
    const tCase cases[] = {
        {0.5, 1.0, true, 524288},
        {-1.0, 1.0, true, -1048576},
        {5000.0, 1.0, true, 1 << 30},
        {-5000.0, 1.0, true, -(1 << 30)},
        {1.0, 1e-7, false, 0},
        {1.0, -1.0, false, 0},
        {1.0, 0.0, false, 0},
        {nan, 1.0, false, 0},
        {1.0, nan, false, 0},
        {1.0, inf, false, 0},
        // Ties go to even: 2.5 / 2^20 and 3.5 / 2^20.
        {2.5 / 1048576.0, 1.0, true, 2},
        {3.5 / 1048576.0, 1.0, true, 4},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fZ << " / " << c.fW);
        int32_t key = 0;
        ASSERT_EQ(DepthKey(c.fZ, c.fW, key), c.fListed);
        if (c.fListed)
            EXPECT_EQ(key, c.fKey);
    }
}

TEST(VisibleSetLights, TouchingBoxesCount)
{
    const tVector3 c(0.0f, 0.0f, 0.0f);
    struct tCase {
        tVector3 fPosition;
        float fRange;
        bool fTouches;
    };
    // The sphere counts as a box from -10 to 10. A light at 15 with range 5 reaches back to
    // exactly 10 and touches; at 15.5 it stops at 10.5. The light at (12, 12, 12) with range 2
    // meets the corner (10, 10, 10) and counts, although its centre is nearly 21 away and a test
    // of true distances would reject it.
    const tCase cases[] = {
        {{15, 0, 0}, 5, true}, {{15.5f, 0, 0}, 5, false}, {{0, -15, 0}, 5, true},   {{0, 0, 16}, 5, false},
        {{3, 3, 3}, 0, true},  {{12, 12, 12}, 2, true},   {{12, 12, 13}, 2, false},
    };
    for (const tCase& k : cases)
        EXPECT_EQ(LightTouchesSphere(k.fPosition, k.fRange, c, 10.0f), k.fTouches)
            << k.fPosition.fX << " " << k.fPosition.fY << " " << k.fPosition.fZ;
}

// An entity with the given lights.
class tEmitter : public nEntityTest::tProbeEntity {
public:
    tEmitter(int32_t id, std::vector<tEntityLight> lights) : tProbeEntity(id), fLights(std::move(lights)) {}
    // GetLight does not check its index, so callers must stay below this count.
    int32_t GetLightCount() const override { return static_cast<int32_t>(fLights.size()); }
    void GetLight(int32_t index, tEntityLight& light) const override { light = fLights[static_cast<size_t>(index)]; }
    std::vector<tEntityLight> fLights;
};

// Lets a test choose the number of light slots, to see what happens when the lights do not fit.
class tFewLightsView : public tCallRecordingView3D {
public:
    int32_t mGetMaxLights() override { return fMax; }
    int32_t fMax = 64;
};

// The kind is passed straight through, so directional lights of kind 0 are made here too; for
// those the tests expect position and range to have no say in selection.
tEntityLight PointLight(int32_t kind, const tVector3& at, float range)
{
    tEntityLight light;
    light.fKind = kind;
    light.fPosition = at;
    light.fRed = 0.5f;
    light.fRange = range;
    return light;
}

class VisibleSetLighting : public ::testing::Test {
protected:
    // "light on" calls and the lights set, as texts.
    std::vector<std::string> Lights() const
    {
        std::vector<std::string> texts;
        for (const tViewCall& call : fView.fCalls)
            if (call.fName == "light" || call.fName == "light on")
                texts.push_back(call.mText());
        return texts;
    }
    tViewLight Slot(int32_t index)
    {
        // Cleared first, so a field that mGetLight leaves alone reads as zero.
        tViewLight light{};
        fView.mGetLight(index, &light);
        return light;
    }

    nShipTest::tFlightWorld fWorld;
    tFewLightsView fView;
    tTacticalVisibleSet fSet;
};

TEST_F(VisibleSetLighting, TheKeyAndFillLightsDependOnTheRenderer)
{
    // The two values differ in the bit worth 32 alone, and that bit decides the range of the key
    // light.
    for (const uint32_t caps : {63u, 31u}) {
        SCOPED_TRACE(caps);
        fView.fCaps = caps;
        fView.mForgetCalls();
        fSet.DrawEntities(&fView, fWorld.fManager);
        // Normalised with the same method and compared exactly. The length is about 1.011, so x
        // comes out near 0.989 and z near -0.148.
        tVector3 key(1.0f, 0.0f, -0.15f);
        key.mNormalize();
        const tViewLight first = Slot(0), second = Slot(1);
        EXPECT_EQ(first.fType, 0u);
        EXPECT_EQ(first.fDirection.fX, key.fX);
        EXPECT_EQ(first.fDirection.fZ, key.fZ);
        EXPECT_EQ(first.fRange, caps == 63u ? 1.5f : 2.0f);
        EXPECT_EQ(second.fDirection.fZ, 1.0f);
        EXPECT_EQ(second.fRange, 0.25f);
        // Guards the indexing below. The order is blending, then light 0 set and switched on, then
        // light 1 set and switched on.
        ASSERT_GE(fView.fCalls.size(), 5u);
        EXPECT_EQ(fView.fCalls[0].mText(), "blending 0");
        EXPECT_EQ(fView.fCalls[2].mText(), "light on 0 1");
        EXPECT_EQ(fView.fCalls[4].mText(), "light on 1 1");
    }
}

TEST_F(VisibleSetLighting, ASunAndTheEntityLightsThatReachTheSphere)
{
    auto* sun = new tProbeBody(3000, false, 21);
    sun->SetPosition({0, 0, 102.5f});
    ASSERT_TRUE(fWorld.fManager.AddEntity(sun));
    // Directional lights are always taken; positional ones only when they reach.
    ASSERT_TRUE(fWorld.fManager.AddEntity(new tEmitter(
        3001, {PointLight(1, {100, 0, 0}, 5), PointLight(5, {15, 0, 0}, 5), PointLight(0, {900, 0, 0}, 1)})));
    ASSERT_TRUE(fWorld.fManager.AddEntity(new tEmitter(3002, {PointLight(1, {0, 0, 0}, 1)})));
    for (const uint32_t caps : {63u, 31u}) {
        SCOPED_TRACE(caps);
        fView.fCaps = caps;
        fSet.GatherLights(fWorld.fManager);
        // GatherLights is given no view, so the light calls recorded from here on come from
        // SetEntityLights.
        fView.mForgetCalls();
        fSet.SetEntityLights(&fView, tVector3(0, 0, 0), 10.0f);
        const tViewLight sunLight = Slot(0);
        // The sun is at z 102.5 and the sphere at the origin, so the direction runs from the sun
        // to the sphere, scaled to length 1.
        EXPECT_EQ(sunLight.fDirection.fZ, -1.0f);
        EXPECT_EQ(sunLight.fRange, caps == 63u ? 1.5f : 4.0f);
        // The manager's list holds the newest entity first.
        EXPECT_EQ(Slot(2).fPosition.fX, 0.0f);
        // The light at x 100 with range 5 ends at 95, far from the sphere, and takes no slot. The
        // one at 15 just touches the sphere's edge at 10.
        EXPECT_EQ(Slot(3).fPosition.fX, 15.0f);
        EXPECT_EQ(Slot(4).fPosition.fX, 900.0f);
        const std::vector<std::string> on = [&] {
            std::vector<std::string> texts;
            for (const tViewCall& call : fView.mCallsNamed("light on"))
                texts.push_back(call.mText());
            return texts;
        }();
        // Slot 0 is the sun and entity lights start at slot 2. Switching off the slot after the
        // last one used ends the list, so lights of an earlier entity do not carry on.
        EXPECT_EQ(on, (std::vector<std::string>{"light on 0 1", "light on 2 1", "light on 3 1", "light on 4 1",
                                                "light on 5 0"}));
    }
}

TEST_F(VisibleSetLighting, WithMoreLightsThanSlotsTheFirstWin)
{
    ASSERT_TRUE(fWorld.fManager.AddEntity(
        new tEmitter(3001, {PointLight(1, {1, 0, 0}, 5), PointLight(1, {2, 0, 0}, 5), PointLight(1, {3, 0, 0}, 5)})));
    // With four slots, two are left after the key and fill lights, so the third light is dropped,
    // and no closing call follows because slot 4 does not exist. With no slots nothing is sent.
    for (const int32_t max : {4, 0}) {
        SCOPED_TRACE(max);
        fView.fMax = max;
        fSet.GatherLights(fWorld.fManager);
        fView.mForgetCalls();
        fSet.SetEntityLights(&fView, tVector3(0, 0, 0), 10.0f);
        std::vector<std::string> texts;
        // Shortens a light to its slot and x position, which is enough to tell the three apart.
        for (const tViewCall& call : fView.fCalls)
            texts.push_back(call.fName == "light" ? "light " + std::to_string(static_cast<int>(call.fValues[0])) +
                                                        " x " + std::to_string(static_cast<int>(call.fValues[2]))
                                                  : call.mText());
        if (max == 4)
            EXPECT_EQ(texts, (std::vector<std::string>{"light 2 x 1", "light on 2 1", "light 3 x 2", "light on 3 1"}));
        else
            EXPECT_TRUE(texts.empty());
    }
}

// Lights over more than two blocks of 64: the ones taken are those LightTouchesSphere
// lets reach the sphere (a NaN range reaches it, as every directional light does), in
// list order, each in the next slot.
TEST_F(VisibleSetLighting, ManyLightsAreTakenAsEachOneReachesTheSphereInListOrder)
{
    constexpr int32_t kLights = 150;
    std::vector<tEntityLight> lights;
    for (int32_t i = 0; i < kLights; ++i) {
        // Light 100 stands at x 50, well past the sphere's edge at x 4, and is positional, so it
        // is taken solely because of its NaN range.
        const float range = i == 100 ? std::numeric_limits<float>::quiet_NaN() : 3.0f + static_cast<float>(i % 5);
        // Multiples of 17 become directional, which scatters such lights through the list. The x
        // positions rise by 2 from -150, so an x value identifies one light.
        lights.push_back(PointLight(i % 17 == 0 ? 0 : 1,
                                    {static_cast<float>(i) * 2.0f - 150.0f, static_cast<float>(i % 3) * 9.0f, 0.0f},
                                    range));
    }
    ASSERT_TRUE(fWorld.fManager.AddEntity(new tEmitter(3001, lights)));
    // Enough slots for all 150 lights, so the selection is not cut short.
    fView.fMax = 1000;
    const tVector3 centre(-20.0f, 4.0f, 1.0f);
    const float radius = 24.0f;
    std::vector<float> expected;
    // Tests the lights one by one to get the reference that the gathered selection must match.
    for (const tEntityLight& light : lights)
        if (light.fKind == 0 || LightTouchesSphere(light.fPosition, light.fRange, centre, radius))
            expected.push_back(light.fPosition.fX);
    // Keeps the comparison meaningful: 37 lights are expected, made up of 29 near the sphere, 7
    // distant directional ones and the NaN one.
    ASSERT_GT(expected.size(), 20u);
    ASSERT_LT(expected.size(), 60u);
    fSet.GatherLights(fWorld.fManager);
    fView.mForgetCalls();
    fSet.SetEntityLights(&fView, centre, radius);
    std::vector<float> taken;
    int32_t slot = 2;
    for (const tViewCall& call : fView.mCallsNamed("light")) {
        EXPECT_EQ(static_cast<int32_t>(call.fValues[0]), slot++);
        taken.push_back(call.fValues[2]);
    }
    EXPECT_EQ(taken, expected);
    const std::vector<tViewCall> on = fView.mCallsNamed("light on");
    ASSERT_FALSE(on.empty());
    // After the loop the slot is one past the last light, the one that must be switched off.
    EXPECT_EQ(on.back().mText(), "light on " + std::to_string(slot) + " 0");
}

TEST_F(VisibleSetLighting, EachEntityIsLitThenDrawnAlwaysDrawnFirst)
{
    struct tDrawer : nEntityTest::tProbeEntity {
        tDrawer(int32_t id, std::vector<int32_t>* order) : tProbeEntity(id), fOrder(order) {}
        // Notes the id in place of drawing, so the vector shows the order in which entities were
        // drawn.
        void Draw(tView3D*) override { fOrder->push_back(fID); }
        std::vector<int32_t>* fOrder;
    };
    std::vector<int32_t> order;
    tDrawer near(1, &order), far(2, &order), beam(3, &order);
    fSet.fAlwaysDrawn.Append(&beam);
    // The lists are filled by hand, already far to near, because DrawEntities is expected to
    // follow list order. The drawers are local objects and are not handed to the manager.
    fSet.fDepth.Append(&far, 900);
    fSet.fDepth.Append(&near, 100);
    fSet.DrawEntities(&fView, fWorld.fManager);
    EXPECT_EQ(order, (std::vector<int32_t>{3, 2, 1}));
    // Each entity ends its list at slot 2 (no entity lights).
    EXPECT_EQ(fView.mCallsNamed("light on").size(), 2u + 3u);
}

}  // namespace nTacticalVisibleSetTest
