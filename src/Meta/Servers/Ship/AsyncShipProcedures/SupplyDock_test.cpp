// The ship server's supply dock on the bench, over a fake character server and
// database: the information, repairs, stores, trade-ins and scrapping, with the server's
// prices whatever the request carries.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/SupplyDockProcedure.h"
#include "Meta/Servers/Ship/testing/SupplyDockTest.h"
#include "Meta/Servers/testing/UnreadableRequests.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;
using nAsyncShipProcedures::OwnedOnly;

// An asked id survives only while an owned occurrence is left to match it, so a repeat needs a
// second owned copy. Foreign ids drop out and the order is that of the asking list, not of the
// owned one.
TEST(tOwnedOnlyTest, KeepsEachOwnedOccurrenceOnceInTheAskedOrder)
{
    const auto ids = [](std::vector<uint32_t> values) {
        std::vector<nDatabase::tID> out;
        for (uint32_t value : values)
            out.emplace_back(value);
        return out;
    };
    // The first 3 and the first 1 use up the owned pair; the second 3, the foreign 9 and the
    // second 1 find nothing left, which gives 3, 1.
    EXPECT_EQ(OwnedOnly(ids({3, 1, 3, 9, 1}), ids({1, 3})), ids({3, 1}));
    // Two owned occurrences let two asked ones through, so this is matching by count and not a
    // plain removal of duplicates.
    EXPECT_EQ(OwnedOnly(ids({3, 3}), ids({3, 3})), ids({3, 3}));
    EXPECT_EQ(OwnedOnly(ids({4, 5}), ids({1})), ids({}));
    EXPECT_EQ(OwnedOnly(ids({}), ids({1})), ids({}));
}

class tSupplyDockInfoTest : public tSupplyDockTest {};

// Having no ships is no failure here: the result is 1, the same as for a filled offer, so only the
// empty list and maps tell the two apart.
TEST_F(tSupplyDockInfoTest, ACharacterWithoutShipsGetsAnEmptyOfferWithResultOne)
{
    Send(5, tGetSupplyDockInfoRequest(fAsker->GetAddress(), 21, nDatabase::tID(kBob)));
    ASSERT_EQ(fAsker->Count(21), 1U);
    tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse answer;
    ASSERT_TRUE(ReadRecord(fAsker->Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 1U);
    EXPECT_TRUE(answer.GetShips().empty());
    EXPECT_TRUE(answer.GetRepairRates().empty());
    EXPECT_TRUE(answer.GetTradeInRates().empty());
    EXPECT_TRUE(answer.GetItemRates().empty());
    // Message 5 is the ship fetch. With no ids to ask for, the answer must come without the
    // database being involved.
    EXPECT_EQ(fDatabase->Count(5), 0U);
}

TEST_F(tSupplyDockInfoTest, TheOfferHoldsTheShipsWithTheServersPricesAndResultOne)
{
    // Sending with the fake client's own origin makes this a client's request, where the tests
    // that leave the origin out act as a server.
    const tFakeClientRelay& alice = fBench->FakeClient("alice", "MissionRelayNameC");
    Send(5, tGetSupplyDockInfoRequest(alice.GetAddress(), 21, nDatabase::tID(kAlice)), alice.Origin());
    ASSERT_EQ(Sent<tGetShipsRequest>(*fDatabase, 5).size(), 1U);
    // The request names only the character; the ids to fetch come from the ships the character
    // owns.
    EXPECT_EQ(Sent<tGetShipsRequest>(*fDatabase, 5).front().GetShipIDs(), IDs({101, 102}));
    ASSERT_EQ(alice.Count(21), 1U);
    tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse answer;
    ASSERT_TRUE(ReadRecord(alice.Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 1U);
    ASSERT_EQ(answer.GetShips().size(), 2U);
    EXPECT_EQ(answer.GetShips()[1].GetID(), nDatabase::tID(102));
    for (uint32_t ship : {101U, 102U}) {
        EXPECT_EQ(answer.GetRepairRates().at(nDatabase::tID(ship)), kRepairRate);
        EXPECT_EQ(answer.GetTradeInRates().at(nDatabase::tID(ship)), kTradeInRate);
        // Rate slot 1 is the missile price, the first of the item rates the server fills in.
        EXPECT_EQ(answer.GetItemRates().at(nDatabase::tID(ship)).GetRate(1), kMissileRate);
    }
}

// A repair from a server: the ids the database is asked for and repairs, and the
// answer's result (the database's, or 1).
struct tRepairCase {
    const char* fName;
    std::vector<uint32_t> fAsked;
    // May be empty and still means one fetch: a repair with no owned ship left asks the database
    // for an empty list.
    std::vector<uint32_t> fFetched;
    // Without a value no repair may be sent to the database at all, which differs from sending one
    // with an empty list.
    std::optional<std::vector<uint32_t>> fRepaired;
    uint32_t fResult;
};

class tRepairTest : public tSupplyDockTest, public testing::WithParamInterface<tRepairCase> {};

// Each case runs as a server's request for Alice, who owns 101 and 102. It follows the list
// through the ship fetch (message 5) and the repair (message 9), then checks the single answer to
// the asker.
TEST_P(tRepairTest, OnlyTheCharactersOwnShipsAreRepairedEachOnce)
{
    const tRepairCase& c = GetParam();
    // The rates the request carries are not the ones used.
    tRateMap own;
    // Each asked ship gets a rate of 0.01, foreign ones included, so a rate copied from the
    // request would show up in the map comparison below.
    for (uint32_t ship : c.fAsked)
        own[nDatabase::tID(ship)] = 0.01;
    Send(6, tRepairShipsRequest(fAsker->GetAddress(), 22, nDatabase::tID(kAlice), IDs(c.fAsked), own));
    // Exactly one fetch is expected in all three cases, even when no asked ship is owned. Stores
    // and trade-ins differ: they stop before the fetch.
    ASSERT_EQ(Sent<tGetShipsRequest>(*fDatabase, 5).size(), 1U);
    EXPECT_EQ(Sent<tGetShipsRequest>(*fDatabase, 5).front().GetShipIDs(), IDs(c.fFetched));
    const std::vector<tRepairShipsRequest> repairs = Sent<tRepairShipsRequest>(*fDatabase, 9);
    if (c.fRepaired) {
        ASSERT_EQ(repairs.size(), 1U);
        EXPECT_EQ(repairs.front().GetCharacterID(), nDatabase::tID(kAlice));
        EXPECT_EQ(repairs.front().GetShipIDs(), IDs(*c.fRepaired));
        tRateMap rates;
        for (uint32_t ship : *c.fRepaired)
            rates[nDatabase::tID(ship)] = kRepairRate;
        // The whole map is compared, so a leftover rate for a dropped ship fails the test just as
        // a wrong price would.
        EXPECT_EQ(repairs.front().GetRepairRates(), rates);
    } else {
        EXPECT_TRUE(repairs.empty());
    }
    ASSERT_EQ(fAsker->Count(22), 1U);
    tRepairShipsRequest::tRepairShipsResponse answer;
    ASSERT_TRUE(ReadRecord(fAsker->Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), c.fResult);
}

// With 201, 101, 102 asked, 201 is not Alice's and 101, 102 go on in that order. With 201, 301
// nothing is left, so the fetch list is empty, no repair follows and the result is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, tRepairTest,
    testing::Values(tRepairCase{"AShipNamedTwiceOnce", {102, 102}, {102}, std::vector<uint32_t>{102}, 0},
                    tRepairCase{"AForeignShipDropped", {201, 101, 102}, {101, 102}, std::vector<uint32_t>{101, 102}, 0},
                    tRepairCase{"AllForeignAsksForNoneAndFails", {201, 301}, {}, std::nullopt, 1}),
    [](const testing::TestParamInfo<tRepairCase>& info) { return std::string(info.param.fName); });

// A client is held to a stricter rule than a server: the repeated id that a server's request
// merely loses makes a client's request refused whole, with no answer, no fetch and no repair.
TEST_F(tSupplyDockTest, AClientsRepairNamingAShipTwiceIsRefused)
{
    const tFakeClientRelay& alice = fBench->FakeClient("alice", "MissionRelayNameC");
    // The count is taken before sending so that only the refusal caused by this request is
    // measured.
    const size_t refusals = Refusals();
    Send(6, tRepairShipsRequest(alice.GetAddress(), 22, nDatabase::tID(kAlice), IDs({101, 101})), alice.Origin());
    EXPECT_EQ(Refusals(), refusals + 1);
    EXPECT_EQ(alice.Count(), 0U);
    EXPECT_EQ(fDatabase->Count(5), 0U);
    EXPECT_EQ(fDatabase->Count(9), 0U);
}

// Each client-facing id takes more requests that do not read than a link has places:
// each is reported and ends, and alice's repair is answered after them.
class tShipUnreadableTest : public tSupplyDockTest, public testing::WithParamInterface<uint32_t> {};

// The parameter is the message id that the unreadable requests are sent under. The repair at the
// end is the real proof: it can be answered only if the earlier requests gave their places on the
// link back.
TEST_P(tShipUnreadableTest, EachEndsAndLeavesTheClientsLinkFree)
{
    const tFakeClientRelay& alice = fBench->FakeClient("alice", "MissionRelayNameC");
    ExpectUnreadableRequestsEnd(*fBench, Relay(), alice.Origin(), GetParam(), fLog);
    // Checked before the repair is sent, so that a procedure still running from the unreadable
    // requests is not mistaken for the repair's own.
    ASSERT_EQ(Relay().ProcedureCount(), 0U);
    Send(6, tRepairShipsRequest(alice.GetAddress(), 22, nDatabase::tID(kAlice), IDs({102})), alice.Origin());
    EXPECT_EQ(alice.Count(22), 1U);
}

// These ids are the trade-in (4), the information (5), the repair (6) and the stores (7).
// Scrapping, sent as 9 below, is not among them.
INSTANTIATE_TEST_SUITE_P(ClientFacingIds, tShipUnreadableTest, testing::Values(4, 5, 6, 7));

// A claimed rate of 0.0 does not get the client's request refused; it is replaced by the server's
// repair rate before the database sees it.
TEST_F(tSupplyDockTest, AClientsRepairReachesTheDatabaseWithTheServersRates)
{
    const tFakeClientRelay& alice = fBench->FakeClient("alice", "MissionRelayNameC");
    Send(6,
         tRepairShipsRequest(alice.GetAddress(), 22, nDatabase::tID(kAlice), IDs({102}), {{nDatabase::tID(102), 0.0}}),
         alice.Origin());
    const std::vector<tRepairShipsRequest> repairs = Sent<tRepairShipsRequest>(*fDatabase, 9);
    ASSERT_EQ(repairs.size(), 1U);
    EXPECT_EQ(repairs.front().GetRepairRates(), (tRateMap{{nDatabase::tID(102), kRepairRate}}));
    ASSERT_EQ(alice.Count(22), 1U);
    tRepairShipsRequest::tRepairShipsResponse answer;
    ASSERT_TRUE(ReadRecord(alice.Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 0U);
}

// Builds a stores request answered under id 23, with a name and an empty stores state for each
// ship. With ownRates it also carries a price of 0 for item 1 and turn 99, values a test can tell
// from the server's.
tTransactionUpdateStoresRequest Stores(const tRefPtr<nSwitch::tAddress>& to, uint32_t character,
                                       const std::vector<uint32_t>& ships, bool ownRates)
{
    std::vector<nDatabase::tID> ids;
    tShipNameMap names;
    tStoresStateMap stores;
    tItemRateMap rates;
    for (uint32_t ship : ships) {
        ids.emplace_back(ship);
        names[nDatabase::tID(ship)] = "Ship " + std::to_string(ship);
        stores[nDatabase::tID(ship)] = tStoresState();
        tStoresState::tItemRates cheap;
        cheap.SetRate(1, 0.0);
        rates[nDatabase::tID(ship)] = cheap;
    }
    if (!ownRates)
        return tTransactionUpdateStoresRequest(to, 23, nDatabase::tID(character), ids, names, stores);
    return tTransactionUpdateStoresRequest(to, 23, nDatabase::tID(character), ids, names, stores, rates, Turn(99));
}

// Gives 99 when there is not exactly one answer or it does not read. The tests expect 0 or 1, so a
// missing answer cannot pass for a result.
uint32_t StoresResult(const tFakeRelay& asker)
{
    tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse answer;
    if (asker.Count(23) != 1 || !ReadRecord(asker.Received().back().fBytes, answer))
        return 99;
    return answer.GetResult();
}

// OwnedOnly leaves nothing of 201 and 301, so the procedure fails before the fetch: result 1, and
// neither message 5 nor message 10 reaches the database.
TEST_F(tSupplyDockTest, StoresWhoseShipsAreAllForeignFailWithoutTheDatabase)
{
    Send(7, Stores(fAsker->GetAddress(), kAlice, {201, 301}, false));
    EXPECT_EQ(StoresResult(*fAsker), 1U);
    EXPECT_EQ(fDatabase->Count(5), 0U);
    EXPECT_EQ(fDatabase->Count(10), 0U);
}

// Ship 301 is foreign and must vanish from the ids, names, stores and rates alike, leaving 102
// alone in each.
TEST_F(tSupplyDockTest, StoresCarryingTheirOwnRatesReachTheDatabaseWithTheServersAndItsTime)
{
    Send(7, Stores(fAsker->GetAddress(), kAlice, {301, 102}, true));
    EXPECT_EQ(Sent<tGetShipsRequest>(*fDatabase, 5).front().GetShipIDs(), IDs({102}));
    const std::vector<tTransactionUpdateStoresRequest> updates = Sent<tTransactionUpdateStoresRequest>(*fDatabase, 10);
    ASSERT_EQ(updates.size(), 1U);
    const tTransactionUpdateStoresRequest& update = updates.front();
    EXPECT_EQ(update.GetShipIDs(), IDs({102}));
    ASSERT_EQ(update.GetItemRateMap().size(), 1U);
    EXPECT_EQ(update.GetItemRateMap().at(nDatabase::tID(102)).GetRate(1), kMissileRate);
    // The request claimed turn 99; the update must carry the relay's current time, turn 5 on this
    // bench.
    EXPECT_EQ(update.GetTime().GetTurn(), 5);
    // Only the names and stores of the ships sent.
    EXPECT_EQ(update.GetShipNames(), (tShipNameMap{{nDatabase::tID(102), "Ship 102"}}));
    EXPECT_EQ(update.GetStoresStates().size(), 1U);
    EXPECT_EQ(StoresResult(*fAsker), 0U);
}

// The same replacement of prices holds on the client's path: the zero rate is overwritten and the
// request still succeeds.
TEST_F(tSupplyDockTest, AClientsStoresGoThroughWithTheServersRates)
{
    const tFakeClientRelay& alice = fBench->FakeClient("alice", "MissionRelayNameC");
    Send(7, Stores(alice.GetAddress(), kAlice, {101}, true), alice.Origin());
    const std::vector<tTransactionUpdateStoresRequest> updates = Sent<tTransactionUpdateStoresRequest>(*fDatabase, 10);
    ASSERT_EQ(updates.size(), 1U);
    EXPECT_EQ(updates.front().GetItemRateMap().at(nDatabase::tID(101)).GetRate(1), kMissileRate);
    EXPECT_EQ(StoresResult(alice), 0U);
}

// A trade-in from a server: the character's ships, the ship, and what the database sees.
struct tTradeInCase {
    const char* fName;
    std::vector<uint32_t> fOwned;
    uint32_t fShip;
    // Without a value the trade-in must stop before the database, so neither a fetch nor a sale is
    // expected.
    std::optional<std::vector<uint32_t>> fFetched;
};

class tTradeInTest : public tSupplyDockTest, public testing::WithParamInterface<tTradeInCase> {};

// Carol's ships are set from the case before the request goes out, since ownership decides whether
// the sale may happen.
TEST_P(tTradeInTest, OnlyOneOfSeveralOwnedShipsIsSoldAndNoneIsAnswered)
{
    const tTradeInCase& c = GetParam();
    (*fKnown)[kCarol].fShips = c.fOwned;
    Send(4, tSellShipRequest(fAsker->GetAddress(), 24, nDatabase::tID(c.fShip), nDatabase::tID(kCarol)));
    // Placed ahead of the branch because a sold ship and a turned-down one both leave the
    // requester without an answer.
    EXPECT_EQ(fAsker->Count(), 0U);
    const std::vector<tSellShipRequest> sales = Sent<tSellShipRequest>(*fDatabase, 12);
    if (!c.fFetched) {
        EXPECT_EQ(fDatabase->Count(5), 0U);
        EXPECT_TRUE(sales.empty());
        return;
    }
    ASSERT_EQ(Sent<tGetShipsRequest>(*fDatabase, 5).size(), 1U);
    EXPECT_EQ(Sent<tGetShipsRequest>(*fDatabase, 5).front().GetShipIDs(), IDs(*c.fFetched));
    ASSERT_EQ(sales.size(), 1U);
    const tSellShipRequest& sale = sales.front();
    EXPECT_EQ(sale.GetShipID(), nDatabase::tID(c.fShip));
    EXPECT_EQ(sale.GetCharacterID(), nDatabase::tID(kCarol));
    tRateMap tradeIn;
    tRateMap repair;
    // Rates are expected for all owned ships, not just the one sold.
    for (uint32_t ship : c.fOwned) {
        tradeIn[nDatabase::tID(ship)] = kTradeInRate;
        repair[nDatabase::tID(ship)] = kRepairRate;
    }
    EXPECT_EQ(sale.GetTradeInRates(), tradeIn);
    EXPECT_EQ(sale.GetRepairRates(), repair);
    // The fetch names the traded ship twice, but the map is keyed by ship id: three ids fetched
    // for OneOfTwo, two entries here.
    EXPECT_EQ(sale.GetItemRateMap().size(), c.fOwned.size());
}

// A sole ship fails the minimum of two, and 101 is not in Carol's list. For 302 out of 301, 302
// the fetch is the owned list with 302 added again at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, tTradeInTest,
    testing::Values(tTradeInCase{"TheLastShip", {301}, 301, std::nullopt},
                    tTradeInCase{"AShipNotOwned", {301, 302}, 101, std::nullopt},
                    tTradeInCase{"OneOfTwo", {301, 302}, 302, std::vector<uint32_t>{301, 302, 302}}),
    [](const testing::TestParamInfo<tTradeInCase>& info) { return std::string(info.param.fName); });

// The turn 40 and age 9 set here must not get through: the database is asked with 0 and 1 instead.
// Its ship ids and result then come back to the asker.
TEST_F(tSupplyDockTest, ScrappingAsksTheDatabaseWithTheDefaultValuesAndPassesItsAnswer)
{
    tScrapShipsRequest request(fAsker->GetAddress(), 25);
    request.GetCurrentTurn() = 40;
    request.GetMaximumAge() = 9;
    Send(9, request);
    const std::vector<tScrapShipsRequest> scraps = Sent<tScrapShipsRequest>(*fDatabase, 58);
    ASSERT_EQ(scraps.size(), 1U);
    EXPECT_EQ(scraps.front().GetCurrentTurn(), 0U);
    EXPECT_EQ(scraps.front().GetMaximumAge(), 1U);
    ASSERT_EQ(fAsker->Count(25), 1U);
    tScrapShipsRequest::tScrapShipsResponse answer;
    ASSERT_TRUE(ReadRecord(fAsker->Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 0U);
    EXPECT_EQ(answer.GetShipIDs(), IDs({5, 6}));
}

}  // namespace
}  // namespace nServerTest
