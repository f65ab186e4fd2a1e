// The ship server's ships made to order on the bench: all stored and answered with
// their IDs, or none when one cannot be made or too many are asked; the ship records
// fetched; neither for a client.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/StoreShipsRequest.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "Meta/Servers/Ship/testing/ShipServerFakes.h"
#include "Meta/Servers/Ship/testing/ShipServerTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;
using tParams = tMetaSpecLoader::tCreateShipParams;

// Orders ships from a real ship server on the bench and checks both the answer and what reached
// the fake database. The table has one frigate and one heavy cruiser, both of race 0, so each
// parameter record fits exactly one row or none. Ask sends an order as another server would and
// returns the decoded answer. The last two tests also cover the request that fetches ship records,
// once from a server and once from a client.
constexpr uint32_t kOwner = 42;

class tCreateShipsTest : public tShipRelayTest {
protected:
    void SetUp() override
    {
        tShipRelayTest::SetUp();
        StartWithFakes(Table({Row("FF", "FRIGATE", 0), Row("CA", "HEAVY_CRUISER", 0)}), "", 0, 1);
        // The database stores the ships under IDs from 101.
        nShipTest::AnswerStoreShips(*fDatabase, 101);
        fAsker = &fBench->Fake("ship asker");
        // Orders are sent to the server's address, so the setup waits until that address is no
        // longer a temporary one.
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the ship server's publication");
    }
    tCreateShipsRequest::tCreateShipsResponse Ask(const std::vector<tParams>& params, uint32_t race = 0)
    {
        // Counted before the order goes out, so the wait below is for one more answer than there
        // was. This is what lets a test call Ask several times.
        const size_t answers = fAsker->Count(7);
        fBench->InjectRecord(*Server(), 2,
                             tCreateShipsRequest(fAsker->GetAddress(), 7, race, params, nDatabase::tID(kOwner)),
                             nSwitch::tOrigin::Server(3));
        fBench->WaitFor([&] { return fAsker->Count(7) == answers + 1; }, "the answer");
        tCreateShipsRequest::tCreateShipsResponse answer;
        EXPECT_TRUE(ReadRecord(fAsker->Received().back().fBytes, answer));
        return answer;
    }

    tFakeRelay* fAsker = nullptr;
};

// The value window is 0 to 200 and the class type runs from 3 to 3, so only the frigate fits; the
// cruiser's record does the same with 7.
const tParams kFrigate(0, 200, 3, 3, 1, 0);
const tParams kCruiser(0, 200, 7, 7, 1, 0);
// Listening posts: none in the table.
const tParams kImpossible(0, 200, 13, 13, 1, 0);

TEST_F(tCreateShipsTest, OneImpossibleShipOfThreeFailsTheRequestAndNothingIsStored)
{
    // The impossible record stands in the middle, so a ship has already been made before the
    // failure and another could be made after it; neither may reach the database.
    const tCreateShipsRequest::tCreateShipsResponse answer = Ask({kFrigate, kImpossible, kCruiser});
    EXPECT_EQ(answer.GetResult(), 1U);
    EXPECT_TRUE(answer.GetShipIDs().empty());
    // The failed answer is built from the request as well, so the asker still learns whose order
    // it was.
    EXPECT_EQ(answer.GetCharacterID(), nDatabase::tID(kOwner));
    EXPECT_EQ(fDatabase->Count(8), 0U);
}

// The table holds race 0 only: an order for race 4 (as the economy's auction sends one
// every turn for each empire) is answered 1 without ships, said once in a Warning.
TEST_F(tCreateShipsTest, ARaceWithoutRowsIsMadeNoShipAndSaidOnce)
{
    const auto count = [this](const std::string& text) {
        const std::string log = fLog.Messages();
        size_t found = 0;
        // The search goes on one character after each hit, so every occurrence is counted.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    };
    // Three turns with two records each make six failed attempts. The log is never cleared between
    // them, so the single line counted below covers all six.
    for (int turn = 0; turn < 3; ++turn) {
        const tCreateShipsRequest::tCreateShipsResponse answer = Ask({kFrigate, kCruiser}, 4);
        EXPECT_EQ(answer.GetResult(), 1U);
        EXPECT_TRUE(answer.GetShipIDs().empty());
    }
    EXPECT_EQ(fDatabase->Count(8), 0U);
    EXPECT_EQ(count("race 4 has no rows in the ship table"), 1U);
    EXPECT_EQ(count("Validate"), 0U);
    // The failures of race 4 must not stop orders for another race on the same server.
    EXPECT_EQ(Ask({kFrigate}).GetResult(), 0U) << "race 0 still has its ships";
}

TEST_F(tCreateShipsTest, AllPossibleAreStoredForTheOwnerAndAnsweredWithTheirIDsInOrder)
{
    // Cruiser, frigate, cruiser is in neither table order nor sorted order, so a server that
    // grouped or sorted the ships would be caught.
    const tCreateShipsRequest::tCreateShipsResponse answer = Ask({kCruiser, kFrigate, kCruiser});
    EXPECT_EQ(answer.GetResult(), 0U);
    EXPECT_EQ(answer.GetShipIDs(),
              (std::vector<nDatabase::tID>{nDatabase::tID(101), nDatabase::tID(102), nDatabase::tID(103)}));
    EXPECT_EQ(answer.GetCharacterID(), nDatabase::tID(kOwner));
    // All three ships travel in one store request, so they are handed to the database together.
    ASSERT_EQ(fDatabase->Count(8), 1U);
    tStoreShipsRequest stored;
    ASSERT_TRUE(ReadRecord(fDatabase->Received().back().fBytes, stored));
    EXPECT_EQ(stored.GetOwnerID(), nDatabase::tID(kOwner));
    ASSERT_EQ(stored.GetShips().size(), 3U);
    EXPECT_EQ(stored.GetShips()[0].GetShipClassName(), "CA");
    EXPECT_EQ(stored.GetShips()[1].GetShipClassName(), "FF");
    EXPECT_EQ(stored.GetShips()[2].GetShipClassName(), "CA");
}

TEST_F(tCreateShipsTest, AtMostTheLimitOfRecordsIsMadeAtOnce)
{
    // Round brackets and not braces: this makes a list of that many copies of one record.
    const std::vector<tParams> most(nAsyncShipProcedures::kMaxCreateParams, kFrigate);
    EXPECT_EQ(Ask(most).GetShipIDs().size(), most.size());
    const std::vector<tParams> more(nAsyncShipProcedures::kMaxCreateParams + 1, kFrigate);
    const tCreateShipsRequest::tCreateShipsResponse answer = Ask(more);
    EXPECT_EQ(answer.GetResult(), 1U);
    EXPECT_TRUE(answer.GetShipIDs().empty());
    // The one store request is from the first order. The second, with a single record more, was
    // refused before anything was sent to the database.
    EXPECT_EQ(fDatabase->Count(8), 1U);
    EXPECT_NE(fLog.Messages().find("Brem: a request for 1025 ships is refused"), std::string::npos);
}

TEST_F(tCreateShipsTest, ShipRecordsAreTheDatabasesAnswerForTheSameIDs)
{
    // The fake makes a blank ship for each ID it was asked for, in the order received, so the IDs
    // in the final answer show what the server passed on.
    fDatabase->AnswerWith(5, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tGetShipsRequest request;
        if (!ReadRecord(received.fBytes, request))
            return;
        tGetShipsRequest::tGetShipsResponse response;
        for (const nDatabase::tID& id : request.GetShipIDs()) {
            tShip ship;
            ship.SetID(id);
            response.GetShips().push_back(ship);
        }
        // A result other than 0, which the test expects back unchanged: the server must pass on
        // the database's result and not set its own.
        response.SetResult(4);
        request.Respond(response);
    });
    // The IDs are in descending order, so sorting anywhere on the way would show.
    const std::vector<nDatabase::tID> ids = {nDatabase::tID(9), nDatabase::tID(3)};
    fBench->InjectRecord(*Server(), 3, tGetShipsRequest(fAsker->GetAddress(), 11, ids), nSwitch::tOrigin::Server(3));
    fBench->WaitFor([&] { return fAsker->Count(11) == 1; }, "the answer");
    tGetShipsRequest::tGetShipsResponse answer;
    ASSERT_TRUE(ReadRecord(fAsker->Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 4U);
    ASSERT_EQ(answer.GetShips().size(), 2U);
    EXPECT_EQ(answer.GetShips()[0].GetID(), nDatabase::tID(9));
    EXPECT_EQ(answer.GetShips()[1].GetID(), nDatabase::tID(3));
}

TEST_F(tCreateShipsTest, AClientCannotAskForShips)
{
    // Taken before the client sends, so refusals from the setup are not counted.
    const size_t refusals = Refusals();
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", "MissionRelayNameC");
    // Both requests are well formed and carry the client's own address; what differs from the
    // orders in the other tests is that they come from a client.
    mallory.SendRecord(*Server(), 2, tCreateShipsRequest(mallory.GetAddress(), 2, 0, {kFrigate}, nDatabase::tID(8)));
    mallory.SendRecord(*Server(), 3, tGetShipsRequest(mallory.GetAddress(), 3, {nDatabase::tID(9)}));
    fBench->WaitFor([&] { return Refusals() == refusals + 2; }, "the refusals");
    // One more round after the refusals, so that a late answer or database request would still
    // arrive before the counts are checked to be 0.
    fBench->Pump();
    EXPECT_EQ(mallory.Count(), 0U);
    EXPECT_EQ(fDatabase->Count(8), 0U);
    EXPECT_EQ(fDatabase->Count(5), 0U);
}

}  // namespace
}  // namespace nServerTest
