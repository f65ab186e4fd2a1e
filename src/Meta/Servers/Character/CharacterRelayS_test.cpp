// The character server on the bench over a fake database: its settings, its start, the
// log-on by the client's relay name, the queries and who may ask.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/MoveToNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Character/testing/CharacterServerTest.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;
using nSwitch::tOrigin;

TEST_F(tCharacterServerTest, AbsentKeysGiveTheDefaultsAndListsStopWhereTheirTypeEnds)
{
    // No settings files have been written yet, so each value read in this block is the default of
    // its getter, and the two lists come back empty.
    tServerSettings::Instance()->SelectProfile("Test");
    {
        tCharacterSettings settings;
        settings.Load();
        EXPECT_EQ(settings.GetTurnFrequency(), 1);
        EXPECT_EQ(settings.GetStartingShipMinBPV(), 70);
        EXPECT_EQ(settings.GetStartingShipMaxBPV(), 80);
        EXPECT_EQ(settings.GetStartingShipEmpireEconomicBonus(), 0);
        EXPECT_EQ(settings.GetLieutenantCommanderRank(), 0);
        EXPECT_EQ(settings.GetPrestigeModiferOnShipGrant(), -100);
        EXPECT_TRUE(settings.GetAINames(1).empty());
        EXPECT_TRUE(settings.GetEmpireDeltas().empty());
    }
    fFolder.Write("Profiles/Create.gf", "Name = Character/Create\r\n[Draketh]\r\nA = \"Vask\"\r\nB = \"Ruun\"\r\n");
    fFolder.Write("Profiles/Deltas.gf", "Name = Ship/StartingShip\r\n[EmpireDeltas]\r\nDraketh = 5\r\nSevrani = -3\r\n"
                                        "Bad = \"x\"\r\nQEH = 2\r\n");
    fFolder.Write("Profiles/General.gf", "Name = Character/General\r\nTurnFrequency = 3\r\n");
    // The profile is selected again after the three files are written, and a fresh settings object
    // loads it, so nothing of the defaults read above can carry over.
    tServerSettings::Instance()->SelectProfile("Test");
    tCharacterSettings settings;
    settings.Load();
    EXPECT_EQ(settings.GetTurnFrequency(), 3);
    // The section named Draketh lands at index 1, with its names in file order. Index 0 and index
    // 12 have no section and give an empty list rather than a failure.
    EXPECT_EQ(settings.GetAINames(1), (std::vector<std::string>{"Vask", "Ruun"}));
    EXPECT_TRUE(settings.GetAINames(0).empty());
    EXPECT_TRUE(settings.GetAINames(12).empty());
    // The list ends at the first entry that is not a number: 5 and -3 are taken, Bad holds a text,
    // and QEH = 2 behind it is not read although it is a number. The names below stop at the same
    // place, so both lists keep the same length and order.
    EXPECT_EQ(settings.GetEmpireDeltas(), (std::vector<int32_t>{5, -3}));
    EXPECT_EQ(settings.GetEmpireDeltaNames(), (std::vector<std::string>{"Draketh", "Sevrani"}));
}

TEST_F(tCharacterServerTest, WithoutHumansTheServerIsPublishedWithNoPlayersLoggedOn)
{
    Launch({}, [&] {
        tCampaignInfo info;
        // A stored count of 5 is put in place for the start to find, so the 0 expected below must
        // have been written by the server and cannot be an untouched default.
        info.SetPlayersLoggedOnCurrent(5);
        fTurns->SetInfo(info);
    });
    fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the character server's publication");
    EXPECT_EQ(fClock->Count(2), 1U);
    EXPECT_EQ(fDatabase->Count(19), 1U);
    EXPECT_EQ(fDatabase->Count(4), 1U);
    // Checked in both places, as the stored campaign info and the controller's own copy have to
    // agree after the reset.
    EXPECT_EQ(fTurns->Info().GetPlayersLoggedOnCurrent(), 0) << "as stored";
    EXPECT_EQ(Relay().GetController()->GetCampaignInfo().GetPlayersLoggedOnCurrent(), 0);
    // With no translations configured, the start writes no translation line at all.
    EXPECT_EQ(fLog.Contents().find("TLN:"), std::string::npos);
}

TEST_F(tCharacterServerTest, AClientsRelayComingGoingAndComingLogsItsCharacterOnOffAndOn)
{
    Start({Character(7, "alice")});
    EXPECT_EQ(Relay().GetController()->GetPlayerCount(), 0U);
    // Made here, so that the test can take it away.
    auto* client = new tFakeClientRelay("alice", tCharacterCtlrS::kLogOnRelayName);
    // This reference dies with the relay deleted further down. The second log-on therefore uses a
    // new relay under another variable.
    tFakeClientRelay& alice = *client;
    fBench->WaitFor([&] { return alice.Count(2) == 1; }, "alice's log-on answer");
    tCharacterRequest::tCharacterResponse answer;
    ASSERT_TRUE(ReadRecord(alice.Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 0U);
    EXPECT_EQ(answer.GetCharacter().GetID(), nDatabase::tID(7));
    fBench->WaitFor([&] { return Relay().GetController()->GetPlayerCount() == 1; }, "the count");
    // The first pair comes from the registration at the start, the other two from the log-on. The
    // log-off below adds {0, 1} and {0, 15}, which makes five.
    EXPECT_EQ(Events(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 9}, {0, 0}, {0, 15}}));
    // A name leads to its character while that character is on line. After the log-off the same
    // call gives an invalid ID, and client requests for an own character depend on this.
    EXPECT_EQ(Relay().GetController()->GetOwnCharacter("alice"), nDatabase::tID(7));
    EXPECT_EQ(fStore->IPs(), (std::vector<std::string>{""})) << "a client on switch 0 has no IP text";

    // The test deletes the relay itself just when RequestDelete returns true; on false it must
    // leave the object alone.
    if (client->RequestDelete(nullptr))
        delete client;
    // The count and the events are read right after this without a wait of their own, so the test
    // relies on the mission's clearing being the last step of a log-off.
    fBench->WaitFor([&] { return fMatcher->Count(5) == 1; }, "the clearing of alice's mission");
    EXPECT_EQ(Relay().GetController()->GetPlayerCount(), 0U);
    EXPECT_EQ(Events().size(), 5U);
    EXPECT_EQ(Events()[3], (std::pair<uint32_t, uint32_t>{0, 1}));
    EXPECT_EQ(Events()[4], (std::pair<uint32_t, uint32_t>{0, 15}));
    tClearMissionEvent cleared;
    ASSERT_TRUE(ReadRecord(fMatcher->Received().back().fBytes, cleared));
    EXPECT_EQ(cleared.GetCharacterID(), nDatabase::tID(7));
    EXPECT_FALSE(Relay().GetController()->GetOwnCharacter("alice").IsValid());

    // The same relay name appears a second time. The registry must still know the name after the
    // log-off, or no second log-on would follow.
    tFakeClientRelay& again = fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    fBench->WaitFor([&] { return again.Count(2) == 1; }, "alice's second log-on answer");
    EXPECT_EQ(Relay().GetController()->GetPlayerCount(), 1U);
}

TEST_F(tCharacterServerTest, ARefusedLogOnIsAnsweredWithTheDatabasesResultAndChangesNothing)
{
    Start({Character(7, "alice")});
    // Set before the client appears, because the appearance of its log-on relay is what starts the
    // log-on.
    fStore->SetLogOnResult(3);
    tFakeClientRelay& alice = fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    fBench->WaitFor([&] { return alice.Count(2) == 1; }, "alice's log-on answer");
    tCharacterRequest::tCharacterResponse answer;
    ASSERT_TRUE(ReadRecord(alice.Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 3U);
    // A refusal still carries the character's record, not just the result.
    EXPECT_EQ(answer.GetCharacter().GetLogonName(), "alice");
    EXPECT_EQ(Relay().GetController()->GetPlayerCount(), 0U);
    // The single pair is the one of the registration. A successful log-on would have added {0, 0}
    // and {0, 15}.
    EXPECT_EQ(Events(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 9}}));
}

TEST_F(tCharacterServerTest, AClientsOwnRankIsAnsweredAndAnothersRefused)
{
    Start({Character(7, "alice"), Character(8, "mallory")});
    tFakeClientRelay& alice = fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", tCharacterCtlrS::kLogOnRelayName);
    fBench->WaitFor([&] { return alice.Count(2) == 1 && mallory.Count(2) == 1; }, "both log-ons");
    // Taken after both log-ons, so the four refusals counted below come from the requests of this
    // test alone.
    const size_t refusals = Refusals();
    mallory.SendRecord(*Server(), 20, tGetCharacterRankRequest(mallory.GetAddress(), 20, nDatabase::tID(8)));
    fBench->WaitFor([&] { return mallory.Count(20) == 1; }, "mallory's own rank");
    tGetCharacterRankRequest::tGetCharacterRankResponse rank;
    ASSERT_TRUE(ReadRecord(mallory.Received().back().fBytes, rank));
    // The fake database's ranks here are ten times the ID, so 80 belongs to character 8 and 70 to
    // character 7. The number alone shows whose rank was answered.
    EXPECT_EQ(rank.GetRank(), 80U);

    const size_t asked = fDatabase->Count(34);
    // The first of four requests to be refused: a permitted id, but the character is alice's.
    mallory.SendRecord(*Server(), 20, tGetCharacterRankRequest(mallory.GetAddress(), 20, nDatabase::tID(7)));
    // One ID more than a client may ask for, 65 with the limit of 64. Each of them is mallory's
    // own, so the number of IDs is the sole ground for the refusal.
    std::vector<nDatabase::tID> many(tCharacterRelayS::kMaxClientIDs + 1, nDatabase::tID(8));
    mallory.SendRecord(*Server(), 8, tGetClientCharacterRequest(mallory.GetAddress(), 8, many, false));
    // Id 5 is kept for the relay's own sends. The request names the server's address as its
    // sender, yet it is judged by the link it came over and refused.
    mallory.SendRecord(*Server(), 5, tCharacterRequest(Server(), 0, "mallory", "", "", ""));
    // The character is her own, so the refusal comes from the id, which is open to servers and not
    // to clients.
    mallory.SendRecord(*Server(), 17, tGetCharacterRankRequest(mallory.GetAddress(), 17, nDatabase::tID(8)));
    fBench->WaitFor([&] { return Refusals() == refusals + 4; }, "four refusals");
    // Gives a message sent by mistake the time to arrive; without it, the counts below could be
    // read too early and pass for that reason.
    fBench->Pump();
    EXPECT_EQ(fDatabase->Count(34), asked);
    EXPECT_EQ(mallory.Count(20), 1U);
    EXPECT_EQ(mallory.Count(8), 0U);
    // Message 20 at the database is the query for characters, which the request with 65 IDs would
    // have led to.
    EXPECT_EQ(fDatabase->Count(20), 0U);
}

TEST_F(tCharacterServerTest, AClientsOwnCharacterIsAnsweredWhenTheMapsHexAnswerDoesNotRead)
{
    Start({Character(7, "alice")});
    // Only a request that reads as a character query is answered. Anything else stays without an
    // answer, and the wait for alice's character would then fail.
    fDatabase->AnswerWith(20, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tGetCharactersRequest request;
        if (!ReadRecord(received.fBytes, request))
            return;
        tGetCharactersRequest::tGetCharactersResponse response({Character(7, "alice")});
        response.SetResult(0);
        request.Respond(response);
    });
    // A bare result where a hex answer belongs.
    fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes()).AnswerResult(10, 0);
    tFakeClientRelay& alice = fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    fBench->WaitFor([&] { return alice.Count(2) == 1; }, "alice's log-on");
    alice.SendRecord(*Server(), 8, tGetClientCharacterRequest(alice.GetAddress(), 8, {nDatabase::tID(7)}, false));
    fBench->WaitFor([&] { return alice.Count(8) == 1; }, "alice's own character");
    tGetClientCharacterRequest::tGetClientCharacterResponse answer;
    ASSERT_TRUE(ReadRecord(alice.Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 0U);
    // The hex is an addition to the answer: when it cannot be read, the character is still
    // delivered with result 0.
    ASSERT_EQ(answer.GetCharacters().size(), 1U);
    EXPECT_EQ(answer.GetCharacters().front().GetID(), nDatabase::tID(7));
}

TEST_F(tCharacterServerTest, TheSeventeenthLiveRequestOfALinkIsRefused)
{
    Start({Character(8, "mallory")});
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", tCharacterCtlrS::kLogOnRelayName);
    fBench->WaitFor([&] { return mallory.Count(2) == 1; }, "mallory's log-on");
    // The database keeps the ranks unanswered, so each request stays live.
    fDatabase->AnswerWith(34, [](const nSwitch::tRequestWithResponse&, const tReceived&) {});
    const size_t refusals = Refusals();
    // The loop runs to the limit inclusive, so it sends one request too many: with a limit of 16,
    // i goes from 0 to 16 and makes seventeen.
    for (size_t i = 0; i <= tRelay::kMaxClientProcedures; ++i)
        mallory.SendRecord(*Server(), 20, tGetCharacterRankRequest(mallory.GetAddress(), 20, nDatabase::tID(8)));
    // Both halves are needed. The sixteen at the database show that the limit is not reached too
    // early, the one refusal that the seventeenth is not kept waiting.
    fBench->WaitFor([&] { return fDatabase->Count(34) == tRelay::kMaxClientProcedures && Refusals() == refusals + 1; },
                    "sixteen asked and one refused");
}

// Alice's client is there, her log-on waits for the database; bob is logged on.
class tLogOnHoldTest : public tCharacterServerTest {
protected:
    // The order matters. Bob is logged on before the hold is set, and the hold is set before
    // alice's relay appears, since the appearance sends her log-on at once. The refusals are
    // counted last, when her log-on is known to be waiting at the database.
    void SetUp() override
    {
        tCharacterServerTest::SetUp();
        Start({Character(7, "alice"), Character(8, "bob")});
        // The own character's hex: a bare result does.
        fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes()).AnswerResult(10, 0);
        fBob = &fBench->FakeClient("bob", tCharacterCtlrS::kLogOnRelayName);
        fBench->WaitFor([&] { return fBob->Count(2) == 1; }, "bob's log-on");
        fStore->HoldLogOn("alice");
        fAlice = &fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
        fBench->WaitFor([&] { return fStore->LogOnHeld(); }, "alice's log-on at the database");
        fRefusals = Refusals();
    }
    // Sends a rank request over the client's own link. It passes only if the ID is the character
    // logged on under that client's account, which is why alice's requests depend on her log-on.
    void AskRank(tFakeClientRelay& client, uint32_t id)
    {
        client.SendRecord(*Server(), 20, tGetCharacterRankRequest(client.GetAddress(), 20, nDatabase::tID(id)));
    }

    tFakeClientRelay* fAlice = nullptr;
    tFakeClientRelay* fBob = nullptr;
    // The number of refusals at the end of SetUp; the tests compare against it and not against
    // zero.
    size_t fRefusals = 0;
};

TEST_F(tLogOnHoldTest, RequestsDuringTheLogOnAreAnsweredAfterItAndOthersAreNotDelayed)
{
    AskRank(*fAlice, 7);
    fAlice->SendRecord(*Server(), 8, tGetClientCharacterRequest(fAlice->GetAddress(), 8, {nDatabase::tID(7)}, false));
    AskRank(*fBob, 8);
    // Bob asked after alice and is answered first, so a held request does not block the ones
    // behind it.
    fBench->WaitFor([&] { return fBob->Count(20) == 1; }, "bob's rank");
    fBench->Pump();
    EXPECT_EQ(fDatabase->Count(34), 1U) << "only bob's rank is asked";
    // While the log-on is held, alice gets nothing: neither an answer to her two requests nor the
    // one to the log-on itself.
    EXPECT_EQ(fAlice->Count(20) + fAlice->Count(8) + fAlice->Count(2), 0U);
    EXPECT_EQ(Refusals(), fRefusals);

    fStore->ReleaseLogOn();
    fBench->WaitFor([&] { return fAlice->Count(20) == 1 && fAlice->Count(8) == 1; }, "alice's held requests");
    EXPECT_EQ(Refusals(), fRefusals);
    ASSERT_FALSE(fAlice->Received().empty());
    // A client must learn that it is logged on before it sees answers that depend on it.
    EXPECT_EQ(fAlice->Received().front().fMessageID, 2U) << "her log-on answer comes first";
    // The held requests may be answered in either order, so they are told apart by message ID and
    // not by position.
    for (const tReceived& received : fAlice->Received())
        if (received.fMessageID == 20) {
            tGetCharacterRankRequest::tGetCharacterRankResponse rank;
            ASSERT_TRUE(ReadRecord(received.fBytes, rank));
            EXPECT_EQ(rank.GetRank(), 70U);
        } else if (received.fMessageID == 8) {
            tGetClientCharacterRequest::tGetClientCharacterResponse own;
            ASSERT_TRUE(ReadRecord(received.fBytes, own));
            ASSERT_EQ(own.GetCharacters().size(), 1U);
            EXPECT_EQ(own.GetCharacters().front().GetID(), nDatabase::tID(7));
        }
}

TEST_F(tLogOnHoldTest, ARequestHeldLongerThanTheBoundIsRefusedAndSoIsOneOverTheLinksCap)
{
    AskRank(*fAlice, 7);
    fBench->Pump();
    // One millisecond short of the bound the request must still be held; the single millisecond
    // below then ends it. A hold therefore lasts exactly kLogOnHoldMs, not longer.
    fBench->Clock().Advance(tCharacterCtlrS::kLogOnHoldMs - 1);
    fBench->Pump();
    EXPECT_EQ(Refusals(), fRefusals) << "still held";
    fBench->Clock().Advance(1);
    fBench->WaitFor([&] { return Refusals() == fRefusals + 1; }, "the refusal at the bound");
    // At the bound the ownership check is made with the state of that moment. Alice is not on line
    // yet, so character 7 does not count as hers and the usual refusal is written.
    EXPECT_NE(fLog.Contents().find("names character 7, not its own"), std::string::npos);

    // The bound runs for each request and not for the log-on: these are held again, although the
    // log-on has already lasted that long. The earlier request has given its place back, so
    // sixteen are held and the seventeenth is refused at once, the second refusal in all.
    for (size_t i = 0; i <= tRelay::kMaxClientProcedures; ++i)
        AskRank(*fAlice, 7);
    fBench->WaitFor([&] { return Refusals() == fRefusals + 2; }, "the refusal over the cap");
    fStore->ReleaseLogOn();
    // One answer for each held request: sixteen and not seventeen, as the refused one must not
    // come back to life with the release.
    fBench->WaitFor([&] { return fAlice->Count(20) == tRelay::kMaxClientProcedures; }, "the sixteen held");
    fBench->Pump();
    EXPECT_EQ(fDatabase->Count(34), tRelay::kMaxClientProcedures) << "the refused one never reached the database";
    EXPECT_EQ(Refusals(), fRefusals + 2);
    EXPECT_EQ(fLog.Contents().find("after Async died"), std::string::npos);
    // The held ones ended with their answers: the link has its places again.
    for (size_t i = 0; i < tRelay::kMaxClientProcedures; ++i)
        AskRank(*fAlice, 7);
    // Sixteen answers from before and sixteen new ones make 32. Had a held request kept its place
    // after its answer, some of these would be refused and the count would not be reached.
    fBench->WaitFor([&] { return fAlice->Count(20) == 2 * tRelay::kMaxClientProcedures; }, "sixteen more");
    EXPECT_EQ(Refusals(), fRefusals + 2);
}

// Another server's own-character check asks by character id: while that character's
// log-on is in progress it waits for the log-on's end (others are not delayed) and is
// answered with the character logged on; held past the bound, it is answered as the
// database has it then.
TEST_F(tLogOnHoldTest, AServersRequestForACharacterWhoseLogOnIsInProgressIsAnsweredAfterIt)
{
    tFakeRelay& economy = fBench->Fake("Economy");
    const auto ask = [&](uint32_t id) {
        // The record is put in with a server's origin, so the client rules do not apply, while the
        // answer goes to the economy's address named in the request.
        fBench->InjectRecord(*Server(), 8,
                             tGetClientCharacterRequest(economy.GetAddress(), 8, {nDatabase::tID(id)}, false),
                             tOrigin::Server(1));
    };
    // Reads the answer at the given place in order of arrival. It uses EXPECT_TRUE because the
    // ASSERT macros return without a value and cannot stand in a function that returns one.
    const auto answered = [&](size_t index) {
        tGetClientCharacterRequest::tGetClientCharacterResponse answer;
        EXPECT_TRUE(ReadRecord(economy.Received().at(index).fBytes, answer));
        return answer;
    };
    ask(7);
    ask(8);
    fBench->WaitFor([&] { return economy.Count(8) >= 1; }, "bob's character");
    fBench->Pump();
    EXPECT_EQ(economy.Count(8), 1U) << "alice's waits for her log-on";
    ASSERT_EQ(answered(0).GetCharacters().size(), 1U);
    // The character asked for second is answered first: index 0 holds bob's answer, and index 1
    // will hold alice's.
    EXPECT_EQ(answered(0).GetCharacters().front().GetID(), nDatabase::tID(8));

    fStore->ReleaseLogOn();
    fBench->WaitFor([&] { return economy.Count(8) == 2; }, "alice's character after her log-on");
    const tGetClientCharacterRequest::tGetClientCharacterResponse alice = answered(1);
    EXPECT_EQ(alice.GetResult(), 0U);
    ASSERT_EQ(alice.GetCharacters().size(), 1U);
    EXPECT_EQ(alice.GetCharacters().front().GetID(), nDatabase::tID(7));
    // The record is read after the log-on and not when the request came in, so it shows the
    // character as logged on.
    EXPECT_EQ(alice.GetCharacters().front().GetLogonName(), "alice");
    EXPECT_EQ(Refusals(), fRefusals);
}

TEST_F(tLogOnHoldTest, AServersRequestHeldLongerThanTheBoundIsAnsweredAsTheDatabaseHasIt)
{
    tFakeRelay& economy = fBench->Fake("Economy");
    fBench->InjectRecord(*Server(), 8, tGetClientCharacterRequest(economy.GetAddress(), 8, {nDatabase::tID(7)}, false),
                         tOrigin::Server(1));
    fBench->Pump();
    // The same edge as for a client's request: held up to one millisecond before the bound, ended
    // by the next one.
    fBench->Clock().Advance(tCharacterCtlrS::kLogOnHoldMs - 1);
    fBench->Pump();
    EXPECT_EQ(economy.Count(8), 0U) << "still held";
    fBench->Clock().Advance(1);
    fBench->WaitFor([&] { return economy.Count(8) == 1; }, "the answer at the bound");
    tGetClientCharacterRequest::tGetClientCharacterResponse answer;
    ASSERT_TRUE(ReadRecord(economy.Received().front().fBytes, answer));
    // Unlike a client's request, a server's is not refused at the bound. It gets an answer without
    // characters, because the log-on has not reached the stored state.
    EXPECT_TRUE(answer.GetCharacters().empty()) << "not logged on yet";
    EXPECT_EQ(Refusals(), fRefusals);
    // The log-on ends after the request was already answered. The release must not find that
    // request again, so the number of answers has to stay at one.
    fStore->ReleaseLogOn();
    fBench->WaitFor([&] { return fAlice->Count(2) == 1; }, "alice's log-on answer");
    fBench->Pump();
    EXPECT_EQ(economy.Count(8), 1U) << "answered once";
}

// On a connected switch a started server learns its players' log-on relay names from the
// central directory, which answers only for a name with an object: until then a request of
// the account waits for the log-on, the name's first notice logs off but releases nothing,
// and a name still unresolved kLogOnHoldMs after its registration holds nothing more.
TEST_F(tCharacterServerTest, BeforeItsNameIsFoundOnAConnectedSwitchARequestWaitsForTheLogOn)
{
    Start({Character(7, "alice"), Character(8, "bob")});
    fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes()).AnswerResult(10, 0);
    // The start causes one log-off, message 16, for each of the two characters. Waiting for the
    // procedures to end as well keeps them from running into the second registration below.
    fBench->WaitFor([&] { return fDatabase->Count(16) == 2 && Relay().ProcedureCount() == 0; }, "the log-offs");
    tCharacterCtlrS& ctlr = *Relay().GetController();
    // Makes the controller act as on a connected switch, though the bench has no central
    // directory. It has to be set before the registration that follows, which is where the names
    // are asked for.
    ctlr.SetNamesAskedElsewhere([] { return true; });
    ctlr.RegisterCharacters({Character(7, "alice"), Character(8, "bob")}, 0, 2);
    // Two log-offs from the start and two from the new registration make four. They release
    // nothing, or the requests below would not have to wait.
    fBench->WaitFor([&] { return fDatabase->Count(16) == 4 && Relay().ProcedureCount() == 0; },
                    "the first notices' log-offs");
    const size_t refusals = Refusals();
    const auto askRank = [&](tFakeClientRelay& client, uint32_t id) {
        client.SendRecord(*Server(), 20, tGetCharacterRankRequest(client.GetAddress(), 20, nDatabase::tID(id)));
    };
    // A relay of the account under another name than the log-on relay's. The server can tell whose
    // request it is but has not yet seen the name that logs the character on.
    tFakeClientRelay& alice = fBench->FakeClient("alice", "AskingRelayC");
    tFakeClientRelay& bob = fBench->FakeClient("bob", "AskingRelayC");
    askRank(alice, 7);
    askRank(bob, 8);
    fBench->Pump();
    // Waiting means neither asked nor refused, so both counts are checked.
    EXPECT_EQ(fDatabase->Count(34), 0U) << "both wait";
    EXPECT_EQ(Refusals(), refusals);

    // The appearance of the log-on relay ends the wait for alice. Her rank goes to the relay that
    // asked, while the log-on answer goes to this one.
    tFakeClientRelay& aliceOnLine = fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    fBench->WaitFor([&] { return alice.Count(20) == 1; }, "alice's rank after her log-on");
    EXPECT_EQ(aliceOnLine.Count(2), 1U) << "her log-on answer came first";
    tGetCharacterRankRequest::tGetCharacterRankResponse rank;
    ASSERT_TRUE(ReadRecord(alice.Received().front().fBytes, rank));
    EXPECT_EQ(rank.GetRank(), 70U);
    EXPECT_EQ(Refusals(), refusals);

    // Bob's name is never found: his request is refused at its bound, and a later one at once.
    fBench->Clock().Advance(tCharacterCtlrS::kLogOnHoldMs);
    // The test has not advanced the clock since the registration, so the bound of bob's name and
    // that of his request are reached by the same step.
    fBench->WaitFor([&] { return Refusals() == refusals + 1; }, "bob's refusal at the bound");
    askRank(bob, 8);
    // No clock step is needed here: once the name's bound has passed, it holds nothing more, and
    // the request is checked and refused right away.
    fBench->WaitFor([&] { return Refusals() == refusals + 2; }, "bob's refusal at once");
    EXPECT_EQ(bob.Count(20), 0U);
    EXPECT_EQ(fDatabase->Count(34), 1U) << "only alice's rank reached the database";
}

// A character the database still holds as on line (a server started again after it was
// killed) counts as one until the log-off of its name's first notice, and again once its
// log-on is answered: the count never goes below nothing.
TEST_F(tCharacterServerTest, ACharacterStoredAsOnLineIsCountedUntilItsLogOffAndAgainAfterItsLogOn)
{
    tServCharacter alice = Character(7, "alice");
    // Stands for what a killed server leaves behind: the database says on line although no client
    // is there.
    alice.SetLoggedOn(true);
    Start({alice, Character(8, "bob")});
    fBench->WaitFor([&] { return fDatabase->Count(16) == 2 && Relay().ProcedureCount() == 0; }, "the log-offs");
    // The sum is 1 for alice as stored, less 1 for her log-off, less nothing for bob, who was
    // never counted. A log-off that took one away unconditionally would bring an unsigned count
    // below zero.
    EXPECT_EQ(Relay().GetController()->GetPlayerCount(), 0U);
    tFakeClientRelay& onLine = fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    // Waits for the procedure's end as well as the answer, so the count is read once the log-on is
    // completely done.
    fBench->WaitFor([&] { return onLine.Count(2) == 1 && Relay().ProcedureCount() == 0; }, "her log-on");
    EXPECT_EQ(Relay().GetController()->GetPlayerCount(), 1U);
}

// A log-off and the log-on after it each end in the registry once the database answered
// them, in either order: a log-on the database took while the registry still reads on
// line is answered (counted once), and a log-off whose character the database holds as
// on line again changes nothing.
TEST_F(tCharacterServerTest, ALogOnAndALogOffThatPassedEachOtherKeepTheCharacterOnLine)
{
    Start({Character(7, "alice")});
    tFakeClientRelay& alice = fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    fBench->WaitFor([&] { return alice.Count(2) == 1 && Relay().ProcedureCount() == 0; }, "her log-on");
    tCharacterCtlrS& ctlr = *Relay().GetController();
    // The record as the database returns it, on line. The calls below hand it to the controller
    // directly, which gives an order of events that messages would not reliably produce.
    tServCharacter onLine = Character(7, "alice");
    onLine.SetLoggedOn(true);
    ctlr.CharactersLoggedOn({onLine}, 0);
    // Result 0 means the database took the log-on, so the client is waiting for an answer and gets
    // a second one, although the registry had her on line all the time.
    fBench->WaitFor([&] { return alice.Count(2) == 2; }, "the log-on's answer");
    // Answered twice but counted once: the count follows the change from off line to on line and
    // not the number of answers.
    EXPECT_EQ(ctlr.GetPlayerCount(), 1U);
    // The record passed still says on line, so the database has seen a newer log-on. Taking her
    // off line here would lose it.
    ctlr.CharactersLoggedOff({onLine});
    EXPECT_EQ(ctlr.GetPlayerCount(), 1U);
    EXPECT_EQ(ctlr.GetOwnCharacter("alice"), nDatabase::tID(7));
    // A second log-on the database refuses, and a log-off it holds as done, as before.
    ctlr.CharactersLoggedOn({onLine}, 10);
    // This record says off line, which makes it a log-off that holds. The count goes from 1 to 0,
    // and the name no longer leads to a character.
    ctlr.CharactersLoggedOff({Character(7, "alice")});
    EXPECT_EQ(ctlr.GetPlayerCount(), 0U);
    EXPECT_FALSE(ctlr.GetOwnCharacter("alice").IsValid());
    fBench->Pump();
    // The refused log-on with result 10 sent nothing: the two answers are those of the first
    // log-on and of the one with result 0.
    EXPECT_EQ(alice.Count(2), 2U);
}

// A name's log-on goes to the database only once its log-off there has ended: the log-off's
// read, answered after the log-on could have been read, leaves her on line. One whose
// log-off is never answered goes after the bound.
TEST_F(tCharacterServerTest, ALogOnWaitsForTheLogOffOfItsNameBeforeItAndForTheBoundAtMost)
{
    tServCharacter alice = Character(7, "alice");
    alice.SetLoggedOn(true);
    tServCharacter bob = Character(8, "bob");
    bob.SetLoggedOn(true);
    // The holds are set as part of the launch, because the log-offs that do these reads are sent
    // during the start.
    Launch({alice, bob}, [this] {
        fStore->HoldRead(7);
        fStore->HoldRead(8);
    });
    fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the character server's publication");
    // The server is already published while both log-offs are unfinished. Both reads must be kept
    // by the fake before the relays appear, or a log-on could find its log-off already ended.
    fBench->WaitFor([&] { return fDatabase->Count(16) == 2 && fStore->ReadsKept() == 2; }, "the log-offs' reads");
    tFakeClientRelay& aliceRelay = fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    tFakeClientRelay& bobRelay = fBench->FakeClient("bob", tCharacterCtlrS::kLogOnRelayName);
    fBench->Pump();
    // Message 15 at the database is the log-on. Both relays are there, so a count of 0 shows that
    // the two log-ons are being held back.
    EXPECT_EQ(fDatabase->Count(15), 0U) << "no log-on before its name's log-off ended";

    // Alice's log-off read comes; bob's never does.
    fStore->ReleaseRead(7);
    // Releasing alice's read must free her log-on and leave bob's where it is, so a single log-on
    // may have reached the database.
    fBench->WaitFor([&] { return aliceRelay.Count(2) == 1 && bobRelay.Count(2) == 0 && fDatabase->Count(15) == 1; },
                    "alice's log-on after her log-off");
    fBench->WaitFor([&] { return Relay().GetController()->GetOwnCharacter("alice") == nDatabase::tID(7); },
                    "alice on line");
    // Exactly the bound is not enough here: a log-on goes when more than kLogOnHoldMs have passed,
    // one millisecond later than a held request ends. A change of the comparison would show in
    // this step.
    fBench->Clock().Advance(tCharacterCtlrS::kLogOnHoldMs);
    fBench->Pump();
    EXPECT_EQ(bobRelay.Count(2), 0U);
    fBench->Clock().Advance(1);
    fBench->WaitFor([&] { return bobRelay.Count(2) == 1; }, "bob's log-on at the bound");
    fBench->WaitFor([&] { return Relay().GetController()->GetOwnCharacter("bob") == nDatabase::tID(8); },
                    "bob on line");
    tCharacterCtlrS& ctlr = *Relay().GetController();
    // Alice is asked for again after bob's late log-on, to show that the clock steps did not take
    // her off line or log her on a second time.
    EXPECT_EQ(ctlr.GetOwnCharacter("alice"), nDatabase::tID(7));
    EXPECT_EQ(ctlr.GetOwnCharacter("bob"), nDatabase::tID(8));
    EXPECT_EQ(ctlr.GetPlayerCount(), 2U);
    EXPECT_EQ(aliceRelay.Count(2), 1U);
}

TEST_F(tCharacterServerTest, FourHundredFiftyCharactersRegisterInThreeBatchesWithTwoPauses)
{
    std::vector<tServCharacter> many;
    for (uint32_t id = 1; id <= 450; ++id)
        many.push_back(Character(id, "player" + std::to_string(id)));
    Launch(many);
    // Counts the pairs {0, 9}, one for each registered character, and thereby shows how far the
    // registration has come.
    auto registered = [this] {
        size_t count = 0;
        for (const auto& event : Events())
            count += event == std::pair<uint32_t, uint32_t>{0, 9} ? 1 : 0;
        return count;
    };
    // The batches end at 199, 399 and 450, so they hold 199, 200 and 51 characters. The first one
    // is a character shorter than the second.
    fBench->WaitFor([&] { return registered() == 199; }, "the first batch");
    fBench->Pump();
    // Without a step of the clock the registration must not go on, however often the bench runs.
    EXPECT_EQ(registered(), 199U);
    // The server's name stays temporary until the last batch is in, so others cannot find a server
    // that knows just a part of its characters.
    EXPECT_TRUE(Server()->IsTemporary());
    fBench->Clock().Advance(5000);
    fBench->WaitFor([&] { return registered() == 399; }, "the second batch");
    EXPECT_TRUE(Server()->IsTemporary());
    fBench->Clock().Advance(5000);
    // The second pause of 5,000 ms is the last: no further step is needed between the final batch
    // and the publication.
    fBench->WaitFor([&] { return registered() == 450 && !Server()->IsTemporary(); }, "the last batch and the name");
}

TEST_F(tCharacterServerTest, ASecondLogOnTheDatabaseAnswersTenGivesNoSecondAnswer)
{
    Start({Character(7, "alice")});
    tFakeClientRelay& alice = fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    fBench->WaitFor([&] { return alice.Count(2) == 1; }, "alice's log-on answer");
    fBench->WaitFor([&] { return Relay().GetController()->GetPlayerCount() == 1; }, "the count");
    // Sent by the relay itself, as for a relay's appearance, while she is already on line and her
    // client's relay has not gone.
    Relay().SendLogOnCharacter("alice", "");
    fBench->WaitFor([&] { return fDatabase->Count(15) == 2 && Relay().ProcedureCount() == 0; }, "the second log-on");
    fBench->Pump();
    // Result 10 gets no answer, in contrast to a log-on the database took with result 0. A second
    // answer would tell the client of a log-on that did not happen.
    EXPECT_EQ(alice.Count(2), 1U);
    EXPECT_EQ(Relay().GetController()->GetPlayerCount(), 1U);
}

// Alice's log-on relay appears on switch 3: the server asks that link's IP and logs her on
// with its answer, or with an empty IP when none comes within 5,000 ms; bob's relay,
// appearing meanwhile, is logged on at once. Switch 3 is no link of the bench: her answer
// cannot be sent, and she is counted on line all the same.
class tIPTest : public tCharacterServerTest, public testing::WithParamInterface<bool> {};

TEST_P(tIPTest, ALogOnFromAnotherSwitchCarriesItsIPOrNoneAfterFiveSeconds)
{
    const bool answered = GetParam();
    {
        Start({Character(7, "alice"), Character(8, "bob")});
        // A log-on waits for the log-off of its name, so the log-offs of the start are let finish
        // first. What delays alice afterwards is then the IP query alone.
        fBench->WaitFor([&] { return fDatabase->Count(16) == 2 && Relay().ProcedureCount() == 0; }, "the log-offs");
        std::mutex mutex;
        std::vector<int32_t> asked;
        std::vector<tRefPtr<nSwitch::tDelayedResult>> queries;
        // Replaces the query to the switch. The result is handed out empty and kept here, so the
        // test decides when, or whether, it is filled; the mutex guards both lists between this
        // call and the test's reads.
        Relay().GetController()->SetIPLookup([&](int32_t switchID) {
            tRefPtr<nSwitch::tDelayedResult> query(new nSwitch::tDelayedResult());
            std::scoped_lock lock(mutex);
            asked.push_back(switchID);
            queries.push_back(query);
            return query;
        });
        const auto askedOf = [&] {
            std::scoped_lock lock(mutex);
            return asked;
        };
        // No relay object is made for alice. Her log-on name gets an address by hand, with switch
        // and object set before it stops being temporary, so that whoever hears of it finds both
        // IDs in place.
        const tRefPtr<nSwitch::tAddress> alice = nSwitch::tSwitch::Instance()->FindAddress(
            nSwitchTest::NameOf(std::string(tCharacterCtlrS::kLogOnRelayName) + "alice"));
        alice->SetSwitchID(3);
        alice->SetObjectID(5);
        alice->SetTemporary(false);
        fBench->WaitFor([&] { return askedOf() == std::vector<int32_t>{3}; }, "the IP query of switch 3");
        tFakeClientRelay& bob = fBench->FakeClient("bob", tCharacterCtlrS::kLogOnRelayName);
        fBench->WaitFor([&] { return bob.Count(2) == 1; }, "bob's log-on answer");
        // The fake notes one IP text for each log-on it receives. The single entry is bob's, empty
        // because he is on switch 0.
        EXPECT_EQ(fStore->IPs(), (std::vector<std::string>{""})) << "alice waits for her IP";
        if (answered) {
            std::scoped_lock lock(mutex);
            queries.front()->Set("127.0.0.9");
        } else {
            // The wait ends after more than kIPWaitMs: at exactly that time there is still one
            // entry, and the extra millisecond brings the second.
            fBench->Clock().Advance(tCharacterCtlrS::kIPWaitMs);
            fBench->Pump();
            EXPECT_EQ(fStore->IPs().size(), 1U) << "the wait is not over";
            fBench->Clock().Advance(1);
        }
        fBench->WaitFor([&] { return fStore->IPs().size() == 2; }, "alice's log-on");
        // A missing answer does not refuse the log-on; it goes on with an empty text.
        EXPECT_EQ(fStore->IPs().back(), answered ? "127.0.0.9" : "");
        fBench->WaitFor([&] { return Relay().GetController()->GetPlayerCount() == 2; }, "both on line");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, tIPTest, testing::Values(true, false), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "Answered" : "Unanswered";
});

// Mallory's requests that name alice's character or account, or that only servers may
// send: each is refused with a Warning and nothing reaches the database.
TEST_F(tCharacterServerTest, AClientsRequestsForAnothersCharacterOrForServersAreRefused)
{
    Start({Character(7, "alice"), Character(8, "mallory")});
    tFakeClientRelay& alice = fBench->FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", tCharacterCtlrS::kLogOnRelayName);
    fBench->WaitFor([&] { return alice.Count(2) == 1 && mallory.Count(2) == 1; }, "both log-ons");
    // The count without an ID takes in every message to the database, so any request that slips
    // through is noticed, whatever it leads to.
    const size_t asked = fDatabase->Count();
    // Ids 2 and 3 follow below with a record of their own type, and 5 and 8 are refused in the
    // test of the ranks. Those in this list carry one and the same record, naming alice's
    // character 7.
    const uint32_t ids[] = {0, 1, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    for (const uint32_t id : ids) {
        SCOPED_TRACE(id);
        const size_t refusals = Refusals();
        mallory.SendRecord(*Server(), id, tGetCharacterRankRequest(mallory.GetAddress(), id, nDatabase::tID(7)));
        // Waiting for each refusal before the next send ties a failure to one id, which the trace
        // then names.
        fBench->WaitFor([&] { return Refusals() == refusals + 1; }, "the refusal");
        EXPECT_NE(fLog.Messages().find("mallory"), std::string::npos);
    }
    // A connection and a creation under alice's account.
    for (const uint32_t id : {2, 3}) {
        SCOPED_TRACE(id);
        const size_t refusals = Refusals();
        // The request comes over mallory's link but carries alice's account name. For these two
        // ids the account is compared, as there is no character ID to go by.
        mallory.SendRecord(*Server(), id,
                           tCharacterRequest(mallory.GetAddress(), id, "alice", "Alice", "pw", 0, false));
        fBench->WaitFor([&] { return Refusals() == refusals + 1; }, "the refusal");
    }
    fBench->Pump();
    EXPECT_EQ(fDatabase->Count(), asked);
    // None of the twenty refused requests was answered, not even with an error.
    EXPECT_EQ(mallory.Count(), 1U) << "only mallory's own log-on answer";
    // Her own rank is answered.
    mallory.SendRecord(*Server(), 20, tGetCharacterRankRequest(mallory.GetAddress(), 20, nDatabase::tID(8)));
    fBench->WaitFor([&] { return mallory.Count(20) == 1; }, "mallory's own rank");
}

TEST_F(tCharacterServerTest, ATurnBreakAsksTheDatabaseToRemoveOldCharactersBeforeItIsAcknowledged)
{
    Start({Character(7, "alice")});
    // Empty until the acknowledgement arrives, then the number of messages 17 the database had at
    // that moment. Reading the count after the wait would not show which of the two came first.
    std::optional<size_t> asked;
    fClock->OnMessage(nStoredProcedureArguments::tTurnAnnouncement::kAcknowledgeMessageID,
                      [&](const tReceived&) { asked = fDatabase->Count(17); });
    fBench->InjectRecord(*Server(), 1, tTurnAnnouncement(tCurrentTime(0, 50, 60000, 2163, 0, 0, 0), true),
                         tOrigin::Local());
    fBench->WaitFor([&] { return asked.has_value(); }, "the acknowledgement");
    EXPECT_EQ(*asked, 1U);
}

struct tResultCase {
    const char* fName;
    uint32_t fID;
    uint32_t fResult;
};

class tDatabaseResultTest : public tCharacterServerTest, public testing::WithParamInterface<tResultCase> {};

TEST_P(tDatabaseResultTest, TheDatabasesResultIsReturnedUnchanged)
{
    const tResultCase& c = GetParam();
    Start({Character(7, "alice")});
    // The kill result is set for the cases with id 11, the answer to message 24 below for those
    // with id 10. Setting both is harmless, since a case sends just one of the requests.
    fStore->SetKillResult(c.fResult);
    const uint32_t result = c.fResult;
    // The result is captured by value, so the answer does not depend on the test's locals when the
    // bench calls it.
    fDatabase->AnswerWith(24, [result](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tUpdateCharactersRequest request;
        if (!ReadRecord(received.fBytes, request))
            return;
        tUpdateCharactersRequest::tUpdateCharactersResponse response;
        response.SetResult(result);
        request.Respond(response);
    });
    tFakeRelay& asker = fBench->Fake("Asker");
    if (c.fID == 10)
        fBench->InjectRecord(*Server(), 10, tUpdateCharactersRequest(asker.GetAddress(), 10, Character(7, "alice")),
                             tOrigin::Local());
    else
        fBench->InjectRecord(*Server(), 11, tKillCharactersRequest(asker.GetAddress(), 11, nDatabase::tID(7)),
                             tOrigin::Local());
    // The answer comes back under the id of the request, so one wait serves both kinds; reading it
    // needs the matching response type.
    fBench->WaitFor([&] { return asker.Count(static_cast<uint16_t>(c.fID)) == 1; }, "the answer");
    if (c.fID == 10) {
        tUpdateCharactersRequest::tUpdateCharactersResponse answer;
        ASSERT_TRUE(ReadRecord(asker.Received().back().fBytes, answer));
        EXPECT_EQ(answer.GetResult(), c.fResult);
    } else {
        tKillCharactersRequest::tKillCharactersResponse answer;
        ASSERT_TRUE(ReadRecord(asker.Received().back().fBytes, answer));
        EXPECT_EQ(answer.GetResult(), c.fResult);
    }
}

// Each request is tried with a refusal and with success. A server that always answered 0, or that
// turned each failure into one code, would fail at 7 or 3.
INSTANTIATE_TEST_SUITE_P(Cases, tDatabaseResultTest,
                         testing::Values(tResultCase{"UpdateRefused", 10, 7}, tResultCase{"UpdateDone", 10, 0},
                                         tResultCase{"KillRefused", 11, 3}, tResultCase{"KillDone", 11, 0}),
                         [](const testing::TestParamInfo<tResultCase>& info) { return std::string(info.param.fName); });

struct tMoveCase {
    const char* fName;
    uint32_t fCharacterID;  // 7 is stored, at (2, 3), must play, last must-play (2, 3)
    uint32_t fBaseResult;
    tHexPoint fBase;
    // When false, the move must end without a stored character or an event, and the two hexes
    // after it are not looked at.
    bool fStored;
    tHexPoint fLocation;
    tHexPoint fLastMustPlay;
    const char* fError = nullptr;  // the error line of a move that ends early
};

class tMoveToNearestBaseTest : public tCharacterServerTest, public testing::WithParamInterface<tMoveCase> {};

// The request goes in as id 14; the server asks the map for the nearest base with message 25 and
// then stores the moved character. The cases stop this path at different places.
TEST_P(tMoveToNearestBaseTest, TheCharacterMovesToTheNearestBaseOrNothingChanges)
{
    const tMoveCase& c = GetParam();
    tServCharacter alice = Character(7, "alice");
    alice.SetLocation(tHexPoint(2, 3));
    alice.SetLastMustPlayLocation(tHexPoint(2, 3));
    // Set so that the cleared flag expected at the end is a change made by the move.
    alice.SetMustPlay(true);
    Start({alice});
    tFakeRelay& map = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
    // The lambda takes a copy of the whole case, as c is a reference and is captured by value.
    map.AnswerWith(25, [c](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tGetNearestBaseRequest::tGetNearestBaseResponse base(c.fBase);
        base.SetResult(c.fBaseResult);
        request.Respond(base);
    });
    // The start has already caused events, so those of the move are counted from here.
    const size_t events = Events().size();
    fBench->InjectRecord(*Server(), 14, tMoveToNearestBaseRequest(nDatabase::tID(c.fCharacterID)), tOrigin::Local());
    fBench->WaitFor(
        [&] {
            // No running procedure is not enough as a sign of the end, since that also holds
            // before the request is taken up. The log line shows that the move had begun.
            return Relay().ProcedureCount() == 0 &&
                   fLog.Contents().find("MTB: OnReceiveCharacter()") != std::string::npos;
        },
        "the move's end");
    fBench->Pump();
    EXPECT_NE(fLog.Contents().find("MTB: OnMoveToNearestBase()"), std::string::npos);
    const std::vector<tServCharacter> stored = fStore->Stored();
    if (c.fError != nullptr)
        fBench->WaitFor([&] { return fLog.Contents().find(c.fError) != std::string::npos; }, "the error line");
    if (!c.fStored) {
        EXPECT_TRUE(stored.empty());
        // A move that ends early must not announce anything either, or others would fetch a
        // character that has not changed.
        EXPECT_EQ(Events().size(), events);
        return;
    }
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored.front().GetLocation(), c.fLocation);
    EXPECT_EQ(stored.front().GetLastMustPlayLocation(), c.fLastMustPlay);
    // The duty to play ends even when the base is on the character's own hex and the location
    // stays as it was.
    EXPECT_FALSE(stored.front().IsMustPlay());
    fBench->WaitFor([&] { return Events().size() == events + 2; }, "the two events");
    EXPECT_EQ(Events()[events], (std::pair<uint32_t, uint32_t>{0, 3}));
    EXPECT_EQ(Events()[events + 1], (std::pair<uint32_t, uint32_t>{0, 15}));
}

// With the base on (2, 3) the last must-play hex is kept; with the base on (4, 5) it no longer
// fits and becomes (-1, -1). The other three cases stop early: character 99 is not stored, a map
// result of 1 makes the hex (4, 5) count for nothing, and the hex (-1, -1) is no base although the
// result is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, tMoveToNearestBaseTest,
    testing::Values(tMoveCase{"SameHex", 7, 0, tHexPoint(2, 3), true, tHexPoint(2, 3), tHexPoint(2, 3)},
                    tMoveCase{"OtherHex", 7, 0, tHexPoint(4, 5), true, tHexPoint(4, 5), tHexPoint(-1, -1)},
                    tMoveCase{"UnknownCharacter",
                              99,
                              0,
                              tHexPoint(4, 5),
                              false,
                              {},
                              {},
                              "aCharacter failed the validate in AsyncCharacterProcedures_MoveToNearestBase"},
                    tMoveCase{"NoBase", 7, 1, tHexPoint(4, 5), false, {}, {}},
                    tMoveCase{"NoHex", 7, 0, tHexPoint(-1, -1), false, {}, {}}),
    [](const testing::TestParamInfo<tMoveCase>& info) { return std::string(info.param.fName); });

struct tTranslationCase {
    const char* fName;
    // The lines of the translation section, each with the stored log-on name on the left and the
    // new one on the right.
    const char* fTranslations;
    uint32_t fKillResult;
    std::vector<nDatabase::tID> fKilled;
    // Pairs of character ID and the log-on name it was stored with.
    std::vector<std::pair<uint32_t, std::string>> fUpdated;
    // Parts of log lines, in the order in which they must appear. The last one also serves as the
    // sign that the log is complete.
    std::vector<const char*> fLines;
    uint32_t fHolderOfB = 2;  // the ID of the stored character whose log-on is "b"
};

// One case per test: the process-wide state starts afresh for each.
class tTranslationTest : public tCharacterServerTest, public testing::WithParamInterface<tTranslationCase> {};

TEST_P(tTranslationTest, LogOnNamesAreTranslatedAtStart)
{
    const tTranslationCase& c = GetParam();
    fFolder.Write("Profiles/Translations.gf",
                  std::string("Name = Character\r\n[LogonNameTranslations]\r\n") + c.fTranslations);
    // The kill result is set during the launch, because the translation runs at the start, before
    // the server is published.
    Launch({Character(1, "a"), Character(c.fHolderOfB, "b")}, [&] { fStore->SetKillResult(c.fKillResult); });
    fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the character server's publication");
    // The log is written by its own thread.
    fBench->WaitFor([&] { return fLog.Contents().find(c.fLines.back()) != std::string::npos; }, "the last line");
    EXPECT_EQ(fStore->Killed(), c.fKilled);
    EXPECT_EQ(fStore->Updated(), c.fUpdated);
    size_t at = 0;
    for (const char* line : c.fLines) {
        // Each search begins where the line before was found, so the order is checked too. After a
        // miss the position is npos, and the lines that follow fail as well.
        at = fLog.Contents().find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "\n" << fLog.Contents();
    }
}

// With a to b and both names present, character 2 is deleted first and character 1 then takes the
// name; with c there is no holder and nothing to delete. If the deletion is refused, the update is
// left out, so two characters never share a name. In the last case ID 1 stands under both names,
// and the translation is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, tTranslationTest,
    testing::Values(
        tTranslationCase{"BothPresent",
                         "a = \"b\"\r\n",
                         0,
                         {nDatabase::tID(2)},
                         {{1, "b"}},
                         {"TLN:      FOUND - also deleting existing player with new name b",
                          "TLN: Deleted existing characters.", "TLN: Updated characters."}},
        tTranslationCase{
            "NoHolder", "a = \"c\"\r\n", 0, {}, {{1, "c"}}, {"TLN:      FOUND", "TLN: Updated characters."}},
        tTranslationCase{"NoneMatching",
                         "x = \"y\"\r\nz = \"w\"\r\n",
                         0,
                         {},
                         {},
                         {"TLN:      NOT FOUND", "TLN: None found.  Please delete the existing translation entries."}},
        tTranslationCase{
            "KillRefused", "a = \"b\"\r\n", 2, {nDatabase::tID(2)}, {}, {"TLN: Failed to delete existing players!!!"}},
        tTranslationCase{"SameName", "a = \"a\"\r\n", 0, {}, {}, {"TLN:      SKIPPED - same character"}},
        // The character listed under "a" already carries "b": deleting b's holder would
        // delete the receiver.
        tTranslationCase{
            "NewNameAlreadyTheReceivers", "a = \"b\"\r\n", 0, {}, {}, {"TLN:      SKIPPED - same character"}, 1}),
    [](const testing::TestParamInfo<tTranslationCase>& info) { return std::string(info.param.fName); });

}  // namespace
}  // namespace nServerTest
