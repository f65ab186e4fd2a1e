// A ship made while an AI manager is bound carries the manager's firing solution, built
// from its own weapons on the first query; under an AI that makes none it keeps the
// plain record.
#include "ai/manager/AIManager.h"
#include "ai/solution/ShipFiringSolution.h"
#include "ai/solution/SolutionTestSupport.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/testing/PeerWire.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/seams/ShipSession.h"
#include "shipsys/set/MachineWeaponsState.h"
#include "shipsys/set/ShipSystems.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nAI {
namespace {

// The members are destroyed in reverse order, so the peer goes before the wire it was given, and
// the wire before the sample cruisers. Each test's AI manager is a local, so it is gone before any
// of them.
class ShipFiringSolutionShipTest : public ::testing::Test {
protected:
    // A failed load is fatal here, so the test body does not run on cruisers that were not read.
    void SetUp() override
    {
        fPeer.fManager.SetHost();
        ASSERT_TRUE(fCruisers.Load());
    }
    tEntityShip* AddCruiser(int32_t id) { return fCruisers.Add(fPeer.fManager, id); }

    nAITest::tSampleCruisers fCruisers;
    nNetMsgTest::tPeerWire fWire;
    // Declared after fWire because its initializer takes that wire.
    nEntityTest::tPeer fPeer{1, fWire};
};

// The order of making is what is tested: cruiser 100 exists before any AI manager, so Of finds
// only the plain record and returns null, while cruiser 101 is made with the manager bound and
// carries a solution.
TEST_F(ShipFiringSolutionShipTest, TheBoundManagersShipsCarryASolutionOverTheirOwnWeapons)
{
    tEntityShip* plain = AddCruiser(100);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(tShipFiringSolution::Of(*plain), nullptr);

    const auto ai = std::make_unique<tAIManager>(fPeer.fManager, fPeer.fTeams);
    tEntityShip* ship = AddCruiser(101);
    ASSERT_NE(ship, nullptr);
    // This call counts as a handout itself, so the number read is the base from which the next two
    // are counted.
    const uint64_t steps = ship->GetCombatRecord()->Steps();
    tShipFiringSolution* solution = tShipFiringSolution::Of(*ship);
    ASSERT_NE(solution, nullptr);
    EXPECT_EQ(solution->GetShip(), ship);
    // Handed out once by Of and once more for this look.
    EXPECT_EQ(ship->GetCombatRecord()->Steps(), steps + 2);
    int32_t mounted = 0;
    int32_t bearing = 0;
    for (int32_t mount = 0; mount < tShipFiringSolution::kMounts; ++mount) {
        const tBaseWeapon* weapon = ship->GetSystems()->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
        // Compares two truth values, so it fails both for a fitted mount without a record and for
        // an empty mount that has one.
        EXPECT_EQ(solution->KindOf(mount) != tShipFiringSolution::tRecordKind::kNone, weapon != nullptr) << mount;
        if (weapon == nullptr)
            continue;
        ++mounted;
        tBaseWeapon::tChargeTimes units;
        // The count is asked from the weapon itself, to set against the one kept in the record.
        weapon->GetChargeTimes(&units);
        EXPECT_EQ(solution->UnitCount(mount), units.fCount) << mount;
        // The flags are 0 or 1, so the sum counts the pairs of mount and aspect that bear. It must
        // end above 0, or the arcs were never matched.
        for (uint8_t flag : solution->Record(mount)->fBears)
            bearing += flag;
    }
    EXPECT_GT(mounted, 0);
    EXPECT_GT(bearing, 0);
    // Only range-table weapons add brackets to an aspect, so this needs at least one of them
    // bearing on aspect 0.
    EXPECT_GT(solution->AspectBrackets(0).GetCount(), 0);
}

// One weapon loses units under a hold. The stale count shows that Of did not refresh that record,
// and the new count after the hold shows that it did.
TEST_F(ShipFiringSolutionShipTest, WhileASteadyHoldStandsOfHandsOutTheRecordsOfTheLastRefresh)
{
    const auto ai = std::make_unique<tAIManager>(fPeer.fManager, fPeer.fTeams);
    tEntityShip* ship = AddCruiser(101);
    ASSERT_NE(ship, nullptr);
    tShipFiringSolution* solution = tShipFiringSolution::Of(*ship);
    ASSERT_NE(solution, nullptr);
    int32_t mount = 0;
    // At least two units are needed, since the weapon is cut to one below and the old and new
    // counts must differ. The bound is tested first, so the search stops at 25 when no mount
    // qualifies.
    while (mount < tShipFiringSolution::kMounts && solution->UnitCount(mount) < 2)
        ++mount;
    ASSERT_LT(mount, tShipFiringSolution::kMounts);
    tBaseWeapon& weapon = *ship->GetSystems()->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
    const uint8_t units = solution->UnitCount(mount);
    {
        const tShipFiringSolution::tSteady outer(*solution);
        EXPECT_TRUE(solution->Steady());
        // Index 0 as the last element leaves one working unit, while the record still holds the
        // count taken before the hold.
        weapon.SetLastElementIndex(0);
        ASSERT_EQ(weapon.GetWorkingElements(), 1);
        {
            // Holds are counted, so the end of this one takes the count from 2 to 1 and the
            // solution stays steady.
            const tShipFiringSolution::tSteady inner(*solution);
            EXPECT_EQ(tShipFiringSolution::Of(*ship), solution);
            EXPECT_EQ(solution->UnitCount(mount), units);
        }
        // The outer hold still stands.
        EXPECT_EQ(tShipFiringSolution::Of(*ship)->UnitCount(mount), units);
    }
    EXPECT_FALSE(solution->Steady());
    // With the count back at 0, Of does a full refresh and the record takes the single unit.
    EXPECT_EQ(tShipFiringSolution::Of(*ship)->UnitCount(mount), 1);
}

// The range tables and the judging generator's state after a refill.
struct tRefillResult {
    // The damage of each bracket of each range table, joined in mount order, so two results line
    // up entry by entry for the same ship.
    std::vector<float> fExpected;
    uint32_t fState = 0;
    // Compares the floats exactly: a held refill must give the same values as a full one, not
    // merely close ones.
    bool operator==(const tRefillResult&) const = default;
};

// Reading a record fills a table that is still owed, so this can be called while a hold stands and
// sees finished tables.
tRefillResult ResultOf(const tShipFiringSolution& solution, const tCRandomSequence& judging)
{
    tRefillResult result;
    for (int32_t mount = 0; mount < tShipFiringSolution::kMounts; ++mount)
        if (solution.KindOf(mount) == tShipFiringSolution::tRecordKind::kRangeTable) {
            // The record types have no virtual functions, so the kind test above is what makes
            // this downcast valid.
            const auto& record = static_cast<const tShipFiringSolution::tRangeRecord&>(*solution.Record(mount));
            for (int32_t b = 0; b < record.fTable.GetCount(); ++b)
                result.fExpected.push_back(record.fTable.GetExpected(b));
        }
    result.fState = judging.fState;
    return result;
}

// Each pass does one refill both ways from the same generator state. The next pass goes on from
// where the full refresh left the generator, so three different starting states are tried.
TEST_F(ShipFiringSolutionShipTest, AHeldRefillDrawsAndAnswersAsAFullRefresh)
{
    const auto ai = std::make_unique<tAIManager>(fPeer.fManager, fPeer.fTeams);
    tEntityShip* ship = AddCruiser(101);
    ASSERT_NE(ship, nullptr);
    // A reference to the machine's own generator, so that setting its state below really rewinds
    // what the weapons draw from.
    tCRandomSequence& judging =
        ship->GetSystems()->GetServices().Session().GetMachineWeaponsState().GetJudgingSequence();
    tShipFiringSolution* solution = tShipFiringSolution::Of(*ship);
    ASSERT_NE(solution, nullptr);
    for (int32_t pass = 0; pass < 3; ++pass) {
        const uint32_t start = judging.fState;
        tRefillResult held;
        {
            const tShipFiringSolution::tSteady steady(*solution);
            // Of runs before ResultOf reads anything, and the generator is passed by reference, so
            // the state recorded is the one after the refill.
            held = ResultOf(*tShipFiringSolution::Of(*ship), judging);
        }
        // Without this rewind the full refresh would draw later numbers and the two results could
        // not be compared.
        judging.fState = start;
        solution->Refresh();
        EXPECT_EQ(held, ResultOf(*solution, judging)) << pass;
        // The cruiser carries weapons that judge their expected damage.
        EXPECT_NE(held.fState, start) << pass;
    }
}

// Refills while held are filled when read (or once the hold ends), from the generator's
// state at their refill: whatever is read in between answers, and the generator stands,
// as after as many full refreshes.
TEST_F(ShipFiringSolutionShipTest, HeldRefillsReadLateAnswerAndDrawAsRefreshesInTurn)
{
    const auto ai = std::make_unique<tAIManager>(fPeer.fManager, fPeer.fTeams);
    tEntityShip* ship = AddCruiser(101);
    ASSERT_NE(ship, nullptr);
    tCRandomSequence& judging =
        ship->GetSystems()->GetServices().Session().GetMachineWeaponsState().GetJudgingSequence();
    tShipFiringSolution* solution = tShipFiringSolution::Of(*ship);
    ASSERT_NE(solution, nullptr);
    // The drawing mounts: the first is read between the refills.
    std::vector<int32_t> drawing;
    for (int32_t mount = 0; mount < tShipFiringSolution::kMounts; ++mount)
        if (solution->KindOf(mount) == tShipFiringSolution::tRecordKind::kRangeTable &&
            static_cast<const tShipFiringSolution::tRangeRecord&>(*solution->Record(mount)).fDraws != 0)
            drawing.push_back(mount);
    // One drawing mount is read between the refills, and at least one other must stay unread until
    // the hold has ended.
    ASSERT_GE(drawing.size(), 2u);
    // Goes through Record on each call, since that read is what fills an owed table.
    const auto tableOf = [&solution](int32_t mount) {
        const auto& record = static_cast<const tShipFiringSolution::tRangeRecord&>(*solution->Record(mount));
        std::vector<float> expected;
        for (int32_t b = 0; b < record.fTable.GetCount(); ++b)
            expected.push_back(record.fTable.GetExpected(b));
        return expected;
    };
    const uint32_t start = judging.fState;
    std::vector<float> between;
    uint32_t stateBetween = 0;
    tRefillResult held;
    {
        const tShipFiringSolution::tSteady steady(*solution);
        tShipFiringSolution::Of(*ship);
        tShipFiringSolution::Of(*ship);
        // Taken before the table is read, so the next check can tell whether filling it late moved
        // the generator.
        stateBetween = judging.fState;
        between = tableOf(drawing[0]);
        // Reading filled it from the state it was owed at: the generator stays.
        EXPECT_EQ(judging.fState, stateBetween);
        // Two more refills make the table just read owed again. Nothing reads it before the hold
        // ends, so the end of the hold has to fill it.
        tShipFiringSolution::Of(*ship);
        tShipFiringSolution::Of(*ship);
    }
    held = ResultOf(*solution, judging);
    // Replays the same four refills as full refreshes, stopping after the second to compare with
    // what was read in between and after the fourth to compare the final result.
    judging.fState = start;
    solution->Refresh();
    solution->Refresh();
    EXPECT_EQ(judging.fState, stateBetween);
    EXPECT_EQ(tableOf(drawing[0]), between);
    solution->Refresh();
    solution->Refresh();
    EXPECT_EQ(ResultOf(*solution, judging), held);
    EXPECT_NE(held.fState, start);
}

}  // namespace
}  // namespace nAI
