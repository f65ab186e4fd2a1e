/*
 * Exercises the mission map with googletest, from point conversion, cell storage and searches to
 * the bodies and ships that loading a map queues. A test either fills a tMissionMap cell by cell
 * or has tMissionHandle load one from the world's description or from an image. The fixture's
 * world supplies the description and the host and nebula switches, and its queue records what was
 * created, so results are read there as well as from the cells. The map size is also published
 * outside the map object, so tests that change it directly set it back to 256 by 256.
 */
#include "missions/MissionMap.h"

#include "CORE/vxr3d/common/testing/ImageFixtures.h"
#include "entity/props/Astral.h"
#include "missions/MissionHandle.h"
#include "missions/testing/MissionMapTestSupport.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using nMissionMapTest::tMapWorld;

constexpr int32_t kStoredOnly = 99;  // a kind that is only stored

// The meaning of value depends on the kind: the tests below pass 1 for a team start, 40 for a
// location, and 4 for an asteroid field, where it comes back as the kind of the queued body.
tMapObject MapObject(int32_t kind, int32_t x, int32_t y, int32_t value = 0, std::string name = "")
{
    return tMapObject(kind, x, y, false, value, 0, std::move(name));
}

class MissionMapTest : public testing::Test {
protected:
    // Ids are handed out as on a host, which is what lets the tests expect each queued id to lie
    // from 0 up to, but not including, kHostIds.
    void SetUp() override { fWorld.fEntities.SetHost(); }
    // Puts a default, unnamed map in front of "Arena", so that a load has to pick its map by name
    // and cannot simply take the first one. Height comes before width here, as in SetSize.
    void Describe(int32_t height, int32_t width, std::vector<tMapObject> objects)
    {
        tMissionMapDescription map;
        map.fName = "Arena";
        map.fHeight = height;
        map.fWidth = width;
        map.fObjects = std::move(objects);
        fWorld.fDescription.fMaps = {tMissionMapDescription{}, map};
    }

    // googletest builds a new fixture for each test, so nothing queued carries over between tests.
    // Within one test the queue keeps growing, and tests that load repeatedly clear fBodies
    // themselves.
    tMapWorld fWorld;
};

TEST_F(MissionMapTest, ConvertsPointsAndPositionsBothWays)
{
    struct tCase {
        int32_t fHeight, fWidth;
        tMapPoint fPoint;
        tVector3 fWorld;
        bool fPointToWorld, fWorldToPoint;
    };
    // The axes are swapped and reversed: world x comes from the point's row and world y from its
    // column, both counted back from the middle. On the 256 map a cell is 16 units, so {130, 127}
    // gives x = (128 - 127) * 16 = 16 and y = (128 - 130) * 16 = -32. On the 100 by 60 map a cell
    // is 100 units, so {0, 0} gives x = 50 * 100 and y = 30 * 100. Halves round to the even
    // number.
    const tCase cases[] = {
        {256, 256, {128, 128}, {0, 0, 0}, true, true},
        {256, 256, {0, 0}, {2048, 2048, 0}, true, true},
        {256, 256, {130, 127}, {16, -32, 0}, true, true},
        {256, 256, {128, 128}, {8, 0, 0}, false, true},   // 0.5 rounds to 0
        {256, 256, {128, 126}, {24, 0, 0}, false, true},  // 1.5 rounds to 2
        {256, 256, {128, 128}, {8, 8, 77}, false, true},  // z is ignored
        {100, 60, {30, 50}, {0, 0, 0}, true, true},
        {100, 60, {0, 0}, {5000, 3000, 0}, true, true},
        {100, 60, {29, 49}, {149, 149, 0}, false, true},    // 1.49 rounds to 1
        {256, 256, {-1, -1}, {1.0e9f, 0, 0}, false, true},  // too far: no point
    };
    for (const tCase& c : cases) {
        tMissionMap map(fWorld);
        map.SetSize(c.fHeight, c.fWidth);
        // Rows that rely on rounding or on an ignored z are checked in one direction only, since
        // several world positions share one point and the way back gives the cell's exact
        // position.
        if (c.fPointToWorld) {
            const tVector3 at = map.PointToFrame(c.fPoint);
            EXPECT_EQ(at.fX, c.fWorld.fX) << c.fPoint.fX << "," << c.fPoint.fY;
            EXPECT_EQ(at.fY, c.fWorld.fY) << c.fPoint.fX << "," << c.fPoint.fY;
            EXPECT_EQ(at.fZ, 0.0f);
        }
        if (c.fWorldToPoint) {
            EXPECT_EQ(map.FrameToPoint(c.fWorld), c.fPoint) << c.fWorld.fX << "," << c.fWorld.fY;
        }
    }
}

TEST_F(MissionMapTest, KeepsSizesBelow257AndAnswersTheOutsideCell)
{
    tMissionMap map(fWorld);
    map.SetSize(100, 60);
    EXPECT_EQ(PublishedMapHeight(), 100);
    EXPECT_EQ(PublishedMapWidth(), 60);
    // A size with either side above 256 or below zero is refused as a whole: the valid 10 in these
    // calls must not be taken over, and the published size must stay at 100 by 60 too.
    map.SetSize(257, 10);
    map.SetSize(10, -100000);
    map.SetSize(-1, 10);
    EXPECT_EQ(map.Height(), 100);
    EXPECT_EQ(map.Width(), 60);
    EXPECT_EQ(PublishedMapWidth(), 60);
    // Pairs are column, then row. With 60 columns and 100 rows the last valid cell is {59, 99}, so
    // column 60 and row 100 are already outside, and the answer there is a marker cell instead of
    // a read past the table.
    const std::array<std::array<int32_t, 2>, 5> outside{{{-1, 0}, {60, 0}, {0, 100}, {0, -1}, {59, 100}}};
    for (const auto& p : outside) {
        EXPECT_EQ(map.GetCell(p[0], p[1]).fKind, kMapOutside);
        EXPECT_EQ(map.GetCell(p[0], p[1]).fThirdWord, kMapOutside);
    }
    EXPECT_EQ(map.GetCell(59, 99).fKind, kMapEmpty);
    // The published size is read without naming a map, so it would otherwise keep the 100 by 60 of
    // this test for whatever runs next.
    map.SetSize(256, 256);
}

TEST_F(MissionMapTest, TeamStartsAndLocationsFillTheirTablesAndBadValuesChangeNone)
{
    tMissionMap map(fWorld);
    // Both tables count repeats but keep different entries: a team start keeps the first point,
    // {10, 10}, while a location keeps the last, {31, 41}. Location values start at 32, so 35
    // fills entry 3.
    map.PlaceObject(tMapCell(kMapTeamStart, 3, 0, ""), 10, 10);
    map.PlaceObject(tMapCell(kMapTeamStart, 3, 0, ""), 20, 20);
    map.PlaceObject(tMapCell(kMapLocation, 35, 0, ""), 30, 40);
    map.PlaceObject(tMapCell(kMapLocation, 35, 0, ""), 31, 41);
    // Values just past either end of the tables: teams 20 and -1, and locations 52 and 31, which
    // come to entries 20 and -1 once 32 is taken off.
    map.PlaceObject(tMapCell(kMapTeamStart, 20, 0, ""), 1, 1);
    map.PlaceObject(tMapCell(kMapTeamStart, -1, 0, ""), 1, 2);
    map.PlaceObject(tMapCell(kMapLocation, 52, 0, ""), 1, 3);
    map.PlaceObject(tMapCell(kMapLocation, 31, 0, ""), 1, 4);
    // Column 256 and row -1 are off the map, so these suns must be neither counted nor queued as
    // bodies.
    map.PlaceObject(tMapCell(kMapSun, 0, 0, ""), 256, 3);
    map.PlaceObject(tMapCell(kMapSun, 0, 0, ""), 3, -1);
    bool placed = false;
    const tVector3 start = map.GetTeamStart(3, placed);
    EXPECT_TRUE(placed);
    EXPECT_EQ(map.Data().fTeamStartCounts[3], 2);
    EXPECT_EQ(start.fX, map.PointToFrame({10, 10}).fX);
    EXPECT_EQ(start.fY, map.PointToFrame({10, 10}).fY);
    const tVector3 location = map.GetLocation(3, placed);
    EXPECT_TRUE(placed);
    EXPECT_EQ(map.Data().fLocationCounts[3], 2);
    EXPECT_EQ(location.fX, map.PointToFrame({31, 41}).fX);
    map.GetTeamStart(4, placed);
    EXPECT_FALSE(placed);
    map.GetTeamStart(20, placed);
    EXPECT_FALSE(placed);
    map.GetLocation(-1, placed);
    EXPECT_FALSE(placed);
    // Summing every entry shows that the four bad values did not land in some other slot: only the
    // two good starts and two good locations count.
    int32_t counted = 0;
    for (int32_t i = 0; i < tMissionMapData::kTables; ++i)
        counted += map.Data().fTeamStartCounts[size_t(i)] + map.Data().fLocationCounts[size_t(i)];
    EXPECT_EQ(counted, 4);
    EXPECT_EQ(map.GetCell(1, 1).fKind, kMapTeamStart);  // stored all the same
    EXPECT_EQ(map.SunCount(), 0);
    EXPECT_TRUE(fWorld.fQueue.fBodies.empty());
}

TEST_F(MissionMapTest, FindsTheFirstEqualCellRowByRow)
{
    tMissionMap map(fWorld);
    // The three cells differ in third word and name, and the search passes 0 and an empty name, so
    // only kind and value decide a match. Rows are scanned from the top and columns from the left
    // within a row: row 4 comes before row 7, and in it column 2 before column 9.
    map.PlaceObject(tMapCell(kStoredOnly, 5, 1, "a"), 9, 4);
    map.PlaceObject(tMapCell(kStoredOnly, 5, 2, "b"), 3, 7);
    map.PlaceObject(tMapCell(kStoredOnly, 5, 3, "c"), 2, 4);
    EXPECT_EQ(map.FindCell(tMapCell(kStoredOnly, 5, 0, "")), (tMapPoint{2, 4}));
    EXPECT_EQ(map.FindCell(tMapCell(kStoredOnly, 6, 0, "")), (tMapPoint{-1, -1}));
    int16_t column = 0, row = 0;
    // The script interface runs the same search but reports success as a bool and the point
    // through two int16_t. The failing search goes first, to show that it overwrites the zeros
    // with -1.
    tScriptMap& script = map;
    EXPECT_FALSE(script.FindCell(kStoredOnly, 7, column, row));
    EXPECT_EQ(column, -1);
    EXPECT_EQ(row, -1);
    EXPECT_TRUE(script.FindCell(kStoredOnly, 5, column, row));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 4);
}

TEST_F(MissionMapTest, PlacingTheDescriptionCreatesEveryBodyOnThisMachinesQueue)
{
    // Starting with the nebula on makes both changes visible: the load turns it off, then the
    // kMapNebula object turns it on, which gives two switches.
    fWorld.fNebula = true;
    Describe(100, 60,
             {MapObject(kMapNebula, 1, 1), MapObject(kMapHypermass, 2, 2), MapObject(kMapFissure, 3, 3),
              MapObject(kMapNonCorporeal, 4, 4), MapObject(kMapPulsar, 5, 5), MapObject(kMapWormhole, 6, 6),
              MapObject(kMapSun, 7, 7), MapObject(kMapKeepOut, 8, 8), MapObject(kMapAsteroidField, 9, 9, 4),
              MapObject(kMapDustCloud, 10, 10), MapObject(kMapWreck, 11, 11), MapObject(kMapTeamStart, 12, 12, 1),
              MapObject(kMapLocation, 13, 13, 40), MapObject(kMapShip, 14, 14, 0, "CA"),
              MapObject(kMapShip, 15, 15, 0, "NoSuchClass"), MapObject(kMapShip, 16, 16),
              MapObject(kStoredOnly, 17, 17)});
    tMissionHandle handle(fWorld);
    tMissionMap* map = handle.Load("Arena");
    ASSERT_EQ(map, handle.Map());
    EXPECT_EQ(handle.Data().MapName(), "Arena");
    EXPECT_EQ(map->Height(), 100);
    EXPECT_EQ(map->Width(), 60);
    EXPECT_TRUE(map->HasHypermass());
    EXPECT_EQ(map->SunCount(), 1);
    EXPECT_TRUE(fWorld.fNebula);  // off for the map, on again by its nebula object
    EXPECT_EQ(fWorld.fNebulaSwitches, 2);
    struct tExpected {
        int32_t fKind;
        tMapPoint fAt;
    };
    // Bodies come in the order of the objects, after two edges at the top right {width - 1, 0} and
    // the bottom left {0, height - 1}. The asteroid field yields two bodies at {9, 9}, one of kind
    // 4 and one of dust. The nebula, keep-out, team start, location, ship and stored-only objects
    // add none, which leaves 12.
    const tExpected expected[] = {{kBodyUpperEdge, {59, 0}}, {kBodyLowerEdge, {0, 99}},   {kBodyHypermass, {2, 2}},
                                  {kBodyFissure, {3, 3}},    {kBodyNonCorporeal, {4, 4}}, {kBodyPulsar, {5, 5}},
                                  {kBodyWormhole, {6, 6}},   {kBodySun, {7, 7}},          {4, {9, 9}},
                                  {kBodyDust, {9, 9}},       {kBodyDust, {10, 10}},       {kBodyWreck, {11, 11}}};
    const auto& bodies = fWorld.fQueue.fBodies;
    ASSERT_EQ(bodies.size(), std::size(expected));
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(bodies[i].fKind, expected[i].fKind) << i;
        EXPECT_EQ(bodies[i].fPlayer, fWorld.fEntities.LocalPlayer()) << i;
        EXPECT_GE(bodies[i].fId, 0);
        EXPECT_LT(bodies[i].fId, tEntityMgr::kHostIds);
        EXPECT_EQ(bodies[i].fAt.fX, map->PointToFrame(expected[i].fAt).fX) << i;
        EXPECT_EQ(bodies[i].fAt.fY, map->PointToFrame(expected[i].fAt).fY) << i;
    }
    // Three ship objects were placed, but an unknown class name and an empty one create nothing,
    // so only "CA" is queued.
    ASSERT_EQ(fWorld.fQueue.fShips.size(), 1u);
    const tNetMsg_kCreateShipFromSpec& ship = fWorld.fQueue.fShips[0];
    EXPECT_EQ(fWorld.fQueue.fShipPlayers[0], 0);
    EXPECT_STREQ(ship.fShipName, "Endeavour");
    EXPECT_EQ(ship.fTeam, -1);
    EXPECT_EQ(ship.fAIFlag, 0);
    EXPECT_EQ(ship.fPlayerFlag, 0);
    EXPECT_EQ(ship.fFlags, 0);
    EXPECT_GE(ship.fEntityID, 0);
    EXPECT_LT(ship.fEntityID, tEntityMgr::kHostIds);
    EXPECT_GT(ship.fSpecification.fSize, 0u);
    EXPECT_EQ(ship.fPosition.fX, map->PointToFrame({14, 14}).fX);
    // Every machine queues its bodies to itself, so the host's ship, which reaches every
    // machine, is due after them: each machine's world lists them in one order.
    for (const double delay : fWorld.fQueue.fBodyDelays)
        EXPECT_EQ(delay, 0.0);
    EXPECT_GT(fWorld.fQueue.fShipDelays[0], 0.0);
    EXPECT_EQ(map->GetCell(17, 17).fKind, kStoredOnly);
    EXPECT_EQ(map->GetCell(8, 8).fKind, kMapKeepOut);
}

TEST_F(MissionMapTest, OnlyTheHostQueuesMapShipsAndNothingWithoutADescription)
{
    fWorld.fHost = false;
    Describe(256, 256, {MapObject(kMapShip, 14, 14, 0, "CA"), MapObject(kMapSun, 3, 3)});
    tMissionHandle guest(fWorld);
    guest.Load("Arena");
    EXPECT_TRUE(fWorld.fQueue.fShips.empty());
    // A guest still queues its own bodies, here the two edges and the sun. Only the ship is left
    // to the host.
    EXPECT_EQ(fWorld.fQueue.fBodies.size(), 3u);

    fWorld.fQueue.fBodies.clear();
    // A load that finds no matching description, or runs with no mission selected, still returns a
    // usable map with empty cells, but queues not even the two edges.
    for (const char* name : {"Other", ""}) {
        tMissionHandle handle(fWorld);
        EXPECT_EQ(handle.Load(name)->GetCell(3, 3).fKind, kMapEmpty);
    }
    fWorld.fSelected = false;
    tMissionHandle unselected(fWorld);
    EXPECT_EQ(unselected.Load("Arena")->GetCell(3, 3).fKind, kMapEmpty);
    EXPECT_TRUE(fWorld.fQueue.fBodies.empty());
}

TEST_F(MissionMapTest, PointsNearSunsKeepOutsAndBlockingBodiesAreNotFree)
{
    tMissionMap map(fWorld);
    map.PlaceObject(tMapCell(kMapKeepOut, 0, 0, ""), 100, 100);
    map.PlaceObject(tMapCell(kMapSun, 0, 0, ""), 50, 50);
    map.PlaceObject(tMapCell(kStoredOnly, 0, 0, ""), 20, 20);
    struct tCase {
        int32_t fX, fY;
        bool fFree;
    };
    // Suns and keep-outs block a square of three cells in each direction: {103, 103} is blocked
    // although both offsets are 3, while an offset of 4 on one axis is free. Another stored kind
    // blocks just its own cell, and points off the map are not free.
    const tCase cases[] = {{100, 100, false}, {103, 103, false}, {97, 100, false}, {104, 100, true},
                           {100, 96, true},   {53, 47, false},   {54, 50, true},   {20, 20, false},
                           {21, 20, true},    {-1, 5, false},    {256, 5, false},  {200, 200, true}};
    for (const tCase& c : cases)
        EXPECT_EQ(map.IsPointFree(c.fX, c.fY), c.fFree) << c.fX << "," << c.fY;

    // A colliding hypermass blocks within 500 units; an asteroid does not.
    const tVector3 at = map.PointToFrame({200, 200});
    auto* hypermass = CreateHazard<tEntity_Astral_Hypermass>(fWorld.fEntities, 5, at, "");
    ASSERT_NE(hypermass, nullptr);
    EXPECT_TRUE(map.IsPointFree(200, 200));
    // The body alone does not block the point. It starts to count once it has the collides
    // property, which is why the same point is tested before and after.
    hypermass->AddProperty(kPropertyCollides);
    EXPECT_FALSE(map.IsPointFree(200, 200));
    EXPECT_FALSE(map.IsPointFree(200, 230));  // 480 units away
    EXPECT_TRUE(map.IsPointFree(200, 240));
}

TEST_F(MissionMapTest, TheSpiralTestsRingOneInItsOrder)
{
    const std::array<tMapPoint, 8> ring{
        {{50, 49}, {51, 49}, {51, 50}, {51, 51}, {50, 51}, {49, 51}, {49, 50}, {49, 49}}};
    // Each round blocks the centre and the first few points of the ring, so the answer must be the
    // next one. With first = 2, {50, 49} and {51, 49} are taken and {51, 50} is expected. The ring
    // starts straight above the centre, runs clockwise with rows growing downwards, and ends at
    // the upper left corner.
    for (size_t first = 0; first < ring.size(); ++first) {
        tMissionMap map(fWorld);
        map.PlaceObject(tMapCell(kStoredOnly, 0, 0, ""), 50, 50);
        for (size_t i = 0; i < first; ++i)
            map.PlaceObject(tMapCell(kStoredOnly, 0, 0, ""), ring[i].fX, ring[i].fY);
        EXPECT_EQ(map.FindFreePointNear(50, 50), ring[first]) << first;
    }
    tMissionMap open(fWorld);
    EXPECT_EQ(open.FindFreePointNear(7, 9), (tMapPoint{7, 9}));
    // Ring 2 begins at (x - 1, y - 2).
    tMissionMap ringTwo(fWorld);
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            ringTwo.PlaceObject(tMapCell(kStoredOnly, 0, 0, ""), int16_t(50 + dx), int16_t(50 + dy));
    EXPECT_EQ(ringTwo.FindFreePointNear(50, 50), (tMapPoint{49, 48}));
}

TEST_F(MissionMapTest, TheSpiralEndsOnceItCoversTheMap)
{
    tMissionMap full(fWorld);
    full.SetSize(40, 30);
    for (int16_t x = 0; x < 30; ++x)
        for (int16_t y = 0; y < 40; ++y)
            full.PlaceObject(tMapCell(kStoredOnly, 0, 0, ""), x, y);
    // Every cell is taken, so the search must stop by itself with {-1, -1}, from a start inside
    // the map as well as from one tens of thousands of cells away.
    EXPECT_EQ(full.FindFreePointNear(3, 30), (tMapPoint{-1, -1}));
    EXPECT_EQ(full.FindFreePointNear(-30000, 32000), (tMapPoint{-1, -1}));
    tMissionMap open(fWorld);
    // From far outside, the first point of the map the spiral meets: ring 1000 reaches
    // column 0 from above.
    EXPECT_EQ(open.FindFreePointNear(-1000, 10), (tMapPoint{0, 0}));
    // From the right: ring 45 meets column 255 at the end of its lower row.
    EXPECT_EQ(open.FindFreePointNear(300, 10), (tMapPoint{255, 55}));
    full.SetSize(256, 256);
}

class MissionImageTest : public MissionMapTest {
protected:
    void SetUp() override
    {
        MissionMapTest::SetUp();
        // The folder carries the test's name, so the image tests do not share files, and TearDown
        // can delete it with all its contents.
        fFolder = std::filesystem::path(testing::TempDir()) /
                  ("mission_images_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(fFolder);
    }
    void TearDown() override { std::filesystem::remove_all(fFolder); }
    std::string Write(const std::string& name, const nImageFixtures::tBytes& bytes)
    {
        const std::string path = (fFolder / name).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }
    // A 8-bit image, bottom row first, with value 1 at the given points.
    std::string Image(const std::string& name, int32_t size, const std::vector<tMapPoint>& ones)
    {
        nImageFixtures::tBmpSpec spec;
        spec.fWidth = size;
        spec.fHeight = size;
        // Rows of a BMP are padded to a multiple of four bytes, so the offset has to use the
        // stored pitch and not the width: a 255 wide image has rows of 256 bytes. The bottom row
        // comes first, so point {10, 20} of a 256 image lies in stored row 235. The fill value 7
        // merely has to differ from 1.
        const uint32_t pitch = nImageFixtures::StoredPitch(size, 8);
        spec.fPixels.assign(size_t(pitch) * size_t(size), 7);
        for (const tMapPoint& p : ones)
            spec.fPixels[size_t(size - 1 - p.fY) * pitch + size_t(p.fX)] = 1;
        return Write(name, nImageFixtures::BuildBmp(spec));
    }
    // Turns the queued positions back into points, so it needs the map that placed them: the cell
    // size and the middle depend on the map's size.
    std::vector<tMapPoint> Corners(const tMissionMap& map)
    {
        std::vector<tMapPoint> corners;
        for (const auto& body : fWorld.fQueue.fBodies)
            corners.push_back(map.FrameToPoint(body.fAt));
        return corners;
    }

    std::filesystem::path fFolder;
};

TEST_F(MissionImageTest, TheBoundingBoxOfValueOnePlacesTheEdgeCorners)
{
    struct tCase {
        std::vector<tMapPoint> fOnes;
        tMapPoint fUpper, fLower;
    };
    // The upper edge takes the largest column and smallest row, the lower edge the smallest column
    // and largest row. In the second case columns 10, 200, 3 and rows 20, 5, 250 give {200, 5} and
    // {3, 250}, neither combined from the first point. Without any value 1 both corners lie one
    // cell off the map.
    const tCase cases[] = {
        {{{10, 20}}, {10, 20}, {10, 20}},
        {{{10, 20}, {200, 5}, {3, 250}}, {200, 5}, {3, 250}},
        {{}, {256, -1}, {-1, 256}},
    };
    int32_t n = 0;
    for (const tCase& c : cases) {
        fWorld.fQueue.fBodies.clear();
        tMissionHandle handle(fWorld, Image("map" + std::to_string(n++) + ".bmp", 256, c.fOnes));
        tMissionMap* map = handle.Load("FromImage");
        EXPECT_EQ(handle.Data().MapName(), "FromImage");
        ASSERT_EQ(fWorld.fQueue.fBodies.size(), 2u);
        EXPECT_EQ(fWorld.fQueue.fBodies[0].fKind, kBodyUpperEdge);
        EXPECT_EQ(fWorld.fQueue.fBodies[1].fKind, kBodyLowerEdge);
        EXPECT_EQ(Corners(*map), (std::vector<tMapPoint>{c.fUpper, c.fLower}));
    }
}

TEST_F(MissionImageTest, AnImageOfAnotherSizePlacesNothingAndAnUnreadableOneThrows)
{
    // An image that can be read but is not 256 by 256 is no error: the load returns normally and
    // queues nothing, not even edges.
    tMissionHandle small(fWorld, Image("small.bmp", 255, {{1, 1}}));
    small.Load("Small");
    EXPECT_TRUE(fWorld.fQueue.fBodies.empty());

    for (const std::string& path : {Write("broken.bmp", {'B', 'M', 1, 2, 3}), (fFolder / "absent.bmp").string()}) {
        tMissionHandle broken(fWorld, path);
        try {
            broken.Load("Broken");
            ADD_FAILURE() << path;
        } catch (const tMissionFileError& error) {
            EXPECT_STREQ(error.what(), "Unable to open mission file");
        }
        // The map must exist even though Load threw, with its full size and empty cells, so a
        // caller that catches the error can go on using the handle.
        ASSERT_NE(broken.Map(), nullptr);
        EXPECT_EQ(broken.Map()->Height(), 256);
        EXPECT_EQ(broken.Map()->GetCell(0, 0).fKind, kMapEmpty);
    }
    EXPECT_TRUE(fWorld.fQueue.fBodies.empty());
}

}  // namespace
