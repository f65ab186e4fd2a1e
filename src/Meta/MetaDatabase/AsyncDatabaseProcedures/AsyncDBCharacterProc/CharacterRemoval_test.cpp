// Removal of characters, write-backs and prepared-mission links on the database server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterCreationProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterLogOnProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/testing/CharacterServerBench.h"
#include "common/Timer/DateAndTime.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;
using nAsyncDatabaseProcedure::tCharacterList;

// The codes the requests are sent under. The must-play test further down writes its own code, 28,
// in place.
constexpr uint32_t kKillOld = 17;
constexpr uint32_t kUpdate = 24;
constexpr uint32_t kKill = 25;
constexpr uint32_t kLink = 36;
constexpr uint32_t kClearLink = 37;
// Seconds in a day, 86400, since the log-on times below are reckoned in seconds.
constexpr uint32_t kDay = 24 * 3600;

class tRemovalTest : public testing::Test {
protected:
    // Sets a last log-on that lies secondsAway back from the present. The subtraction is unsigned,
    // so secondsAway has to stay below the current time. The longest used here, 3000 days, is
    // 259,200,000 seconds and fits in 32 bits.
    nDatabase::tID AddLoggedOff(const std::string& name, uint32_t secondsAway)
    {
        const uint32_t now = uint32_t(tDateAndTime().GetTime());
        return fServer.Add(name, false, 0, [&](tServCharacter& character) {
            character.SetLoggedOn(false);
            character.SetLastLoggedOn(now - secondsAway);
        });
    }
    // Stores a missions record that names the character but leaves the link inside the character
    // unset, so a test can see whether the record goes when its owner does.
    void AddMissions(const nDatabase::tID& character)
    {
        tPreparedMissions missions;
        missions.SetCharacterID(character);
        fServer.Backend()->AddPreparedMissions(&missions);
    }
    bool HasMissions(const nDatabase::tID& character)
    {
        return fServer.Backend()->PreparedMissionsExist(character, true);
    }
    // The request has an empty body and carries no return address, so there is no answer to wait
    // for. Tests look in the database for what the pass did.
    void RunInactivityPass()
    {
        fServer.Bench().Inject(*fServer.Handler()->GetAddress(), kKillOld, "", nSwitch::tOrigin::Local());
        fServer.Pump();
    }

    // Built anew for each test, launching the server and adding the fixture campaign. Ids() means
    // nothing unless the launch succeeded, which is why each test asserts Launched() first.
    tCharacterServerBench fServer;
};

// The limit is 30 days. The first character has been away 30 days and 23 hours and must stay, the
// second exactly 31 days and must go, so a part of a day past the thirtieth does not yet count.
TEST_F(tRemovalTest, InactivityRemovesAfterTheAllowedDaysAndLeavesNoOrphans)
{
    ASSERT_TRUE(fServer.Launched());
    fServer.WriteCharacterSettings("PlayerMaximumInactivity = 30\r\n");
    const nDatabase::tID stays = AddLoggedOff("Stays", 30 * kDay + 23 * 3600);
    const nDatabase::tID goes = AddLoggedOff("Goes", 31 * kDay);
    const nDatabase::tID ship = fServer.GiveShip(goes, 1);
    AddMissions(goes);
    RunInactivityPass();
    EXPECT_TRUE(fServer.Exists(stays));
    EXPECT_FALSE(fServer.Exists(goes));
    // The fixture's own absent character is over the limit too, while the one on line is left
    // alone.
    EXPECT_FALSE(fServer.Exists(fServer.Ids().fAway));
    EXPECT_TRUE(fServer.Exists(fServer.Ids().fOnLine));
    // The ship outlives its owner here and merely loses the owner id. Killing a character, tested
    // below, removes the ships as well.
    EXPECT_TRUE(fServer.Ship(ship).GetID().IsValid());
    EXPECT_FALSE(fServer.Ship(ship).GetOwner().IsValid());
    EXPECT_FALSE(HasMissions(goes));
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
}

// With no maximum written there is no limit at all: 3000 days are not too long, and the fixture's
// absent character, removed under a 30-day limit, stays as well.
TEST_F(tRemovalTest, WithoutTheSettingNobodyIsRemoved)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID old = AddLoggedOff("Old", 3000 * kDay);
    RunInactivityPass();
    EXPECT_TRUE(fServer.Exists(old));
    EXPECT_TRUE(fServer.Exists(fServer.Ids().fAway));
}

// The pass finds the character logged off, then waits for it while a server holds it;
// the server writes it back logged on, so the pass unlocks it.
TEST_F(tRemovalTest, ACharacterLoggedOnMeanwhileIsUnlockedNotRemoved)
{
    ASSERT_TRUE(fServer.Launched());
    fServer.WriteCharacterSettings("PlayerMaximumInactivity = 30\r\n");
    const nDatabase::tID back = AddLoggedOff("Back", 40 * kDay);
    tCharacterList held;
    // Reading with readOnly false takes the hold before the pass starts, so the pass meets a
    // character that somebody else has.
    fServer.Backend()->GetCharacters({back}, held, false);
    ASSERT_EQ(held.size(), 1u);
    // This changes the test's copy alone. The stored character still reads as logged off until the
    // update below writes it back.
    held[0].SetLoggedOn(true);
    fServer.Bench().Inject(*fServer.Handler()->GetAddress(), kKillOld, "", nSwitch::tOrigin::Local());
    // The order matters: the pass is already queued when this update arrives. The update stores
    // the logged-on state and ends the hold taken above, which lets the pass go on.
    fServer.Send(kUpdate, tUpdateCharactersRequest(fServer.AskerAddress(), 5, held[0]));
    fServer.WaitForAnswers(1);
    fServer.Pump();
    EXPECT_TRUE(fServer.Exists(back));
    EXPECT_TRUE(fServer.Character(back).IsLoggedOn());
    // The other absent character is still removed, so waiting for one character does not end the
    // pass for the rest.
    EXPECT_FALSE(fServer.Exists(fServer.Ids().fAway));
    EXPECT_TRUE(fServer.NothingHeld());
}

TEST_F(tRemovalTest, KillRemovesTheCharactersAndTheirShipsAndSkipsUnknownIds)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID gone = fServer.Add("Gone", false, 0);
    const nDatabase::tID first = fServer.GiveShip(gone, 1);
    const nDatabase::tID second = fServer.GiveShip(gone, 2);
    AddMissions(gone);
    tKillCharactersRequest request(fServer.AskerAddress(), 5);
    // The unknown id stands first, so the test would fail if the procedure stopped there. The
    // answer lists just the character that was really removed, and the result is still 0.
    request.SetCharacterIDs({nDatabase::tID(9999), gone});
    const auto answer = fServer.Answer<tKillCharactersRequest::tKillCharactersResponse>(kKill, request);
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_EQ(answer.GetCharacterIDs(), (std::vector<nDatabase::tID>{gone}));
    EXPECT_FALSE(fServer.Exists(gone));
    EXPECT_FALSE(fServer.Ship(first).GetID().IsValid());
    EXPECT_FALSE(fServer.Ship(second).GetID().IsValid());
    EXPECT_FALSE(HasMissions(gone));
    EXPECT_TRUE(fServer.NothingHeld());
}

// An empty list must not be read as everyone. The same database read before and after the request
// has to find equally many characters.
TEST_F(tRemovalTest, KillOfAnEmptyListAnswersOneAndRemovesNothing)
{
    ASSERT_TRUE(fServer.Launched());
    tCharacterList before;
    fServer.Backend()->GetCharacters({}, before, true);
    const auto answer = fServer.Answer<tKillCharactersRequest::tKillCharactersResponse>(
        kKill, tKillCharactersRequest(fServer.AskerAddress(), 5));
    EXPECT_EQ(answer.GetResult(), 1u);
    tCharacterList after;
    fServer.Backend()->GetCharacters({}, after, true);
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(tRemovalTest, UpdatesAnswerTheStoredCharactersInRequestOrder)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID ann = fServer.Ids().fOnLine;
    const nDatabase::tID fay = fServer.Ids().fNoShips;
    tCharacterList held;
    fServer.Backend()->GetCharacters({ann, fay}, held, false);
    ASSERT_EQ(held.size(), 2u);
    held[0].SetRank(4);
    held[1].SetRank(7);
    tUpdateCharactersRequest request(fServer.AskerAddress(), 5);
    // The characters go in the reverse of the order they were read in, so an answer sorted by id
    // or by reading order would fail: Fay with rank 7 must come first, then Ann with rank 4.
    request.AddDatabaseObjectUpdates({held[1], held[0]});
    const auto answer = fServer.Answer<tUpdateCharactersRequest::tUpdateCharactersResponse>(kUpdate, request);
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_EQ(answer.GetCharacterIDs(), (std::vector<nDatabase::tID>{fay, ann}));
    ASSERT_EQ(answer.GetCharacters().size(), 2u);
    EXPECT_EQ(answer.GetCharacters()[0].GetRank(), 7);
    EXPECT_EQ(answer.GetCharacters()[1].GetRank(), 4);
    // Read again from the database, to show that the rank was stored and not just echoed in the
    // answer.
    EXPECT_EQ(fServer.Character(fay).GetRank(), 7);
    EXPECT_TRUE(fServer.NothingHeld());
}

// The request has no return address, so the test pumps the server and reads the character instead
// of waiting for an answer. Setting and clearing are both tried, as a flag that could just be set
// would pass the first half.
TEST_F(tRemovalTest, MustPlayIsSetOneWay)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID id = fServer.Add("Mo", false, 0);
    fServer.Send(28, tSetMustPlayRequest(id, true));
    fServer.Pump();
    EXPECT_TRUE(fServer.Character(id).IsMustPlay());
    fServer.Send(28, tSetMustPlayRequest(id, false));
    fServer.Pump();
    EXPECT_FALSE(fServer.Character(id).IsMustPlay());
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
}

struct tLinkCase {
    // Also used as the suffix of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    const char* fName;
    // When false the request names id 9999, though the character is added all the same.
    bool fKnown;
    uint32_t fPresent;  // 0: no link
    bool fOverwrite;
    // 0 when the new link was set, 2 when the character is unknown or logged off, 3 when a present
    // link was kept.
    uint32_t fResult;
    // The link the answer carries: the new one, the one that was kept, or 0 when there is no
    // character to link.
    uint32_t fAnswered;
    // The link of the added character afterwards, read from the database.
    uint32_t fStored;
    // Last and with a default, so that the cases about logged-on characters can leave it out.
    bool fLoggedOn = true;
};

// googletest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const tLinkCase& c, std::ostream* out)
{
    *out << c.fName;
}

class tLinkTest : public testing::TestWithParam<tLinkCase> {
protected:
    tCharacterServerBench fServer;
};

// Each case asks for link 77. In "PresentKept" the character already has 12 and overwriting is
// off, so the result is 3, the answer carries 12 and 12 stays stored; with overwriting on, the
// same start gives 0, 77 and 77.
TEST_P(tLinkTest, APresentLinkStaysUnlessOverwritten)
{
    ASSERT_TRUE(fServer.Launched());
    const tLinkCase& c = GetParam();
    const nDatabase::tID id = fServer.Add("Linked", false, 0, [&](tServCharacter& character) {
        character.SetPreparedMissionsID(nDatabase::tID(c.fPresent));
        character.SetLoggedOn(c.fLoggedOn);
    });
    const tSetPreparedMissionsIDRequest request(fServer.AskerAddress(), 5, c.fKnown ? id : nDatabase::tID(9999),
                                                nDatabase::tID(77), c.fOverwrite);
    const auto answer = fServer.Answer<tSetPreparedMissionsIDRequest::tSetPreparedMissionsIDResponse>(kLink, request);
    EXPECT_EQ(answer.GetResult(), c.fResult);
    EXPECT_EQ(answer.GetPreparedMissionsID().Get(), c.fAnswered);
    // Reads the added character even when the request named another id, so the unknown case also
    // proves that its link 12 was not touched.
    EXPECT_EQ(fServer.Character(id).GetPreparedMissionsID().Get(), c.fStored);
    EXPECT_TRUE(fServer.NothingHeld());
}

INSTANTIATE_TEST_SUITE_P(Links, tLinkTest,
                         testing::Values(tLinkCase{"None", true, 0, false, 0, 77, 77},
                                         tLinkCase{"PresentKept", true, 12, false, 3, 12, 12},
                                         tLinkCase{"PresentOverwritten", true, 12, true, 0, 77, 77},
                                         tLinkCase{"UnknownCharacter", false, 12, false, 2, 0, 12},
                                         // A match that outlived its player's log-off links nothing.
                                         tLinkCase{"PlayerLoggedOff", true, 0, true, 2, 0, 0, false}),
                         [](const testing::TestParamInfo<tLinkCase>& info) { return std::string(info.param.fName); });

TEST_F(tRemovalTest, ClearingALinkWithoutReturnAddressChangesItAndSendsNothing)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID id = fServer.Add(
        "Linked", false, 0, [](tServCharacter& character) { character.SetPreparedMissionsID(nDatabase::tID(12)); });
    // Built without a return address, which makes the request one-way: the link is cleared but
    // nobody is told.
    tClearPreparedMissionsIDRequest oneWay;
    oneWay.SetCharacterID(id);
    fServer.Send(kClearLink, oneWay);
    fServer.Pump();
    EXPECT_FALSE(fServer.Character(id).GetPreparedMissionsID().IsValid());
    // Checked before the two requests below, which do ask for answers.
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    using tResponse = tClearPreparedMissionsIDRequest::tClearPreparedMissionsIDResponse;
    // The link is already gone by now, and clearing it again still gives 0. Result 2 is kept for a
    // character that does not exist.
    EXPECT_EQ(fServer.Answer<tResponse>(kClearLink, tClearPreparedMissionsIDRequest(fServer.AskerAddress(), 5, id))
                  .GetResult(),
              0u);
    EXPECT_EQ(fServer
                  .Answer<tResponse>(kClearLink,
                                     tClearPreparedMissionsIDRequest(fServer.AskerAddress(), 5, nDatabase::tID(9999)))
                  .GetResult(),
              2u);
    EXPECT_TRUE(fServer.NothingHeld());
}

}  // namespace
}  // namespace nDatabaseServerTest
