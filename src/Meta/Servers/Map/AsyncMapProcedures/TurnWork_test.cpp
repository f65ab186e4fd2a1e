// The turn's arithmetic on a controller with scripted draws: tension cooling, the
// census, the computer fleets' destination and encounters, a battle's effect on its
// hex, and the base computer characters' parameters and fit.
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapTurnWork.h"
#include "Meta/Servers/Map/testing/MapTest.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace nMapTurnWorkTest {

using namespace nMapTest;
using namespace nAsyncMapProcedures;

// The censuses below treat these flag sets differently: kAI and kHuman both count towards an
// empire's population, kBase counts nowhere, and kDead is queued for removal whatever the
// population is.
constexpr uint32_t kAI = tServCharacter::kAI | tServCharacter::kLoggedOn;
constexpr uint32_t kBase = tServCharacter::kAI | tServCharacter::kBaseAI;
constexpr uint32_t kHuman = tServCharacter::kLoggedOn;
constexpr uint32_t kDead = tServCharacter::kAI | tServCharacter::kDead;

class MapTurnWorkTest : public tMapTest {
protected:
    // Flushes the creations the census queued on the controller, pumps the bench so the request
    // reaches the recorder, and reads the last recorded request. No request at all gives an empty
    // list, which is how a case expecting zero creations passes. The result is sorted by mission
    // team, so front() is the lowest number and the order inside the request is not tested.
    std::vector<tAICharacterParameters> Created()
    {
        fCtlr->CreateQueuedAIs(100000);
        fBench->Pump();
        const auto requests =
            nServerTest::RecordsOf<nStoredProcedureArguments::tCreateAICharactersRequest>(*fCharacter, 4);
        std::vector<tAICharacterParameters> created =
            requests.empty() ? std::vector<tAICharacterParameters>() : requests.back().GetParameters();
        std::sort(created.begin(), created.end(),
                  [](const auto& a, const auto& b) { return a.GetMissionTeam() < b.GetMissionTeam(); });
        return created;
    }
    // The counterpart of Created() for the removal queue. The ids come back ascending, so the
    // expected lists in the tables must be written in ascending order too. With no kill request
    // recorded the list is empty.
    std::vector<uint32_t> Removed()
    {
        fCtlr->RemoveQueuedAIs(100000);
        fBench->Pump();
        const auto requests =
            nServerTest::RecordsOf<nStoredProcedureArguments::tKillCharactersRequest>(*fCharacter, 11);
        std::vector<uint32_t> ids;
        if (!requests.empty())
            for (const nDatabase::tID& id : requests.back().GetCharacterIDs())
                ids.push_back(id.Get());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The races, sorted, a census creates on a 2 x 2 grid of empire 3 with the points of
    // empire 3 (60), empire 4 (40) and the neutral (1000).
    std::vector<uint32_t> TotalCensusRaces()
    {
        SetGrid(2, 2, Grid(2, 2, 3));
        SetStatus({{3, 60}, {4, 40}, {15, 1000}});
        TakeCensus(*fCtlr, {}, -1, 0);
        std::vector<uint32_t> races;
        for (const tAICharacterParameters& parameters : Created())
            races.push_back(parameters.GetRace());
        std::sort(races.begin(), races.end());
        return races;
    }
    // Replaces the whole list, so a census sees just the empires named here. The list stays locked
    // until the function returns.
    void SetStatus(const std::vector<std::pair<int32_t, int32_t>>& entries, float share = 0.0f)
    {
        tLockedPtrGuard<tMapCtlrS::tEconomicStatusList> list = fCtlr->GetEconomicStatusList();
        list->clear();
        for (const auto& [empire, points] : entries) {
            tEmpireEconomicStatus& status = list->emplace_back();
            status.SetEmpire(empire);
            status.SetPoints(points);
            status.SetShare(share);
        }
    }
};

TEST_F(MapTurnWorkTest, CoolingTakesEachRacesDecreaseAndTheRatiosFollow)
{
    Start();
    const int32_t listed = tMapCtlrS::ParseRaceName("Sevrani");
    // Any race number other than the listed one will do for the second row; the choice guards
    // against the listed race being number 0.
    const int32_t other = listed == 0 ? 1 : 0;
    tPoliticalTensionMatrix matrix;
    auto& rows = matrix.GetRows();
    rows.emplace_back(listed).GetEntries() = {{1, 25, 0.0f}, {2, 4, 0.0f}};
    rows.emplace_back(other).GetEntries() = {{1, 25, 0.0f}, {2, 4, 0.0f}, {3, 20, 0.0f}, {4, 15, 0.0f}};
    // The listed race's row cools by its own 3, so 25 becomes 22 and 4 becomes 1. The other row is
    // not listed and cools by 10: 25, 4, 20 and 15 become 15, 0, 10 and 5, with the 4 stopping at
    // zero instead of going negative.
    CoolTensions(matrix, {"Sevrani"}, {3});
    EXPECT_EQ(rows[0].GetEntries()[0].GetValue(), 22);
    EXPECT_EQ(rows[0].GetEntries()[1].GetValue(), 1);
    const auto& cooled = rows[1].GetEntries();
    EXPECT_EQ(cooled[0].GetValue(), 15);
    EXPECT_EQ(cooled[1].GetValue(), 0);
    EXPECT_EQ(cooled[2].GetValue(), 10);
    EXPECT_EQ(cooled[3].GetValue(), 5);
    // Ratios are taken against the largest tension left in the same row after cooling, here 15,
    // and not against the values before it.
    EXPECT_FLOAT_EQ(cooled[0].GetRatio(), 1.0f);
    EXPECT_FLOAT_EQ(cooled[2].GetRatio(), 10.0f / 15.0f);
    EXPECT_FLOAT_EQ(cooled[3].GetRatio(), 5.0f / 15.0f);
    // Tensions 10 and 5, and a row cooled to nothing.
    rows[1].GetEntries() = {{1, 20, 0.0f}, {2, 15, 0.0f}};
    // The only entry goes from 3 to 0, so the row's largest value is zero and there is nothing to
    // divide by. The stale ratio of 0.5 must be reset to 0 as well.
    rows[0].GetEntries() = {{1, 3, 0.5f}};
    CoolTensions(matrix, {"Sevrani"}, {3});
    EXPECT_FLOAT_EQ(rows[1].GetEntries()[0].GetRatio(), 1.0f);
    EXPECT_FLOAT_EQ(rows[1].GetEntries()[1].GetRatio(), 0.5f);
    EXPECT_EQ(rows[0].GetEntries()[0].GetValue(), 0);
    EXPECT_EQ(rows[0].GetEntries()[0].GetRatio(), 0.0f);
}

// One census of empire 3. fCensus holds setting lines placed under the [Census] heading, and
// fRemovals lists ids in ascending order. The two limits read zero differently: a creation limit
// of 0 creates none and -1 has no bound, while a removal limit of 0 or -1 takes the whole surplus.
struct tCensusCase {
    const char* fName;
    std::string fCensus;
    int32_t fPoints;
    std::vector<tServCharacter> fCharacters;
    int32_t fCreationLimit;
    int32_t fRemovalLimit;
    size_t fCreations;
    std::vector<uint32_t> fRemovals;
};

// Makes count characters with consecutive ids from first, all on hex (0, 0) and without ships.
std::vector<tServCharacter> Many(uint32_t first, uint32_t count, int32_t empire, uint32_t flags)
{
    std::vector<tServCharacter> characters;
    for (uint32_t id = first; id < first + count; ++id)
        characters.push_back(FleetCharacter(id, empire, tHexPoint(0, 0), flags));
    return characters;
}

// Keeps the parts in the order given. The census then meets the characters in that order, as when
// base characters are put ahead of the ordinary ones to show that they are passed over.
std::vector<tServCharacter> Joined(std::vector<std::vector<tServCharacter>> parts)
{
    std::vector<tServCharacter> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(MapTurnWorkTest, TheCensusCreatesAndRemovesWithinItsLimits)
{
    const std::string seven = "MaxAIsPerEmpire = 7" + kEnd;
    const std::string four = "MaxAIsPerEmpire = 4" + kEnd;
    // Five characters meet this target of 5 exactly, so a removal can only come from the turnover.
    // The rate is 2, but a removal limit of 1 cuts it to the single id 1; with
    // MaxAIsToCreatePerTurn at 0 no one is turned over.
    const std::string balanced = "MaxAIsPerEmpire = 5" + kEnd + "AITurnOverRate = 2" + kEnd;
    // Creations are the target less the population, cut to the limit: 7 - 4 = 3 becomes 2 under a
    // limit of 2, and 100 points x 0.05 - 2 gives 3. Removals are the surplus, lowest ids first in
    // these rows: 9 - 4 = 5 becomes 1, 2, 3 under a limit of 3. In the row with dead characters
    // four ids go under a limit of 3, so the limit does not bound the total once the dead are
    // queued. Controls 17 and -1 belong to no empire and leave the population at 4.
    const std::vector<tCensusCase> cases = {
        {"TargetSevenPopulationFourLimitTwo", seven, 100, Many(1, 4, 3, kAI), 2, 10, 2, {}},
        {"HumansCountTowardsThePopulation",
         seven,
         100,
         Joined({Many(1, 2, 3, kAI), Many(10, 2, 3, kHuman)}),
         -1,
         10,
         3,
         {}},
        {"CreationLimitZeroCreatesNone", seven, 100, Many(1, 4, 3, kAI), 0, 10, 0, {}},
        {"CreationLimitMinusOneHasNoBound", seven, 100, Many(1, 1, 3, kAI), -1, 10, 6, {}},
        {"StartUpBoundsAtAHundred", "MaxAIsPerEmpire = 150" + kEnd, 100, {}, 100, 100, 100, {}},
        {"TargetFourPopulationNineLimitThree", four, 100, Many(1, 9, 3, kAI), 3, 3, 0, {1, 2, 3}},
        {"RemovalLimitZeroTakesEverySurplus", four, 100, Many(1, 9, 3, kAI), 3, 0, 0, {1, 2, 3, 4, 5}},
        {"RemovalLimitMinusOneTakesEverySurplus", four, 100, Many(1, 9, 3, kAI), 3, -1, 0, {1, 2, 3, 4, 5}},
        {"BaseCharactersCountNowhereAndAreNeverChosen",
         four,
         100,
         Joined({Many(50, 3, 3, kBase), Many(1, 6, 3, kAI)}),
         3,
         0,
         0,
         {1, 2}},
        {"ABalancedEmpireTurnsOver", balanced, 100, Many(1, 5, 3, kAI), 3, 1, 0, {1}},
        {"NoTurnOverWithoutCreations",
         balanced + "MaxAIsToCreatePerTurn = 0" + kEnd,
         100,
         Many(1, 5, 3, kAI),
         3,
         0,
         0,
         {}},
        {"DeadCharactersAreQueued",
         four,
         100,
         Joined({Many(1, 4, 3, kAI), Many(20, 2, 3, kDead)}),
         3,
         3,
         0,
         {1, 2, 20, 21}},
        {"ControlsOutsideTheEmpiresAreSkipped",
         seven,
         100,
         Joined({Many(1, 4, 3, kAI), Many(30, 3, 17, kAI), Many(40, 2, -1, kHuman)}),
         -1,
         10,
         3,
         {}},
        {"TheTargetFollowsThePoints",
         "TargetPopulationToEconomicRatio = 0.05" + kEnd,
         100,
         Many(1, 2, 3, kAI),
         -1,
         10,
         3,
         {}},
    };
    for (const tCensusCase& row : cases) {
        SCOPED_TRACE(row.fName);
        Start("[Census]" + kEnd + row.fCensus);
        SetGrid(2, 2, Grid(2, 2, 3));
        // The neutral's 50 points must not lead to any creation; the race check in the loop below
        // would catch one.
        SetStatus({{3, row.fPoints}, {15, 50}});
        TakeCensus(*fCtlr, row.fCharacters, row.fCreationLimit, row.fRemovalLimit);
        const std::vector<tAICharacterParameters> created = Created();
        EXPECT_EQ(created.size(), row.fCreations);
        for (const tAICharacterParameters& parameters : created)
            EXPECT_EQ(parameters.GetRace(), 3u);
        EXPECT_EQ(Removed(), row.fRemovals);
        // Each row needs a fresh fixture because Created() and Removed() read the last recorded
        // request; a row that makes none would otherwise see the one of an earlier row. Ending on
        // SetUp() leaves the fixture ready for the TearDown() that gtest runs after the test body.
        TearDown();
        SetUp();
    }
}

// The census settings of the Marauth and the monsters from the total, with the
// empires' target.
std::string TotalCensus(int32_t perEmpire)
{
    // MaxAIsPerEmpire caps the empires' own target: 60 points x 0.5 would be 30, but perEmpire
    // cuts it to 0 or 1. The other two ratios are multiplied by the 0.5, giving 0.05 for the
    // Marauth and 0.025 for the monsters, and the cap does not apply to them.
    return "[Census]" + kEnd + "MaxAIsPerEmpire = " + std::to_string(perEmpire) + kEnd +
           "TargetPopulationToEconomicRatio = 0.5" + kEnd + "MarauthPopulationRatio = 0.1" + kEnd +
           "MonsterPopulationRatio = 0.05" + kEnd;
}

TEST_F(MapTurnWorkTest, TheMarauthAndTheMonstersFollowTheTotal)
{
    // A cap of 0 keeps empires 3 and 4 out of the result. The total is 60 + 40 = 100; the
    // neutral's 1000 points stay out of it, as they would otherwise give 55 Marauth. The monsters'
    // 2.5 is cut to 2.
    Start(TotalCensus(0));
    // 100 x 0.05 = 5 Marauth, 100 x 0.025 = 2 monsters.
    EXPECT_EQ(TotalCensusRaces(), (std::vector<uint32_t>{8, 8, 8, 8, 8, 9, 9}));
}

// With a campaign ship table of Pardaxi and Marauth rows, the census of the test above
// (and one character an empire) makes the Pardaxi's and the Marauth's characters and
// none of the Vessori (empire 4) or the monsters, whose ships the ship server could not
// make.
TEST_F(MapTurnWorkTest, TheCensusAsksOnlyForRacesTheShipTableHolds)
{
    // Both files must be in place before Start(), since the controller is asked about its races
    // straight after it.
    fFolder.Write("ships.txt", ShipTableOf({"Pardaxi", "Marauth"}));
    fFolder.Write("Profiles/Test/Assets.gf", "Name = Assets" + kEnd + "[Files]" + kEnd + kShipTableLine);
    Start(TotalCensus(1));
    EXPECT_TRUE(fCtlr->HasShipsOfRace(3));
    EXPECT_TRUE(fCtlr->HasShipsOfRace(8));
    EXPECT_FALSE(fCtlr->HasShipsOfRace(4));
    EXPECT_FALSE(fCtlr->HasShipsOfRace(9));
    // Empire 4 has points and a target of 1, and the monsters a target of 2, yet both are dropped
    // because their races have no ships. Their places are not handed to the other races.
    EXPECT_EQ(TotalCensusRaces(), (std::vector<uint32_t>{3, 8, 8, 8, 8, 8}));
}

// A single creation with scripted draws. fLow and fHigh bound the ship's value, fFewestClass and
// fMostClass its class, and fDrawsTaken pins how many draws the creation consumes, so an added or
// dropped draw fails the row even when the results agree.
struct tCreationCase {
    const char* fName;
    std::string fSettings;
    int32_t fStartingRating;
    std::vector<int32_t> fDraws;
    uint32_t fEmpire;
    uint32_t fRating;
    uint32_t fRank;
    int32_t fLow;
    int32_t fHigh;
    int32_t fFewestClass;
    int32_t fMostClass;
    uint32_t fShips;
    size_t fDrawsTaken;
};

TEST_F(MapTurnWorkTest, ACreatedCharacterFollowsItsDraws)
{
    const std::string census = "[Census]" + kEnd + "StandardAIBPV = 100" + kEnd + "MinFuzzAIBPV = 0.8" + kEnd +
                               "MaxFuzzAIBPV = 1.2" + kEnd + "MaxAIsPerEmpire = 1" + kEnd + "MaxAIEcoBonusBPV = 1.0" +
                               kEnd;
    const std::string chances = "ChanceForTwoShips = 0.5" + kEnd + "ChanceForThreeShips = 0.25" + kEnd;
    // One monster: empire 3 is at its target of 0, the total 100 x 2^-6 gives 1.
    const std::string monsters = "[Census]" + kEnd + "StandardAIBPV = 100" + kEnd + "MinFuzzAIBPV = 0.8" + kEnd +
                                 "MaxFuzzAIBPV = 1.2" + kEnd + "MaxAIsPerEmpire = 0" + kEnd +
                                 "TargetPopulationToEconomicRatio = 1.0" + kEnd + "MonsterPopulationRatio = 0.015625" +
                                 kEnd;
    // Draws: rating, rank, row, column, ship count, three dice.
    const std::vector<tCreationCase> cases = {
        {"DiceZero", census, 1200, {0, 0, 0, 0, 0, 0, 0, 0}, 3, 600, 0, 80, 80, 2, 12, 1, 8},
        {"DiceFifteen", census, 1200, {1199, 5, 1, 1, 0, 5, 5, 5}, 3, 1799, 4, 80, 580, 2, 12, 1, 8},
        {"RankDrawThree", census, 1200, {100, 3, 0, 0, 0, 0, 0, 0}, 3, 700, 3, 80, 80, 2, 12, 1, 8},
        {"RankDrawFour", census, 1200, {100, 4, 0, 0, 0, 0, 0, 0}, 3, 700, 3, 80, 80, 2, 12, 1, 8},
        {"RankDrawOne", census, 1200, {100, 1, 0, 0, 0, 0, 0, 0}, 3, 700, 1, 80, 80, 2, 12, 1, 8},
        {"Monsters", monsters, 1200, {0, 2, 0, 0, 0, 0, 0, 0}, 9, 600, 2, 80, 80, 17, 17, 1, 8},
        {"BelowBothChances", census + chances, 1200, {0, 0, 0, 0, 8000, 0, 0, 0}, 3, 600, 0, 80, 80, 2, 12, 3, 8},
        {"BelowTheFirstChance", census + chances, 1200, {0, 0, 0, 0, 10000, 0, 0, 0}, 3, 600, 0, 80, 80, 2, 12, 2, 8},
        {"AboveBothChances", census + chances, 1200, {0, 0, 0, 0, 20000, 0, 0, 0}, 3, 600, 0, 80, 80, 2, 12, 1, 8},
        {"StartingRatingZeroDrawsNoRating", census, 0, {1, 0, 0, 0, 0, 0, 0}, 3, 0, 1, 80, 80, 2, 12, 1, 7},
    };
    for (const tCreationCase& row : cases) {
        SCOPED_TRACE(row.fName);
        // The starting rating comes from the score profile, so the file has to be rewritten before
        // each Start().
        fFolder.Write("Profiles/Test/Score.gf", "Name = Score" + kEnd + "[Rating]" + kEnd +
                                                    "StartingAIRating = " + std::to_string(row.fStartingRating) + kEnd);
        Start(row.fSettings);
        SetGrid(4, 4, Grid(4, 4, 3));
        SetStatus({{3, 100}, {15, 0}});
        tScriptedDraws draws(row.fDraws);
        // The script goes in after Start() and the grid set-up, so the count covers only what the
        // census and the creation draw.
        fCtlr->SetRandom(draws.Seam());
        TakeCensus(*fCtlr, {}, -1, 0);
        const std::vector<tAICharacterParameters> created = Created();
        ASSERT_EQ(created.size(), 1u);
        const tAICharacterParameters& made = created.front();
        EXPECT_EQ(draws.Draws(), row.fDrawsTaken);
        EXPECT_EQ(made.GetRace(), row.fEmpire);
        EXPECT_EQ(made.GetRating(), row.fRating);
        EXPECT_EQ(made.GetRank(), row.fRank);
        EXPECT_EQ(made.GetMissionTeam(), 100u);
        EXPECT_FALSE(made.GetIsBase());
        ASSERT_EQ(made.GetStrength().fShips.size(), 1u);
        const tShipStrength& ship = made.GetStrength().fShips.front();
        EXPECT_EQ(ship.fMinValue, row.fLow);
        EXPECT_EQ(ship.fMaxValue, row.fHigh);
        EXPECT_EQ(ship.fMinClass, row.fFewestClass);
        EXPECT_EQ(ship.fMaxClass, row.fMostClass);
        EXPECT_EQ(made.GetStrength().fHasShips, row.fShips);
        EXPECT_EQ(made.GetStrength().fShipCount, row.fShips);
        TearDown();
        SetUp();
    }
}

// Mission teams run on from 100 without gaps. Created() sorts by that number, so this checks the
// set of numbers and not their order in the request.
TEST_F(MapTurnWorkTest, CreatedCharactersAreNumberedFromAHundred)
{
    Start("[Census]" + kEnd + "MaxAIsPerEmpire = 3" + kEnd);
    SetGrid(2, 2, Grid(2, 2, 3));
    SetStatus({{3, 100}, {15, 0}});
    TakeCensus(*fCtlr, {}, -1, 0);
    std::vector<uint32_t> ids;
    for (const tAICharacterParameters& parameters : Created())
        ids.push_back(parameters.GetMissionTeam());
    EXPECT_EQ(ids, (std::vector<uint32_t>{100, 101, 102}));
}

// One move of an empire 3 fleet from fFrom. The map belongs to empire 5 except for the hexes in
// fCells, and fDrawsTaken shows whether the random branch was entered.
struct tDestinationCase {
    const char* fName;
    std::string fMovement;
    uint32_t fWidth;
    uint32_t fHeight;
    std::vector<tCell> fCells;
    tHexPoint fFrom;
    std::vector<int32_t> fDraws;
    tHexPoint fTo;
    size_t fDrawsTaken;
};

TEST_F(MapTurnWorkTest, AFleetMovesToTheBestNeighbourOrARandomOne)
{
    // Here no neighbour scores above another, and a tie goes to the earliest in the neighbour
    // order, which from (2, 2) is (1, 1).
    const std::string none = "[AIMovement]" + kEnd + "WeakHexScore = 0" + kEnd;
    const std::string own =
        "[AIMovement]" + kEnd + "AttractionToOwnEmpire = 1" + kEnd + "FriendlyEmpireScore = 50" + kEnd;
    const std::string tension = "[AIMovement]" + kEnd + "AttractionToEnemyHexesByTension = 1" + kEnd;
    // Neighbours of (2, 2): (1, 1), (2, 1), (3, 1), (3, 2), (2, 3), (1, 2).
    const std::vector<tDestinationCase> cases = {
        {"NoSwitchTakesTheFirstNeighbour", none, 4, 4, {}, tHexPoint(2, 2), {60}, tHexPoint(1, 1), 1},
        {"AboveSixtyTakesTheSecondDraw", none, 4, 4, {}, tHexPoint(2, 2), {61, 9}, tHexPoint(3, 2), 2},
        {"TheOwnEmpireAttracts", own, 4, 4, {{3, 2, 3}}, tHexPoint(2, 2), {0}, tHexPoint(3, 2), 1},
        {"TheEarliestOfEqualScores", own, 4, 4, {{3, 2, 3}, {2, 3, 3}}, tHexPoint(2, 2), {0}, tHexPoint(3, 2), 1},
        {"ALowerCornerHasThreeCandidates", none, 4, 4, {}, tHexPoint(0, 3), {99, 5}, tHexPoint(1, 3), 2},
        {"AnOddCornerHasThree", none, 4, 4, {}, tHexPoint(3, 0), {99, 4}, tHexPoint(3, 1), 2},
        {"TheOriginHasTwo", none, 4, 4, {}, tHexPoint(0, 0), {99, 3}, tHexPoint(0, 1), 2},
        {"AOneHexMapStays", none, 1, 1, {}, tHexPoint(0, 0), {}, tHexPoint(0, 0), 0},
        {"NeutralRatioZeroAddsNoTension", tension, 4, 4, {{3, 2, 7}}, tHexPoint(2, 2), {0}, tHexPoint(1, 1), 1},
    };
    for (const tDestinationCase& row : cases) {
        SCOPED_TRACE(row.fName);
        Start(row.fMovement);
        SetGrid(row.fWidth, row.fHeight, Grid(row.fWidth, row.fHeight, 5, row.fCells));
        // The row gets its tension matrix by name, so this string and the one in the table must
        // stay the same.
        if (std::string(row.fName) == "NeutralRatioZeroAddsNoTension") {
            tPoliticalTensionMatrix matrix;
            matrix.GetRows().emplace_back(3).GetEntries() = {{7, 100, 1.0f}, {5, 0, 0.0f}};
            fCtlr->SetPoliticalTensionMatrix(matrix);
        }
        tScriptedDraws draws(row.fDraws);
        fCtlr->SetRandom(draws.Seam());
        EXPECT_EQ(fCtlr->ChooseAIDestination(3, row.fFrom), row.fTo);
        EXPECT_EQ(draws.Draws(), row.fDrawsTaken);
        TearDown();
        SetUp();
    }
}

TEST_F(MapTurnWorkTest, TensionAboveTheNeutralRatioAttracts)
{
    // The same map and matrix as the last row of the table above, but with NeutralRatio at 0.5.
    // Empire 7's ratio of 1.0 now counts, and its hex (3, 2) beats the first neighbour.
    Start("[AIMovement]" + kEnd + "AttractionToEnemyHexesByTension = 1" + kEnd + "WeakHexScore = 0" + kEnd +
          "[Politics]" + kEnd + "NeutralRatio = 0.5" + kEnd);
    SetGrid(4, 4, Grid(4, 4, 5, {{3, 2, 7}}));
    tPoliticalTensionMatrix matrix;
    matrix.GetRows().emplace_back(3).GetEntries() = {{7, 100, 1.0f}, {5, 0, 0.0f}};
    fCtlr->SetPoliticalTensionMatrix(matrix);
    fCtlr->SetRandom(tScriptedDraws({0}).Seam());
    EXPECT_EQ(fCtlr->ChooseAIDestination(3, tHexPoint(2, 2)), tHexPoint(3, 2));
}

// fBattles lists the expected kind and empire of each battle in the order found, and fRemovals the
// characters queued for removal. fHumans are hexes to be left out.
struct tEncounterCase {
    const char* fName;
    std::vector<tServCharacter> fCharacters;
    std::vector<tHexPoint> fHumans;
    std::vector<int32_t> fDraws;
    std::vector<std::pair<uint32_t, uint32_t>> fBattles;
    std::vector<uint32_t> fRemovals;
};

TEST_F(MapTurnWorkTest, EncountersAreDecidedHexByHex)
{
    const tHexPoint a(1, 1);
    const tHexPoint b(2, 1);
    // An empire alone in a hex passes (kind 2) on a draw of 74 and loses all its fleets there
    // (kind 3) on 75. Two empires share the draw by strength, the square of a fleet's summed
    // values: 100 against 100 is 10000 each, so 9999 falls to empire 3 and 10000 to empire 4. With
    // 200 each the first share is 40000, above the draw of 32767. Fleets without ships give kind 0
    // for the neutral and take no draw. In the last row hex a comes before b although a fleet in b
    // is listed first.
    const std::vector<tEncounterCase> cases = {
        {"NoCharacters", {}, {}, {}, {}, {}},
        {"ALonePasses", {FleetCharacter(1, 3, a, kAI, {10})}, {}, {74}, {{2, 3}}, {}},
        {"ALoneIsLost",
         {FleetCharacter(1, 3, a, kAI, {10}), FleetCharacter(2, 3, a, kAI, {5})},
         {},
         {75},
         {{3, 3}},
         {1, 2}},
        {"EmptyFleets", {FleetCharacter(1, 3, a, kAI), FleetCharacter(2, 4, a, kAI)}, {}, {}, {{0, 15}}, {}},
        {"EqualStrengthsFirstShare",
         {FleetCharacter(1, 3, a, kAI, {100}), FleetCharacter(2, 4, a, kAI, {100})},
         {},
         {9999},
         {{1, 3}},
         {2}},
        {"EqualStrengthsSecondShare",
         {FleetCharacter(1, 3, a, kAI, {100}), FleetCharacter(2, 4, a, kAI, {100})},
         {},
         {10000},
         {{1, 4}},
         {1}},
        {"AStrongFirstEmpireAlwaysWins",
         {FleetCharacter(1, 3, a, kAI, {200}), FleetCharacter(2, 4, a, kAI, {200})},
         {},
         {32767},
         {{1, 3}},
         {2}},
        {"AHumansHexIsSkipped",
         {FleetCharacter(1, 3, a, kAI, {10}), FleetCharacter(2, 4, b, kAI, {10})},
         {a},
         {0},
         {{2, 4}},
         {}},
        {"HexesAreTalliedFresh",
         {FleetCharacter(2, 4, b, kAI, {10}), FleetCharacter(1, 3, a, kAI, {10}), FleetCharacter(3, 3, b, kAI, {10})},
         {},
         {0, 0},
         {{2, 3}, {1, 3}},
         {2}},
    };
    for (const tEncounterCase& row : cases) {
        SCOPED_TRACE(row.fName);
        Start();
        SetGrid(4, 4, Grid(4, 4, 5));
        tScriptedDraws draws(row.fDraws);
        fCtlr->SetRandom(draws.Seam());
        const std::vector<tAIBattle> battles = FindAIBattles(row.fCharacters, row.fHumans, *fCtlr);
        std::vector<std::pair<uint32_t, uint32_t>> found;
        for (const tAIBattle& battle : battles) {
            found.emplace_back(battle.fKind, battle.fEmpire);
            EXPECT_EQ(battle.fSecondEmpire, 15u);
        }
        EXPECT_EQ(found, row.fBattles);
        // Every scripted draw must be used, so a hex that is skipped or holds only empty fleets
        // may not consume one.
        EXPECT_EQ(draws.Draws(), row.fDraws.size());
        // Finding the battles also queues the losers on the controller, and this flushes that
        // queue.
        EXPECT_EQ(Removed(), row.fRemovals);
        TearDown();
        SetUp();
    }
}

TEST_F(MapTurnWorkTest, StrengthsSumInSixtyFourBits)
{
    // The strength is the square of the sum. These values add up to 2^32, which would wrap to 0 in
    // 32 bits, and its square is 2^64, one more than 64 bits hold, so the result stays at the
    // maximum instead of wrapping to 0.
    tServCharacter big = FleetCharacter(1, 3, tHexPoint(0, 0), kAI, {0x7FFFFFFF, 0x7FFFFFFF, 2});
    EXPECT_EQ(FleetStrength(big), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(FleetStrength(FleetCharacter(2, 3, tHexPoint(0, 0), kAI, {60000})), 3600000000ull);
}

// One battle on one hex, with the state before and after it. An fOldOwner or fNewBaseOwner of -1
// means that the outcome reports none.
struct tBattleCase {
    const char* fName;
    uint32_t fKind;
    uint32_t fOwner;
    int32_t fAttacker;
    int32_t fStep;
    uint32_t fBase;
    uint32_t fCurrent;
    uint32_t fPlanet;
    uint32_t fControlAfter;
    uint32_t fCurrentAfter;
    tBattleOutcome::eStory fStory;
    int32_t fOldOwner;
    int32_t fNewBaseOwner;
};

TEST_F(MapTurnWorkTest, ABattleMovesItsHexsPoints)
{
    Start("[Battle]" + kEnd + "MinVictoryPointsForPlayerVictory = 0.5" + kEnd + "HexHealthResetRatio = 0.75" + kEnd +
          "FriendlyPassThroughHex = 3" + kEnd);
    using S = tBattleOutcome;
    // A hex changes hands when its points fall below half its base of 100. 60 - 5 = 55 holds; 60 -
    // 15 = 45 turns an empire's hex neutral and keeps the 45. A neutral hex goes to the attacker
    // and is reset to 100 x 0.75 = 75, except with empire 9, which leaves it neutral at 45. Lost
    // fleets take 3 points, but not from 52, as 49 would be under the threshold. A new base owner
    // is reported only where the hex has a planet value and changes owner.
    const std::vector<tBattleCase> cases = {
        {"KindZeroChangesNothing", 0, 3, 4, 35, 100, 60, 0, 3, 60, S::kNoStory, -1, -1},
        {"AWinOnAnOwnHex", 1, 3, 3, 35, 100, 60, 0, 3, 95, S::kNoStory, -1, -1},
        {"AWinIsCappedAtTheBase", 1, 3, 3, 35, 100, 90, 0, 3, 100, S::kNoStory, -1, -1},
        {"AWinAgainstAnotherHolds", 1, 3, 4, 5, 100, 60, 0, 3, 55, S::kAttacked, -1, -1},
        {"AWinTakesAnotherToNeutral", 1, 3, 4, 15, 100, 60, 1, 15, 45, S::kLost, 3, 15},
        {"AnOwnHexAtTheThresholdFalls", 4, 3, 3, 15, 100, 50, 0, 15, 35, S::kNoStory, -1, -1},
        {"ANeutralHexIsTaken", 1, 15, 2, 15, 100, 60, 0, 2, 75, S::kTaken, -1, -1},
        {"ANeutralBaseHexIsTaken", 1, 15, 2, 15, 100, 60, 4, 2, 75, S::kTaken, -1, 2},
        {"TheMonstersTakeNothing", 1, 15, 9, 15, 100, 60, 0, 15, 45, S::kLost, 15, -1},
        {"LostFleetsNeverLowerBelowTheThreshold", 3, 3, 3, 15, 100, 52, 0, 3, 52, S::kNoStory, -1, -1},
        {"LostFleetsLowerAboveTheThreshold", 3, 3, 3, 15, 100, 60, 0, 3, 57, S::kNoStory, -1, -1},
        {"PassingThroughAnOwnHex", 2, 3, 3, 15, 100, 60, 0, 3, 63, S::kNoStory, -1, -1},
        {"PointsNeverFallBelowZero", 1, 3, 4, 500, 100, 60, 0, 15, 0, S::kLost, 3, -1},
        {"AnUnknownKindChangesNoPoints", 7, 3, 4, 15, 100, 60, 0, 3, 60, S::kAttacked, -1, -1},
    };
    for (const tBattleCase& row : cases) {
        SCOPED_TRACE(row.fName);
        tMetaMapHex hex = Hex({1, 1, row.fOwner, 0, row.fPlanet});
        hex.SetBaseVictoryPoints(row.fBase);
        hex.SetCurrentVictoryPoints(row.fCurrent);
        tBattleValues values = BattleValues(*fCtlr->GetSettings(), 0, false);
        // The row's step replaces the one derived from the difficulty, which the next test covers,
        // so this table depends only on the settings above.
        values.fStep = row.fStep;
        const tBattleOutcome outcome = ApplyBattleToHex(hex, row.fKind, row.fAttacker, values);
        EXPECT_EQ(hex.GetPoliticalControl(), row.fControlAfter);
        EXPECT_EQ(hex.GetCurrentVictoryPoints(), row.fCurrentAfter);
        EXPECT_EQ(hex.GetBaseVictoryPoints(), row.fBase);
        EXPECT_EQ(outcome.fStory, row.fStory);
        EXPECT_EQ(outcome.fOldOwner, row.fOldOwner);
        EXPECT_EQ(outcome.fNewBaseOwner, row.fNewBaseOwner);
    }
}

TEST_F(MapTurnWorkTest, TheStepFollowsTheDifficulty)
{
    Start();
    const tMapSettings& settings = *fCtlr->GetSettings();
    // Difficulties 0, 1 and 2 give 35, 15 and 5; any other value tried, the negative one included,
    // gives 1. A battle of computer fleets alone uses a fifth of the step: 35 becomes 7 and 15
    // becomes 3.
    const std::vector<std::tuple<int32_t, bool, int32_t>> cases = {
        {0, false, 35}, {1, false, 15}, {2, false, 5}, {3, false, 1}, {-1, false, 1}, {1, true, 3}, {0, true, 7}};
    for (const auto& [difficulty, pureAI, step] : cases)
        EXPECT_EQ(BattleValues(settings, difficulty, pureAI).fStep, step) << difficulty << " " << pureAI;
}

TEST_F(MapTurnWorkTest, BaseCharactersFollowTheirBase)
{
    struct tCase {
        uint32_t fBase;
        uint32_t fPlanet;
        uint32_t fEmpire;
        int32_t fClass;
        int32_t fLowest;
        int32_t fHighest;
        uint32_t fRace;
    };
    // A planet value decides before the base flag: base 1 alone asks for class 16, but with planet
    // 16 it asks for class 18 at 150 to 500. Values without an entry of their own, such as planet
    // 4096 or base 32, leave the class at -1 and the range at 0 to 999999. A base of the neutral,
    // 15, gets a character of race 8.
    const std::vector<tCase> cases = {
        {1, 0, 3, 16, 600, 900, 3},     {2, 0, 3, 15, 200, 375, 3},    {4, 0, 3, 14, 150, 275, 3},
        {8, 0, 3, 19, 50, 60, 3},       {16, 0, 3, 19, 15, 25, 3},     {0, 2, 3, 18, 800, 1500, 3},
        {1, 16, 3, 18, 150, 500, 3},    {0, 128, 3, 18, 50, 100, 3},   {0, 1024, 3, 18, 50, 100, 3},
        {0, 4096, 3, -1, 0, 999999, 3}, {32, 0, 15, -1, 0, 999999, 8},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const tCase& row = cases[i];
        SCOPED_TRACE(i);
        tMapCtlrS::tEmpireBase base{tHexPoint(2, 3), row.fBase, row.fPlanet, row.fEmpire};
        const tAICharacterParameters made = BaseAIParameters(base, uint32_t(i), 1500);
        EXPECT_EQ(made.GetRace(), row.fRace);
        EXPECT_EQ(made.GetStartHex(), tHexPoint(2, 3));
        EXPECT_EQ(made.GetRank(), 3u);
        EXPECT_EQ(made.GetRating(), 1500u);
        // Base characters are numbered from 1000 by their index, while the census numbers its
        // creations from 100.
        EXPECT_EQ(made.GetMissionTeam(), 1000u + i);
        EXPECT_EQ(made.GetShipSelection(), 3u);
        EXPECT_TRUE(made.GetIsBase());
        EXPECT_FALSE(made.GetIsDead());
        EXPECT_EQ(made.GetStrength().fHasShips, 1u);
        EXPECT_EQ(made.GetStrength().fShipCount, 1u);
        ASSERT_EQ(made.GetStrength().fShips.size(), 1u);
        const tShipStrength& ship = made.GetStrength().fShips.front();
        EXPECT_EQ(ship.fMinClass, row.fClass);
        EXPECT_EQ(ship.fMaxClass, row.fClass);
        EXPECT_EQ(ship.fMinValue, row.fLowest);
        EXPECT_EQ(ship.fMaxValue, row.fHighest);
    }
}

// Builds a base character with one ship for each class given; an empty list makes one without
// ships. Only the ships' ids and classes are set, as the fit depends on nothing else about them.
tServCharacter WithClasses(const std::vector<int32_t>& classes)
{
    tServCharacter character = FleetCharacter(1, 3, tHexPoint(1, 1), kBase);
    for (size_t i = 0; i < classes.size(); ++i) {
        tShip ship;
        ship.SetID(nDatabase::tID(uint32_t(500 + i)));
        ship.SetClassType(classes[i]);
        character.AddShipToCache(ship);
    }
    return character;
}

TEST_F(MapTurnWorkTest, ABaseCharacterFitsItsBaseByItsOneShip)
{
    // Exactly one ship is required: two of the right class fail, and so does none. Its class must
    // then match the base, so 16 fits base 1 but not base 2, and 18 fits a planet but not a bare
    // base 1.
    const std::vector<std::tuple<std::vector<int32_t>, uint32_t, uint32_t, bool>> cases = {
        {{13}, 8, 0, true},  {{19}, 16, 0, true}, {{19}, 1, 0, false},     {{14}, 4, 0, true},
        {{15}, 2, 0, true},  {{16}, 1, 0, true},  {{16}, 2, 0, false},     {{18}, 0, 2, true},
        {{18}, 1, 0, false}, {{12}, 1, 1, false}, {{16, 16}, 1, 0, false}, {{}, 1, 0, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& [classes, baseFlag, planet, fits] = cases[i];
        // Character and base share hex (1, 1) and empire 3, so only the ships can decide the
        // result.
        EXPECT_EQ(FitsBase(WithClasses(classes), tMapCtlrS::tEmpireBase{tHexPoint(1, 1), baseFlag, planet, 3}), fits)
            << i;
    }
}

}  // namespace nMapTurnWorkTest
