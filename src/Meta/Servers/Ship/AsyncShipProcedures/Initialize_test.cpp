// The ship server's start on the bench: the registration at the turn frequency, the
// rows already available dropped, the campaign's difficulty, the publication.
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "Meta/Servers/Ship/testing/ShipServerTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;

class tShipStartTest : public tShipRelayTest {
protected:
    // The number ending each ship and fighter row is the year it becomes available. The rows cover
    // years 0, 1 and 2, so a start at turn 4 has some rows already available and some still to
    // come.
    void StartOver(int32_t turn, int32_t difficulty)
    {
        StartWithFakes(Table({Row("XA", "FRIGATE", 1), Row("XB", "DESTROYER", 0), Row("XC", "LIGHT_CRUISER", 2)}),
                       Table({Fighter("F-A", 1), Fighter("F-B", 2)}), turn, difficulty);
    }
    // Writes the given lines under [General] of the Test profile's Ship file, where TurnFrequency
    // looks for its value. Call it before StartOver, because state 0 reads the setting.
    void WriteShipProfile(const std::string& general)
    {
        fFolder.Write("Profiles/Test/Ship.gf", "Name = Ship\r\n[General]\r\n" + general);
    }
};

TEST_F(tShipStartTest, RegistersDropsWhatIsAvailableTakesTheDifficultyAndPublishes)
{
    WriteShipProfile("TurnFrequency = 3\r\n");
    StartOver(4, 2);
    // The server stops being temporary when OnEnd registers the relay, so this waits for the whole
    // procedure.
    fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the ship server's publication");
    ASSERT_EQ(fClock->Count(2), 1U);
    tRegisterForTurnBreakRequest registration;
    ASSERT_TRUE(ReadRecord(fClock->Received().front().fBytes, registration));
    EXPECT_EQ(registration.GetTurnFrequency(), 3U);
    EXPECT_EQ(registration.GetUniqueName(), tAddressMgr::NameOf(tAddressMgr::kShip));
    // Message 64 is the campaign information's request, sent from state 1 after the clock's
    // answer.
    EXPECT_EQ(fDatabase->Count(64), 1U);
    EXPECT_EQ(Relay().GetCurrentTime(), Turn(4));
    EXPECT_EQ(Relay().GetDifficultyLevel(), 2);
    // The rows of years 0 and 1 were there at the start: never news.
    EXPECT_TRUE(nShipTest::NewShipNames(Relay()).empty());
    EXPECT_TRUE(nShipTest::NewFighterNames(Relay()).empty());
    // Turn 8 brings year 2. Only XC and F-B may appear now: the earlier rows were taken during the
    // start and must not come back.
    Relay().SetCurrentTime(Turn(8));
    Relay().ReleaseAvailableSpecs();
    EXPECT_EQ(nShipTest::NewShipNames(Relay()), (std::vector<std::string>{"XC"}));
    EXPECT_EQ(nShipTest::NewFighterNames(Relay()), (std::vector<std::string>{"F-B"}));
}

TEST_F(tShipStartTest, TheServerIsNotPublishedBeforeTheCampaignInformationArrives)
{
    StartOver(0, 1);
    // Receives the request but never responds, which holds the procedure in state 2.
    fDatabase->AnswerWith(64, [](const nSwitch::tRequestWithResponse&, const tReceived&) {});
    fBench->WaitFor([this] { return fDatabase->Count(64) == 1; }, "the campaign information's request");
    // One more round of messages gives a premature publication the chance to show itself.
    fBench->Pump();
    EXPECT_TRUE(Server()->IsTemporary());
    // State 2 has not run, so this level was not set from a campaign answer.
    EXPECT_EQ(Relay().GetDifficultyLevel(), 1);
}

TEST_F(tShipStartTest, AMissingOrNonPositiveTurnFrequencyIsOne)
{
    struct tCase {
        const char* fLine;
        int32_t fFrequency;
    };
    // In order: no line at all, zero, a negative number, text instead of a number, and a valid
    // value that must come through unchanged.
    for (const tCase& test : {tCase{"", 1}, tCase{"TurnFrequency = 0\r\n", 1}, tCase{"TurnFrequency = -4\r\n", 1},
                              tCase{"TurnFrequency = \"x\"\r\n", 1}, tCase{"TurnFrequency = 2\r\n", 2}}) {
        WriteShipProfile(test.fLine);
        // The settings are a shared instance; resetting it and selecting the profile again makes
        // the file just written count.
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Test");
        EXPECT_EQ(nAsyncShipProcedures::TurnFrequency(), test.fFrequency) << test.fLine;
    }
    // The same rule seen from the clock's side: the registration it receives carries 1, not the 0
    // of the file.
    WriteShipProfile("TurnFrequency = 0\r\n");
    StartOver(0, 1);
    fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the ship server's publication");
    tRegisterForTurnBreakRequest registration;
    ASSERT_TRUE(ReadRecord(fClock->Received().front().fBytes, registration));
    EXPECT_EQ(registration.GetTurnFrequency(), 1U);
}

}  // namespace
}  // namespace nServerTest
