/*
 * Runs the ship-creation, preload and message callbacks against a fake command host that records
 * what it is told. Each test changes the fixture's request or the fake's settings, makes the call
 * and then compares the request, the set-up and the fake's records. Several tests call CreateShip
 * repeatedly on one request, and since a successful call writes the class type back, later calls
 * can take another branch than the first.
 */
#include "missions/ScriptCallbacks.h"

#include "missions/testing/ScriptCommandTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using nScriptCommandTest::tFakeCommandHost;
using tStrings = std::vector<std::string>;

// Starts each test with a request by name for a ship of owner 2 that has a matching specification.
// The specifications are listed as class type, point value and name, so "Cruiser" gives 4 and 120.
// The result starts at 99, a value none of them gives, so an answer that was never written shows
// up.
class ScriptCallbacksTest : public ::testing::Test {
protected:
    ScriptCallbacksTest()
    {
        fHost.fSpecs = {{4, 120, "Cruiser"}, {1, 60, "Frigate"}, {5, 200, "Campaign"}};
        fHost.fSetup->fWord10 = -1;
        fRequest.fEntry.fClassName = "Cruiser";
        fRequest.fEntry.fShipName = "Dawn";
        fRequest.fEntry.fOwner = 2;
        fRequest.fEntry.fAIControl = 1;
        fRequest.fResultClassType = 99;
    }
    tFakeCommandHost fHost;
    tScriptShipRequest fRequest;
};

TEST_F(ScriptCallbacksTest, AnUnknownClassAnswersMinusOneAndChangesNothingElse)
{
    fRequest.fEntry.fClassName = "Nothing";
    // An arbitrary value that must survive, which shows that the point value is not written when
    // the lookup fails.
    fRequest.fEntry.fBPV = 7;
    nScriptCallbacks::CreateShip(fHost, fRequest);
    EXPECT_EQ(fRequest.fResultClassType, -1);
    EXPECT_EQ(fRequest.fEntry.fClassType, -1);
    EXPECT_EQ(fRequest.fEntry.fBPV, 7);
    EXPECT_EQ(fRequest.fShipNameCopy, nullptr);
    EXPECT_EQ(fHost.fSetup->fPendingShipCount, 0);
    EXPECT_TRUE(fHost.fDone.empty());
    // A copy of a missing ship has no class either; a null class name neither.
    fRequest.fEntry.fCopyMode = true;
    fRequest.fEntry.fCopyShipID = 77;
    nScriptCallbacks::CreateShip(fHost, fRequest);
    EXPECT_EQ(fRequest.fResultClassType, -1);
    // The failed calls left the class type at -1, so with copy mode off the request goes by name
    // again and meets the null pointer.
    fRequest.fEntry.fCopyMode = false;
    fRequest.fEntry.fClassName = nullptr;
    nScriptCallbacks::CreateShip(fHost, fRequest);
    EXPECT_EQ(fRequest.fResultClassType, -1);
}

TEST_F(ScriptCallbacksTest, AKnownClassIsQueuedAndCountedOnItsSide)
{
    fHost.fSides[{0, 2}] = true;  // the local player's team 0 is on team 2's side
    fHost.fSides[{3, 2}] = true;
    nScriptCallbacks::CreateShip(fHost, fRequest);
    EXPECT_EQ(fRequest.fResultClassType, 4);
    EXPECT_EQ(fRequest.fEntry.fClassType, 4);
    EXPECT_EQ(fRequest.fEntry.fBPV, 120);
    EXPECT_STREQ(fRequest.fShipNameCopy, "Dawn");
    // Class type 4 reaches the limit of 3 for large ships, hence the "large" entry; the 60-point
    // frigate below has type 1 and gets none.
    EXPECT_EQ(fHost.fDone, (tStrings{"strength 1 2 120 4", "large 1 2", "side 0 2", "side 3 2"}));
    EXPECT_EQ(fHost.fSetup->fPendingShipCount, 1);
    EXPECT_EQ(fHost.fSetup->fPendingShips[0], fRequest.fEntry);
    EXPECT_EQ(fHost.fSetup->fWord10, 0);
    EXPECT_TRUE(fHost.fCreated.empty());
    // The campaign's choice names the second one; it is no large ship.
    fRequest.fEntry.fClassType = 2;
    // With no name in the request, the queued entry can only get one from the specification, which
    // is checked below.
    fRequest.fEntry.fClassName = nullptr;
    fHost.fCampaignClass = "Frigate";
    fHost.fDone.clear();
    nScriptCallbacks::CreateShip(fHost, fRequest);
    EXPECT_EQ(fRequest.fResultClassType, 1);
    EXPECT_EQ(fHost.fDone, (tStrings{"strength 1 2 60 1", "side 0 2", "side 3 2"}));
    EXPECT_STREQ(fHost.fSetup->fPendingShips[1].fClassName, "Frigate") << "the specification's name";
    EXPECT_EQ(fHost.fSetup->fWord10, 0) << "kept";
}

TEST_F(ScriptCallbacksTest, LiveShipsAreCreatedAtOnceFromOneEntry)
{
    fHost.fShipsLive = true;
    fHost.fSetup->fPendingShipCount = 3;
    // The first call goes by name and stores class type 4 in the request, so the other two go
    // through the campaign's choice. All three still use entry 3, because the count stays at 3
    // while ships are live.
    for (int32_t i = 0; i < 3; ++i)
        nScriptCallbacks::CreateShip(fHost, fRequest);
    EXPECT_EQ(fHost.fCreatedIndexes, (std::vector<int32_t>{3, 3, 3}));
    EXPECT_EQ(fHost.fSetup->fPendingShipCount, 3);
    // A copy is created by its caller, and a full list queues nothing.
    fRequest.fEntry.fCopyMode = true;
    // The class now comes from entity 4, whose "Frigate" gives type 1; the number of created ships
    // must stay at 3.
    fRequest.fEntry.fCopyShipID = 4;
    fHost.Entity(4).fClassName = "Frigate";
    nScriptCallbacks::CreateShip(fHost, fRequest);
    EXPECT_EQ(fRequest.fResultClassType, 1);
    EXPECT_EQ(fHost.fCreated.size(), 3u);
    fRequest.fEntry.fCopyMode = false;
    fHost.fShipsLive = false;
    fHost.fSetup->fPendingShipCount = tMissionSetup::kPendingShips;
    nScriptCallbacks::CreateShip(fHost, fRequest);
    EXPECT_EQ(fHost.fSetup->fPendingShipCount, tMissionSetup::kPendingShips);
}

TEST_F(ScriptCallbacksTest, ModelsArePreloadedOncePerRaceWhileAllowed)
{
    // Ten places cover race numbers 0 to 9, enough for the highest race in the table, 8. The set
    // below drops duplicates, so 30 paths prove that no two slots share a file.
    std::vector<int32_t> perRace(10, 0);
    std::set<std::string> paths;
    for (int32_t slot = 0; slot < nScriptCallbacks::kPreloadModels; ++slot) {
        ++perRace[size_t(nScriptCallbacks::PreloadRace(slot))];
        paths.insert(nScriptCallbacks::PreloadPath(slot));
    }
    EXPECT_EQ(perRace, (std::vector<int32_t>{5, 4, 9, 3, 3, 3, 0, 0, 3, 0}));
    EXPECT_EQ(paths.size(), 30u);
    EXPECT_EQ(nScriptCallbacks::PreloadPath(0), "assets/models/VFF/VFF.mod");
    // The setting alone is not enough: the first request loads nothing until the host allows the
    // preload as well.
    fHost.fSettings["Debug^PreloadShips"] = 1;
    fRequest.fPreloadRace = 2;
    nScriptCallbacks::CreateShip(fHost, fRequest);
    EXPECT_TRUE(fHost.fPreloaded.empty()) << "not while the preload is off";
    fHost.fShipPreload = true;
    nScriptCallbacks::CreateShip(fHost, fRequest);
    EXPECT_EQ(fHost.fPreloaded.size(), 9u);
    // Forgetting one model leaves 8, and the next preload must bring back just that one. Race 7
    // has no rows, so the last call adds nothing.
    fHost.fPreloaded.erase(fHost.fPreloaded.begin());
    nScriptCallbacks::PreloadModels(fHost, 2);
    EXPECT_EQ(fHost.fPreloaded.size(), 9u);
    nScriptCallbacks::PreloadModels(fHost, 7);
    EXPECT_EQ(fHost.fPreloaded.size(), 9u);
}

TEST_F(ScriptCallbacksTest, MessagesGoPieceByPieceFromTheHostOnly)
{
    // 500 characters without a bracket come out as an empty piece followed by the whole text, both
    // without delay. The angle brackets in the expected texts are what the fake's keyword
    // expansion adds.
    const std::string text(500, 'x');
    nScriptCallbacks::InGameMessage(fHost, 3, text.c_str(), 2, 9);
    ASSERT_EQ(fHost.fQueue.fSent.size(), 2u);
    for (const auto& sent : fHost.fQueue.fSent) {
        EXPECT_EQ(sent.fId, tNetMsgId::kDisplayInGameMessage);
        EXPECT_EQ(sent.fPlayer, 1) << "no player of the team: the host";
        EXPECT_EQ(sent.fDelay, 0.0);
        EXPECT_EQ(sent.fFields, (std::vector<double>{2, 9}));
    }
    EXPECT_EQ(fHost.fQueue.fSent[0].fText, "<>");
    EXPECT_EQ(fHost.fQueue.fSent[1].fText, "<" + text + ">");
    EXPECT_EQ(fHost.fSetup->fMessageValue, 9);

    fHost.fQueue.fSent.clear();
    fHost.fTeamPlayers[3] = 5;
    // The bracketed 3 delays the piece after it by 3000, and the messages now go to player 5
    // because the team has a player of its own.
    nScriptCallbacks::InGameMessage(fHost, 3, "Hail[3]Out", 4, 0);
    ASSERT_EQ(fHost.fQueue.fSent.size(), 3u);
    EXPECT_EQ(fHost.fQueue.fSent[2].fPlayer, 5);
    EXPECT_EQ(fHost.fQueue.fSent[2].fDelay, 3000.0);
    EXPECT_EQ(fHost.fQueue.fSent[2].fText, "<Out>");

    fHost.fQueue.fSent.clear();
    // 20 and -1 lie just outside the valid teams on either side. The last call uses a valid team,
    // so there only the missing host role can stop it.
    nScriptCallbacks::InGameMessage(fHost, 20, "x", 4, 0);
    nScriptCallbacks::InGameMessage(fHost, -1, "x", 4, 0);
    fHost.fIsHost = false;
    nScriptCallbacks::InGameMessage(fHost, 3, "x", 4, 0);
    EXPECT_TRUE(fHost.fQueue.fSent.empty());
}

}  // namespace
