// Reading, storing, updating, killing and scrapping ships on the database server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/testing/ShipServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/KillShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/StoreShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;
using tEvents = std::vector<tShipServerBench::tEvent>;

// These numbers pick the procedure that serves a request and must match the ones in
// ShipProcedures.h.
constexpr uint32_t kGetShips = 5;
constexpr uint32_t kUpdateShips = 7;
constexpr uint32_t kStoreShips = 8;
constexpr uint32_t kKillShips = 11;
constexpr uint32_t kScrapShips = 58;

class tShipProceduresTest : public testing::Test {
protected:
    // Keeps the order of the ships, so comparing its result also checks the order in which an
    // answer lists them.
    std::vector<nDatabase::tID> IdsOf(const std::vector<tShip>& ships)
    {
        std::vector<nDatabase::tID> ids;
        for (const tShip& ship : ships)
            ids.push_back(ship.GetID());
        return ids;
    }
    // Relies on the bench giving back a ship with an invalid id when none is stored under the one
    // asked for.
    bool Exists(const nDatabase::tID& ship) { return fServer.Ship(ship).GetID().IsValid(); }
    tKillShipsRequest Kill(const nDatabase::tID& owner, const std::vector<nDatabase::tID>& ships)
    {
        return tKillShipsRequest(fServer.AskerAddress(), 1, owner, ships);
    }

    // GoogleTest builds a new fixture for each test, so a ship removed in one test is there again
    // in the next.
    tShipServerBench fServer;
};

TEST_F(tShipProceduresTest, GetShipsAnswersWhatItFindsAndOneWhenSomeAreMissing)
{
    ASSERT_TRUE(fServer.Launched());
    const auto& ids = fServer.Ids();
    // An id that no stored ship is expected to have. It sits between two real ones to show that
    // the gap neither ends the search nor leaves an empty ship in the answer.
    const nDatabase::tID missing(999999);
    const auto some = fServer.Answer<tGetShipsRequest::tGetShipsResponse>(
        kGetShips, tGetShipsRequest(fServer.AskerAddress(), 1, {ids.fOwnedShip, missing, ids.fOldShip}));
    EXPECT_EQ(some.GetResult(), 1u);
    EXPECT_EQ(IdsOf(some.GetShips()), (std::vector<nDatabase::tID>{ids.fOwnedShip, ids.fOldShip}));

    // An empty id list asks for all ships, not for none. The count is therefore compared with what
    // the backend itself lists, and the result is 0 because nothing asked for is missing.
    const auto all =
        fServer.Answer<tGetShipsRequest::tGetShipsResponse>(kGetShips, tGetShipsRequest(fServer.AskerAddress(), 1, {}));
    EXPECT_EQ(all.GetResult(), 0u);
    std::vector<tShip> stored;
    fServer.Backend()->GetShips({}, stored, true);
    EXPECT_EQ(all.GetShips().size(), stored.size());
    EXPECT_TRUE(fServer.NothingHeld());
}

// The request carries no updates. It still has to be answered with result 0, so that an asker with
// nothing to change is not left waiting.
TEST_F(tShipProceduresTest, UpdateShipsOfNothingAnswersTwoEmptyLists)
{
    ASSERT_TRUE(fServer.Launched());
    const auto answer = fServer.Answer<tUpdateShipsRequest::tUpdateShipsResponse>(
        kUpdateShips, tUpdateShipsRequest(fServer.AskerAddress(), 1));
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_TRUE(answer.GetShipIDs().empty());
    EXPECT_TRUE(answer.GetShips().empty());
}

TEST_F(tShipProceduresTest, StoreShipsWithoutOwnerStoresBothAndPublishesNothing)
{
    ASSERT_TRUE(fServer.Launched());
    // Both elements are copies of one ship, so the differing ids checked at the end must have been
    // given out when the ships were stored.
    std::vector<tShip> ships(2, nCampaignTest::MakeShip("New", 0, 5, 2));
    const auto answer = fServer.Answer<tStoreShipsRequest::tStoreShipsResponse>(
        kStoreShips, tStoreShipsRequest(fServer.AskerAddress(), 1, ships, nDatabase::tID()));
    EXPECT_EQ(answer.GetResult(), 0u);
    ASSERT_EQ(answer.GetShips().size(), 2u);
    EXPECT_FALSE(answer.GetOwnerID().IsValid());
    for (const tShip& ship : answer.GetShips()) {
        EXPECT_TRUE(Exists(ship.GetID()));
        EXPECT_FALSE(fServer.Ship(ship.GetID()).GetOwner().IsValid());
    }
    EXPECT_NE(answer.GetShips()[0].GetID(), answer.GetShips()[1].GetID());
    // An invalid owner id means that no character changes, so no event goes out.
    EXPECT_TRUE(fServer.Events().empty());
    EXPECT_TRUE(fServer.NothingHeld());
}

TEST_F(tShipProceduresTest, StoreShipsForAnOwnerTakesThemOutOfTheAuctionIntoItsCache)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID owner = fServer.Ids().fNoShips;
    tShip ship = nCampaignTest::MakeShip("New", 0, 5, 2);
    // Set on purpose, so that the check below shows the flag being cleared when a ship goes to an
    // owner.
    ship.SetInAuction(true);
    const auto answer = fServer.Answer<tStoreShipsRequest::tStoreShipsResponse>(
        kStoreShips, tStoreShipsRequest(fServer.AskerAddress(), 1, {ship, ship}, owner));
    EXPECT_EQ(answer.GetResult(), 0u);
    ASSERT_EQ(answer.GetShips().size(), 2u);
    // The stored records are read back rather than the answer's copies. Ship and character must
    // agree: the ship names its owner, and the owner's cache lists the ship.
    for (const tShip& stored : answer.GetShips()) {
        EXPECT_FALSE(fServer.Ship(stored.GetID()).IsInAuction());
        EXPECT_EQ(fServer.Ship(stored.GetID()).GetOwner(), owner);
        EXPECT_TRUE(fServer.Character(owner).IsShipInCache(stored.GetID()));
    }
    // One event for the whole request, though two ships were stored.
    EXPECT_EQ(fServer.Events(), (tEvents{{0, 5}}));
    EXPECT_TRUE(fServer.NothingHeld());
}

// The old ship is not in this character's cache. It is removed and listed in the answer all the
// same, and the character's own ship stays.
TEST_F(tShipProceduresTest, KillShipsRemovesEvenAShipOutsideTheCache)
{
    ASSERT_TRUE(fServer.Launched());
    const auto& ids = fServer.Ids();
    const auto answer =
        fServer.Answer<tKillShipsRequest::tKillShipsResponse>(kKillShips, Kill(ids.fOnLine, {ids.fOldShip}));
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_EQ(answer.GetShipIDs(), (std::vector<nDatabase::tID>{ids.fOldShip}));
    EXPECT_FALSE(Exists(ids.fOldShip));
    EXPECT_TRUE(Exists(ids.fOwnedShip));
    // The vectors compare in order, so this also fixes which of the two events comes first.
    EXPECT_EQ(fServer.Events(), (tEvents{{1, 1}, {0, 6}}));
    EXPECT_TRUE(fServer.NothingHeld());
}

// Two ways of removing nothing that must be told apart: an empty list is a success with result 0,
// while an unknown character gives result 2 and leaves the named ship stored. The checks for
// events and holds at the end cover both requests.
TEST_F(tShipProceduresTest, KillShipsOfNothingOrWithoutCharacterRemovesNothing)
{
    ASSERT_TRUE(fServer.Launched());
    const auto& ids = fServer.Ids();
    const auto empty = fServer.Answer<tKillShipsRequest::tKillShipsResponse>(kKillShips, Kill(ids.fOnLine, {}));
    EXPECT_EQ(empty.GetResult(), 0u);
    EXPECT_TRUE(empty.GetShipIDs().empty());
    const auto nobody =
        fServer.Answer<tKillShipsRequest::tKillShipsResponse>(kKillShips, Kill(nDatabase::tID(999999), {ids.fOldShip}));
    EXPECT_EQ(nobody.GetResult(), 2u);
    EXPECT_TRUE(nobody.GetShipIDs().empty());
    EXPECT_TRUE(Exists(ids.fOldShip));
    EXPECT_TRUE(Exists(ids.fOwnedShip));
    EXPECT_TRUE(fServer.Events().empty());
    EXPECT_TRUE(fServer.NothingHeld());
}

// Result 2 does not mean that nothing happened. The ships are removed before the character's
// write-back is confirmed, so the answer must still name them. An asker has to read the id list as
// well as the result, since an unknown character also gives 2 but with an empty list.
TEST_F(tShipProceduresTest, KillShipsWithAFailedWriteBackStillAnswersTheRemovedShips)
{
    ASSERT_TRUE(fServer.Launched());
    const auto& ids = fServer.Ids();
    // Has to come before the request, as the write-back happens while the request is being served.
    fServer.StopForwardingWriteBacks(1);
    const auto answer =
        fServer.Answer<tKillShipsRequest::tKillShipsResponse>(kKillShips, Kill(ids.fOnLine, {ids.fOwnedShip}));
    EXPECT_EQ(answer.GetResult(), 2u);
    EXPECT_EQ(answer.GetShipIDs(), (std::vector<nDatabase::tID>{ids.fOwnedShip}));
    EXPECT_FALSE(Exists(ids.fOwnedShip));
    // Only the first of the two events of a successful kill is expected. The second one, {0, 6},
    // stays away when the write-back fails.
    EXPECT_EQ(fServer.Events(), (tEvents{{1, 1}}));
}

TEST_F(tShipProceduresTest, ScrapShipsWithNothingDueAnswersAnEmptyList)
{
    ASSERT_TRUE(fServer.Launched());
    // The getters give references, and the request is filled in through them. At turn 0 with a
    // maximum age of 100 no ship is old enough to go.
    tScrapShipsRequest request(fServer.AskerAddress(), 1);
    request.GetCurrentTurn() = 0;
    request.GetMaximumAge() = 100;
    const auto answer = fServer.Answer<tScrapShipsRequest::tScrapShipsResponse>(kScrapShips, request);
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_TRUE(answer.GetShipIDs().empty());
    EXPECT_TRUE(Exists(fServer.Ids().fOldShip));
}

TEST_F(tShipProceduresTest, DamagedRequestsChangeAndHoldNothing)
{
    ASSERT_TRUE(fServer.Launched());
    std::vector<tShip> before;
    fServer.Backend()->GetShips({}, before, true);
    const std::string bytes[] = {"", std::string(3, '\x7f'), std::string(64, '\xff')};
    // Nine procedures with three payloads each make 27 messages, none of which is a well-formed
    // request.
    for (uint32_t id : {5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 58u})
        for (const std::string& payload : bytes)
            fServer.Bench().Inject(*fServer.Handler()->GetAddress(), id, payload, nSwitch::tOrigin::Local());
    // No answer is awaited here. The procedures must have ended before the state is compared, or
    // the checks could run ahead of a change still to come.
    fServer.Bench().WaitFor([&] { return fServer.Handler()->ProcedureCount() == 0; }, "the procedures' ends");
    std::vector<tShip> after;
    fServer.Backend()->GetShips({}, after, true);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(fServer.Events().empty());
    EXPECT_TRUE(fServer.NothingHeld());
}

}  // namespace
}  // namespace nDatabaseServerTest
