// The character server's queries and medal awards on the bench over a fake database:
// medal bits ORed in through the server's own get-for-update and update, the client
// form of logged-on characters with their hexes, and the flags the relays send on.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/AwardMedal.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/Servers/Character/testing/CharacterServerTest.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nServerTest {
namespace {

using nSwitch::tOrigin;

// Shared start and readers for the tests below. The characters begin in a known state, so a test
// can count what the database and the event listeners receive from then on.
class tQueriesTest : public tCharacterServerTest {
protected:
    // Alice (7) at (2, 3) and bob (8) at (4, 5), logged on when asked, alice with medals 5.
    void StartWithTwo(bool loggedOn)
    {
        tServCharacter alice = Character(7, "alice");
        alice.SetLocation(tHexPoint(2, 3));
        alice.SetMedals(5);
        tServCharacter bob = Character(8, "bob");
        bob.SetLocation(tHexPoint(4, 5));
        Start({alice, bob});
        // The start asks to log both off (neither client is on line); once that is done
        // the database holds them as asked.
        fBench->WaitFor([&] { return fDatabase->Count(16) == 2 && Relay().ProcedureCount() == 0; }, "the log-offs");
        fStore->SetLoggedOn(7, loggedOn);
        fStore->SetLoggedOn(8, loggedOn);
    }
    // The events (0, 12) published so far.
    size_t MedalEvents() const
    {
        size_t count = 0;
        // Other events may be published too, so these are picked out by both numbers of the pair.
        for (const auto& event : Events())
            count += event == std::pair<uint32_t, uint32_t>{0, 12} ? 1 : 0;
        return count;
    }
    // The humans-only flag of each list request the database got under code.
    std::vector<bool> FlagsAsked(uint16_t code) const
    {
        std::vector<bool> flags;
        for (const tReceived& received : fDatabase->Received()) {
            tGetCharactersRequest request;
            // The low 16 bits of a message ID hold the code; the upper bits are masked off before
            // comparing. A record that does not read as a list request is left out.
            if ((received.fMessageID & 0xFFFF) == code && ReadRecord(received.fBytes, request))
                flags.push_back(request.GetHumansOnly());
        }
        return flags;
    }
};

// One award to alice, who starts with medals 5: the bits given and the value that must be stored
// afterwards.
struct tMedalCase {
    const char* fName;
    uint32_t fAward;
    uint32_t fMedals;
};

class tMedalTest : public tQueriesTest, public testing::WithParamInterface<tMedalCase> {};

// Follows an award through get-for-update, update and event, and checks the record that reached
// the store.
TEST_P(tMedalTest, AMedalAddsItsBitsAndIsPublished)
{
    const tMedalCase& c = GetParam();
    StartWithTwo(false);
    fBench->InjectRecord(*Server(), 13, tAwardMedal(nDatabase::tID(7), c.fAward), tOrigin::Local());
    // Waits for the procedures to end as well as for the event, so that the counts below are
    // final.
    fBench->WaitFor([&] { return MedalEvents() == 1 && Relay().ProcedureCount() == 0; }, "the medal's event");
    const std::vector<tServCharacter> stored = fStore->Stored();
    // Exactly one record written: bob must not be touched by alice's award.
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored.front().GetID(), nDatabase::tID(7));
    EXPECT_EQ(stored.front().GetMedals(), c.fMedals);
    EXPECT_EQ(fDatabase->Count(23), 1U) << "through the server's own get-for-update";
}

// 5 | 2 = 7 adds a new bit. 5 | 1 = 5 changes nothing, yet the record is still stored and the
// event still published.
INSTANTIATE_TEST_SUITE_P(Cases, tMedalTest,
                         testing::Values(tMedalCase{"NewBits", 2, 7}, tMedalCase{"BitsAlreadyHeld", 1, 5}),
                         [](const testing::TestParamInfo<tMedalCase>& info) { return std::string(info.param.fName); });

TEST_F(tQueriesTest, AMedalForAnUnknownCharacterChangesNothing)
{
    StartWithTwo(false);
    fBench->InjectRecord(*Server(), 13, tAwardMedal(nDatabase::tID(99), 2), tOrigin::Local());
    // The event never comes in this case, so the wait is for the database's get-for-update and the
    // end of the procedure.
    fBench->WaitFor([&] { return fDatabase->Count(23) == 1 && Relay().ProcedureCount() == 0; }, "the award's end");
    fBench->WaitFor(
        [&] {
            return fLog.Contents().find("Tried to get a character for update, but got none back") != std::string::npos;
        },
        "the information line");
    // One more round of messages before checking for absence, so that a late update or event would
    // still be seen.
    fBench->Pump();
    EXPECT_TRUE(fStore->Stored().empty());
    EXPECT_EQ(MedalEvents(), 0U);
}

// A get-for-update that answers more than the one record asked for ends the award; what
// it locked goes back unchanged through the update.
TEST_F(tQueriesTest, AMedalAwardThatEndsEarlyReleasesWhatItLocked)
{
    StartWithTwo(false);
    // Replaces the fake's answer to the get-for-update with two characters for one ID, which takes
    // the award into its "got back many" branch.
    fDatabase->AnswerWith(23, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tGetCharactersRequest request;
        if (!ReadRecord(received.fBytes, request))
            return;
        tServCharacter alice = Character(7, "alice");
        alice.SetMedals(5);
        tGetCharactersRequest::tGetCharactersResponse response({alice, Character(8, "bob")});
        response.SetResult(0);
        request.Respond(response);
    });
    fBench->InjectRecord(*Server(), 13, tAwardMedal(nDatabase::tID(7), 2), tOrigin::Local());
    // Both records must come back, not just the one the award was for.
    fBench->WaitFor([&] { return fStore->Stored().size() == 2 && Relay().ProcedureCount() == 0; }, "the release");
    const std::vector<tServCharacter> stored = fStore->Stored();
    // Still 5 and not 7: the release must not carry the award's bits.
    EXPECT_EQ(stored[0].GetMedals(), 5U);
    EXPECT_EQ(stored[1].GetID(), nDatabase::tID(8));
    EXPECT_NE(fLog.Contents().find("Tried to get one character for update, but got back many"), std::string::npos);
    EXPECT_EQ(MedalEvents(), 0U);
}

// Whether both characters are logged on, with the result and the ID order the answer must then
// have.
struct tClientCase {
    const char* fName;
    bool fLoggedOn;
    uint32_t fResult;
    std::vector<uint32_t> fIDs;
};

class tClientCharactersTest : public tQueriesTest, public testing::WithParamInterface<tClientCase> {};

// The map answers each hex with its position moved by (10, 10), so each character's hex
// shows it was asked for that character's location.
TEST_P(tClientCharactersTest, LoggedOnCharactersAreAnsweredInRequestOrderWithTheirHexes)
{
    const tClientCase& c = GetParam();
    StartWithTwo(c.fLoggedOn);
    tFakeRelay& map = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
    // The 10 is the code under which the map server is asked for a hex; the number matches the
    // procedure's state for the answer by chance of numbering, as the two are separate.
    map.AnswerWith(10, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tMetaMapHexRequest request;
        if (!ReadRecord(received.fBytes, request))
            return;
        tMetaMapHex hex;
        // Alice at (2, 3) gets a hex at (12, 13) and bob at (4, 5) one at (14, 15), so swapped
        // hexes would show.
        hex.SetPosition(tHexPoint(request.GetPosition().GetColumn() + 10, request.GetPosition().GetRow() + 10));
        tMetaMapHexRequest::tMetaMapHexResponse response;
        response.SetHex(hex);
        response.SetResult(0);
        request.Respond(response);
    });
    tFakeRelay& asker = fBench->Fake("Asker");
    // Bob is asked for before alice, the reverse of the order they were started in, so the check
    // on order means something. The local origin takes the server path, where no private fields
    // are hidden.
    fBench->InjectRecord(
        *Server(), 8, tGetClientCharacterRequest(asker.GetAddress(), 8, {nDatabase::tID(8), nDatabase::tID(7)}, false),
        tOrigin::Local());
    fBench->WaitFor([&] { return asker.Count(8) == 1; }, "the answer");
    tGetClientCharacterRequest::tGetClientCharacterResponse answer;
    ASSERT_TRUE(ReadRecord(asker.Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), c.fResult);
    std::vector<uint32_t> ids;
    for (const tClientCharacter& character : answer.GetCharacters()) {
        ids.push_back(character.GetID().Get());
        const tHexPoint location = character.GetID() == nDatabase::tID(7) ? tHexPoint(2, 3) : tHexPoint(4, 5);
        EXPECT_EQ(character.GetCurrentHex()->GetPosition(),
                  tHexPoint(location.GetColumn() + 10, location.GetRow() + 10));
    }
    EXPECT_EQ(ids, c.fIDs);
    // One hex request for each character answered, and none when the list is empty.
    EXPECT_EQ(map.Count(10), c.fIDs.size());
}

// Logged on gives result 0 and both IDs; not logged on gives result 2, no IDs and no question to
// the map.
INSTANTIATE_TEST_SUITE_P(Cases, tClientCharactersTest,
                         testing::Values(tClientCase{"TwoLoggedOn", true, 0, {8, 7}},
                                         tClientCase{"NotLoggedOn", false, 2, {}}),
                         [](const testing::TestParamInfo<tClientCase>& info) { return std::string(info.param.fName); });

// Sends the same request, humans-only set to true, to 7 and to 9 and compares the flag that
// reaches the database under 18 and 23.
TEST_F(tQueriesTest, TheGetForUpdateSendsTheFlagFalseAndThePlainGetPassesIt)
{
    StartWithTwo(false);
    tFakeRelay& asker = fBench->Fake("Asker");
    for (const uint16_t id : {7, 9})
        fBench->InjectRecord(*Server(), id, tGetCharactersRequest(asker.GetAddress(), id, {nDatabase::tID(7)}, true),
                             tOrigin::Local());
    fBench->WaitFor([&] { return asker.Count(7) == 1 && asker.Count(9) == 1; }, "both answers");
    // The log-offs of the start asked 18 before.
    ASSERT_FALSE(FlagsAsked(18).empty());
    // The last entry is the one this test caused, as the earlier ones come from the start.
    EXPECT_TRUE(FlagsAsked(18).back());
    // Compares the whole list, so it also shows that the get-for-update was asked of the database
    // just once.
    EXPECT_EQ(FlagsAsked(23), (std::vector<bool>{false}));
    // Both answers must bring back the character itself, under the return ID the asker gave.
    for (const uint16_t id : {7, 9}) {
        SCOPED_TRACE(id);
        for (const tReceived& received : asker.Received())
            if ((received.fMessageID & 0xFFFF) == id) {
                tGetCharactersRequest::tGetCharactersResponse answer;
                ASSERT_TRUE(ReadRecord(received.fBytes, answer));
                ASSERT_EQ(answer.GetCharacters().size(), 1U);
                EXPECT_EQ(answer.GetCharacters().front().GetID(), nDatabase::tID(7));
            }
    }
}

}  // namespace
}  // namespace nServerTest
