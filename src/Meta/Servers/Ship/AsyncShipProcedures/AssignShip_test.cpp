// The ship server's ship grants on the bench, over fake map, character server and
// database: the economic bonus on the value window, the prestige paid, the news and
// event, and the answers of the failures.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/StoreShipsRequest.h"
#include "Meta/Servers/Ship/testing/ShipServerFakes.h"
#include "Meta/Servers/Ship/testing/ShipServerTest.h"
#include "Meta/Servers/testing/FakeNotify.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;
using nSpecTableTest::ShipLine;

// Sends ship grants to a real ship server on the bench, with fakes in place of the map, the
// character server, news, notification and the database. The table's ships carry their value in
// their name, so the class name that reaches the database shows which value window and race were
// applied. Grant sends one request and waits for its answer; the tests then count and decode what
// the fakes received. A test that needs another reply sets it before the grant, and it takes the
// place of the fixture's.
constexpr uint32_t kAlice = 7;

// The ships differ only in race, name and value, so nothing else can decide which of them is
// chosen.
std::string Valued(const std::string& name, int value, const std::string& race = "Vehlani")
{
    return ShipLine({{1, race}, {3, name}, {4, "FRIGATE"}, {5, std::to_string(value)}});
}

class tAssignShipTest : public tShipRelayTest {
protected:
    void SetUp() override
    {
        tShipRelayTest::SetUp();
        // The values lie on both sides of the edges under test: 106 and 108 around a lower limit
        // of 107, 215 and 216 around an upper limit of 215.
        StartWithFakes(
            Table({Valued("A106", 106), Valued("B108", 108), Valued("C214", 214), Valued("D106", 106, "Draketh"),
                   Valued("D215", 215, "Draketh"), Valued("D216", 216, "Draketh")}),
            "", 0, 1);
        nShipTest::AnswerStoreShips(*fDatabase);
        fMap = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
        // The share of 0.5 is what leads to the factor 1.075 in the tests below.
        fMap->AnswerWith(17, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tEconomicStatusRequest::tEconomicStatusResponse response(tEmpireEconomicStatus(0, 10, 0.5f), 100, 8);
            response.SetResult(0);
            request.Respond(response);
        });
        fCharacters = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes());
        tServCharacter alice;
        alice.SetID(nDatabase::tID(kAlice));
        alice.SetCurrentPrestige(40);
        AnswerCharacters({alice});
        AnswerUpdate(0);
        fNews = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kNews).GetBytes());
        fNotify = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kNotify).GetBytes());
        fAsker = &fBench->Fake("grant asker");
        // The server's address is temporary until it is published, so no grant is sent before
        // that.
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the ship server's publication");
    }
    void AnswerCharacters(const std::vector<tServCharacter>& characters)
    {
        // The list is captured by value because the fake keeps the function long after this call
        // has returned. It is sent back whatever character was asked for.
        fCharacters->AnswerWith(9, [characters](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tGetCharactersRequest::tGetCharactersResponse response(characters);
            response.SetResult(0);
            request.Respond(response);
        });
    }
    void AnswerUpdate(uint32_t result)
    {
        fCharacters->AnswerWith(10, [result](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tUpdateCharactersRequest request;
            // A record that cannot be read gets no answer, so the grant stalls and its wait fails,
            // which shows the fault.
            if (!ReadRecord(received.fBytes, request))
                return;
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            std::vector<tServCharacter> characters;
            for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
                tServCharacter character;
                // The update is applied to a blank character, so the reply holds only what the
                // update carried. It has to include the ID, which the server compares with the
                // request's.
                update.CopyTo(&character);
                characters.push_back(character);
            }
            response.SetCharacters(characters);
            response.SetResult(result);
            request.Respond(response);
        });
    }
    // The grant's answer's result.
    uint32_t Grant(uint32_t race, uint8_t bonus, uint32_t highest = 200)
    {
        fBench->InjectRecord(
            *Server(), 8,
            tRequestAssignShip(fAsker->GetAddress(), 13, nDatabase::tID(kAlice), 100, highest, race, bonus),
            nSwitch::tOrigin::Server(3));
        // The count must be exactly 1, so a test can call Grant only once; a second answer would
        // bring it to 2 and this condition would not be met.
        fBench->WaitFor([&] { return fAsker->Count(13) == 1; }, "the grant's answer");
        tRequestAssignShip::tRequestAssignShipResponse answer;
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(ReadRecord(fAsker->Received().back().fBytes, answer));
        return answer.GetResult();
    }
    std::string StoredClass() const
    {
        tStoreShipsRequest stored;
        // The order matters: back() is only reached when exactly one store request has arrived.
        // Anything else gives an empty name, which no test expects, so the comparison fails with
        // no crash.
        if (fDatabase->Count(8) != 1 || !ReadRecord(fDatabase->Received().back().fBytes, stored) ||
            stored.GetShips().size() != 1)
            return "";
        return stored.GetShips().front().GetShipClassName();
    }

    tFakeRelay* fMap = nullptr;
    tFakeRelay* fCharacters = nullptr;
    tFakeRelay* fNews = nullptr;
    tFakeRelay* fNotify = nullptr;
    tFakeRelay* fAsker = nullptr;
};

TEST_F(tAssignShipTest, TheBonusWidensTheWindowAndTheGrantCostsPrestigeDownToZero)
{
    EXPECT_EQ(Grant(0, 1), 0U);
    EXPECT_EQ(fMap->Count(17), 1U);
    // 100 to 200 times 1.075: 107 to 215, the lowest fitting value chosen.
    EXPECT_EQ(StoredClass(), "B108");
    // The ASSERTs stop the test here, because the lines after them read the last element of what
    // was received.
    ASSERT_EQ(fCharacters->Count(10), 1U);
    tUpdateCharactersRequest update;
    ASSERT_TRUE(ReadRecord(fCharacters->Received().back().fBytes, update));
    ASSERT_EQ(update.GetUpdates().size(), 1U);
    tServCharacter paid;
    update.GetUpdates().front().CopyTo(&paid);
    EXPECT_EQ(paid.GetCurrentPrestige(), 0) << "40 - 100 stops at 0";
    ASSERT_EQ(fNews->Count(3), 1U);
    tReportNewsRequest news;
    ASSERT_TRUE(ReadRecord(fNews->Received().back().fBytes, news));
    EXPECT_EQ(news.GetNewsStory().GetText(0), "You have received a new ship!");
    EXPECT_EQ(news.GetNewsStory().GetCategory(), 2);
    EXPECT_EQ(news.GetNewsStory().GetUrgency(), 3);
    EXPECT_EQ(news.GetNewsStory().GetPersistence(), 3);
    // The 7 in the pair is the character's ID, so the event is tied to the one who got the ship.
    EXPECT_EQ(NotifyEventsOf(*fNotify), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 7}}));
}

TEST_F(tAssignShipTest, TheWidenedWindowEndsAt215)
{
    // Of the second race's ships 106 lies below the window and 216 above it. D215 can be chosen
    // only if the upper limit is exactly 215: at 214 no ship would fit.
    EXPECT_EQ(Grant(1, 1), 0U);
    EXPECT_EQ(StoredClass(), "D215");
}

// An empire of status 0: factor 1.15, and 2,000,000,000 widened past the largest value.
TEST_F(tAssignShipTest, AWindowWidenedPastTheLargestValueEndsThere)
{
    fMap->AnswerWith(17, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tEconomicStatusRequest::tEconomicStatusResponse response(tEmpireEconomicStatus(0, 10, 0.0f), 100, 8);
        response.SetResult(0);
        request.Respond(response);
    });
    // The lower limit rises to about 115, which leaves out 106 and 108. The upper one stops at the
    // largest int32_t; had it turned negative, the window would be empty and the grant would
    // answer 1.
    EXPECT_EQ(Grant(0, 1, 2000000000U), 0U);
    EXPECT_EQ(StoredClass(), "C214");
}

TEST_F(tAssignShipTest, WithoutTheRequestsBonusTheWindowIsAsAsked)
{
    // The map must not be asked at all, and the unchanged window of 100 to 200 takes in the 106
    // that the bonus leaves out.
    EXPECT_EQ(Grant(0, 0), 0U);
    EXPECT_EQ(fMap->Count(17), 0U);
    EXPECT_EQ(StoredClass(), "A106");
}

TEST_F(tAssignShipTest, AFailedCreationAnswersOneAndAsksNoCharacter)
{
    // No ship of race 5 in the table.
    EXPECT_EQ(Grant(5, 1), 1U);
    EXPECT_EQ(fDatabase->Count(8), 0U);
    EXPECT_EQ(fCharacters->Count(9), 0U);
}

TEST_F(tAssignShipTest, ACharacterQueryWithoutExactlyOneCharacterAnswersOne)
{
    AnswerCharacters({});
    // The ship is created before the character is asked for, so this answer of 1 comes from state
    // 11 and not from a failed creation.
    EXPECT_EQ(Grant(0, 1), 1U);
    EXPECT_EQ(fCharacters->Count(10), 0U);
    EXPECT_EQ(fNews->Count(3), 0U);
}

TEST_F(tAssignShipTest, AFailedUpdateStillAnswersZeroWithoutNewsOrEvent)
{
    // A result other than 0 makes the update count as failed, although the reply still carries the
    // character.
    AnswerUpdate(2);
    EXPECT_EQ(Grant(0, 1), 0U);
    EXPECT_EQ(fNews->Count(3), 0U);
    EXPECT_TRUE(NotifyEventsOf(*fNotify).empty());
}

}  // namespace
}  // namespace nServerTest
