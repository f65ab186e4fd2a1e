// The ship picker over a small table of its own: the filters, the point classes, the
// widening, and draws from the machine-local generator only.
#include "ai/picker/ShipPicker.h"

#include "entity/specs/ShipSpecManager.h"
#include "lockstep/RandomSequence.h"

#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace {

// One row of the test table; SetUp copies its fields into a tShipSpecs. A role of -1 means none,
// while 0 already bars the row from the candidates.
struct tRow {
    const char* fName;
    int32_t fRace;
    int32_t fClassType;
    int32_t fBPV;
    int32_t fYear;
    int32_t fRole;
};

// Race 0: four line classes of class types 4, 7, 9, 11, a late one, a special one and
// one outside 3..12; race 1: a single heavy cruiser.
constexpr tRow kRows[] = {
    {"FF0", 0, 4, 60, 0, -1},    {"CL0", 0, 7, 110, 0, -1}, {"CA0", 0, 9, 140, 0, -1}, {"DN0", 0, 11, 200, 0, -1},
    {"CA0L", 0, 9, 150, 20, -1}, {"CA0S", 0, 9, 145, 0, 0}, {"PF0", 0, 1, 12, 0, -1},  {"CA1", 1, 9, 142, 0, -1},
};

class ShipPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from reset generators, so its draws do not depend on which tests ran
        // before it.
        ResetRandomSequences();
        for (const tRow& row : kRows) {
            tShipSpecs spec;
            std::strncpy(spec.fClassName, row.fName, sizeof spec.fClassName - 1);
            spec.fRaceType = row.fRace;
            spec.fClassType = row.fClassType;
            spec.fBPV = row.fBPV;
            spec.fFirstYearAvailable = row.fYear;
            spec.fSpecialRole = row.fRole;
            // A fatal failure here ends SetUp and keeps the test body from running on a
            // half-filled table.
            ASSERT_EQ(fTable.AddSpecCopy(spec), 1);
        }
        // Added rows are counted by the table's reader only.
        fTable.SetSpecCount(static_cast<int32_t>(std::size(kRows)));
    }
    void TearDown() override { ResetRandomSequences(); }

    tShipSpecManager fTable;
};

// The query is filled by position: race, lowest and highest class type, lowest and highest points,
// point class, flags, year.
struct tFilterCase {
    const char* fWhat;
    nAI::tShipPickQuery fQuery;
    std::vector<std::string> fExpected;
};

TEST_F(ShipPickerTest, RangesYearsAndPointClassesFilterTheCandidates)
{
    // In the points case CA0L lies on the bound of 150 but is first available in year 20, and CA0S
    // at 145 has a role, so CL0 and CA0 remain. In year 20 race 0 has five candidates, and the
    // dearer half starts at index 5 - 3 = 2, which is CA0.
    const tFilterCase cases[] = {
        {"all of race 0 in 3..12", {0, 3, 12, 0, 2000, 0, 0x76, 0}, {"FF0", "CL0", "CA0", "DN0"}},
        {"class types 7..9", {0, 7, 9, 0, 2000, 0, 0x76, 0}, {"CL0", "CA0"}},
        {"points 100..150", {0, 3, 12, 100, 150, 0, 0x76, 0}, {"CL0", "CA0"}},
        {"a later year adds the late class", {0, 9, 9, 0, 2000, 0, 0x76, 20}, {"CA0", "CA0L"}},
        {"cheaper half", {0, 3, 12, 0, 2000, 1, 0x76, 0}, {"FF0", "CL0"}},
        {"dearer half of five", {0, 3, 12, 0, 2000, 2, 0x76, 20}, {"CA0", "CA0L", "DN0"}},
        {"an odd count puts the middle in both halves", {0, 7, 11, 0, 2000, 1, 0x76, 0}, {"CL0", "CA0"}},
        {"dearer of three", {0, 7, 11, 0, 2000, 2, 0x76, 0}, {"CA0", "DN0"}},
        {"the other race", {1, 3, 12, 0, 2000, 0, 0x76, 0}, {"CA1"}},
        {"no class of that race", {5, 3, 12, 0, 2000, 0, 0x76, 0}, {}},
    };
    for (const tFilterCase& c : cases)
        EXPECT_EQ(nAI::ShipPickCandidates(fTable, c.fQuery), c.fExpected) << c.fWhat;
}

TEST_F(ShipPickerTest, APickIsACandidateAndTheSameSeedGivesTheSamePicks)
{
    const nAI::tShipPickQuery query{0, 3, 12, 0, 2000, 0, 0x76, 0};
    // Listing the candidates draws nothing, so the picks below start from the generator as SetUp
    // left it.
    const std::vector<std::string> candidates = nAI::ShipPickCandidates(fTable, query);
    const std::set<std::string> allowed(candidates.begin(), candidates.end());
    std::vector<std::string> first;
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        first.push_back(nAI::PickShipClass(fTable, query));
        EXPECT_TRUE(allowed.count(first.back())) << first.back();
        seen.insert(first.back());
    }
    EXPECT_GT(seen.size(), 1u) << "the draw chooses among the candidates";
    // The second run matches the first only if this seed puts the generator where the reset in
    // SetUp left it. Both runs then take one draw per pick from the same four names.
    LocalRandom().mSetSeed(1);
    std::vector<std::string> second;
    for (int i = 0; i < 40; ++i)
        second.push_back(nAI::PickShipClass(fTable, query));
    EXPECT_EQ(first, second);
}

TEST_F(ShipPickerTest, WithoutACandidateThePointClassIsDroppedThenTheRangeWidenedThenNone)
{
    // Points 100..150 within class type 11: none; dropping the class changes nothing;
    // widened to 3..12 gives CL0 and CA0.
    const nAI::tShipPickQuery widen{0, 11, 11, 100, 150, 1, 0x76, 0};
    // Two classes fit after widening and the draw may give either, so the pick is repeated and
    // both names are accepted.
    for (int i = 0; i < 20; ++i) {
        const std::string pick = nAI::PickShipClass(fTable, widen);
        EXPECT_TRUE(pick == "CL0" || pick == "CA0") << pick;
    }
    // Dearer half of class type 4..7 with points 0..100: FF0 only, which the dearer
    // half of one keeps.
    EXPECT_EQ(nAI::PickShipClass(fTable, {0, 4, 7, 0, 100, 2, 0x76, 0}), "FF0");
    // Nothing of race 0 costs more than 1000, even widened.
    EXPECT_EQ(nAI::PickShipClass(fTable, {0, 3, 12, 1000, 2000, 0, 0x76, 0}), "");
    // Widening never touches the race, so a race without rows gives an empty name.
    EXPECT_EQ(nAI::PickShipClass(fTable, {7, 3, 12, 0, 2000, 0, 0x76, 0}), "");
}

TEST_F(ShipPickerTest, PicksLeaveTheSharedSequencesAlone)
{
    // Seeded before the snapshots below, which must hold the state just ahead of the picks.
    gRandomSequence.mSetSeed(1234);
    const uint32_t lockstep = LockstepCrtState().fValue;
    const uint32_t setup = SetupCrtState().fValue;
    const uint32_t shared = gRandomSequence.fState;
    const uint32_t sharedDraws = gRandomSequence.fDrawCount;
    const uint32_t setupDraws = SetupRandom().fDrawCount;
    const uint32_t local = LocalRandom().fState;
    // The remainders run through both races and all three point classes. In year 20 each
    // combination has a candidate, race 1 having CA1 alone, so all 1000 calls reach the draw; a
    // list of one is drawn from as well.
    for (int i = 0; i < 1000; ++i)
        nAI::PickShipClass(fTable, {i % 2, 3, 12, 0, 2000, i % 3, 0x76, 20});
    EXPECT_EQ(LockstepCrtState().fValue, lockstep);
    EXPECT_EQ(SetupCrtState().fValue, setup);
    EXPECT_EQ(gRandomSequence.fState, shared);
    // The count is compared besides the state, so a draw shows even if the state came back to its
    // old value.
    EXPECT_EQ(gRandomSequence.fDrawCount, sharedDraws);
    EXPECT_EQ(SetupRandom().fDrawCount, setupDraws);
    EXPECT_NE(LocalRandom().fState, local) << "the picks draw the machine-local generator";
}

}  // namespace
