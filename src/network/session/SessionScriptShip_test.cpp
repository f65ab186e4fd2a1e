// The host's request for a ship a mission script asks for, over a mission map of 256
// cells a side and the sample ship table: where the ship stands and faces, who is asked
// to assign its id, its name and words, and what sends nothing.
#include "network/session/SessionScriptShip.h"

#include "QvTestPaths.h"
#include "entity/specs/ShipSpecManager.h"
#include "missions/MissionMap.h"
#include "missions/records/MissionSetup.h"
#include "missions/testing/MissionMapTestSupport.h"
#include "shipsys/set/CreateShipMessage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSessionScriptShipTest {

namespace {

// Four different values, so a team passed where a player is expected, or the local one mixed up
// with the guest's, shows up as a wrong result.
constexpr int32_t kLocalPlayer = 1;
constexpr int32_t kLocalTeam = 2;
constexpr int32_t kGuestTeam = 4;
constexpr int32_t kGuestPlayer = 3;

// Runs QueueScriptShip without a session: the test world's queue keeps each message in fShips and
// its receiver at the same index in fShipPlayers, and small lambdas stand in for the session's
// lookups.
class SessionScriptShip : public testing::Test {
protected:
    void SetUp() override
    {
        fShips.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        ASSERT_TRUE(fShips.Load("assets/specs", "shiplist.txt"));
        fWorld.fEntities.SetHost();
        fMap.SetSize(256, 256);
        // Start 3 is the only one placed, at cell 10, 20. Tests that need a start use index 3, and
        // index 4 serves as the missing one.
        fMap.PlaceObject(tMapCell(kMapTeamStart, 3, 0, ""), 10, 20);
        fMap.PlaceObject(tMapCell(kMapLocation, 35, 0, ""), 30, 40);
        fParts.fQueue = &fWorld.fQueue;
        fParts.fShips = &fShips;
        fParts.fLocalPlayer = kLocalPlayer;
        fParts.fLocalTeam = kLocalTeam;
        // Only the guest team has a player here. The local team gives -1 as well, so a local
        // player's ship that reaches kLocalPlayer shows that the lookup was passed over.
        fParts.fPlayerOfTeam = [](int32_t team) { return team == kGuestTeam ? kGuestPlayer : -1; };
        // The class name is echoed in the result, which shows both that a name was picked and for
        // which class.
        fParts.fPickName = [](const char* className) { return std::string("Picked ") + className; };
        fParts.fSecondName = [](const std::string& name) { return name == "Ann" ? "Blue" : ""; };
    }
    // A computer ship of the local team with no name and no start index, so a test sets only what
    // it is about. The words 9, 12 and 3 differ so that swapped message fields are noticed.
    static tScriptShipEntry Entry(const char* className)
    {
        tScriptShipEntry entry;
        entry.fClassName = className;
        entry.fOwner = kLocalTeam;
        entry.fAIControl = 9;
        entry.fScriptWord = 12;
        entry.fSetupWord = 3;
        return entry;
    }
    tVector3 At(int16_t x, int16_t y) const { return fMap.PointToFrame({x, y}); }

    nMissionMapTest::tMapWorld fWorld;
    // Built from fWorld, so it must stay declared after it: members are constructed in the order
    // of their declaration.
    tMissionMap fMap{fWorld};
    tShipSpecManager fShips;
    tScriptShipParts fParts;
};

TEST_F(SessionScriptShip, AStartIndexPlacesTheShipAtItsStartFacingItsLocation)
{
    tScriptShipEntry entry = Entry("CA-V");
    entry.fStartIndex = 3;
    // A flag word with a formation code: the expected position below is the start moved by 25 in
    // both x and y.
    entry.fFlagWord = 0x1080;
    ASSERT_EQ(QueueScriptShip(entry, fMap, fParts), kLocalPlayer);
    ASSERT_EQ(fWorld.fQueue.fShips.size(), 1u);
    const tNetMsg_kCreateShipFromSpec& message = fWorld.fQueue.fShips[0];
    EXPECT_EQ(fWorld.fQueue.fShipPlayers[0], kLocalPlayer);
    const tVector3 start = At(10, 20);
    // The expected value is the start's point plus the formation offset, while the facing point
    // stays at the location itself, unmoved.
    EXPECT_EQ(message.fPosition, tVector3(start.fX + 25.0f, start.fY + 25.0f, start.fZ));
    EXPECT_EQ(message.fFacingPoint, At(30, 40));
    EXPECT_EQ(message.fEntityID, -1);
    EXPECT_EQ(message.fHeading, 0);
    EXPECT_EQ(message.fAIFlag, 1);
    EXPECT_EQ(message.fPlayerFlag, 0);
    EXPECT_EQ(message.fTeam, kLocalTeam);
    EXPECT_EQ(message.fScriptAssignment, 9);
    EXPECT_EQ(message.fScriptCompanion, 12);
    EXPECT_EQ(message.fFlags, 0x1080);
    EXPECT_EQ(message.fFactoryValue, 3);
    // Entry leaves the name null and the ship is not a player's, so the name comes from fPickName.
    EXPECT_STREQ(message.fShipName, "Picked CA-V");
    tShipSpecs spec;
    // Reads the specification back out of the message, which proves that the row was written and
    // not just the plain fields.
    ASSERT_TRUE(ReadCreateShipSpec(message, spec));
    EXPECT_STREQ(spec.fClassName, "CA-V");
    // A start that was not placed faces nowhere.
    entry.fStartIndex = 4;
    entry.fFlagWord = 0;
    ASSERT_EQ(QueueScriptShip(entry, fMap, fParts), kLocalPlayer);
    // The queue was not cleared, so the second request is at index 1. The ship is still sent
    // although start 4 does not exist.
    EXPECT_EQ(fWorld.fQueue.fShips[1].fFacingPoint, tVector3(0.0f, 0.0f, 0.0f));
}

TEST_F(SessionScriptShip, WithoutAStartTheShipTakesTheFreePointNearestItsMapPoint)
{
    // Blocks the very point the entry asks for, so the search has to move the ship elsewhere.
    fMap.PlaceObject(tMapCell(kMapKeepOut, 0, 0, ""), 100, 100);
    tScriptShipEntry entry = Entry("CA-V");
    entry.fMapX = 100;
    entry.fMapY = 100;
    entry.fFacingX = 7;
    entry.fFacingY = 9;
    ASSERT_EQ(QueueScriptShip(entry, fMap, fParts), kLocalPlayer);
    // Queueing puts nothing on the map, so the same search afterwards gives the same point and can
    // serve as the expected value.
    const tMapPoint free = fMap.FindFreePointNear(100, 100);
    ASSERT_FALSE(free.IsNone());
    EXPECT_NE(free, (tMapPoint{100, 100}));
    EXPECT_EQ(fWorld.fQueue.fShips[0].fPosition, fMap.PointToFrame(free));
    EXPECT_EQ(fWorld.fQueue.fShips[0].fFacingPoint, At(7, 9));
}

// Who assigns the id: the host for a computer ship or its own team's player ship, the
// owner's machine for another team's player ship; nobody for a team without a machine.
TEST_F(SessionScriptShip, APlayersShipOfAnotherTeamGoesToThatTeamsMachine)
{
    struct tCase {
        bool fPlayerShip;
        int32_t fOwner;
        int32_t fPlayer;
    };
    // In order: a computer ship of the guest team stays with the local player 1, a player's ship
    // of the local team does too, a player's ship of the guest team goes to player 3, and one of
    // team 7, which has no player, is not sent.
    const tCase cases[] = {{false, kGuestTeam, kLocalPlayer},
                           {true, kLocalTeam, kLocalPlayer},
                           {true, kGuestTeam, kGuestPlayer},
                           {true, 7, -1}};
    for (const tCase& c : cases) {
        // Both lists are emptied for each case, so index 0 is this case's message and the empty
        // check is not upset by earlier ones.
        fWorld.fQueue.fShips.clear();
        fWorld.fQueue.fShipPlayers.clear();
        tScriptShipEntry entry = Entry("CA-V");
        entry.fStartIndex = 3;
        entry.fPlayerShip = c.fPlayerShip;
        entry.fOwner = c.fOwner;
        // The one name fSecondName knows, so the message must carry "Blue"; it also keeps a
        // computer ship from getting a picked name.
        entry.fShipName = "Ann";
        EXPECT_EQ(QueueScriptShip(entry, fMap, fParts), c.fPlayer) << c.fPlayerShip << " " << c.fOwner;
        if (c.fPlayer < 0) {
            EXPECT_TRUE(fWorld.fQueue.fShips.empty());
            continue;
        }
        // Comparing the whole list also checks that exactly one request was queued.
        ASSERT_EQ(fWorld.fQueue.fShipPlayers, std::vector<int32_t>{c.fPlayer});
        EXPECT_EQ(fWorld.fQueue.fShips[0].fPlayerFlag, c.fPlayerShip ? 1 : 0);
        EXPECT_STREQ(fWorld.fQueue.fShips[0].fShipName, "Ann");
        EXPECT_EQ(fWorld.fQueue.fShips[0].fSecondName, tString("Blue"));
    }
}

TEST_F(SessionScriptShip, AnUnknownClassOrNoFreePointSendsNothing)
{
    // The start index is a valid one, so only the class can be the reason for the refusal.
    tScriptShipEntry entry = Entry("NoSuchClass");
    entry.fStartIndex = 3;
    EXPECT_EQ(QueueScriptShip(entry, fMap, fParts), -1);
    entry.fClassName = nullptr;
    EXPECT_EQ(QueueScriptShip(entry, fMap, fParts), -1);
    // Every cell within three of a keep-out mark.
    for (int16_t y = 0; y < 256; y += 4)
        for (int16_t x = 0; x < 256; x += 4)
            fMap.PlaceObject(tMapCell(kMapKeepOut, 0, 0, ""), x, y);
    // A fresh entry has a known class and no start index, which leads to the free point search on
    // the blocked map.
    entry = Entry("CA-V");
    entry.fMapX = 50;
    entry.fMapY = 50;
    EXPECT_EQ(QueueScriptShip(entry, fMap, fParts), -1);
    // Covers all three refusals above, as the queue is not cleared between them.
    EXPECT_TRUE(fWorld.fQueue.fShips.empty());
    // A long name is cut to 31 characters.
    entry.fStartIndex = 3;
    entry.fShipName = "A name that runs well past the thirty-one characters";
    // The map is still full of keep-out marks, yet the ship is sent: a start index skips the free
    // point search.
    EXPECT_EQ(QueueScriptShip(entry, fMap, fParts), kLocalPlayer);
    EXPECT_EQ(std::string(fWorld.fQueue.fShips[0].fShipName), std::string(entry.fShipName).substr(0, 31));
}

}  // namespace

}  // namespace nSessionScriptShipTest
