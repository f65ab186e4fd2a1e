// The messenger server over a fake database with logged-on characters and ships.
#include "Meta/Servers/Messenger/MessengerRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/Servers/Messenger/MessengerWatchdog.h"
#include "Meta/Servers/SendMetaMessage.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/Log/LogTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <gtest/gtest.h>
#include <map>

namespace nServerTest {
namespace {

using nDatabase::tID;
using nStoredProcedureArguments::tGetCharactersRequest;
using nStoredProcedureArguments::tGetShipsRequest;

// Runs the real messenger watchdog against a fake database and one fake relay for each client. A
// test sends a message, pumps the bench and then reads what each client's fake relay recorded.
class tMessengerTest : public testing::Test {
protected:
    void SetUp() override
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        AddCharacter(7, "alice");
        AddCharacter(8, "bob");
        AddCharacter(9, "carol");
        fShips[50] = 7;
        fShips[51] = 12;  // its owner is not logged on
        // Stands in for the database's character query. An empty id list asks for everyone logged
        // on, which the broadcast relies on; otherwise the ids found are returned and the unknown
        // ones left out, so the answer can be shorter than the request.
        fDatabase.AnswerWith(20, [this](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tGetCharactersRequest request;
            ASSERT_TRUE(ReadRecord(received.fBytes, request));
            std::vector<tServCharacter> found;
            for (const auto& [id, character] : fLoggedOn)
                if (request.GetCharacterIDs().empty())
                    found.push_back(character);
            for (const tID& id : request.GetCharacterIDs()) {
                // With the flag set the answer holds the next id's character: a request for 7
                // returns 8, bob.
                const uint32_t wanted = fWrongCharacter ? id.Get() + 1 : id.Get();
                if (fLoggedOn.count(wanted) != 0)
                    found.push_back(fLoggedOn.at(wanted));
            }
            request.Respond(tGetCharactersRequest::tGetCharactersResponse(found));
        });
        fDatabase.AnswerWith(5, [this](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tGetShipsRequest request;
            ASSERT_TRUE(ReadRecord(received.fBytes, request));
            tGetShipsRequest::tGetShipsResponse response;
            // Result 2 stands unless the ship is found, when it becomes 0. Just the first id of
            // the request is looked up.
            response.SetResult(2);
            const uint32_t id = request.GetShipIDs().at(0).Get();
            if (fShips.count(id) != 0) {
                tShip ship;
                ship.SetID(tID(id));
                ship.SetOwner(tID(fShips[id]));
                response.GetShips().push_back(ship);
                response.SetResult(0);
            }
            request.Respond(response);
        });
        // Launched after both answers are registered, so that the database can reply to whatever
        // the server asks from its start on.
        fWatchdog.Launch();
        fBench.Pump();
    }
    void TearDown() override { fWatchdog.Shutdown(); }

    void AddCharacter(uint32_t id, const std::string& logon)
    {
        tServCharacter character;
        character.SetID(tID(id));
        character.SetWONLogon(logon);
        fLoggedOn[id] = character;
        // The name must match kClientRelayName followed by the log-on name, since the relay finds
        // a client by it.
        fClients[logon] = &fBench.Fake(std::string("MessengerRelayNameC") + logon);
    }
    // The text of every message the client got as message 2.
    std::vector<std::string> Got(const std::string& logon)
    {
        std::vector<std::string> texts;
        for (const tReceived& received : fClients.at(logon)->Received()) {
            EXPECT_EQ(received.fMessageID, 2U);
            nStoredProcedureArguments::tRelayMessageRequest request;
            EXPECT_TRUE(ReadRecord(received.fBytes, request));
            texts.push_back(request.GetMessage().GetText());
        }
        return texts;
    }
    // Pumps until the message is handled, then checks that the relay holds no procedure any more,
    // so a send that never finishes fails in each test.
    void Send(uint32_t recipient)
    {
        SendMetaMessage("hello", tID(recipient), 1, 0);
        fBench.Pump();
        EXPECT_EQ(static_cast<tMessengerRelayS*>(fWatchdog.GetRelay())->ProcedureCount(), 0U);
    }

    tTestLogFile fLog;
    // Members are built in this order: the bench must precede fDatabase, which is taken from it,
    // and the watchdog comes last, so it is destroyed before the bench.
    tServerTestBench fBench;
    tFakeRelay& fDatabase = fBench.Fake(" *~Server~* tDataBaseHandler");
    std::map<uint32_t, tServCharacter> fLoggedOn;
    std::map<uint32_t, uint32_t> fShips;
    std::map<std::string, tFakeRelay*> fClients;
    bool fWrongCharacter = false;
    tMessengerWatchdog fWatchdog;
};

TEST_F(tMessengerTest, ACharacterIDReachesItsClientAndAShipIDItsOwner)
{
    Send(8);
    EXPECT_EQ(Got("bob"), std::vector<std::string>{"hello"});
    // No character has id 50, but ship 50 belongs to character 7, so alice gets the text.
    Send(50);
    EXPECT_EQ(Got("alice"), std::vector<std::string>{"hello"});
    EXPECT_TRUE(Got("carol").empty());
}

TEST_F(tMessengerTest, ABroadcastReachesEveryLoggedOnPlayer)
{
    Send(0);
    for (const char* logon : {"alice", "bob", "carol"})
        EXPECT_EQ(Got(logon).size(), 1U) << logon;
    // The clients are counted before this point; with nobody logged on the same broadcast has no
    // recipients and must leave the log line.
    fLoggedOn.clear();
    Send(0);
    EXPECT_NE(fLog.Messages().find("Tried to get all characters dB but got none"), std::string::npos);
}

// One failing send: the recipient, whether the database answers with the wrong character, and the
// log text expected.
struct tFailureCase {
    const char* fName;
    uint32_t fRecipient;
    bool fWrongCharacter;
    const char* fLine;
};

class tMessengerFailureTest : public tMessengerTest, public testing::WithParamInterface<tFailureCase> {};

TEST_P(tMessengerFailureTest, EachFailureIsLoggedAndNothingDelivered)
{
    fWrongCharacter = GetParam().fWrongCharacter;
    Send(GetParam().fRecipient);
    EXPECT_NE(fLog.Messages().find(GetParam().fLine), std::string::npos) << fLog.Messages();
    for (const char* logon : {"alice", "bob", "carol"})
        EXPECT_TRUE(Got(logon).empty()) << logon;
}

// 99 is neither a character nor a ship; ship 51 exists, but its owner 12 is not logged on; 7 is
// logged on, but the flag makes the database return 8.
INSTANTIATE_TEST_SUITE_P(
    Failures, tMessengerFailureTest,
    testing::Values(
        tFailureCase{"NoSuchID", 99, false, "Unable to send messenger message to ID: 99"},
        tFailureCase{"OwnerAway", 51, false, "Tried to send a messenger message, but could not find recipient"},
        tFailureCase{"WrongCharacter", 7, true, "Tried to get a character from the dB but got the wrong one"}),
    [](const testing::TestParamInfo<tFailureCase>& info) { return std::string(info.param.fName); });

}  // namespace
}  // namespace nServerTest
