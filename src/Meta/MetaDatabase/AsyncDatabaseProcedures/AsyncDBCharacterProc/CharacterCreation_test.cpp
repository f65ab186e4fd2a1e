// Character creation and the log-on lookup on the database server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterCreationProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/testing/CharacterServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/Servers/testing/ServerTestBench.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using nAsyncDatabaseProcedure::tCharacterList;
using nStoredProcedureArguments::tCharacterRequest;
using tCharacterResponse = tCharacterRequest::tCharacterResponse;

// These numbers select the procedure and must match the first template argument of its class: 14
// for tCreateCharacter, 13 for tFindCharacterByLogOn.
constexpr uint32_t kCreate = 14;
constexpr uint32_t kFind = 13;
constexpr const char* kPassword = "s3cret";

tCharacterRequest Creation(tCharacterServerBench& server, const std::string& logOn, const std::string& name,
                           const std::string& password, uint32_t race, bool computer = false)
{
    return tCharacterRequest(server.AskerAddress(), 5, logOn, name, password, race, computer);
}

// One request and the result it must get. fFull sets the campaign's maximum to its current number
// of players.
struct tCreationCase {
    const char* fName;
    std::string fPassword;
    bool fFull;
    std::string fLogOn;
    uint32_t fRace;
    std::string fCharacterName;
    uint32_t fResult;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// tCreationCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const tCreationCase& c, std::ostream* out)
{
    *out << c.fName;
}

// Each case gets a new fixture and with it a server of its own, so characters made by one case
// cannot disturb another.
class tCreationOrderTest : public testing::TestWithParam<tCreationCase> {
protected:
    tCharacterServerBench fServer;
};

// Each case also fails every check after the one that decides it.
TEST_P(tCreationOrderTest, TheFirstFailedCheckDecides)
{
    ASSERT_TRUE(fServer.Launched());
    const tCreationCase& c = GetParam();
    // Four players are present, so a maximum of 4 leaves no room and one of 10 leaves six places.
    // With races 0 and 1 offered, a request for race 5 is refused.
    fServer.ChangeCampaign([&](tCampaignInfo& campaign) {
        campaign.SetServerPassword(kPassword);
        campaign.SetPlayersCurrent(4);
        campaign.SetPlayersMax(c.fFull ? 4 : 10);
        campaign.GetRaceList() = {0, 1};
    });
    // Occupies the account "taken" and the name "Used" for the cases that expect 7 and 5.
    fServer.Add("Used", false, 0, [](tServCharacter& character) { character.SetWONLogon("taken"); });
    // The server marker is also a name in use, so a request for it would fail the later name test
    // too and must still get 6.
    fServer.Add(" *~Server~* ", true, 0, [](tServCharacter& character) { character.SetWONLogon("server"); });

    const auto answer = fServer.Answer<tCharacterResponse>(
        kCreate, Creation(fServer, c.fLogOn, c.fCharacterName, c.fPassword, c.fRace));
    EXPECT_EQ(answer.GetResult(), c.fResult);
    EXPECT_TRUE(fServer.NothingHeld());
    // Only a creation that succeeds moves the count, from 4 to 5.
    EXPECT_EQ(fServer.Campaign().GetPlayersCurrent(), c.fResult == 0 ? 5 : 4);
    tCharacterList made;
    fServer.Backend()->FindCharacterByName(c.fCharacterName, made);
    // A refused name may well be found, since "Used" and the marker belong to the characters added
    // above, so the lookup proves nothing here.
    if (c.fResult != 0)
        return;
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(answer.GetCharacter().GetID(), made[0].GetID());
    EXPECT_EQ(made[0].GetWONLogon(), c.fLogOn);
    EXPECT_EQ(made[0].GetRace(), int32_t(c.fRace));
    EXPECT_EQ(made[0].GetPoliticalControl(), int32_t(c.fRace));
    EXPECT_EQ(made[0].GetRank(), 0);
    EXPECT_TRUE(made[0].IsHuman());
}

// Spelled out instead of taken from tCreateCharacter: if the constant there changed, the case
// ServerMarkerAlone would get 5 and fail.
const std::string kMarker = " *~Server~* ";

// The rows follow the order of the checks. RaceNotOffered, for example, has the right password,
// room and an unused account, so race 5 decides with 1 although its name would give 6.
// MarkerFurtherIn passes because a marker counts only at the start of a name. The names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Checks, tCreationOrderTest,
    testing::Values(tCreationCase{"WrongPasswordOfAFullCampaign", "wrong", true, "taken", 5, kMarker, 4},
                    tCreationCase{"Full", kPassword, true, "taken", 5, kMarker, 3},
                    tCreationCase{"AccountHasACharacter", kPassword, false, "taken", 5, kMarker, 7},
                    tCreationCase{"RaceNotOffered", kPassword, false, "new", 5, kMarker, 1},
                    tCreationCase{"ServerMarkerAlone", kPassword, false, "new", 1, kMarker, 6},
                    tCreationCase{"AICharacterMarkerFirst", kPassword, false, "new", 1, " *~AICharacter~* x", 6},
                    tCreationCase{"NameTaken", kPassword, false, "new", 1, "Used", 5},
                    tCreationCase{"MarkerFurtherIn", kPassword, false, "new", 1, "Joe *~Server~* ", 0},
                    tCreationCase{"Created", kPassword, false, "new", 1, "Joe", 0}),
    [](const testing::TestParamInfo<tCreationCase>& info) { return std::string(info.param.fName); });

class tCreationTest : public testing::Test {
protected:
    tCharacterServerBench fServer;
};

// A maximum of 0 means no room, not unlimited room. The human is refused with 3, while the
// computer character gets past the same full campaign and leaves the count alone.
TEST_F(tCreationTest, WithoutAMaximumHumansAreRefusedAndComputersMadeUncounted)
{
    ASSERT_TRUE(fServer.Launched());
    ASSERT_EQ(fServer.Campaign().GetPlayersMax(), 0);  // "Character/General/PlayersMax" absent
    const int32_t before = fServer.Campaign().GetPlayersCurrent();
    EXPECT_EQ(fServer.Answer<tCharacterResponse>(kCreate, Creation(fServer, "joe", "Joe", "", 0)).GetResult(), 3u);
    // A computer character is made even with a log-on name and a name in use.
    const auto computer = fServer.Answer<tCharacterResponse>(kCreate, Creation(fServer, "Ann", "Ann", "x", 9, true));
    EXPECT_EQ(computer.GetResult(), 0u);
    EXPECT_TRUE(fServer.Character(computer.GetCharacter().GetID()).IsAI());
    EXPECT_EQ(fServer.Campaign().GetPlayersCurrent(), before);
    EXPECT_TRUE(fServer.NothingHeld());
}

// A computer character keeps the computer's log-on name through a write-back, whose
// bytes carry none for it, and through the campaign's file.
TEST_F(tCreationTest, AComputerCharactersLogOnNameOutlivesItsWriteBack)
{
    ASSERT_TRUE(fServer.Launched());
    const auto computer = fServer.Answer<tCharacterResponse>(
        kCreate, Creation(fServer, tServCharacter::kAILogOnName, "Kor", "", 2, true));
    ASSERT_EQ(computer.GetResult(), 0u);
    const nDatabase::tID id = computer.GetCharacter().GetID();
    EXPECT_EQ(fServer.Character(id).GetWONLogon(), tServCharacter::kAILogOnName);
    tCharacterList held;
    // Passing false reads the character for changing, so it stays held until the update gives it
    // back.
    fServer.Backend()->GetCharacters({id}, held, false);
    ASSERT_EQ(held.size(), 1u);
    held[0].SetCurrentPrestige(77);
    // Procedure 24 stores the changed record; the new prestige below proves that the write-back
    // took place.
    fServer.Send(24, nStoredProcedureArguments::tUpdateCharactersRequest(fServer.AskerAddress(), 5, held[0]));
    fServer.WaitForAnswers(1);
    fServer.Pump();
    EXPECT_EQ(fServer.Character(id).GetCurrentPrestige(), 77);
    EXPECT_EQ(fServer.Character(id).GetWONLogon(), tServCharacter::kAILogOnName);
    EXPECT_TRUE(fServer.NothingHeld());
    // As the file holds it: the record's own bytes.
    tServCharacter read;
    // Writing the record to bytes and reading it into a fresh object shows that the name is in the
    // bytes themselves.
    ASSERT_TRUE(nServerTest::ReadRecord(nServerTest::BytesOfRecord(fServer.Character(id)), read));
    EXPECT_EQ(read.GetWONLogon(), tServCharacter::kAILogOnName);
}

TEST_F(tCreationTest, AnEmptyRaceListAcceptsEveryRace)
{
    ASSERT_TRUE(fServer.Launched());
    fServer.ChangeCampaign([](tCampaignInfo& campaign) {
        // Room is needed to reach the race test: with the default maximum of 0 the answer would
        // already be 3.
        campaign.SetPlayersMax(10);
        campaign.GetRaceList().clear();
    });
    EXPECT_EQ(fServer.Answer<tCharacterResponse>(kCreate, Creation(fServer, "joe", "Joe", "", 11)).GetResult(), 0u);
}

// Creations sent at the same time must not lose a count. If two of them read the same player
// number and both wrote back one more, the total would end below 100.
TEST(tConcurrentCreationTest, FourThreadsOfTwentyFiveCountEveryCreationOnce)
{
    tCharacterServerBench server(nServerTest::tServerTestBench::kUnlimited);
    ASSERT_TRUE(server.Launched());
    server.ChangeCampaign([](tCampaignInfo& campaign) {
        campaign.SetPlayersCurrent(0);
        campaign.SetPlayersMax(1000);
    });
    std::vector<std::thread> senders;
    for (int thread = 0; thread < 4; ++thread)
        senders.emplace_back([&server, thread] {
            for (int i = 0; i < 25; ++i) {
                // Thread and index make each name unique, from P0_0 to P3_24. It serves as log-on
                // name too, so neither 7 nor 5 can occur.
                const std::string name = "P" + std::to_string(thread) + "_" + std::to_string(i);
                server.Send(kCreate, Creation(server, name, name, "", 0));
            }
        });
    // The threads use the server by reference and must have ended before the test goes on.
    for (std::thread& sender : senders)
        sender.join();
    // Four threads with 25 requests each make 100 answers.
    server.WaitForAnswers(100);
    for (const tReceived& received : server.Asker().Received()) {
        tCharacterResponse answer;
        ASSERT_TRUE(nServerTest::ReadRecord(received.fBytes, answer));
        EXPECT_EQ(answer.GetResult(), 0u);
    }
    EXPECT_EQ(server.Campaign().GetPlayersCurrent(), 100);
    EXPECT_TRUE(server.NothingHeld());
}

// One state of the account "acct" and the result its lookup must give.
struct tLookupCase {
    const char* fName;
    int fCharacters;  // with the log-on name "acct"
    bool fLoggedOn;
    uint32_t fResult;
};

// Gives failures a readable case name, as for tCreationCase.
void PrintTo(const tLookupCase& c, std::ostream* out)
{
    *out << c.fName;
}

class tLogOnLookupTest : public testing::TestWithParam<tLookupCase> {
protected:
    tCharacterServerBench fServer;
};

TEST_P(tLogOnLookupTest, AnswersTheOneCharacterOfTheAccount)
{
    ASSERT_TRUE(fServer.Launched());
    const tLookupCase& c = GetParam();
    nDatabase::tID id;
    // All the characters share one log-on name. The id of the last one is kept, which matters only
    // for a single character, the one case that is answered with it.
    for (int i = 0; i < c.fCharacters; ++i)
        id = fServer.Add("Acct" + std::to_string(i), false, 0, [&](tServCharacter& character) {
            character.SetWONLogon("acct");
            character.SetLoggedOn(c.fLoggedOn);
        });
    const auto answer = fServer.Answer<tCharacterResponse>(
        kFind, tCharacterRequest(fServer.AskerAddress(), 5, "acct", "", "", "10.0.0.1"));
    EXPECT_EQ(answer.GetResult(), c.fResult);
    // Any other result must leave the answer's character as constructed, with the default id.
    EXPECT_EQ(answer.GetCharacter().GetID(), c.fResult == 0 ? id : nDatabase::tID());
}

// No character and two characters both give 8, since neither leaves a single match; a logged-on
// one is told apart by 10.
INSTANTIATE_TEST_SUITE_P(Accounts, tLogOnLookupTest,
                         testing::Values(tLookupCase{"One", 1, false, 0}, tLookupCase{"OneLoggedOn", 1, true, 10},
                                         tLookupCase{"None", 0, false, 8}, tLookupCase{"Two", 2, false, 8}),
                         [](const testing::TestParamInfo<tLookupCase>& info) { return std::string(info.param.fName); });

}  // namespace
}  // namespace nDatabaseServerTest
