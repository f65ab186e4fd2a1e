// What the session adds to the ships the create-ship message (id 12) makes, on one
// machine of the null connection with the sample tables: the ready report of the ship
// this machine waits for, the screens that list a ship, the class a scripted enemy shows
// to the player.
#include "QvTestPaths.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/session/GameSession.h"
#include "network/session/testing/SessionTestSupport.h"
#include "shipsys/set/CreateShipMessage.h"
#include "shipsys/testing/SampleTables.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nSessionShipsTest {

namespace {

class tListingBattle : public tSessionBattle {
public:
    void mSkirmishShip(tGameSession&, tEntityShip& ship) override { fListed.push_back("skirmish " + Id(ship)); }
    void mCampaignShip(tGameSession&, tEntityShip& ship) override { fListed.push_back("campaign " + Id(ship)); }
    static std::string Id(const tEntityShip& ship) { return std::to_string(ship.fID); }
    std::vector<std::string> fListed;
};

class SessionShips : public testing::Test {
protected:
    void SetUp() override
    {
        tVQXPlayerWorld world;
        world.fEntities = &fSetup.fEntities;
        world.fShips = &fSetup.fShips;
        world.fNet = &fSetup.fNet;
        fSetup.fPlayer.SetWorld(world);
        ASSERT_TRUE(fSetup.fSession->Initialize());
        fSetup.fSession->SetDeferShipCreation(false);
    }

    tNetMsg_kCreateShipFromSpec Message(const char* className, int32_t id)
    {
        tNetMsg_kCreateShipFromSpec message;
        tShipSpecs spec;
        EXPECT_TRUE(fSetup.fShips.FindSpec(className, spec)) << className;
        EXPECT_TRUE(WriteCreateShipSpec(message, spec));
        message.fEntityID = id;
        return message;
    }
    // Sends the message and runs what is due, twice: what its running queued runs too.
    void Run(const tNetMsg_kCreateShipFromSpec& message)
    {
        fSetup.fNet.QueueMsg(message, tNetMsgId::kCreateShipFromSpec, -1, -1.0);
        fSetup.fSession->DispatchNetMessages();
        fSetup.fSession->DispatchNetMessages();
    }

    nShipSysTest::tSampleTablesScope fScope{QV_SAMPLE_DATA_DIR};
    tListingBattle fBattle;
    int32_t fGameType = 0;
    int32_t fMissionType = -1;
    nSessionTest::tWorldSetup fSetup{[this](tSessionParts& parts) {
        parts.fBattle = &fBattle;
        parts.fGameType = [this] { return fGameType; };
        parts.fMissionType = [this] { return fMissionType; };
    }};
    tEntityMgr& fEntities = fSetup.fEntities;
    tVQXPlayer& fPlayer = fSetup.fPlayer;
    tShipSpecManager& fShips = fSetup.fShips;
    std::unique_ptr<tGameSession>& fSession = fSetup.fSession;
};

// The first id of this machine's block is the ship it waits for: it reports the local
// player ready whether or not the ship was made; other ids and requests for an id do not.
TEST_F(SessionShips, TheAwaitedIdReportsReadyEvenWhenTheCreationFails)
{
    const int32_t first = fEntities.GetPlayerIDBase();
    Run(Message("CA-V", first + 1));
    EXPECT_EQ(fSession->ReadyCount(), 0);
    tNetMsg_kCreateShipFromSpec broken = Message("CA-V", first);
    broken.fSpecification.fSize -= 1;
    Run(broken);
    EXPECT_EQ(fEntities.GetEntity(first), nullptr);
    EXPECT_EQ(fSession->ReadyCount(), 1);
    Run(Message("CA-V", first));
    EXPECT_NE(fEntities.GetEntity(first), nullptr);
    EXPECT_EQ(fSession->ReadyCount(), 2);
    // An id asked for is assigned from the block past both.
    Run(Message("CA-V", -1));
    EXPECT_NE(fEntities.GetEntity(first + 2), nullptr);
    EXPECT_EQ(fSession->ReadyCount(), 2);
}

// A skirmish's ships go to the skirmish screen, any other game's to the campaign map.
TEST_F(SessionShips, TheGameTypeNamesTheScreenThatListsAShip)
{
    const int32_t first = fEntities.GetPlayerIDBase();
    fGameType = 1;
    Run(Message("CA-V", first + 1));
    fGameType = 4;
    Run(Message("CA-V", first + 2));
    tNetMsg_kCreateShipFromSpec broken = Message("CA-V", first + 3);
    broken.fSpecification.fSize -= 1;
    Run(broken);
    EXPECT_EQ(fBattle.fListed, (std::vector<std::string>{"skirmish " + std::to_string(first + 1),
                                                         "campaign " + std::to_string(first + 2)}));
}

// A scripted ship of another race in a mission of type 0 or 1 is a class the player saw.
TEST_F(SessionShips, AScriptedShipOfAnotherRaceIsSeenInMissionsOfTypeZeroAndOne)
{
    tShipSpecs spec;
    ASSERT_TRUE(fShips.FindSpec("CL-D", spec));
    struct tCase {
        int32_t fMissionType;
        int32_t fPlayerRace;
        int32_t fScriptValue;
        bool fSeen;
    };
    const int32_t other = spec.fRaceType == 0 ? 1 : 0;
    const tCase cases[] = {{0, other, 7, true},           {1, other, 7, true},  {2, other, 7, false},
                           {1, spec.fRaceType, 7, false}, {1, other, 0, false}, {-1, other, 7, false}};
    int32_t id = fEntities.GetPlayerIDBase() + 1;
    for (const tCase& c : cases) {
        fPlayer.ClearShipsSeen();
        fPlayer.SetRace(static_cast<uint32_t>(c.fPlayerRace));
        fMissionType = c.fMissionType;
        tNetMsg_kCreateShipFromSpec message = Message("CL-D", id++);
        message.fScriptAssignment = c.fScriptValue;
        Run(message);
        EXPECT_EQ(fPlayer.IsShipSeen("CL-D"), c.fSeen) << c.fMissionType << " " << c.fPlayerRace;
    }
}

}  // namespace

}  // namespace nSessionShipsTest
