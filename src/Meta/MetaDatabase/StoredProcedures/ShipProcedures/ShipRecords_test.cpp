// The ship and ship transaction records' own bytes, maps and per-ship lookups.
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/StoreShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/Log/LogTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;
using nDatabase::tID;
using nRecordTest::Hex;
using nStreamTest::ReadInto;
using nStreamTest::tBytes;
using nStreamTest::Written;

constexpr uint32_t kOwnVersion = nDataStore::tInput::kKeepOwnVersion;

// The return address that tests share. It shows up in expected bytes as 01 05000000 0C000000,
// followed by the message id; a request without an address has a single 00 byte there instead.
tRefPtr<nSwitch::tAddress> Address()
{
    return tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12));
}

// The last count bytes, so a test can leave the request header out of its expectation. count must
// not exceed bytes.size(), or the start would lie before the first byte.
tBytes Tail(const tBytes& bytes, std::size_t count)
{
    return tBytes(bytes.end() - static_cast<std::ptrdiff_t>(count), bytes.end());
}

TEST(ShipRecordsTest, ACreateRequestPutsTheParametersBeforeTheOwner)
{
    tCreateShipsRequest request;
    request.SetRace(2);
    request.GetParams().emplace_back();
    request.GetOwnerID() = tID(9);
    const tBytes bytes = Written(request, 0);
    EXPECT_EQ(bytes, Hex("00 | 02000000 | 01000000 00000000 00000000 03000000 03000000 00000000 00000000 | "
                         "09000000"));
    // No address takes 1 byte, the race 4, the parameter count 4, the one parameter set 6 * 4 = 24
    // and the owner 4, which makes 37.
    EXPECT_EQ(bytes.size(), 37u);
    tCreateShipsRequest back;
    // Comparing with the full size catches a reader that stops before the end of the record.
    EXPECT_EQ(ReadInto(back, bytes, kOwnVersion), bytes.size());
    EXPECT_EQ(back.GetRace(), 2u);
    EXPECT_EQ(back.GetOwnerID(), tID(9));
    ASSERT_EQ(back.GetParams().size(), 1u);
    EXPECT_EQ(back.GetParams()[0], tMetaSpecLoader::tCreateShipParams());
}

TEST(ShipRecordsTest, ACreateAnswerTakesTheRequestsOwner)
{
    const tCreateShipsRequest forCharacter(Address(), 2, 2, {}, tID(9));
    EXPECT_EQ(tCreateShipsRequest::tCreateShipsResponse(forCharacter, {tID(4)}).GetCharacterID(), tID(9));
    // A default id stands for no owner; it still takes its four bytes, written as zero after the
    // one created id.
    const tCreateShipsRequest forAuction(Address(), 2, 2, {}, tID());
    const tCreateShipsRequest::tCreateShipsResponse answer(forAuction, {tID(4)});
    EXPECT_EQ(Written(answer, 0), Hex("01000000 | 01000000 04000000 | 00000000"));
}

// Six different values make the order visible: the arguments 5 and 6 arrive on the wire as 6, then
// 5. Equal or default values would hide the swap.
TEST(ShipRecordsTest, TheCreationParametersSwapTheLastTwoArguments)
{
    EXPECT_EQ(Written(tMetaSpecLoader::tCreateShipParams(1, 2, 3, 4, 5, 6), 0),
              Hex("01000000 02000000 03000000 04000000 06000000 05000000"));
}

// The constructor that takes a single id still writes a list: a count of 1, then the id 7. The
// header before it ends with the message id 3.
TEST(ShipRecordsTest, AGetShipsRequestFromOneIDHoldsOneElement)
{
    const tGetShipsRequest request(tID(7), Address(), 3);
    EXPECT_EQ(Written(request, 0), Hex("01 05000000 0C000000 03000000 | 01000000 07000000"));
}

TEST(ShipRecordsTest, ADefaultScrapRequestHasMaximumAgeOne)
{
    EXPECT_EQ(Written(tScrapShipsRequest(), 0), Hex("00 | 00000000 | 01000000"));
}

TEST(ShipRecordsTest, ASellRequestCarriesTheReservedWordFirst)
{
    // Without rate maps, the three zero words at the end are the counts of three empty maps.
    // Passing the empty maps explicitly must give the same bytes, which the comparison with the
    // full request checks.
    const tSellShipRequest plain(Address(), 4, tID(12), tID(7));
    EXPECT_EQ(Written(plain, 0), Hex("01 05000000 0C000000 04000000 | FFFFFFFF | 0C000000 07000000 | 00000000 "
                                     "00000000 00000000"));
    const tSellShipRequest full(Address(), 4, tID(12), tID(7), {}, {}, {});
    EXPECT_EQ(Written(full, 0), Written(plain, 0));
    EXPECT_EQ(Written(tSellShipRequest::tSellShipResponse(plain), 0), Hex("01000000 00000000"));
}

TEST(ShipRecordsTest, AnAssignRequestPutsThePoliticalControlBeforeTheLimits)
{
    // The distinct arguments show the reordering: 3 is passed after 100 and 150 but written before
    // them, with 100 as 64 and 150 as 96 in hex. The tail is four 4-byte words and one final byte,
    // 17 in all.
    const tRequestAssignShip request(Address(), 8, tID(7), 100, 150, 3, 1);
    EXPECT_EQ(Tail(Written(request, 0), 17), Hex("07000000 | 03000000 64000000 96000000 01"));
}

TEST(ShipRecordsTest, MapsAreWrittenInAscendingIDOrder)
{
    // Both the ids and the rates are given with 12 before 5, yet the map is written with 5 first.
    // The tail of 28 bytes is the entry count, 4, and two entries of a 4-byte id and an 8-byte
    // double; 3FF0 leads 1.0 and 3FE0 leads 0.5.
    const tRepairShipsRequest request(Address(), 6, tID(7), {tID(12), tID(5)}, {{tID(12), 0.5}, {tID(5), 1.0}});
    EXPECT_EQ(Tail(Written(request, 0), 28), Hex("02000000 | 05000000 000000000000F03F | 0C000000 000000000000E03F"));
}

TEST(ShipRecordsTest, AMapKeepsTheLaterValueOfARepeatedID)
{
    tRepairShipsRequest back;
    // A packet no writer produces from a map: id 5 comes twice, first with 1.0 and then with 0.5.
    // The reader must consume both entries and end up with one.
    const tBytes bytes = Hex("00 | 07000000 | 00000000 | 02000000 05000000 000000000000F03F "
                             "05000000 000000000000E03F");
    EXPECT_EQ(ReadInto(back, bytes, kOwnVersion), bytes.size());
    ASSERT_EQ(back.GetRepairRates().size(), 1u);
    EXPECT_EQ(back.GetRepairRate(tID(5)), 0.5);
}

TEST(ShipRecordsTest, AMissingRepairRateThrows)
{
    // The ship is in the id list but no rates are passed, so the list alone doesn't satisfy the
    // lookup. Here a miss throws, unlike the sell and stores lookups below, which report and
    // answer a default.
    const tRepairShipsRequest request(Address(), 6, tID(7), {tID(5)});
    try {
        request.GetRepairRate(tID(5));
        FAIL() << "no exception";
    } catch (const nException::tBaseException& failure) {
        EXPECT_STREQ(failure.what(), "shipID not found in fRepairRates");
    }
}

struct tLookupCase {
    const char* fName;
    // Looks the ship up and checks what the lookup answered.
    std::function<bool()> fLooksUpNothing;
    // Must match, character for character, the condition text that the lookup reports, since the
    // test searches the log for it.
    const char* fCondition;
};

class MissingLookupTest : public testing::TestWithParam<tLookupCase> {};

TEST_P(MissingLookupTest, IsReportedAndAnswersAValueThatMovesNoMoney)
{
    tTestLogFile log;
    EXPECT_TRUE(GetParam().fLooksUpNothing());
    EXPECT_NE(log.Messages().find(std::string(GetParam().fCondition) + " failed the validate"), std::string::npos)
        << log.Messages();
}

// Compares two records by their written form, so a difference in a member that is not streamed
// goes unnoticed.
bool SameBytes(const nDataStore::tStreamable& a, const nDataStore::tStreamable& b)
{
    return Written(a, 0) == Written(b, 0);
}

// Both records have entries for ship 5 but none for ship 12, even though 12 is in the id list of
// kStores. Asking for 12 therefore misses, and asking for 5 finds the entry.
const tSellShipRequest kSell(Address(), 4, tID(12), tID(7), {{tID(5), 1.0}}, {{tID(5), 1.0}}, {});
const tTransactionUpdateStoresRequest kStores(Address(), 7, tID(7), {tID(12)}, {{tID(5), "Ke'vos"}}, {});

// Rates are tested with isnan because NaN compares unequal to itself, so an equality check could
// not succeed. The record lookups are compared with a default-constructed value instead.
const tLookupCase kLookupCases[] = {
    {"TradeInRate", [] { return std::isnan(kSell.GetTradeInRate(tID(12))); }, "rate != fTradeInRates.end()"},
    {"SellRepairRate", [] { return std::isnan(kSell.GetRepairRate(tID(12))); }, "rate != fRepairRates.end()"},
    {"SellItemRates", [] { return SameBytes(kSell.GetItemRates(tID(12)), tStoresState::tItemRates()); },
     "rate != fItemRates.end()"},
    {"ShipName",
     [] {
         // Starts non-empty to prove that a miss clears the caller's string instead of leaving the
         // old name in it.
         std::string name = "old";
         kStores.GetShipName(name, tID(12));
         return name.empty();
     },
     "itName != fShipNames.end()"},
    {"StoresItemRates", [] { return SameBytes(kStores.GetItemRates(tID(12)), tStoresState::tItemRates()); },
     "itRate != fItemRates.end()"},
    {"StoresState", [] { return SameBytes(kStores.GetStoresState(tID(12)), tStoresState()); },
     "itStores != fStoresStates.end()"},
};

// The case name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lookups, MissingLookupTest, testing::ValuesIn(kLookupCases),
                         [](const testing::TestParamInfo<tLookupCase>& info) { return std::string(info.param.fName); });

TEST(ShipRecordsTest, AFoundLookupAnswersTheEntry)
{
    EXPECT_EQ(kSell.GetTradeInRate(tID(5)), 1.0);
    std::string name;
    kStores.GetShipName(name, tID(5));
    EXPECT_EQ(name, "Ke'vos");
}

TEST(ShipRecordsTest, AStoreAnswerTakesTheRequestsOwner)
{
    // No ships and a default owner give the shortest answer: the result, a ship count of zero and
    // a zero owner id.
    const tStoreShipsRequest request(Address(), 8, {}, tID());
    const tStoreShipsRequest::tStoreShipsResponse answer(request);
    EXPECT_EQ(Written(answer, 0), Hex("01000000 | 00000000 | 00000000"));
}

// Ship 12 stays ahead of ship 5 because updates are a list, not a map sorted by id. The lock id
// must come from the ship as well as the id.
TEST(ShipRecordsTest, ShipUpdatesAreMadeFromEachShipInOrder)
{
    tShip first = nRecordTest::ListedShip(12, "Ke'vos");
    tShip second = nRecordTest::ListedShip(5, "Outpost");
    const tUpdateShipsRequest request(Address(), 7, {first, second});
    ASSERT_EQ(request.GetUpdates().size(), 2u);
    EXPECT_EQ(request.GetUpdates()[0].GetDatabaseID(), tID(12));
    EXPECT_EQ(request.GetUpdates()[0].GetDatabaseLockID(), first.GetLockID());
    EXPECT_EQ(request.GetUpdates()[1].GetDatabaseID(), tID(5));
}

// After the result come the counts of the ships, repair rates, trade-in rates and item rates, all
// zero. The refit costs add no bytes.
TEST(ShipRecordsTest, AnEmptySupplyDockAnswerIsFourCounts)
{
    const tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse answer;
    EXPECT_EQ(Written(answer, 0), Hex("01000000 | 00000000 00000000 00000000 00000000"));
}

struct tHugeCountCase {
    const char* fName;
    // Holds a count of FFFFFFFF with only a few bytes behind it.
    tBytes fPacket;
    std::function<void(nDataStore::tInput&)> fRead;
};

class HugeCountTest : public testing::TestWithParam<tHugeCountCase> {};

TEST_P(HugeCountTest, ThrowsOutOfBounds)
{
    const tHugeCountCase& c = GetParam();
    // Pins the length of the hand-written packets, so a mistyped one fails here instead of
    // throwing for another reason.
    ASSERT_EQ(c.fPacket.size(), 20u);
    nDataStore::tBuffer buffer = nStreamTest::BufferOf(c.fPacket);
    nDataStore::tInput input(&buffer);
    input.SetFlags(kOwnVersion, true);
    EXPECT_THROW(c.fRead(input), nException::tOutOfBounds);
}

// Turns a record type into a plain function that fits fRead; T needs a default constructor.
template <class T>
void ReadA(nDataStore::tInput& input)
{
    T record;
    nDataStore::ReadStreamable(input, record);
}

// The zero bytes before the large count must parse cleanly, so that the failure comes from the
// list or map under test. In RateMap, 00 is the missing address, 07000000 the first id and
// 00000000 an empty id list; FFFFFFFF is then the map's count, with 7 bytes left, while one rate
// entry needs 12.
const tHugeCountCase kHugeCountCases[] = {
    {"ShipList", Hex("01000000 FFFFFFFF 00000000 00000000 00000000"), &ReadA<tGetShipsRequest::tGetShipsResponse>},
    {"RateMap", Hex("00 07000000 00000000 FFFFFFFF 00000000 000000"), &ReadA<tRepairShipsRequest>},
    {"NameMap", Hex("00 07000000 00000000 FFFFFFFF 00000000 000000"), &ReadA<tTransactionUpdateStoresRequest>},
    {"ShipsOfTheSupplyDock", Hex("01000000 FFFFFFFF 00000000 00000000 00000000"),
     &ReadA<tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse>},
};

INSTANTIATE_TEST_SUITE_P(Counts, HugeCountTest, testing::ValuesIn(kHugeCountCases),
                         [](const testing::TestParamInfo<tHugeCountCase>& info) {
                             return std::string(info.param.fName);
                         });

}  // namespace

namespace {

TEST(ShipRecordsTest, ASupplyDockOfferWritesItsMapsInIDOrder)
{
    // The repair rates go in as 12, then 5, and come out as 5 with 0.5, then 12 with 1.0. The
    // empty ship list and item rates still write their zero counts.
    const tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse answer({}, {{tID(12), 1.0}, {tID(5), 0.5}},
                                                                       {{tID(5), 2.0}}, {});
    EXPECT_EQ(Written(answer.GetSupplyDockInfo(), 0),
              Hex("00000000 | 02000000 05000000 000000000000E03F 0C000000 000000000000F03F | "
                  "01000000 05000000 0000000000000040 | 00000000"));
    // Building an answer from another answer's offer must carry the maps over: ship 5 keeps its
    // trade-in rate of 2.0.
    tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse copy(answer.GetSupplyDockInfo());
    EXPECT_EQ(copy.GetTradeInRates().at(tID(5)), 2.0);
}

}  // namespace
