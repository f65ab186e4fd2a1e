// The player relay on the bench's switch with fake character, ship and notification
// servers: its subscriptions and start-up fetches, what each answer stores in the player
// record and the events it publishes, the failures, the missing servers, and who may
// send it what.
#include "MetaClient/MetaClientPlayer/PlayerRelayC.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPositionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientMessenger/MessengerRelayC.h"
#include "MetaClient/MetaClientPlayer/AsyncClientPlayerProcedures/ClientPlayerProcedures.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayCCreator.h"
#include "MetaClient/PanelMgrSlots.h"
#include "MetaClient/testing/PanelMgrTestAccess.h"
#include "common/Log/LogTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nPlayerRelayCTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using namespace nStoredProcedureArguments;
using namespace nAsyncClientPlayerProcedures;
using tClientCharacterResponse = tGetClientCharacterRequest::tGetClientCharacterResponse;
using tPositionResponse = tGetCharacterPositionRequest::tGetCharacterPositionResponse;
using tDockResponse = tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse;

// Message codes at the fake notification server: published events are read from the records under
// 3, subscriptions from those under 2.
constexpr uint32_t kSparkEvent = 3;
constexpr uint32_t kRegister = 2;

// The name follows from the ID, so PlayerShip(7) is "ship 7"; the class is the same for every
// ship.
tShip PlayerShip(uint32_t id)
{
    tShip ship;
    ship.SetID(nDatabase::tID(id));
    ship.SetName("ship " + std::to_string(id));
    ship.SetShipClassName("CA");
    return ship;
}

// The names stay alice's whatever the ID, so a character with ID 2 differs from the player's own,
// ID 1, by the ID alone.
tClientCharacter Character(uint32_t id, int32_t prestige)
{
    tClientCharacter character;
    character.SetID(nDatabase::tID(id));
    character.SetLogonName("alice");
    character.SetCharacterName("Commander alice");
    character.SetCurrentPrestige(prestige);
    character.SetRank(2);
    return character;
}

// The fixed terrain 4 lets a test see that the whole hex was stored and not just its coordinates.
tMetaMapHex Hex(int32_t x, int32_t y)
{
    tMetaMapHex hex;
    hex.SetX(x);
    hex.SetY(y);
    hex.SetTerrainType(4);
    return hex;
}

// Holds one relay per test and the fake servers around it. A test sets its servers' answers first,
// then calls MakeRelay, then Send; both pump the bench's switch before they return, so the checks
// can follow directly.
class PlayerRelayCTest : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        // Taken before a test makes its relay, so the start's subscriptions can be read back from
        // it.
        fNotify = &Fake(tAddressMgr::kNotify);
    }
    void TearDown() override
    {
        // The fixture deletes the relay only when RequestDelete answers true; otherwise it just
        // drops its pointer. This comes before the base class's tear-down, so the relay is asked
        // while the bench is still up.
        if (fRelay != nullptr && fRelay->RequestDelete(nullptr))
            delete fRelay;
        fRelay = nullptr;
        MapPanelFixture::TearDown();
    }
    tFakeRelay& Fake(tAddressMgr::eServer server) { return fBench->Fake(tAddressMgr::NameOf(server).GetBytes()); }
    // Goes through the creator, as the program does, and pumps so that the start's messages to
    // itself and any prepared answers are handled before it returns. An answer set up after this
    // call is too late for the start's fetches.
    tPlayerRelayC& MakeRelay()
    {
        fRelay = dynamic_cast<tPlayerRelayC*>(tPlayerRelayCCreator().CreateHandler());
        EXPECT_NE(fRelay, nullptr);
        PumpAll();
        return *fRelay;
    }
    // The sender number picks the origin: 1, the default, counts as a server, 0 as this process,
    // and 2 or 3 as clients. The message goes to the relay's own address, as a real one would.
    void Send(uint32_t id, const std::string& bytes = "", uint8_t sender = 1)
    {
        fBench->Inject(*fRelay->GetAddress(), id, bytes, BenchOrigin(sender));
        PumpAll();
    }
    // The character events the relay published, in order.
    std::vector<uint32_t> Published() const
    {
        std::vector<uint32_t> events;
        // Only category 0 is kept, which holds the character events; records of other categories
        // would upset the counts and lists compared below.
        for (const tNotifyEvent& event : RecordsOf<tNotifyEvent>(*fNotify, kSparkEvent))
            if (event.GetCategory() == 0)
                events.push_back(event.GetNotifyEvent());
        return events;
    }
    // Copies the record under its lock and lets the lock go on return, so that checks on the copy
    // do not hold up the relay's procedures.
    static tClientCharacter Stored()
    {
        tClientCharacter copy;
        auto character = ProgramPlayer().GetLockedCharacter();
        copy = *character;
        return copy;
    }

    // Not deleted by the fixture, unlike fRelay, which TearDown releases.
    tFakeRelay* fNotify = nullptr;
    tPlayerRelayC* fRelay = nullptr;
};

TEST_F(PlayerRelayCTest, TheStartSubscribesNineEventsInOrderThenFetchesTheCharacterAndTheSupplyDock)
{
    // Both servers get their answers before MakeRelay, because the start's fetches go out while it
    // pumps.
    tFakeRelay& characters = Fake(tAddressMgr::kCharacter);
    tFakeRelay& ships = Fake(tAddressMgr::kShip);
    tClientCharacter served = Character(1, 640);
    served.SetCurrentHex(Hex(4, 5));
    AnswerRequest<tGetClientCharacterRequest>(
        characters, kServerGetClientCharacter,
        [&](const tGetClientCharacterRequest&) { return tClientCharacterResponse({served}); });
    // Three ships in the first list and nothing in the other three; the IDs 7, 8 and 9 are looked
    // for in the character record and the count in the stored supply dock.
    const tSupplyDockInfo dock({PlayerShip(7), PlayerShip(8), PlayerShip(9)}, {}, {}, {});
    AnswerRequest<tGetSupplyDockInfoRequest>(ships, kShipServerGetSupplyDockInfo,
                                             [&](const tGetSupplyDockInfoRequest&) { return tDockResponse(dock); });
    MakeRelay();
    EXPECT_EQ(fRelay->GetUniqueName().GetBytes(), "PlayerRelayCalice");

    std::vector<std::pair<uint32_t, uint32_t>> subscribed;
    // Every subscription has to carry the player's character ID, 1, as its extra ID and the
    // relay's unique name as the one to notify. The event and the code it will come back as are
    // collected as a pair.
    for (const tRegisterForNotify& record : RecordsOf<tRegisterForNotify>(*fNotify, kRegister)) {
        const tNotify& notify = record.GetNotify();
        EXPECT_EQ(notify.GetExtraID(), 1);
        EXPECT_EQ(notify.GetNameToNotify().GetBytes(), "PlayerRelayCalice");
        subscribed.emplace_back(notify.GetNotifyEvent(), notify.GetDataID());
    }
    // Pairs of event and relay code, in the order of subscription. Events 5 and 6 both arrive as
    // code 4, and events 4 and 3 both as code 3; event 3 comes seventh, after 8, so the list is
    // not sorted by event.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{2, 2}, {4, 3}, {5, 4},  {6, 4}, {7, 5},
                                                                 {8, 6}, {3, 3}, {11, 7}, {12, 8}};
    EXPECT_EQ(subscribed, expected);

    const std::vector<tGetClientCharacterRequest> asked =
        RecordsOf<tGetClientCharacterRequest>(characters, kServerGetClientCharacter);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].GetCharacterIDs(), std::vector<nDatabase::tID>{nDatabase::tID(1)});
    // The low 16 bits of the return ID are the relay code plus one: 2 for the whole character
    // gives 3. The upper half must not be zero, so an answer's ID cannot equal a plain 16-bit
    // code.
    EXPECT_EQ(asked[0].GetReturnMessageID() & 0xFFFF, 3u);
    EXPECT_NE(asked[0].GetReturnMessageID() >> 16, 0u);
    const std::vector<tGetSupplyDockInfoRequest> docked =
        RecordsOf<tGetSupplyDockInfoRequest>(ships, kShipServerGetSupplyDockInfo);
    ASSERT_EQ(docked.size(), 1u);
    EXPECT_EQ(docked[0].GetCharacterID().Get(), 1u);
    // By the same rule, the supply dock's code 4 gives 5.
    EXPECT_EQ(docked[0].GetReturnMessageID() & 0xFFFF, 5u);

    const tClientCharacter stored = Stored();
    EXPECT_EQ(stored.GetCurrentPrestige(), 640);
    EXPECT_EQ(stored.GetCharacterName(), "Commander alice");
    EXPECT_EQ(stored.GetCurrentHex()->GetX(), 4);
    // The served character was given no ships, so these IDs can only have come from the supply
    // dock's answer, which fills the character's ship list as well as the dock.
    std::vector<nDatabase::tID> cached;
    stored.GetShipIDs(cached);
    EXPECT_EQ(cached, (std::vector<nDatabase::tID>{nDatabase::tID(7), nDatabase::tID(8), nDatabase::tID(9)}));
    EXPECT_EQ(ProgramPlayer().GetLockedSupplyDock()->GetShips().size(), 3u);
    // One event for each answer: 13 once the character is stored, then 14 for the dock. With both
    // answered, no procedure is left waiting.
    EXPECT_EQ(Published(), (std::vector<uint32_t>{13, 14}));
    EXPECT_EQ(fRelay->ProcedureCount(), 0u);
}

TEST_F(PlayerRelayCTest, ThePanelManagersRelayPlacesMakeThePlayerRelayThenTheMessengerRelay)
{
    // The relay factories are taken from the saved slots and called directly: place 0 has to give
    // the player relay and place 1 the messenger relay.
    const nPanelMgrSlots::tSlots& program = fSavedSlots;
    ASSERT_EQ(program.fRelays.count(0), 1u);
    ASSERT_EQ(program.fRelays.count(1), 1u);
    // Kept in fRelay so that TearDown releases it like a relay from MakeRelay.
    fRelay = dynamic_cast<tPlayerRelayC*>(program.fRelays.at(0)());
    ASSERT_NE(fRelay, nullptr);
    nSwitch::tDataHandler* messenger = program.fRelays.at(1)();
    EXPECT_NE(dynamic_cast<tMessengerRelayC*>(messenger), nullptr);
    EXPECT_EQ(messenger->GetUniqueName().GetBytes(), "MessengerRelayNameCalice");
    PumpAll();
    // The fixture knows nothing of the messenger relay, so it is released here, after the pump has
    // run the start-up messages.
    if (messenger->RequestDelete(nullptr))
        delete messenger;
    // The panel manager hands the player relay out typed.
    tPanelMgrTestAccess::SetPlayerRelay(tPanelMgr::Instance(), fRelay);
    EXPECT_EQ(tPanelMgr::Instance().GetPlayerRelay(), fRelay);
    // The panel manager outlives this test, so its pointer is cleared before TearDown deletes the
    // relay; otherwise it would be left dangling.
    tPanelMgrTestAccess::SetPlayerRelay(tPanelMgr::Instance(), nullptr);
}

// One value asked of the character server and what its answer leaves.
struct tValueCase {
    const char* fName;
    // The code sent to the relay; the request it should cause is recognised at the character
    // server by fServerCode.
    uint16_t fCode;
    uint32_t fServerCode;
    // Zero is success. The failure cases use 2 and still carry a value, which must then be
    // ignored.
    uint32_t fResult;
    uint32_t fValue;
    std::function<void(const tClientCharacter&)> fCheck;
    // Only the events published after the code was sent, not those of the start.
    std::vector<uint32_t> fPublished;
    // Text that the log must contain, or null when the case does not check the log.
    const char* fLogged;
};

// GoogleTest finds this by its name and argument types and prints the case's name in a failure
// message instead of the raw bytes of the struct.
void PrintTo(const tValueCase& value, std::ostream* out)
{
    *out << value.fName;
}

// The response is taken by value because the result is written into it before it is sent; the
// caller's value stays in it even when the result is a failure.
template <class tResponse>
void RespondWith(const nSwitch::tRequestWithResponse& request, tResponse response, uint32_t result)
{
    response.SetResult(result);
    request.Respond(response);
}

// The character server's answer of the case's kind.
void Respond(const nSwitch::tRequestWithResponse& request, const tValueCase& value)
{
    // Rank, prestige and medals pass the value on as it is. Any other code is answered as open
    // bids, where the value becomes the single ship ID in the list, so 3 gives a list holding ID
    // 3.
    switch (value.fServerCode) {
    case kServerGetCharacterRank:
        RespondWith(request, tRankRequest::tGetCharacterRankResponse(value.fValue), value.fResult);
        break;
    case kServerGetCharacterPrestige:
        RespondWith(request, tPrestigeRequest::tGetCharacterPrestigeResponse(value.fValue), value.fResult);
        break;
    case kServerGetCharacterMedals:
        RespondWith(request, tMedalsRequest::tGetCharacterMedalsResponse(value.fValue), value.fResult);
        break;
    default:
        RespondWith(request,
                    tBidsRequest::tGetCharacterOpenBidShipIDsResponse(
                        std::vector<nDatabase::tID>{nDatabase::tID(value.fValue)}),
                    value.fResult);
        break;
    }
}

class PlayerRelayCValue : public PlayerRelayCTest, public testing::WithParamInterface<tValueCase> {};

// Runs one value through its full path: the code reaches the relay, one request reaches the
// character server, and the answer changes the record or leaves it alone. Each check is made
// against counts taken after the start, so start-up traffic does not matter.
TEST_P(PlayerRelayCValue, TheAnswerIsStoredOnlyOnSuccess)
{
    const tValueCase& value = GetParam();
    const tTestLogFile log;
    {
        auto character = ProgramPlayer().GetLockedCharacter();
        // Starting values that differ from all the served ones, so an unchanged record shows that
        // a failed answer stored nothing.
        character->SetRank(4);
        character->SetCurrentPrestige(50);
        character->SetMedals(0x1234);
    }
    tFakeRelay& characters = Fake(tAddressMgr::kCharacter);
    // Only the case's own request is answered here; the whole-character fetch of the start goes to
    // the same fake and stays open.
    characters.AnswerWith(
        static_cast<uint16_t>(value.fServerCode),
        [&value](const nSwitch::tRequestWithResponse& request, const tReceived&) { Respond(request, value); });
    MakeRelay();
    // The start's two fetches wait for answers that never come.
    const size_t live = fRelay->ProcedureCount();
    const size_t published = Published().size();
    const size_t asked = characters.Count(static_cast<uint16_t>(value.fServerCode));
    Send(value.fCode);

    // Exactly one new request must have arrived. The assertion also stops the test before
    // received.back() could be used on an empty list.
    const std::vector<tReceived> received = characters.Received();
    ASSERT_EQ(characters.Count(static_cast<uint16_t>(value.fServerCode)), asked + 1);
    // All four kinds of request are read as the common lookup request, since only the character ID
    // and the return ID are checked.
    tCharacterLookupRequest request;
    ASSERT_TRUE(ReadRecord(received.back().fBytes, request));
    EXPECT_EQ(request.GetCharacterID().Get(), 1u);
    // The return ID again ends in the code plus one: a rank change, code 7, expects its answer
    // under 8.
    EXPECT_EQ(request.GetReturnMessageID() & 0xFFFF, value.fCode + 1u);
    value.fCheck(Stored());
    const std::vector<uint32_t> events = Published();
    // Skips the events already published by the start and compares just the tail, so an empty list
    // means that this answer published nothing.
    EXPECT_EQ(std::vector<uint32_t>(events.begin() + static_cast<std::ptrdiff_t>(published), events.end()),
              value.fPublished);
    if (value.fLogged != nullptr)
        EXPECT_NE(log.Messages().find(value.fLogged), std::string::npos) << log.Messages();
    // Back to the start's level: the procedure has ended, on failure as well as on success.
    EXPECT_EQ(fRelay->ProcedureCount(), live);
}

// Of these values only prestige publishes event 13. A medals answer of 0 is a real value and
// clears 0x1234. An answer of 0x1021 must replace the old medals and not be merged with them,
// which would give 0x1235.
INSTANTIATE_TEST_SUITE_P(
    Values, PlayerRelayCValue,
    testing::Values(tValueCase{"RankStored",
                               kCharacterRankChanged,
                               kServerGetCharacterRank,
                               0,
                               6,
                               [](const tClientCharacter& c) { EXPECT_EQ(c.GetRank(), 6); },
                               {},
                               "MetaClient: kCharacterRankChanged"},
                    tValueCase{"RankFailed",
                               kCharacterRankChanged,
                               kServerGetCharacterRank,
                               2,
                               6,
                               [](const tClientCharacter& c) { EXPECT_EQ(c.GetRank(), 4); },
                               {},
                               "Did not get character rank"},
                    tValueCase{"PrestigeStoredAndPublished",
                               kCharacterPrestigeChanged,
                               kServerGetCharacterPrestige,
                               0,
                               900,
                               [](const tClientCharacter& c) { EXPECT_EQ(c.GetCurrentPrestige(), 900); },
                               {13},
                               "MetaClient: kCharacterPrestigeChanged"},
                    tValueCase{"PrestigeFailed",
                               kCharacterPrestigeChanged,
                               kServerGetCharacterPrestige,
                               2,
                               900,
                               [](const tClientCharacter& c) { EXPECT_EQ(c.GetCurrentPrestige(), 50); },
                               {},
                               "Did not get character prestige"},
                    tValueCase{"MedalsZeroClearsEveryBit",
                               kCharacterMedalsChanged,
                               kServerGetCharacterMedals,
                               0,
                               0,
                               [](const tClientCharacter& c) { EXPECT_EQ(c.GetMedals(), 0u); },
                               {},
                               "MetaClient: kCharacterMedalsChanged"},
                    tValueCase{"MedalsStored",
                               kCharacterMedalsChanged,
                               kServerGetCharacterMedals,
                               0,
                               0x1021,
                               [](const tClientCharacter& c) { EXPECT_EQ(c.GetMedals(), 0x1021u); },
                               {},
                               nullptr},
                    tValueCase{"MedalsFailed",
                               kCharacterMedalsChanged,
                               kServerGetCharacterMedals,
                               2,
                               0,
                               [](const tClientCharacter& c) { EXPECT_EQ(c.GetMedals(), 0x1234u); },
                               {},
                               "Did not get character medals"},
                    tValueCase{"BidsStoreNothing",
                               kCharacterBidsChanged,
                               kServerGetCharacterOpenBids,
                               0,
                               3,
                               [](const tClientCharacter& c) {
                                   // The answered ship ID, 3, must not spill into the record: the
                                   // three seeded values are all still there.
                                   EXPECT_EQ(c.GetRank(), 4);
                                   EXPECT_EQ(c.GetCurrentPrestige(), 50);
                                   EXPECT_EQ(c.GetMedals(), 0x1234u);
                               },
                               {},
                               "MetaClient: kCharacterBidsChanged"},
                    tValueCase{"BidsFailed",
                               kCharacterBidsChanged,
                               kServerGetCharacterOpenBids,
                               2,
                               3,
                               [](const tClientCharacter& c) { EXPECT_EQ(c.GetRank(), 4); },
                               {},
                               "Did not get character open bids"}),
    [](const testing::TestParamInfo<tValueCase>& info) { return std::string(info.param.fName); });

// The whole character's answer with these characters.
struct tChangeCase {
    const char* fName;
    // The IDs of the characters in the answer; an empty list is a successful answer with nobody in
    // it.
    std::vector<uint32_t> fIDs;
    bool fStored;
    const char* fLogged;
};

class PlayerRelayCChange : public PlayerRelayCTest, public testing::WithParamInterface<tChangeCase> {};

// The answer replaces the record only if it holds exactly one character and that one has the
// player's ID. Here the fetch made by the start is the one under test, so no code is sent.
TEST_P(PlayerRelayCChange, OnlyTheOnePlayersCharacterReplacesTheRecord)
{
    const tChangeCase& change = GetParam();
    const tTestLogFile log;
    tFakeRelay& characters = Fake(tAddressMgr::kCharacter);
    std::vector<tClientCharacter> served;
    // Every served character has prestige 777, against 5 in the record, so that one number tells
    // whether the record was replaced.
    for (uint32_t id : change.fIDs)
        served.push_back(Character(id, 777));
    AnswerRequest<tGetClientCharacterRequest>(
        characters, kServerGetClientCharacter,
        [&](const tGetClientCharacterRequest&) { return tClientCharacterResponse(served); });
    // The lock taken here lasts only to the end of the statement, so it is free again when the
    // relay's start needs the record.
    ProgramPlayer().GetLockedCharacter()->SetCurrentPrestige(5);
    MakeRelay();
    EXPECT_EQ(Stored().GetCurrentPrestige(), change.fStored ? 777 : 5);
    // The whole list can be compared because no supply dock answer is set up, so event 14 does not
    // appear.
    EXPECT_EQ(Published(), change.fStored ? std::vector<uint32_t>{13} : std::vector<uint32_t>{});
    if (change.fLogged != nullptr)
        EXPECT_NE(log.Messages().find(change.fLogged), std::string::npos) << log.Messages();
    // The step is logged in every case, also when the answer is empty or refused.
    EXPECT_NE(log.Messages().find("MetaClient: kCharacterChange (Player)"), std::string::npos);
}

// The last case holds the player's own character, ID 1, next to ID 2, and is still refused: the
// relay does not pick the right one out of several.
INSTANTIATE_TEST_SUITE_P(Answers, PlayerRelayCChange,
                         testing::Values(tChangeCase{"None", {}, false, nullptr},
                                         tChangeCase{"ThePlayers", {1}, true, nullptr},
                                         tChangeCase{"Another",
                                                     {2},
                                                     false,
                                                     "character.GetCharacterID() == "
                                                     "thePlayer->GetClientCharacter()->GetCharacterID()"},
                                         tChangeCase{"Two", {1, 2}, false, kMoreThanOneText}),
                         [](const testing::TestParamInfo<tChangeCase>& info) { return std::string(info.param.fName); });

TEST_F(PlayerRelayCTest, APositionStoresHexLocationAndDestinationAndAHexOffTheMapNothing)
{
    const tTestLogFile log;
    tFakeRelay& characters = Fake(tAddressMgr::kCharacter);
    // The position and the result are captured by reference, so assigning to them later changes
    // what the server answers next without setting it up again.
    tPositionResponse position(Hex(6, 2), tHexPoint(7, 2));
    uint32_t result = 0;
    AnswerRequest<tGetCharacterPositionRequest>(
        characters, kServerGetCharacterPosition, [&](const tGetCharacterPositionRequest&) { return position; },
        [&] { return result; });
    MakeRelay();
    const size_t published = Published().size();
    Send(kPlayerTeleported);
    // The one hex fills two fields: the current hex, terrain included, and the location (6, 2).
    // The destination (7, 2) comes from the answer's separate point.
    tClientCharacter stored = Stored();
    EXPECT_EQ(stored.GetCurrentHex()->GetX(), 6);
    EXPECT_EQ(stored.GetCurrentHex()->GetTerrainType(), 4u);
    EXPECT_EQ(stored.GetLocation(), tHexPoint(6, 2));
    EXPECT_EQ(stored.GetMoveDestination(), tHexPoint(7, 2));
    EXPECT_EQ(Published().size(), published + 1);
    EXPECT_EQ(Published().back(), 13u);
    EXPECT_NE(log.Messages().find("MetaClient: kPlayerTeleported"), std::string::npos);

    // Off the map: both checks reported, nothing stored, nothing published.
    position = tPositionResponse(Hex(-1, -1), tHexPoint(1, 1));
    // The destination (1, 1) would be valid by itself, but the bad hex discards the whole answer:
    // location, destination and event count stay as they were.
    Send(kPlayerTeleported);
    stored = Stored();
    EXPECT_EQ(stored.GetLocation(), tHexPoint(6, 2));
    EXPECT_EQ(stored.GetMoveDestination(), tHexPoint(7, 2));
    EXPECT_EQ(Published().size(), published + 1);
    // Both texts are expected, so the check of Y is reported even though X has already failed.
    EXPECT_NE(log.Messages().find("newHex.GetX() != -1"), std::string::npos);
    EXPECT_NE(log.Messages().find("newHex.GetY() != -1"), std::string::npos);

    // A failure: logged, nothing stored.
    position = tPositionResponse(Hex(3, 3), tHexPoint(3, 3));
    // The hex (3, 3) is on the map this time, so only the failed result can keep it out of the
    // record.
    result = 2;
    Send(kPlayerTeleported);
    EXPECT_EQ(Stored().GetLocation(), tHexPoint(6, 2));
    EXPECT_NE(log.Messages().find(kNoPositionText), std::string::npos);
}

TEST_F(PlayerRelayCTest, WithoutTheServersEveryStepIsReportedSendsNothingAndEnds)
{
    const tTestLogFile log;
    // An address book that knows no switch: every server's address is empty.
    tAddressMgr::ResetInstance();
    // The address book was emptied before the start, so the two start-up fetches meet the missing
    // servers as well.
    MakeRelay();
    // Relies on the relay's codes being consecutive, from 2 for the whole character to 8 for the
    // medals.
    for (uint16_t code = kCharacterChange; code <= kCharacterMedalsChanged; ++code)
        Send(code);
    const std::string logged = log.Messages();
    EXPECT_NE(logged.find("tAddressMgr::Instance()->GetCharacterRelayAddress()"), std::string::npos) << logged;
    EXPECT_NE(logged.find("tAddressMgr::Instance()->GetShipRelayAddress()"), std::string::npos) << logged;
    EXPECT_NE(logged.find("AsyncClientPlayerProcedures_CharacterMedalsChanged"), std::string::npos) << logged;
    // A request that cannot be sent leaves no procedure waiting for an answer, and no event
    // announces a change that was not stored.
    EXPECT_EQ(fRelay->ProcedureCount(), 0u);
    EXPECT_TRUE(Published().empty());
}

// Who may send the relay a code: a client never (counted, nothing runs), a server or
// this process always.
class PlayerRelayCSender : public PlayerRelayCTest, public testing::WithParamInterface<uint16_t> {};

// Sends the same code from clients, a server and this process in turn. No answers are set up, so
// each accepted code shows up as one more request and one refused shows up only in the refusal
// count.
TEST_P(PlayerRelayCSender, AClientsCodeOrAnswerRunsNothingAndAServersRuns)
{
    const uint16_t code = GetParam();
    tFakeRelay& characters = Fake(tAddressMgr::kCharacter);
    tFakeRelay& ships = Fake(tAddressMgr::kShip);
    MakeRelay();
    // The start's two fetches wait for answers that never come.
    const size_t live = fRelay->ProcedureCount();
    // The two servers are counted together, because the code decides which of them is asked.
    const size_t asked = characters.Count() + ships.Count();
    // Two client senders, 2 and 3, give two refusals; the requests and the running procedures stay
    // at their starting counts.
    for (uint8_t forged : {uint8_t{2}, uint8_t{3}})
        Send(code, "", forged);
    EXPECT_EQ(fRelay->RefusedCount(), 2u);
    EXPECT_EQ(characters.Count() + ships.Count(), asked);
    EXPECT_EQ(fRelay->ProcedureCount(), live);

    // From a server: the request goes out; a client's answer to it is refused and the
    // procedure waits on.
    Send(code, "", 1);
    ASSERT_EQ(characters.Count() + ships.Count(), asked + 1);
    // Only the supply dock code goes to the ship server; the other six go to the character server.
    tFakeRelay& asker = code == kGetSupplyDockInfo ? ships : characters;
    // Read as the base request, because only the return ID is needed to address an answer.
    nSwitch::tRequestWithResponse request;
    ASSERT_TRUE(ReadRecord(asker.Received().back().fBytes, request));
    EXPECT_EQ(fRelay->ProcedureCount(), live + 1);
    // The client uses the correct return ID of a waiting procedure, so the refusal can rest only
    // on the sender. The procedure stays at live + 1, still open for the server's answer.
    Send(request.GetReturnMessageID(), "", 3);
    EXPECT_EQ(fRelay->RefusedCount(), 3u);
    EXPECT_EQ(fRelay->ProcedureCount(), live + 1);
    // This process's own send (the start's, the supply dock panel's) runs too.
    Send(code, "", 0);
    // The second accepted send makes a second request, and the refusals stay at the three from
    // clients.
    EXPECT_EQ(characters.Count() + ships.Count(), asked + 2);
    EXPECT_EQ(fRelay->RefusedCount(), 3u);
}

// All seven codes, so that a creator open to clients would fail its own case.
INSTANTIATE_TEST_SUITE_P(Codes, PlayerRelayCSender,
                         testing::Values(kCharacterChange, kPlayerTeleported, kGetSupplyDockInfo,
                                         kCharacterPrestigeChanged, kCharacterBidsChanged, kCharacterRankChanged,
                                         kCharacterMedalsChanged));

}  // namespace nPlayerRelayCTest
