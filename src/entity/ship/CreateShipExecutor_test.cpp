// The create-ship executor on one machine with the sample tables: the ship as the
// message places, names and enlists it, the refusals of what a peer may send, and on
// two peers of the harness the ids asked for with -1, assigned by one machine alone.
#include "entity/ship/CreateShipExecutor.h"

#include "QvTestPaths.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/Team.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"
#include "shipsys/set/CreateShipMessage.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/SampleTables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCreateShipExecutorTest {

namespace {

using nEntityTest::tPeer;
using nEntityTest::tWorld;

// Host ids and player 1's block are driven here; 3584 is player 2's.
constexpr int32_t kHere = 1100;
constexpr int32_t kElsewhere = 3584;

// What the executor queues: (id, target, delay) and the body.
class tRecordingQueue : public tNetMsgQueue {
public:
    using tNetMsgQueue::QueueMsg;
    struct tQueued {
        uint8_t fId;
        int32_t fTarget;
        double fDelay;
        tNetMsg_kCreateShipFromSpec fBody;
    };
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) override
    {
        EXPECT_EQ(table, tNetMsg_kCreateShipFromSpec::mGetFieldTable());
        fQueued.push_back({id, target, delay, *static_cast<const tNetMsg_kCreateShipFromSpec*>(body)});
    }
    void QueueMsgToPlayer(int32_t, const void*, const tNetField*, uint8_t, int32_t, double) override
    {
        ADD_FAILURE() << "queued for one player";
    }
    std::vector<tQueued> fQueued;
};

// The sample ship table of its own; the fighter table is the process's.
class tSampleTables {
public:
    tSampleTables()
    {
        fTable.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        fLoaded = fTable.Load("assets/specs", "shiplist.txt");
    }

    // A message of the class's row for that id, every other field at its default.
    tNetMsg_kCreateShipFromSpec Message(const char* className, int32_t id) const
    {
        tNetMsg_kCreateShipFromSpec message;
        tShipSpecs spec;
        EXPECT_TRUE(fTable.FindSpec(className, spec)) << className;
        EXPECT_TRUE(WriteCreateShipSpec(message, spec));
        message.fEntityID = id;
        return message;
    }

    nShipSysTest::tSampleTablesScope fScope{QV_SAMPLE_DATA_DIR};
    tShipSpecManager fTable;
    bool fLoaded = false;
};

int32_t CountEntities(const tEntityMgr& manager)
{
    int32_t count = 0;
    for (const tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        ++count;
    return count;
}

class CreateShipExecutorTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fTables.fLoaded);
        ASSERT_TRUE(fWorld.fManager.SetPlayer(1));
        fWorld.fManager.SetHost();
        fWorld.fManager.Services().fNet = &fQueue;
    }
    tEntityShip* Run(tNetMsg_kCreateShipFromSpec message) { return ExecuteCreateShip(fWorld.fManager, message); }

    tSampleTables fTables;
    tRecordingQueue fQueue;
    tWorld fWorld;
};

TEST_F(CreateShipExecutorTest, PlacesAndNamesTheShipAsSent)
{
    tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", kHere);
    message.fPosition = {100.0f, -200.0f, 5.0f};
    message.fFacingPoint = message.fPosition;
    message.fHeading = 0x2345;
    message.fTeam = 3;
    std::strcpy(message.fShipName, "Vigilant");
    message.fSecondName = "Second";
    message.fFactoryValue = 4;
    tEntityShip* ship = Run(message);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(fWorld.fManager.GetEntity(kHere), ship);
    EXPECT_EQ(ship->GetPosition(), message.fPosition);
    // The heading is masked to a turn; a facing point on the position keeps it.
    EXPECT_EQ(ship->GetHeading(), 0x0345);
    EXPECT_EQ(ship->GetTeam(), 3);
    EXPECT_STREQ(ship->GetClassName(), "CA-V");
    EXPECT_STREQ(ship->GetInstanceName(), "Vigilant");
    EXPECT_STREQ(ship->GetThirdName(), "Second");
    EXPECT_EQ(ship->GetSessionSlot(), 4);
    EXPECT_EQ(ship->GetStateFlag(), 0);
    EXPECT_NE(dynamic_cast<tShipSystemsExt*>(ship->GetSystems()), nullptr);
    EXPECT_TRUE(fWorld.fTrace.empty());
    EXPECT_TRUE(fWorld.fScripts.fAnnounced.empty());
    EXPECT_TRUE(fWorld.fPlayer.fRegistered.empty());
}

TEST_F(CreateShipExecutorTest, AFacingPointTurnsTheShipTowardsIt)
{
    tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", kHere);
    message.fPosition = {10.0f, 10.0f, 0.0f};
    message.fFacingPoint = {10.0f, 50.0f, 0.0f};
    message.fHeading = 100;
    tEntityShip* ship = Run(message);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetHeading(), 2048);
}

TEST_F(CreateShipExecutorTest, AScriptAssignmentIsAnnouncedAndRecordedByTheAI)
{
    tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", kHere);
    message.fTeam = 2;
    message.fScriptAssignment = 7;
    ASSERT_NE(Run(message), nullptr);
    ASSERT_EQ(fWorld.fScripts.fAnnounced.size(), 1u);
    EXPECT_EQ(fWorld.fScripts.fAnnounced[0], (std::array<int32_t, 4>{2, 7, kHere, -2}));
    EXPECT_EQ(std::count(fWorld.fAI.fCalls.begin(), fWorld.fAI.fCalls.end(), "scripted 1100 7"), 1);
}

// The player's ship and the AI's hand-over happen only where the ship is driven.
TEST_F(CreateShipExecutorTest, OnlyTheDrivingMachineRegistersAPlayersShipOrHandsItToTheAI)
{
    for (const int32_t id : {kHere, kElsewhere}) {
        tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", id);
        message.fPlayerFlag = 1;
        message.fAIFlag = 1;
        tEntityShip* ship = Run(message);
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->IsAIControlled(), id == kHere) << id;
    }
    EXPECT_EQ(fWorld.fPlayer.fRegistered, std::vector<int32_t>{kHere});
    EXPECT_EQ(fWorld.fAI.fCalls, std::vector<std::string>{"add 1100"});
}

// A mission script that damages the player's ship as it joins the battle (a tutorial
// does) finds it taken from the AI already: the take-over's full power comes first, and
// the damage is still there after the ship's next step. A computer ship stays the AI's.
TEST_F(CreateShipExecutorTest, ThePlayersShipIsTakenFromTheAIBeforeTheScriptHearsOfIt)
{
    constexpr int32_t kTransporters = 13;
    // The program's record makes its first entry's ship the one the player flies.
    class tFlyingRecord final : public nEntityTest::tFakePlayerRecord {
    public:
        explicit tFlyingRecord(tEntityMgr& manager) : fManager(manager) {}
        void RegisterPlayerShip(int32_t id) override
        {
            tFakePlayerRecord::RegisterPlayerShip(id);
            fManager.SetPlayersShip(id);
        }
        tEntityMgr& fManager;
    };
    // The script damages each ship it hears of; the ship's control then.
    class tDamagingScripts final : public nEntityTest::tFakeScripts {
    public:
        explicit tDamagingScripts(tEntityMgr& manager) : fManager(manager) {}
        void AnnounceShip(int32_t team, int32_t assignment, int32_t id, int32_t companion) override
        {
            tFakeScripts::AnnounceShip(team, assignment, id, companion);
            tEntityShip* ship = tEntityShip::Of(fManager.GetShip(id));
            ASSERT_NE(ship, nullptr);
            fAIControlled.push_back(ship->IsAIControlled());
            ship->GetSystems()->GetSystem(kTransporters)->DamageHalfBoxes(4);
        }
        tEntityMgr& fManager;
        std::vector<bool> fAIControlled;
    };
    tFlyingRecord record(fWorld.fManager);
    tDamagingScripts scripts(fWorld.fManager);
    fWorld.fManager.Services().fPlayer = &record;
    fWorld.fManager.Services().fScripts = &scripts;
    for (const int32_t player : {1, 0}) {
        tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", kHere + player);
        message.fPlayerFlag = player;
        message.fAIFlag = 1;
        message.fScriptAssignment = 200 + player;
        ASSERT_NE(Run(message), nullptr);
    }
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), kHere + 1);
    EXPECT_EQ(scripts.fAIControlled, (std::vector<bool>{false, true}));
    // The step's own messages (the ships' health records) go to the world's queue.
    fWorld.fManager.Services().fNet = &fWorld.fNet;
    fWorld.fManager.RunSimulationStep(0.1f);
    for (const int32_t id : {kHere + 1, kHere}) {
        const tIndividualShipSystem* transporters =
            tEntityShip::Of(fWorld.fManager.GetShip(id))->GetSystems()->GetSystem(kTransporters);
        EXPECT_EQ(transporters->GetHealth(),
                  transporters->GetMaxHealth() - 4 * tIndividualShipSystem::kHealthPerHalfBox)
            << id;
    }
}

TEST_F(CreateShipExecutorTest, FlagBitSetsTheSpecialFlagAndTheHumanFleetFlagIsKept)
{
    for (const int32_t flags : {0, 0x1000, 0x1FFF}) {
        tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", kHere + flags);
        message.fFlags = flags;
        message.fPlayerFlag = flags == 0 ? 1 : 0;
        tEntityShip* ship = Run(message);
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->GetSpecFlag(), flags == 0 ? 0 : 1) << flags;
        EXPECT_EQ(ship->BelongsToHumanFleet(), flags == 0) << flags;
        // A ship's state flag (which blocks sight) is a planet's alone.
        EXPECT_EQ(ship->GetStateFlag(), 0) << flags;
    }
}

// A planet's or an asteroid's hull is drawn, targetable, collides and blocks sight;
// "PL2" and "PL6" take their own radii, and a planet keeps the names of its row.
TEST_F(CreateShipExecutorTest, APlanetIsMarkedAndTwoClassesTakeTheirRadii)
{
    struct tPlanetCase {
        const char* fClass;
        float fRadius;  // negative: the model's, neither of the two
    };
    const tPlanetCase cases[] = {{"PL2", 150.035f}, {"PL6", 200.0f}, {"PL3", -1.0f}, {"pl2", -1.0f}};
    int32_t id = kHere;
    for (const tPlanetCase& c : cases) {
        tNetMsg_kCreateShipFromSpec message;
        tShipSpecs spec;
        ASSERT_TRUE(fTables.fTable.FindSpec("PL3", spec));
        std::strcpy(spec.fClassName, c.fClass);
        ASSERT_TRUE(WriteCreateShipSpec(message, spec));
        message.fEntityID = id++;
        std::strcpy(message.fShipName, "Named");
        message.fSecondName = "Second";
        tEntityShip* ship = Run(message);
        ASSERT_NE(ship, nullptr) << c.fClass;
        EXPECT_TRUE(ship->HasClassBits8Or512()) << c.fClass;
        EXPECT_TRUE(ship->HasPropertyFlag(kPropertyDrawn) && ship->HasPropertyFlag(kPropertyTargetable) &&
                    ship->HasPropertyFlag(kPropertyCollides))
            << c.fClass;
        EXPECT_EQ(ship->GetStateFlag(), 1) << c.fClass;
        if (c.fRadius > 0)
            EXPECT_EQ(ship->GetRadius(), c.fRadius) << c.fClass;
        else
            EXPECT_TRUE(ship->GetRadius() != 150.035f && ship->GetRadius() != 200.0f) << c.fClass;
        EXPECT_STRNE(ship->GetInstanceName(), "Named") << c.fClass;
        EXPECT_STRNE(ship->GetThirdName(), "Second") << c.fClass;
    }
    EXPECT_FALSE(Run(fTables.Message("CA-V", id))->HasClassBits8Or512());
}

// The owner's team takes the race of its first ship's row when it has none yet.
TEST_F(CreateShipExecutorTest, TheOwnersTeamTakesTheRaceOfItsFirstShip)
{
    fWorld.fTeams.fRaces[5] = 3;
    tShipSpecs first, second;
    ASSERT_TRUE(fTables.fTable.FindSpec("CA-V", first));
    ASSERT_TRUE(fTables.fTable.FindSpec("CL-D", second));
    ASSERT_NE(first.fRaceType, second.fRaceType);
    int32_t id = kHere;
    for (const int32_t team : {4, 4, 5, -1}) {
        tNetMsg_kCreateShipFromSpec message = fTables.Message(id == kHere ? "CA-V" : "CL-D", id);
        message.fTeam = team;
        ++id;
        ASSERT_NE(Run(message), nullptr);
    }
    EXPECT_EQ(fWorld.fTeams.fRaces, (std::map<int32_t, int32_t>{{4, first.fRaceType}, {5, 3}}));
}

// While a film plays back the ship of a script assignment is the film's: neither the
// scripts nor the AI hear of it, and it is taken from the AI.
TEST_F(CreateShipExecutorTest, AFilmsScriptedShipReachesNeitherTheScriptsNorTheAI)
{
    fWorld.fSlots.fFilmPlayingBack = [] { return true; };
    tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", kHere);
    message.fScriptAssignment = 7;
    message.fAIFlag = 1;
    tEntityShip* ship = Run(message);
    ASSERT_NE(ship, nullptr);
    EXPECT_FALSE(ship->IsAIControlled());
    EXPECT_TRUE(fWorld.fScripts.fAnnounced.empty());
    EXPECT_EQ(std::count(fWorld.fAI.fCalls.begin(), fWorld.fAI.fCalls.end(), "scripted 1100 7"), 0);
}

TEST_F(CreateShipExecutorTest, AFighterRowMakesAFighterSet)
{
    // A squadron of three of the sample fighter.
    tEntityShip* ship = Run(fTables.Message("VF-A:3", kHere));
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(ship->IsFighterOrShuttle());
    EXPECT_EQ(dynamic_cast<tShipSystemsExt*>(ship->GetSystems()), nullptr);
}

struct tRefusalCase {
    const char* fName;
    int32_t fId;
    int32_t fTeam;
    int32_t fCutSpec;  // bytes taken off the row's end
    bool fTaken;
};

class CreateShipRefusal : public CreateShipExecutorTest, public testing::WithParamInterface<tRefusalCase> {};

TEST_P(CreateShipRefusal, CreatesNothingAndTracesOneLine)
{
    const tRefusalCase& c = GetParam();
    if (c.fTaken) {
        ASSERT_NE(Run(fTables.Message("CA-V", c.fId)), nullptr);
    }
    const int32_t before = CountEntities(fWorld.fManager);
    fWorld.fTrace.clear();
    tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", c.fId);
    message.fTeam = c.fTeam;
    message.fSpecification.fSize -= static_cast<uint32_t>(c.fCutSpec);
    EXPECT_EQ(Run(message), nullptr);
    EXPECT_EQ(CountEntities(fWorld.fManager), before);
    EXPECT_EQ(fWorld.fTrace.size(), 1u);
    EXPECT_TRUE(fQueue.fQueued.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Messages, CreateShipRefusal,
    testing::Values(tRefusalCase{"TakenId", kHere, 0, 0, true}, tRefusalCase{"Team20", kHere, 20, 0, false},
                    tRefusalCase{"TeamMinus2", kHere, -2, 0, false},
                    tRefusalCase{"SpecReadRunsOut", kHere, 0, 1, false},
                    tRefusalCase{"IdPastTheTable", 16384, 0, 0, false}, tRefusalCase{"IdMinus2", -2, 0, 0, false}),
    [](const testing::TestParamInfo<tRefusalCase>& info) { return std::string(info.param.fName); });

TEST_F(CreateShipExecutorTest, ANoTeamShipIsMadeOutsideEveryTeam)
{
    tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", kHere);
    message.fTeam = -1;
    tEntityShip* ship = Run(message);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetTeam(), -1);
}

// Id -1 on one machine: the host assigns for player flag 0, the machine of the team's
// player for flag 1; the one that assigns queues the message again at once.
struct tAskCase {
    const char* fName;
    bool fHost;
    uint8_t fPlayerFlag;
    int32_t fLocalTeam;
    bool fAssigns;
};

class CreateShipAsksForAnId : public CreateShipExecutorTest, public testing::WithParamInterface<tAskCase> {};

TEST_P(CreateShipAsksForAnId, OnlyTheAssigningMachineQueuesItAgain)
{
    const tAskCase& c = GetParam();
    if (!c.fHost)
        fWorld.fManager.ClearHost();
    fWorld.fPlayer.fTeam = c.fLocalTeam;
    tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", -1);
    message.fPlayerFlag = c.fPlayerFlag;
    message.fTeam = 4;
    EXPECT_EQ(Run(message), nullptr);
    EXPECT_EQ(CountEntities(fWorld.fManager), 0);
    if (!c.fAssigns) {
        EXPECT_TRUE(fQueue.fQueued.empty());
        return;
    }
    ASSERT_EQ(fQueue.fQueued.size(), 1u);
    const tRecordingQueue::tQueued& queued = fQueue.fQueued[0];
    EXPECT_EQ(queued.fId, 12);
    EXPECT_EQ(queued.fTarget, -1);
    EXPECT_EQ(queued.fDelay, -1.0);
    EXPECT_TRUE(fWorld.fManager.IsControlledLocally(queued.fBody.fEntityID));
    EXPECT_GE(queued.fBody.fEntityID, 1024);
    EXPECT_EQ(queued.fBody.fTeam, 4);
    EXPECT_EQ(queued.fBody.fSpecification.fSize, message.fSpecification.fSize);
}

INSTANTIATE_TEST_SUITE_P(Machines, CreateShipAsksForAnId,
                         testing::Values(tAskCase{"HostForFlag0", true, 0, 1, true},
                                         tAskCase{"GuestNotForFlag0", false, 0, 4, false},
                                         tAskCase{"TeamsMachineForFlag1", false, 1, 4, true},
                                         tAskCase{"HostNotForAnotherTeam", true, 1, 1, false}),
                         [](const testing::TestParamInfo<tAskCase>& info) { return std::string(info.param.fName); });

// Two peers on the wire: a message asking for an id ends as one ship on both under the
// assigning machine's id; a guest's request for flag 0 is dropped everywhere, as is a
// forged message of another machine's block.
class CreateShipPeers : public testing::Test {
protected:
    CreateShipPeers()
    {
        fHost.fManager.SetHost();
        fGuest.fManager.SetHostPlayer(1);
        fRecords[0].fTeam = 1;
        fRecords[1].fTeam = 2;
        for (int32_t i = 0; i < 2; ++i) {
            tPeer& peer = *fPeers[i];
            peer.fManager.Services().fPlayer = &fRecords[i];
            EXPECT_TRUE(RegisterCreateShipExecutor(peer.fHandlers, peer.fManager));
        }
    }
    void Send(tPeer& from, const tNetMsg_kCreateShipFromSpec& message)
    {
        from.fNet.QueueMsg(message, tNetMsgId::kCreateShipFromSpec, -1, 0.0);
        nEntityTest::RunHarnessFrame({&fHost, &fGuest}, fWire, fNow, 1.0f / 30.0f, kWorldHashState);
    }
    // The ids of the ships on a peer.
    static std::vector<int32_t> Ships(const tPeer& peer)
    {
        std::vector<int32_t> ids;
        for (const tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            ids.push_back(entity->fID);
        return ids;
    }

    tSampleTables fTables;
    // Before the peers: their ships go first.
    std::array<nEntityTest::tFakePlayerRecord, 2> fRecords;
    nNetMsgTest::tPeerWire fWire;
    tPeer fHost{1, fWire};
    tPeer fGuest{2, fWire};
    std::array<tPeer*, 2> fPeers{&fHost, &fGuest};
    double fNow = 0.0;
};

TEST_F(CreateShipPeers, TheHostAssignsTheIdOfAnAIShip)
{
    Send(fGuest, fTables.Message("CA-V", -1));
    EXPECT_TRUE(Ships(fHost).empty());
    EXPECT_TRUE(Ships(fGuest).empty());
    Send(fHost, fTables.Message("CA-V", -1));
    const std::vector<int32_t> ids = Ships(fHost);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(Ships(fGuest), ids);
    EXPECT_EQ(fHost.fManager.OwnerOfId(ids[0]), 1);
}

TEST_F(CreateShipPeers, TheTeamsMachineAssignsTheIdOfAPlayersShip)
{
    tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", -1);
    message.fPlayerFlag = 1;
    message.fTeam = 2;
    Send(fHost, message);
    const std::vector<int32_t> ids = Ships(fGuest);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(Ships(fHost), ids);
    EXPECT_EQ(fGuest.fManager.OwnerOfId(ids[0]), 2);
    // Registered as the player's ship on the machine that drives it alone.
    EXPECT_EQ(fRecords[1].fRegistered, ids);
    EXPECT_TRUE(fRecords[0].fRegistered.empty());
}

// The first ship of a team that is not made yet joins it on every machine: the team is
// made with the ship's race, and the ship is its member.
TEST_F(CreateShipPeers, TheFirstShipOfATeamNotYetMadeJoinsIt)
{
    tNetMsg_kCreateShipFromSpec message = fTables.Message("CA-V", -1);
    message.fTeam = 3;
    ASSERT_EQ(fHost.fTeams.FindTeam(3), nullptr);
    Send(fHost, message);
    const std::vector<int32_t> ids = Ships(fHost);
    ASSERT_EQ(ids.size(), 1u);
    for (const tPeer* peer : fPeers) {
        const tTeam* team = peer->fTeams.FindTeam(3);
        ASSERT_NE(team, nullptr);
        EXPECT_EQ(team->Members(), std::vector<int32_t>{ids[0]});
        EXPECT_EQ(peer->fManager.GetEntity(ids[0])->GetTeam(), 3);
        EXPECT_EQ(team->GetRace(), tEntityShip::Of(peer->fManager.GetEntity(ids[0]))->GetSpecs()->fRaceType);
    }
}

TEST_F(CreateShipPeers, AForgedShipOfAnotherMachinesBlockIsDroppedOnBoth)
{
    Send(fGuest, fTables.Message("CA-V", fHost.fManager.NextFreeID()));
    EXPECT_TRUE(Ships(fHost).empty());
    EXPECT_TRUE(Ships(fGuest).empty());
    EXPECT_EQ(fHost.fDropped.size(), 1u);
    EXPECT_EQ(fGuest.fDropped.size(), 1u);
}

}  // namespace

}  // namespace nCreateShipExecutorTest
