// The map controller: its grid from map files and the database, placement, bases and
// distances, the computer-character queues and the heartbeat.
#include "Meta/Servers/Map/MapCtlrS.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/Servers/Map/testing/MapTest.h"
#include "QvTestPaths.h"
#include "common/Debug/Exception.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace nMapCtlrTest {

using nMapTest::Grid;
using nMapTest::kEnd;
using nMapTest::tCell;
using nMapTest::tScriptedDraws;

// Drives the server's map controller from outside: a test starts a controller through the fixture,
// gives it a grid from a file or from SetGrid, calls it, and compares grid, character or queue
// state. Random choices become repeatable by handing SetRandom a scripted list of draws. Records
// for other servers arrive only once fBench->Pump() has run, so a test pumps before it counts or
// reads what fCharacter or fMapRelay received. Text collected in fLog shows that bad input was
// reported as well as refused.
class tMapCtlrTest : public nMapTest::tMapTest {};

// The file lists its regions in an order that differs from the empire ids, so a cell's region
// number must go through the region's name: region 0 is Draketh, empire 1, and region 1 is
// Vehlani, empire 0. A loader that took the region number as the empire would fail on the first
// two hexes.
TEST_F(tMapCtlrTest, RegionsInAnotherOrderStillGiveEachHexItsEmpire)
{
    tMapCtlrS& ctlr = Start();
    // A cell gives region, economic points, planet class and base, and values left out count as
    // zero. Cells run along a row first, so the fourth one, {0, 1, 20, 0}, is the hex at (1, 1).
    fFolder.Write("Swapped.mvm", nMapTest::MapFileText({"Draketh", "Vehlani", "Neutral"}, 2, 2,
                                                       {{0, 3, 1, 1}, {1, 5}, {2}, {0, 1, 20, 0}}));
    ctlr.LoadMap("Swapped.mvm");
    ASSERT_EQ(ctlr.GetWidth(), 2u);
    ASSERT_EQ(ctlr.GetHexCount(), 4u);
    const struct {
        int32_t fColumn, fRow;
        uint32_t fEmpire, fEconomic, fPlanet, fBase;
    } expected[] = {{0, 0, 1, 3, 1, 1},
                    {1, 0, 0, 5, 0, 0},
                    {0, 1, 15, 0, 0, 0},
                    // Planet class 20 is outside the table: left unset.
                    {1, 1, 1, 1, tMapCtlrS::kNone, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << e.fColumn << "," << e.fRow);
        const tMetaMapHex hex = ctlr.GetHex(e.fColumn, e.fRow);
        EXPECT_EQ(hex.GetPosition(), tHexPoint(e.fColumn, e.fRow));
        EXPECT_EQ(hex.GetPoliticalControl(), e.fEmpire);
        EXPECT_EQ(hex.GetBaseEconomicPoints(), e.fEconomic);
        EXPECT_EQ(hex.GetCurrentEconomicPoints(), e.fEconomic);
        EXPECT_EQ(hex.GetPlanetType(), e.fPlanet);
        EXPECT_EQ(hex.GetStarbaseType(), e.fBase);
        EXPECT_EQ(hex.GetBaseSpeedPoints(), 1.5);
    }
    EXPECT_NE(fLog.Messages().find("cell 3 has no planet class"), std::string::npos);
    // The region table holds the empires at the region positions until SetHexes
    // rebuilds it by id.
    std::vector<uint32_t> regions = ctlr.GetRegionEmpires();
    EXPECT_EQ(regions[0], 1u);
    EXPECT_EQ(regions[1], 0u);
    EXPECT_EQ(regions[2], 15u);
    EXPECT_EQ(ctlr.GetPlanetClass(1), 1u);
    // Class 2 answers 0x40, so a class is a key to a planet type and not the type itself. A class
    // without an entry gives kNone, the same value the hex at (1, 1) received.
    EXPECT_EQ(ctlr.GetPlanetClass(2), 0x40u);
    EXPECT_EQ(ctlr.GetPlanetClass(3), tMapCtlrS::kNone);
    // Handing the controller its own hexes keeps the map but rebuilds the region table. Empires 0
    // and 1 hold hexes and now stand at their own index, while nobody holds a hex as empire 2, so
    // that index is kNone. The vector fetched earlier is a copy and must be fetched again.
    ctlr.SetHexes(ctlr.GetHexes());
    regions = ctlr.GetRegionEmpires();
    EXPECT_EQ(regions[0], 0u);
    EXPECT_EQ(regions[1], 1u);
    EXPECT_EQ(regions[2], tMapCtlrS::kNone);
}

// The failure is tried twice, on an empty controller and over a loaded map, because a loader that
// cleared the grid before opening the file would pass the first check and fail the second.
TEST_F(tMapCtlrTest, AMissingMapFileFailsAndChangesNothing)
{
    tMapCtlrS& ctlr = Start();
    EXPECT_THROW(ctlr.LoadMap("Missing.mvm"), nException::tInitFailed);
    EXPECT_EQ(ctlr.GetWidth(), 0u);
    EXPECT_EQ(ctlr.GetHexCount(), 0u);
    // An empty grid answers a default hex.
    EXPECT_EQ(ctlr.GetHex(0, 0).GetPoliticalControl(), tMetaMapHex::kNoControl);
    ctlr.LoadMap(std::string(QV_DATA_SRC_DIR) + "/maps/Default.mvm");
    EXPECT_EQ(ctlr.GetWidth(), 3u);
    // Size and file name must still be those of the 3 by 2 map, so the new name may not be stored
    // until the load has succeeded.
    EXPECT_THROW(ctlr.LoadMap("Missing.mvm"), nException::tInitFailed);
    EXPECT_EQ(ctlr.GetWidth(), 3u);
    EXPECT_EQ(ctlr.GetHeight(), 2u);
    EXPECT_EQ(ctlr.GetMapFileName(), std::string(QV_DATA_SRC_DIR) + "/maps/Default.mvm");
}

TEST_F(tMapCtlrTest, TheSampleMapsLoad)
{
    tMapCtlrS& ctlr = Start();
    ctlr.LoadMap(std::string(QV_DATA_SRC_DIR) + "/maps/Frontier.mvm");
    EXPECT_EQ(ctlr.GetWidth(), 10u);
    EXPECT_EQ(ctlr.GetHeight(), 8u);
    EXPECT_EQ(ctlr.GetHexCount(), 80u);
    // The last hex of a 10 by 8 grid, index 7 * 10 + 9 = 79. It would carry a wrong position if
    // width and height were exchanged.
    EXPECT_EQ(ctlr.GetHex(9, 7).GetPosition(), tHexPoint(9, 7));
    // A second load replaces the first grid entirely: the count falls from 80 to 6.
    ctlr.LoadMap(std::string(QV_DATA_SRC_DIR) + "/maps/Default.mvm");
    const tMetaMapHex hex = ctlr.GetHex(1, 0);
    EXPECT_EQ(hex.GetPoliticalControl(), 1u);
    EXPECT_EQ(hex.GetPlanetType(), 1u);
    EXPECT_EQ(hex.GetStarbaseType(), 1u);
    EXPECT_EQ(hex.GetBaseEconomicPoints(), 8u);
    EXPECT_EQ(ctlr.GetHexCount(), 6u);
}

TEST_F(tMapCtlrTest, HexesOutsideTheGridAreDropped)
{
    tMapCtlrS& ctlr = Start();
    SetGrid(3, 2, Grid(3, 2, 4));
    // A read outside a filled grid is answered with a hex at (0, 0) and not with an error, so
    // callers that care must ask IsOnMap first.
    EXPECT_EQ(ctlr.GetHex(5, 5).GetPosition(), tHexPoint(0, 0));
    EXPECT_EQ(ctlr.GetHex(-1, 0).GetPosition(), tHexPoint(0, 0));
    EXPECT_EQ(ctlr.GetHex(2, 1).GetPosition(), tHexPoint(2, 1));
    // Row 2 is the first row past a grid of two. In row order its index is 2 * 3 + 0 = 6, equal to
    // the size, which is the smallest index the bounds check has to refuse.
    EXPECT_FALSE(ctlr.UpdateHex(nMapTest::Hex({0, 2, 1})));
    EXPECT_NE(fLog.Messages().find("( index > -1 ) && ( index < size )"), std::string::npos);
    EXPECT_TRUE(ctlr.UpdateHex(nMapTest::Hex({2, 1, 1})));
    EXPECT_EQ(ctlr.GetHex(2, 1).GetPoliticalControl(), 1u);
    EXPECT_TRUE(ctlr.IsEmpirePresent(1));
    EXPECT_FALSE(ctlr.IsEmpirePresent(2));
    EXPECT_TRUE(ctlr.IsOnMap(tHexPoint(2, 1)));
    EXPECT_FALSE(ctlr.IsOnMap(tHexPoint(3, 0)));
    EXPECT_FALSE(ctlr.IsOnMap(tHexPoint(0, -1)));
    // (1, 0), (2, 0) and (1, 1) are on the map.
    EXPECT_EQ(ctlr.CountEmpireNeighbours(4, ctlr.GetHex(2, 1)), 3u);
    // The hex at (2, 1) changed hands above, so it is the one neighbour of (1, 1) that empire 1
    // holds.
    EXPECT_EQ(ctlr.CountEmpireNeighbours(1, ctlr.GetHex(1, 1)), 1u);
}

// One start placement: the cells laid over a neutral 4 by 3 grid, the empire that asks, the
// scripted draws it may use up, and the hex expected. Cases whose draws are empty expect an answer
// that needs no random choice.
struct tStartCase {
    const char* fName;
    std::vector<tCell> fCells;
    int32_t fEmpire;
    std::vector<int32_t> fDraws;
    tHexPoint fStart;
};

class tStartLocationTest : public tMapCtlrTest, public testing::WithParamInterface<tStartCase> {};

TEST_P(tStartLocationTest, GivesTheEmpiresStartHex)
{
    const tStartCase& c = GetParam();
    tMapCtlrS& ctlr = Start();
    SetGrid(4, 3, Grid(4, 3, 15, c.fCells));
    // The draws are declared before the call and outlive it, since the controller draws through
    // the seam while it looks for a hex.
    const tScriptedDraws draws(c.fDraws);
    ctlr.SetRandom(draws.Seam());
    EXPECT_EQ(ctlr.GetStartLocation(c.fEmpire), c.fStart);
}

// The cases follow the order of preference. Marauth draws hexes by index: 1, 6 and 11 are (1, 0),
// (2, 1) and (3, 2) with 5, 9 and 9 points, and the tie keeps the earlier (2, 1). Among homeworlds
// the last in grid order wins, and planet 8 is not one. In the best-hex case (0, 0) has 8 and 1,
// so the best becomes 8; (3, 1) has 0x20 and 0x10, both above 8, so it becomes 0x20; (1, 2) fails
// because its base 2 is not above that.
INSTANTIATE_TEST_SUITE_P(
    Cases, tStartLocationTest,
    testing::Values(
        tStartCase{"NoHexesGivesTheOrigin", {{2, 2, 1, 5}}, 3, {}, tHexPoint(0, 0)},
        tStartCase{"MarauthOverNothingGivesTheFirstHex", {{3, 2, 8}}, 8, {5, 6, 7, 8, 11}, tHexPoint(0, 0)},
        tStartCase{"MarauthKeepsTheRichestDraw",
                   {{1, 0, 15, 5}, {2, 1, 15, 9}, {3, 2, 15, 9}},
                   8,
                   {1, 6, 11, 16, 1},
                   tHexPoint(2, 1)},
        tStartCase{"TheLastHomeworld", {{0, 0, 2, 0, 1}, {3, 1, 2, 0, 4}, {1, 2, 2, 0, 8, 2}}, 2, {}, tHexPoint(3, 1)},
        // Taken when both flags exceed the best so far, the greater then the best.
        tStartCase{"ThenTheBestHex",
                   {{0, 0, 2, 0, 8, 1}, {3, 1, 2, 0, 0x20, 0x10}, {1, 2, 2, 0, 0x40, 2}, {2, 2, 2, 0, 0x100, 0}},
                   2,
                   {},
                   tHexPoint(3, 1)},
        tStartCase{"ThenTheLastHeld", {{0, 1, 6}, {2, 2, 6}}, 6, {}, tHexPoint(2, 2)}),
    [](const testing::TestParamInfo<tStartCase>& info) { return std::string(info.param.fName); });

// From (2, 2) the three bases of empire 3 are two hexes away, so the tie goes to (2, 0), which
// comes first in row order. Planet 8 at (0, 2) counts as a base although the hex has no starbase.
TEST_F(tMapCtlrTest, TheNearestBaseIsTheFirstInGridOrderAmongEqualOnes)
{
    tMapCtlrS& ctlr = Start();
    SetGrid(5, 5, Grid(5, 5, 15, {{2, 0, 3, 0, 0, 1}, {0, 2, 3, 0, 8}, {4, 2, 3, 0, 0, 4}, {2, 4, 7}}));
    const struct {
        tHexPoint fFrom;
        tHexPoint fNearest;
    } cases[] = {
        {tHexPoint(2, 2), tHexPoint(2, 0)}, {tHexPoint(4, 4), tHexPoint(4, 2)}, {tHexPoint(0, 4), tHexPoint(0, 2)}};
    for (const auto& c : cases) {
        // The argument is both input and output: it carries the starting point in and the base
        // found out, so the case's own point is copied first.
        tHexPoint position = c.fFrom;
        EXPECT_TRUE(ctlr.FindNearestEmpireBase(3, position));
        EXPECT_EQ(position, c.fNearest);
    }
    // An empire without bases gets a random hex, its row drawn first.
    const tScriptedDraws draws({13, 9});
    ctlr.SetRandom(draws.Seam());
    tHexPoint position(1, 1);
    EXPECT_TRUE(ctlr.FindNearestEmpireBase(7, position));
    // Draws are taken modulo the grid size: 13 gives row 3 and 9 gives column 4 of the 5 by 5
    // grid. With the column drawn first the answer would be (3, 4). Empire 7 does hold a hex, but
    // one with neither planet nor base.
    EXPECT_EQ(position, tHexPoint(4, 3));
    EXPECT_EQ(draws.Draws(), 2u);
    EXPECT_EQ(ctlr.GetEmpireBasePositions(3).size(), 3u);
}

// A call uses two draws, one for the base and one for the hex around it, so four scripted values
// serve two calls.
TEST_F(tMapCtlrTest, ARandomHexNearAnEmpireIsABaseOrItsNeighbour)
{
    tMapCtlrS& ctlr = Start();
    SetGrid(5, 5, Grid(5, 5, 15, {{2, 2, 3, 0, 8}, {4, 4, 3, 0, 0, 1}}));
    ctlr.RebuildEmpireBasePositions();
    // Base 0 (2, 2), then candidate 6 of its six neighbours and itself: itself.
    const tScriptedDraws draws({0, 6, 1, 0});
    ctlr.SetRandom(draws.Seam());
    EXPECT_EQ(ctlr.GetRandomHexNearEmpire(3), tHexPoint(2, 2));
    // Base 1 (4, 4) in the corner: its neighbours on the map, the first of them.
    const tHexPoint near = ctlr.GetRandomHexNearEmpire(3);
    // The check leaves open which neighbour comes first in the list and asks just that the hex
    // lies on the map, at most one step from the corner base.
    EXPECT_TRUE(near.IsWithinRange(tHexPoint(4, 4), 5, 5, 1));
    EXPECT_EQ(draws.Draws(), 4u);
}

TEST_F(tMapCtlrTest, DistancesToTheEmpiresBases)
{
    tMapCtlrS& ctlr = Start();
    SetGrid(6, 6, Grid(6, 6, 15, {{0, 0, 1, 0, 0, 1}, {3, 0, 1, 0, 0, 2}, {5, 0, 2, 0, 1}, {0, 5, 4, 0, 0x40}}));
    ctlr.BuildBaseList();
    // The colony is no base of the list.
    ASSERT_EQ(ctlr.GetBaseList().size(), 3u);
    // Every base two hexes away: one distance, closeness 1.0.
    std::vector<tDistanceToEmpireBase> same = ctlr.GetDistancesToEmpireBases(tHexPoint(4, 2));
    // Three bases give two records because an empire is represented by its nearest base: for
    // empire 1 that is (3, 0) and not (0, 0). Empire 4, with its colony alone, gets no record.
    ASSERT_EQ(same.size(), 2u);
    for (const tDistanceToEmpireBase& d : same) {
        EXPECT_EQ(d.GetDistance(), 2);
        EXPECT_EQ(d.GetCloseness(), 1.0f);
    }
    const std::vector<tDistanceToEmpireBase> spread = ctlr.GetDistancesToEmpireBases(tHexPoint(0, 1));
    // Closeness runs from 1.0 at the least distance to 0.0 at the greatest. Here the distances 1
    // and 5 are the two ends of the range; with equal distances, as above, the range has no width
    // and needs an answer of its own.
    ASSERT_EQ(spread.size(), 2u);
    EXPECT_EQ(spread[0].GetEmpire(), 1);
    EXPECT_EQ(spread[0].GetDistance(), 1);
    EXPECT_EQ(spread[0].GetCloseness(), 1.0f);
    EXPECT_EQ(spread[1].GetEmpire(), 2);
    EXPECT_EQ(spread[1].GetDistance(), 5);
    EXPECT_EQ(spread[1].GetCloseness(), 0.0f);
    // A point as far as a hex can name: every distance the largest a record holds, past
    // the least the range starts from, so closeness 0.0.
    const int32_t far = std::numeric_limits<int32_t>::min();
    for (const tDistanceToEmpireBase& d : ctlr.GetDistancesToEmpireBases(tHexPoint(far, far))) {
        EXPECT_EQ(d.GetDistance(), std::numeric_limits<int32_t>::max());
        EXPECT_EQ(d.GetCloseness(), 0.0f);
    }
}

// Each step queues more, then removes with limit 2: what it sends, what stays and the
// shared allowance after it.
TEST_F(tMapCtlrTest, RemovalsTakeTheLastEntriesAndTheAllowanceGrowsWithTheQueue)
{
    tMapCtlrS& ctlr = Start();
    // A call sends the limit plus the allowance in force before it, and then updates the
    // allowance. Starting from 1, the first step sends 2 + 1 = 3 of 10 and raises it to 2. The
    // second sends 2 + 2 = 4. The third has 3 + 20 = 23 queued, still sends 4, and raises it to 4,
    // so the fourth sends 6. The allowance does not fall when the queue gets shorter.
    const struct {
        uint32_t fQueued;
        size_t fSent;
        size_t fLeft;
        uint32_t fAllowance;
    } steps[] = {{10, 3, 7, 2}, {0, 4, 3, 2}, {20, 4, 19, 4}, {0, 6, 13, 4}};
    uint32_t next = 1;
    size_t messages = 0;
    // Mirrors the queue with plain numbers, so that the ids sent can be checked along with their
    // count.
    std::vector<uint32_t> model;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.fQueued);
        std::vector<nDatabase::tID> ids;
        for (uint32_t i = 0; i < step.fQueued; ++i) {
            model.push_back(next);
            ids.emplace_back(next++);
        }
        ctlr.QueueAIRemovals(ids);
        ctlr.RemoveQueuedAIs(2);
        fBench->Pump();
        const auto sent = nServerTest::RecordsOf<nStoredProcedureArguments::tKillCharactersRequest>(
            *fCharacter, uint16_t(tMapCtlrS::kKillCharacters));
        // The records pile up over the steps, so one more is expected each time however many ids
        // it carries, and the newest is at the back.
        ASSERT_EQ(sent.size(), ++messages);
        const std::vector<nDatabase::tID>& taken = sent.back().GetCharacterIDs();
        ASSERT_EQ(taken.size(), step.fSent);
        // The last ones of the queue, in queue order.
        for (size_t i = 0; i < taken.size(); ++i)
            EXPECT_EQ(taken[i].Get(), model[model.size() - taken.size() + i]);
        model.resize(model.size() - taken.size());
        EXPECT_EQ(ctlr.GetAIRemovalQueueLength(), step.fLeft);
        EXPECT_EQ(tMapCtlrS::GetRemovalAllowance(), step.fAllowance);
    }
    // A limit at the top of the range takes everything rather than wrapping.
    ctlr.RemoveQueuedAIs(0xFFFFFFFFu);
    // With the allowance at 4, a 32-bit sum of limit and allowance would wrap to 3 and leave ten
    // of the thirteen entries behind.
    EXPECT_EQ(ctlr.GetAIRemovalQueueLength(), 0u);
    fBench->Pump();
    EXPECT_EQ(fCharacter->Count(uint16_t(tMapCtlrS::kKillCharacters)), messages + 1);
    // Nothing queued: nothing sent.
    ctlr.RemoveQueuedAIs(2);
    ctlr.CreateQueuedAIs(2);
    fBench->Pump();
    EXPECT_EQ(fCharacter->Count(uint16_t(tMapCtlrS::kKillCharacters)), messages + 1);
    EXPECT_EQ(fCharacter->Count(uint16_t(tMapCtlrS::kCreateAICharacters)), 0u);
}

TEST_F(tMapCtlrTest, CreationsSendTheLastEntriesUpToTheLimit)
{
    tMapCtlrS& ctlr = Start();
    std::vector<tAICharacterParameters> parameters;
    for (uint32_t race = 0; race < 5; ++race)
        parameters.emplace_back(race, tHexPoint(0, 0), 0, 1200, tStrength(), 0, 0, false, false);
    ctlr.QueueAICreations(parameters, false);
    // Race 0 is queued a second time, and the duplicate is kept: the queue is now 0, 1, 2, 3, 4,
    // 0. Taking two from its end sends 4 and 0 in that order and leaves four.
    ctlr.QueueAICreations({parameters[0]}, false);
    ctlr.CreateQueuedAIs(2);
    EXPECT_EQ(ctlr.GetAICreationQueueLength(), 4u);
    // The flag true drops what was waiting, so the four leftovers vanish and race 3 stands alone.
    // The limit of 2 is then larger than the queue, and one entry is sent.
    ctlr.QueueAICreations({parameters[3]}, true);
    ctlr.CreateQueuedAIs(2);
    EXPECT_EQ(ctlr.GetAICreationQueueLength(), 0u);
    fBench->Pump();
    const auto sent = nServerTest::RecordsOf<nStoredProcedureArguments::tCreateAICharactersRequest>(
        *fCharacter, uint16_t(tMapCtlrS::kCreateAICharacters));
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[0].GetParameters().size(), 2u);
    EXPECT_EQ(sent[0].GetParameters()[0].GetRace(), 4u);
    EXPECT_EQ(sent[0].GetParameters()[1].GetRace(), 0u);
    ASSERT_EQ(sent[1].GetParameters().size(), 1u);
    EXPECT_EQ(sent[1].GetParameters()[0].GetRace(), 3u);
    // One-way: no one to answer to.
    EXPECT_FALSE(sent[0].GetReturnAddress().IsValid());
}

// Beats on a thread of their own while a procedure's thread reads and changes the grid
// and the economy: each takes the controller's lock for its whole run.
TEST_F(tMapCtlrTest, BeatsAndProceduresShareTheController)
{
    // Interval 1 with chance 100 makes a story certain on each beat, so the final count does not
    // depend on the random numbers or on how the threads interleave.
    tMapCtlrS& ctlr = Start("[RandomNews]" + kEnd + "Interval = 1" + kEnd + "Chance = 100" + kEnd);
    SetGrid(4, 4, Grid(4, 4, 2, {{1, 1, 3, 5, 8}}));
    ctlr.InitEmpireEconomicStatus();
    std::vector<nDatabase::tID> ids;
    for (uint32_t i = 1; i <= 200; ++i)
        ids.emplace_back(i);
    ctlr.QueueAIRemovals(ids);
    std::thread beats([&ctlr] {
        for (int i = 0; i < 100; ++i)
            ctlr.OnHeartbeat(0);
    });
    for (uint32_t i = 0; i < 100; ++i) {
        // The column turns fastest, so the loop walks the 16 hexes in row order and starts again
        // after the last.
        tMetaMapHex hex = ctlr.GetHex(int32_t(i % 4), int32_t(i / 4 % 4));
        hex.SetBaseEconomicPoints(i);
        ctlr.UpdateHex(hex);
        ctlr.UpdateEmpireEconomicStatus();
        ctlr.QueueAIRemovals({nDatabase::tID(1000 + i)});
        EXPECT_LE(ctlr.GetEconomicStatusList()->size(), 17u);
    }
    // Joined before pumping and counting; otherwise the last beats could still be adding stories
    // while the totals are read.
    beats.join();
    fBench->Pump();
    EXPECT_EQ(ctlr.GetHeartbeatCount(), 100u);
    EXPECT_EQ(fMapRelay->Count(uint16_t(tMapCtlrS::kRandomNews)), 100u);
}

// The settings for random news, the number of beats, and how many draws and stories they should
// lead to. Draws and stories are counted apart because a draw can fail its chance.
struct tBeatCase {
    const char* fName;
    std::string fNews;
    uint32_t fBeats;
    size_t fDraws;
    size_t fStories;
};

class tHeartbeatTest : public tMapCtlrTest, public testing::WithParamInterface<tBeatCase> {};

TEST_P(tHeartbeatTest, DrawsAtEveryIntervalFromTheFirstBeat)
{
    const tBeatCase& c = GetParam();
    tMapCtlrS& ctlr = Start("[RandomNews]" + kEnd + c.fNews);
    // 19 is below the chance of 20, 20 is not.
    const tScriptedDraws draws({19, 20, 119});
    // The third draw, 119, counts as 119 % 100 = 19 and gives a story again, which shows that
    // draws are reduced to a percentage before they are compared.
    ctlr.SetRandom(draws.Seam());
    for (uint32_t beat = 0; beat < c.fBeats; ++beat)
        ctlr.OnHeartbeat(0);
    fBench->Pump();
    EXPECT_EQ(draws.Draws(), c.fDraws);
    EXPECT_EQ(fMapRelay->Count(uint16_t(tMapCtlrS::kRandomNews)), c.fStories);
    EXPECT_EQ(ctlr.GetHeartbeatCount(), c.fBeats);
}

// With an interval of 60, beats 1, 61 and 121 draw, so 121 beats make three draws, of which 19 and
// 119 succeed. Sixty beats stop one short of the second draw. Interval 0 must be caught before it
// is used as a divisor, and chance 0 still draws but tells nothing.
INSTANTIATE_TEST_SUITE_P(Cases, tHeartbeatTest,
                         testing::Values(tBeatCase{"Interval60", "Interval = 60" + kEnd, 121, 3, 2},
                                         tBeatCase{"JustBeforeTheSecond", "Interval = 60" + kEnd, 60, 1, 1},
                                         tBeatCase{"IntervalZeroNeverDraws", "Interval = 0" + kEnd, 200, 0, 0},
                                         tBeatCase{"ChanceZero", "Chance = 0" + kEnd + "Interval = 1" + kEnd, 3, 3, 0}),
                         [](const testing::TestParamInfo<tBeatCase>& info) { return std::string(info.param.fName); });

TEST_F(tMapCtlrTest, FinishInitStartsTheHeartbeatAndTheBeatsSendTheQueues)
{
    tMapCtlrS& ctlr =
        Start("[Census]" + kEnd + "KillAIFrequency = 1" + kEnd + "[RandomNews]" + kEnd + "Interval = 0" + kEnd);
    // Queued before FinishInit, so the entries wait until the timer's first beat. Four of them are
    // enough for two beats that take two each.
    ctlr.QueueAIRemovals({nDatabase::tID(1), nDatabase::tID(2), nDatabase::tID(3), nDatabase::tID(4)});
    EXPECT_FALSE(ctlr.IsInitFinished());
    EXPECT_FALSE(ctlr.IsHeartbeatRunning());
    ctlr.FinishInit();
    EXPECT_TRUE(ctlr.IsInitFinished());
    EXPECT_TRUE(ctlr.IsHeartbeatRunning());
    // The timer fires once more than its 1000 ms have passed.
    fBench->Clock().Advance(1000);
    EXPECT_EQ(ctlr.GetHeartbeatCount(), 0u);
    fBench->Clock().Advance(1);
    EXPECT_EQ(ctlr.GetHeartbeatCount(), 1u);
    // Limit 1 and the allowance of 1.
    EXPECT_EQ(ctlr.GetAIRemovalQueueLength(), 2u);
    // The wait starts over from the beat before: a further 1000 ms is again one short, and the
    // second beat comes at 2002 ms in total.
    fBench->Clock().Advance(1000);
    EXPECT_EQ(ctlr.GetHeartbeatCount(), 1u);
    fBench->Clock().Advance(1);
    EXPECT_EQ(ctlr.GetHeartbeatCount(), 2u);
    EXPECT_EQ(ctlr.GetAIRemovalQueueLength(), 0u);
}

// Where a human character was last, whether a fresh start is forced, and the location and
// homeworld expected after logging on. A homeworld of (-1, -1) means that the log-on did not set
// one.
struct tLogOnCase {
    const char* fName;
    tHexPoint fLocation;
    bool fForceStart;
    tHexPoint fAfter;
    tHexPoint fHomeWorld;
};

class tLogOnTest : public tMapCtlrTest, public testing::WithParamInterface<tLogOnCase> {};

TEST_P(tLogOnTest, PlacesAHumanOnItsOwnEmpire)
{
    const tLogOnCase& c = GetParam();
    tMapCtlrS& ctlr = Start();
    // Empire 2 holds the left columns with a planet at (0, 3) and a base at (1, 0);
    // empire 5 took (1, 2); its homeworld is (0, 1).
    std::vector<tCell> cells;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 2; ++column)
            cells.push_back({column, row, 2});
    // The cells were pushed row by row, two to a row, so hex (column, row) is at index row * 2 +
    // column: 5 is (1, 2) and 6 is (0, 3).
    cells[1] = {1, 0, 2, 0, 0, 1};
    cells[2] = {0, 1, 2, 0, 2};
    cells[5] = {1, 2, 5};
    cells[6] = {0, 3, 2, 0, 0x40};
    SetGrid(4, 4, Grid(4, 4, 15, cells));
    tServCharacter character;
    character.SetID(nDatabase::tID(44));
    character.SetPoliticalControl(2);
    character.SetLocation(c.fLocation);
    ctlr.CharacterLoggedOn(character, c.fForceStart);
    EXPECT_EQ(character.GetLocation(), c.fAfter);
    EXPECT_EQ(character.GetHomeWorldLocation(), c.fHomeWorld);
    tHexPoint recorded;
    // The controller's own record must match the character after the move; recording the location
    // before correcting it would leave the two apart.
    ASSERT_TRUE(ctlr.GetCharacterLocation(nDatabase::tID(44), recorded));
    EXPECT_EQ(recorded, c.fAfter);
}

// A character on its own empire's hex stays. One on a foreign or outside hex moves to a base or
// planet, and its homeworld remains unset. Having no location, or a forced start, leads through
// the start placement, which sets location and homeworld together.
INSTANTIATE_TEST_SUITE_P(
    Cases, tLogOnTest,
    testing::Values(
        tLogOnCase{"OwnHexStays", tHexPoint(1, 1), false, tHexPoint(1, 1), tHexPoint(-1, -1)},
        // Nearest to the origin, the earlier in grid order of (1, 0) and (0, 1).
        tLogOnCase{"TakenHexMovesToTheNearestBaseOrPlanet", tHexPoint(1, 2), false, tHexPoint(1, 0), tHexPoint(-1, -1)},
        tLogOnCase{"OutsideTheGridIsNotOwn", tHexPoint(9, 0), false, tHexPoint(1, 0), tHexPoint(-1, -1)},
        tLogOnCase{"NoLocationStartsAtTheHomeworld", tHexPoint(-1, -1), false, tHexPoint(0, 1), tHexPoint(0, 1)},
        tLogOnCase{"ForcedStart", tHexPoint(1, 1), true, tHexPoint(0, 1), tHexPoint(0, 1)}),
    [](const testing::TestParamInfo<tLogOnCase>& info) { return std::string(info.param.fName); });

TEST_F(tMapCtlrTest, AComputerCharacterIsOnlyRecorded)
{
    tMapCtlrS& ctlr = Start();
    // The map belongs to empire 3 while the character is of empire 2, and the start is forced as
    // well. A human would be moved for either reason, so an unchanged location shows that the kAI
    // flag is tested first.
    SetGrid(2, 1, Grid(2, 1, 3));
    tServCharacter character;
    character.SetID(nDatabase::tID(9));
    character.SetFlags(tServCharacter::kAI);
    character.SetPoliticalControl(2);
    character.SetLocation(tHexPoint(1, 0));
    ctlr.CharacterLoggedOn(character, true);
    EXPECT_EQ(character.GetLocation(), tHexPoint(1, 0));
    tHexPoint recorded;
    ASSERT_TRUE(ctlr.GetCharacterLocation(nDatabase::tID(9), recorded));
    EXPECT_EQ(recorded, tHexPoint(1, 0));
    // (0, 0) is a real location and must not be mistaken for none, which is (-1, -1). An id that
    // was never recorded is told apart by the return value.
    ctlr.SetCharacterLocation(nDatabase::tID(10), 0, 0);
    ASSERT_TRUE(ctlr.GetCharacterLocation(nDatabase::tID(10), recorded));
    EXPECT_EQ(recorded, tHexPoint(0, 0));
    EXPECT_FALSE(ctlr.GetCharacterLocation(nDatabase::tID(11), recorded));
    // Without a location the fix reports and changes nothing.
    tServCharacter lost;
    lost.SetPoliticalControl(2);
    ctlr.FixCharacterLocation(lost);
    EXPECT_EQ(lost.GetLocation(), tHexPoint(-1, -1));
    EXPECT_NE(fLog.Messages().find("location != tHexPoint( -1, -1 )"), std::string::npos);
}

}  // namespace nMapCtlrTest
