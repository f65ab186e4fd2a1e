// The economy server on the bench over fakes of the database, the map, the ship server
// and the character server: the turn's walk over the empires, and a client's auction list
// and bid for its own character with the server's factors and the other bidders hidden.
#include "Meta/Servers/Economy/EconomyRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNumLoggedOnCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Economy/EconomyWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerBenchTest.h"
#include "Meta/Servers/testing/UnreadableRequests.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;
using nSwitch::tOrigin;

// The character server's fake ties 7 to the account alice and 8 to bob; another id, such as 9,
// belongs to mallory.
constexpr uint32_t kAlice = 7;
constexpr uint32_t kBob = 8;

// Collects the requests of one procedure that a fake has received, in order of arrival, which the
// turn test relies on to check the walk's order.
template <class tRequest>
std::vector<tRequest> RequestsOf(const tFakeRelay& fake, uint16_t code)
{
    std::vector<tRequest> requests;
    for (const tReceived& received : fake.Received()) {
        tRequest request;
        // Only the low 16 bits of the message ID are compared with the code. A record that does
        // not read is left out, so a count taken from the result covers readable requests only.
        if ((received.fMessageID & 0xFFFF) == code && ReadRecord(received.fBytes, request))
            requests.push_back(request);
    }
    return requests;
}

// Puts the economy server between fakes of its partners. Start builds the bench, gives the fakes
// their answers and only then launches the server; a test adds the answers of its own procedures
// afterwards. The three pointers refer to fakes taken from the bench and are null until Start has
// run.
class tEconomyServerTest : public tServerBenchTest<tEconomyWatchdog> {
protected:
    // The server over the fakes; the campaign's difficulty as given. The character server
    // knows alice (7), bob (8) and mallory (any other) on line under their accounts.
    void Start(int32_t difficulty = 1)
    {
        NewBench();
        fDatabase = &fBench->Fake(" *~Server~* tDataBaseHandler");
        fClock = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
        // The clock, the database and the character server get their answers before LaunchServer,
        // so a question asked while the server starts already finds its partner.
        AnswerRegistration(*fClock, tCurrentTime());
        AnswerCampaignDifficulty(*fDatabase, difficulty);
        fCharacters = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes());
        fCharacters->AnswerWith(8, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tGetClientCharacterRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::vector<tClientCharacter> found;
            // Each asked id gets one character back, in the order asked, so no lookup fails for an
            // unknown id. A request is therefore refused over the account that owns the character,
            // not over a missing character.
            for (const nDatabase::tID& id : request.GetCharacterIDs()) {
                tServCharacter character;
                character.SetID(id);
                character.SetWONLogon(id == nDatabase::tID(kAlice) ? "alice"
                                      : id == nDatabase::tID(kBob) ? "bob"
                                                                   : "mallory");
                found.emplace_back(character);
            }
            tGetClientCharacterRequest::tGetClientCharacterResponse response(found);
            response.SetResult(0);
            request.Respond(response);
        });
        LaunchServer();
        // The server can be addressed once its address is no longer temporary; a record sent
        // earlier would have no published address to go to.
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the economy server's publication");
    }
    // Looks the address up on each call, so the wait in Start sees the change when the server is
    // published.
    tRefPtr<nSwitch::tAddress> Server() { return tAddressMgr::Instance()->GetEconomyRelayAddress(); }

    tFakeRelay* fDatabase = nullptr;
    tFakeRelay* fClock = nullptr;
    tFakeRelay* fCharacters = nullptr;
};

// Empire 2's status is refused and empire 3 has no empires counted: both are skipped;
// the others each get an order, and the turn is acknowledged after empire 7's.
TEST_F(tEconomyServerTest, TheTurnWalksTheEightEmpiresSkippingThoseWithoutStatusThenAcknowledges)
{
    Start();
    fDatabase->AnswerResult(57, 0);
    fDatabase->AnswerWith(58, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tScrapShipsRequest::tScrapShipsResponse response;
        response.SetResult(0);
        request.Respond(response);
    });
    fDatabase->AnswerWith(26, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tGetNumLoggedOnCharactersRequest::tGetNumLoggedOnCharactersRequestResponse response(10);
        response.SetResult(0);
        request.Respond(response);
    });
    tFakeRelay& map = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
    map.AnswerWith(17, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tEconomicStatusRequest request;
        if (!ReadRecord(received.fBytes, request))
            return;
        tEconomicStatusRequest::tEconomicStatusResponse response;
        // Two different reasons to skip an empire: empire 2 gets a result other than 0, while
        // empire 3 gets a good result with a count of 0, which would leave nothing to divide the
        // total by.
        response.SetResult(request.GetEmpire() == 2 ? 1 : 0);
        response.SetEmpires(request.GetEmpire() == 3 ? 0 : 8);
        // For the empires that are not skipped the average is 400 / 8 = 50, so a class with the
        // default build cost of 0.1 is priced at 5.
        response.SetTotal(400);
        request.Respond(response);
    });
    tFakeRelay& ships = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kShip).GetBytes());
    ships.AnswerResult(2, 0);
    std::optional<size_t> ordered;
    // The orders are counted at the moment the acknowledgement arrives. An order sent after it
    // would be missing from the count, so the expected 6 also shows that the acknowledgement comes
    // last.
    fClock->OnMessage(tTurnAnnouncement::kAcknowledgeMessageID, [&](const tReceived&) { ordered = ships.Count(2); });
    // Injected with a local origin, since a turn is accepted from the clock and not from a client;
    // the refusal test sends one from a client instead.
    fBench->InjectRecord(*Server(), 1, tTurnAnnouncement(tCurrentTime(8, 50, 60000, 2163, 0, 0, 0), true),
                         tOrigin::Local());
    fBench->WaitFor([&] { return ordered.has_value(); }, "the acknowledgement");
    // Eight empires less the two skipped ones, 2 and 3.
    EXPECT_EQ(*ordered, 6U);
    std::vector<uint32_t> asked;
    for (const tEconomicStatusRequest& request : RequestsOf<tEconomicStatusRequest>(map, 17))
        asked.push_back(request.GetEmpire());
    // Empires 2 and 3 are still asked for their status; it is their answer that keeps them out of
    // the orders checked below.
    EXPECT_EQ(asked, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    std::vector<uint32_t> orders;
    for (const tCreateShipsRequest& request : RequestsOf<tCreateShipsRequest>(ships, 2))
        orders.push_back(request.GetRace());
    EXPECT_EQ(orders, (std::vector<uint32_t>{0, 1, 4, 5, 6, 7}));
}

// One setup of the profile and the factor that must then reach the database. The name becomes part
// of the test's name.
struct tFactorCase {
    const char* fName;
    const char* fSettings;  // the profile's Economy.gf, or none
    // The difficulty's cost times the minimum bid factor: 1.5 x 2.0 = 3.0 with the profile, and
    // 1.0 when neither key exists.
    double fFactor;
};

class tAuctionTest : public tEconomyServerTest, public testing::WithParamInterface<tFactorCase> {};

// Alice asks for the auction and bids on the ship bob leads: she sees his lead without
// his name, turn or maximum, and the database gets the server's factor, not hers.
TEST_P(tAuctionTest, AClientSeesOthersBidsHiddenAndBidsWithTheServersFactor)
{
    const tFactorCase& c = GetParam();
    // Written before Start, so that the profile is in place when the server launches.
    if (c.fSettings != nullptr)
        fFolder.Write("Profiles/Economy.gf", c.fSettings);
    // Difficulty 1 selects the key "1" under Cost/Difficulty, which is 1.5 in the second case.
    Start(1);
    tAuctionItem bobs;
    bobs.SetItemID(nDatabase::tID(100));
    bobs.SetCurrentBid(300);
    bobs.SetBidOwnerID(nDatabase::tID(kBob));
    bobs.SetTurnBidMade(5);
    bobs.SetBidMaximum(900);
    // A copy that differs only in item and owner, so whatever differs between the two items in
    // alice's list comes from who leads the bidding.
    tAuctionItem hers = bobs;
    hers.SetItemID(nDatabase::tID(101));
    hers.SetBidOwnerID(nDatabase::tID(kAlice));
    // The database's fake returns both items with owner, turn and maximum filled in; what is
    // absent from alice's copy was removed by the server.
    fDatabase->AnswerWith(55, [&](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tGetAuctionShipsRequest::tGetAuctionShipsResponse response;
        response.GetAuctionItems()[nDatabase::tID(100)] = bobs;
        response.GetAuctionItems()[nDatabase::tID(101)] = hers;
        response.SetResult(0);
        request.Respond(response);
    });
    fDatabase->AnswerWith(56, [&](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        // The bid's answer also carries bob's full item and his id, so the server has to hide them
        // here as well as in the list.
        tBidRequest::tBidResponse response(0, &bobs, nDatabase::tID(kBob), 1, tBidRequest::tBidResponse::kOutbid);
        request.Respond(response);
    });
    tFakeClientRelay& alice = fBench->FakeClient("alice", "ClientRelayName");
    // The 99s stand out from both expected factors, so a client's value that slipped through would
    // show at the database.
    alice.SendRecord(*Server(), 2,
                     tGetAuctionShipsRequest(alice.GetAddress(), 2, nDatabase::tID(kAlice), 99.0f, {99.0f}));
    fBench->WaitFor([&] { return alice.Count(2) == 1; }, "alice's auction list");
    tGetAuctionShipsRequest::tGetAuctionShipsResponse list;
    // An assertion that ends the test, because the lookups with at() below would throw if an item
    // were missing.
    ASSERT_TRUE(ReadRecord(alice.Received().back().fBytes, list));
    ASSERT_EQ(list.GetAuctionItems().size(), 2U);
    const tAuctionItem& shown = list.GetAuctionItems().at(nDatabase::tID(100));
    // Hidden means an invalid owner and 0 for turn and maximum. The current bid of 300 stays
    // visible.
    EXPECT_FALSE(shown.GetBidOwnerID().IsValid());
    EXPECT_EQ(shown.GetTurnBidMade(), 0U);
    EXPECT_EQ(shown.GetBidMaximum(), 0U);
    EXPECT_EQ(shown.GetCurrentBid(), 300U);
    const tAuctionItem& own = list.GetAuctionItems().at(nDatabase::tID(101));
    // Alice's own lead keeps its owner and its maximum of 900, so the hiding goes by item and not
    // by list.
    EXPECT_EQ(own.GetBidOwnerID(), nDatabase::tID(kAlice));
    EXPECT_EQ(own.GetBidMaximum(), 900U);

    alice.SendRecord(
        *Server(), 3,
        tBidRequest(alice.GetAddress(), 3, nDatabase::tID(100), nDatabase::tID(kAlice), 1, 0, 99.0, {99.0f}));
    fBench->WaitFor([&] { return alice.Count(3) == 1; }, "alice's bid answer");
    tBidRequest::tBidResponse bid;
    // The wait above makes the bid's answer the latest message, so back() no longer gives the
    // list.
    ASSERT_TRUE(ReadRecord(alice.Received().back().fBytes, bid));
    EXPECT_FALSE(bid.GetAuctionItem().GetBidOwnerID().IsValid());
    EXPECT_EQ(bid.GetAuctionItem().GetBidMaximum(), 0U);

    const auto listed = RequestsOf<tGetAuctionShipsRequest>(*fDatabase, 55);
    // Exactly one request must have come through; front() below is then the one alice caused.
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_FLOAT_EQ(listed.front().GetBaseValueFactor(), static_cast<float>(c.fFactor));
    const auto bids = RequestsOf<tBidRequest>(*fDatabase, 56);
    ASSERT_EQ(bids.size(), 1U);
    // The bid carries its factor as a double and the list as a float; both are compared as floats
    // so that one tolerance fits both.
    EXPECT_FLOAT_EQ(static_cast<float>(bids.front().GetBaseValueFactor()), static_cast<float>(c.fFactor));
    EXPECT_EQ(bids.front().GetCharacterID(), nDatabase::tID(kAlice));
    // Checks only that alice's rates were replaced, not which rates the server put in.
    EXPECT_NE(bids.front().GetClassTypeRates(), (std::vector<float>{99.0f}));
}

// The last argument names each case after fName, so these names must be unique and hold only
// letters, digits and underscores, as googletest demands.
INSTANTIATE_TEST_SUITE_P(Cases, tAuctionTest,
                         testing::Values(tFactorCase{"FactorsMissing", nullptr, 1.0},
                                         tFactorCase{
                                             "DifficultyTimesMinimumBid",
                                             "Name = Economy\r\n[Cost/Difficulty]\r\n1 = 1.5\r\n[Auction/Ship]\r\n"
                                             "MinimumBidFactor = 2.0\r\n",
                                             3.0}),
                         [](const testing::TestParamInfo<tFactorCase>& info) { return std::string(info.param.fName); });

// Mallory names alice's character in a list and a bid, and sends a turn: each is refused
// with a Warning and nothing reaches the database; her own list is answered.
TEST_F(tEconomyServerTest, AClientNamingAnothersCharacterOrSendingATurnIsRefused)
{
    Start();
    fDatabase->AnswerWith(55, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tGetAuctionShipsRequest::tGetAuctionShipsResponse response;
        response.SetResult(0);
        request.Respond(response);
    });
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", "ClientRelayName");
    // Both counts are taken after Start, so that what the server logged or asked while starting
    // does not enter the comparison.
    const size_t before = Refusals();
    const size_t asked = fDatabase->Count();
    // Character 7 belongs to the account alice while the sender is mallory, so the own-character
    // check fails; the bid below fails the same way.
    mallory.SendRecord(*Server(), 2, tGetAuctionShipsRequest(mallory.GetAddress(), 2, nDatabase::tID(kAlice)));
    mallory.SendRecord(*Server(), 3,
                       tBidRequest(mallory.GetAddress(), 3, nDatabase::tID(100), nDatabase::tID(kAlice), 1, 0));
    mallory.SendRecord(*Server(), 1, tTurnAnnouncement(tCurrentTime(8, 50, 60000, 2163, 0, 0, 0), false));
    fBench->WaitFor([&] { return Refusals() == before + 3; }, "three refusals");
    // Lets messages still under way arrive before the checks that nothing reached the database or
    // mallory; without it they could pass too early.
    fBench->Pump();
    EXPECT_EQ(fDatabase->Count(), asked);
    EXPECT_EQ(mallory.Count(), 0U);
    EXPECT_NE(fLog.Messages().find("mallory"), std::string::npos);
    // Id 9 resolves to the account mallory, so this request passes the check and shows that the
    // refusals did not shut her out.
    mallory.SendRecord(*Server(), 2, tGetAuctionShipsRequest(mallory.GetAddress(), 2, nDatabase::tID(9)));
    fBench->WaitFor([&] { return mallory.Count(2) == 1; }, "mallory's own list");
}

// Each client-facing id takes more requests that do not read than a link has places;
// mallory's own list is answered after them.
class tEconomyUnreadableTest : public tEconomyServerTest, public testing::WithParamInterface<uint32_t> {};

// The parameter is the id under which the unreadable requests arrive; the valid request afterwards
// is a list, id 2, in both cases.
TEST_P(tEconomyUnreadableTest, EachEndsAndTheClientsValidRequestIsAnswered)
{
    Start();
    AnswerRequest<tGetAuctionShipsRequest>(*fDatabase, 55, [](const tGetAuctionShipsRequest&) {
        return tGetAuctionShipsRequest::tGetAuctionShipsResponse();
    });
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", "ClientRelayName");
    // The unreadable requests go to the relay under mallory's origin, the same client whose valid
    // request follows, so places they still held would be missing for her.
    ExpectUnreadableRequestsEnd(*fBench, *static_cast<tRelay*>(fWatchdog->GetRelay()), mallory.Origin(), GetParam(),
                                fLog);
    mallory.SendRecord(*Server(), 2, tGetAuctionShipsRequest(mallory.GetAddress(), 2, nDatabase::tID(9)));
    EXPECT_TRUE(AnsweredNotRefused(*fBench, fLog, [&] { return mallory.Count(2) == 1; }));
}

// The ids 2 and 3 are the procedures a client may ask; another one opened to clients belongs in
// this list too.
INSTANTIATE_TEST_SUITE_P(ClientFacingIds, tEconomyUnreadableTest, testing::Values(2, 3));

}  // namespace
}  // namespace nServerTest
