// The player record as the entity layer's player record, over a world of probe ships.
#include "app/PauseClock.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/transport/NullNet.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

class VQXPlayerWorldTest : public ::testing::Test {
protected:
    VQXPlayerWorldTest()
    {
        fWorldBinding.fEntities = &fWorld.fManager;
        fWorldBinding.fNames = &fNames;
        fWorld.fManager.Services().fPlayer = &fRecord;
        fRecord.SetWorld(fWorldBinding);
    }

    tEntity& AddShip(int32_t id)
    {
        auto* ship = new nEntityTest::tProbeEntity(id, true);
        EXPECT_TRUE(fWorld.fManager.AddEntity(ship));
        return *ship;
    }
    bool AICalled(const std::string& call) const
    {
        return std::find(fWorld.fAI.fCalls.begin(), fWorld.fAI.fCalls.end(), call) != fWorld.fAI.fCalls.end();
    }

    nEntityTest::tWorld fWorld;
    tEntityNameManager fNames;
    tVQXPlayerWorld fWorldBinding;
    tVQXPlayer fRecord;
};

TEST_F(VQXPlayerWorldTest, TheFirstFleetShipDrivenHereBecomesThePlayersAndOthersGoToTheAI)
{
    const int32_t first = 1024;
    const int32_t second = 1025;
    const int32_t elsewhere = 1024 + 2560;  // player 2's block
    AddShip(first);
    AddShip(second);
    AddShip(elsewhere);
    fRecord.SetShipID(first, 0);
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), first);
    fRecord.SetShipID(second, 1);
    EXPECT_TRUE(AICalled("add 1025"));
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), first);
    fRecord.SetShipID(elsewhere, 0);
    EXPECT_EQ(fRecord.GetShipID(0), elsewhere);
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), first);
}

// A ship of the human fleet taken into the table keeps its own name there, whatever name
// the class's list would give a new ship; a ship already in the table keeps its entry.
TEST_F(VQXPlayerWorldTest, AShipTakenIntoTheFleetKeepsItsOwnName)
{
    fNames.ReserveName("Taken");
    auto* ship = new tEntityShip(fWorld.fManager);
    ship->fID = 1030;
    ship->SetClassName("CA-V");
    ship->SetInstanceName("Dawn");
    ASSERT_TRUE(fWorld.fManager.AddEntity(ship));
    fRecord.RegisterPlayerShip(1030);
    ASSERT_EQ(fRecord.GetNumOfShips(), 1u);
    EXPECT_EQ(fRecord.GetShipID(0), 1030);
    EXPECT_EQ(std::string(fRecord.GetShipClassName(0)), "CA-V");
    EXPECT_EQ(fRecord.GetShipCallName(0).mGetChars(), std::string("Dawn"));
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), 1030);
    fRecord.SetShipCallName("Renamed", 0);
    fRecord.RegisterPlayerShip(1030);
    EXPECT_EQ(fRecord.GetNumOfShips(), 1u);
    EXPECT_EQ(fRecord.GetShipCallName(0).mGetChars(), std::string("Renamed"));
}

// A battle that keeps the fleet it describes (a tutorial) makes each entry's ship under
// the entry's name: the ship takes its own entry, so the first is the player's, rather
// than a new entry after them that the computer flies. A ship of another class, or an
// entry whose ship flies already, keeps to the entries after the fleet.
TEST_F(VQXPlayerWorldTest, AShipMadeFromAFleetEntrysDescriptionTakesThatEntry)
{
    const auto makeShip = [this](int32_t id, const char* className, const char* name) {
        auto* ship = new tEntityShip(fWorld.fManager);
        ship->fID = id;
        ship->SetClassName(className);
        ship->SetInstanceName(name);
        EXPECT_TRUE(fWorld.fManager.AddEntity(ship));
    };
    fRecord.SetShip("CA-V", -1, 0, "", 0);
    fRecord.SetShipCallName("Dawn", 0);
    fRecord.SetShip("CL-D", -1, 1, "", 0);
    fRecord.SetShipCallName("Ember", 1);
    ASSERT_EQ(fRecord.GetNumOfShips(), 2u);
    struct tCase {
        int32_t fID;
        const char* fClass;
        const char* fName;
        int32_t fIndex;
    };
    const tCase cases[] = {
        {1030, "CA-V", "Dawn", 0},   // the first entry's ship: the player's
        {1031, "CA-V", "Ember", 2},  // the second entry's name, another class
        {1032, "CL-D", "Ember", 1},  // the second entry's ship
        {1033, "CA-V", "Dawn", 3},   // the first entry's ship flies already
    };
    for (const tCase& c : cases) {
        makeShip(c.fID, c.fClass, c.fName);
        fRecord.RegisterPlayerShip(c.fID);
        EXPECT_EQ(fRecord.FindShipIndex(c.fID), c.fIndex) << c.fID;
    }
    EXPECT_EQ(fRecord.GetNumOfShips(), 4u);
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), 1030);
    EXPECT_FALSE(AICalled("add 1030"));
    EXPECT_TRUE(AICalled("add 1032"));
}

TEST_F(VQXPlayerWorldTest, TheEntityLayerReadsTheFleetThroughItsInterface)
{
    tEntityPlayerRecord& record = fRecord;
    for (uint32_t i = 0; i < 3; ++i) {
        fRecord.SetShipClassName(("C" + std::to_string(i)).c_str(), i);
        fRecord.SetShipID(2000 + static_cast<int32_t>(i), i);
    }
    fRecord.SetShipID(2000, 3);
    fRecord.SetNumOfShips(4);
    fRecord.SetGameType(1);
    fRecord.SetPlayerTeam(2);
    EXPECT_EQ(record.GetTeam(), 2);
    EXPECT_EQ(record.GetMode(), 1);
    EXPECT_EQ(record.ShipIndex(2000), 3);
    EXPECT_EQ(record.ShipIndex(2001), 1);
    EXPECT_EQ(record.ShipIndex(7), -1);
    record.RecordDamage(55, 1);
    EXPECT_EQ(fRecord.GetShipDamage(1), 55);
    record.ShipGone(1);
    EXPECT_EQ(fRecord.GetNumOfShips(), 3u);
    EXPECT_EQ(std::string(fRecord.GetShipClassName(1)), "C2");
    record.NoteCrippledEnemy(2, 7);
    record.NoteCrippledEnemy(2, 7);
    EXPECT_EQ(fRecord.GetCareerTotal(2, 7), 2);
}

TEST_F(VQXPlayerWorldTest, ADeadFleetShipLeavesTheFleetAndNoLivingShipIsMarkedLost)
{
    for (uint32_t i = 0; i < 3; ++i) {
        AddShip(2000 + static_cast<int32_t>(i));
        fRecord.SetShipClassName(("C" + std::to_string(i)).c_str(), i);
        fRecord.SetShipID(2000 + static_cast<int32_t>(i), i);
    }
    fRecord.SetNumOfShips(3);
    fWorld.fManager.GetEntity(2000)->fIsAlive = false;
    fWorld.fManager.RunSimulationStep(0.1f);
    EXPECT_EQ(fWorld.fManager.GetEntity(2000), nullptr);
    ASSERT_EQ(fRecord.GetNumOfShips(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fRecord.GetShipID(i), 2001 + static_cast<int32_t>(i));
        EXPECT_EQ(fRecord.GetShipDamage(i), 0) << i;
    }
}

TEST_F(VQXPlayerWorldTest, ReservingTheFleetsNamesForgetsTheOthers)
{
    fNames.ReserveName("Old");
    fRecord.SetShipCallName("Valiant", 0);
    fRecord.SetShipCallName("Resolute", 1);
    fRecord.SetShipCallName("Spare", 2);
    fRecord.SetNumOfShips(2);
    fRecord.ReserveCallNames();
    EXPECT_EQ(fNames.UsedCount(), 2);
    fNames.ReserveName("Valiant");
    EXPECT_EQ(fNames.UsedCount(), 2);
}

TEST_F(VQXPlayerWorldTest, IsNetworkGameOnlyOverAConnectionOtherThanTheNullOne)
{
    fRecord.SetDifficultyLevel(2);
    EXPECT_FALSE(fRecord.IsNetworkGame());
    tPauseClock timer([] { return int64_t{1}; });
    tSteppingNetClock clock;
    tNullNet net(clock);
    net.mCreateSession("s", 0, "", 1, nullptr, 0);
    tNetControl control(&timer);
    fWorldBinding.fNet = &control;
    fRecord.SetWorld(fWorldBinding);
    control.mOpenSession(net, 1);
    EXPECT_TRUE(fRecord.IsNetworkGame());
    EXPECT_EQ(fRecord.GetStartingOfficerLevel(), 3);
    control.mCloseSession();
    control.mOpenSession(net, kNetConnectionNull);
    EXPECT_FALSE(fRecord.IsNetworkGame());
    EXPECT_EQ(fRecord.GetStartingOfficerLevel(), 1);
}

}  // namespace
