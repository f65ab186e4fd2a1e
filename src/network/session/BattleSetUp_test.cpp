/*
 * Drives the battle set-up through a real host session on the null connection and checks what it
 * sends, what it changes and what it asks of the program around it. Each case builds its own
 * fixture, calls the set-up directly or queues a message, then follows one of two paths: Drain
 * takes the frames off the receive queue for inspection, or DispatchNetMessages lets the session
 * act on them. Both consume the queue, so a case that wants to see a frame and also its effect
 * sends it twice. Effects outside the network arrive as lines in the fixture's log, in call order.
 * Maps, player record and entities are shared between fixture, session and set-up through raw
 * pointers, so lifetimes follow declaration order.
 */
#include "network/session/BattleSetUp.h"

#include "QvTestPaths.h"
#include "Vantor/Base/String/Cp1252.h"
#include "ai/manager/AIWorld.h"
#include "app/GameStateMgr.h"
#include "entity/binding/EntityProcessServices.h"
#include "entity/core/Entity.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/TeamMgr.h"
#include "lockstep/RandomSequence.h"
#include "missions/GameInfo.h"
#include "missions/records/MissionDescription.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/SessionServices.h"
#include "network/session/testing/SessionTestSupport.h"
#include "shipsys/set/CreateShipMessage.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace battle_set_up_test {

using nSessionTest::tSessionSetup;

// One frame taken off the queue, with its body copied so that it stays readable after later frames
// are popped.
struct tQueued {
    uint8_t fId = 0;
    double fStamp = 0;
    std::vector<uint8_t> fBody;

    // Decodes the body as T. The caller picks T by the frame's id: the bytes carry no type of
    // their own, so check fId first.
    template <class T>
    T Read() const
    {
        T body;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns T. A refused body is therefore reported and the case goes on
        // with whatever was read.
        EXPECT_NE(tNetMsg::mStreamIn(body, fBody.data(), fBody.size()), kNetStreamRefused);
        return body;
    }
};

// A set-up over the harness's host session on the null connection, with a player record
// of the sample ship table's classes and a mission description of two teams.
struct tSetUpFixture {
    tSetUpFixture()
    {
        fShips.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        fShips.Load("assets/specs", "shiplist.txt");
        // Team 1 is the local one. The start position is off the origin so that a fleet offset
        // added to it, or a start taken from a map, shows up in the results.
        fPlayer.SetPlayerTeam(1);
        fPlayer.SetStartPos(tVector3(100.0f, 200.0f, 0.0f));
        // Adds teams 0, 1 and 2. The first two keep the default values; only team 2 carries 7 and
        // 3.0, so an announcement that mixes up the teams is noticed.
        tTeamSpec team;
        fDescription.AddTeam(team);
        fDescription.AddTeam(team);
        team.fAnnouncedWord = 7;
        team.fSecondValue = 3.0f;
        fDescription.AddTeam(team);
        // A map 60 wide and 100 high with two team starts: team 0 at column 30, row 50, the middle
        // of the map, and team 3 at column 20, row 40. Width and height differ so that swapped
        // axes give wrong positions.
        tMissionMapDescription map;
        map.fName = "Arena";
        map.fHeight = 100;
        map.fWidth = 60;
        map.fObjects.emplace_back(kMapTeamStart, 30, 50, false, 0, 0, "");
        map.fObjects.emplace_back(kMapTeamStart, 20, 40, false, 3, 0, "");
        fDescription.fMaps.push_back(map);
        tBattleSetUpParts parts;
        parts.fSession = fSession.fSession.get();
        parts.fNet = &fSession.fNet;
        parts.fEntities = &fSession.fEntities;
        parts.fClock = &fSession.fGameClock;
        parts.fGameInfo = &fInfo;
        parts.fPlayer = &fPlayer;
        parts.fShips = &fShips;
        parts.fNames = &fNames;
        // The lambdas from here on capture this, so the fixture has to stay at the address where
        // it was built.
        parts.fDescription = [this] { return &fDescription; };
        parts.fMissionType = [this] { return fType; };
        parts.fTeamRace = [](int32_t team) { return team + 40; };
        // Asked at each call, so a case can put a team manager in place after the set-up has been
        // built; until then the set-up gets null.
        parts.fTeams = [this] { return fTeamMgr; };
        parts.fSeams.fPushState = [this](const char* name) { fLog.push_back(std::string("push ") + name); };
        parts.fSeams.fDropStackedState = [this] { fLog.push_back("drop"); };
        // Besides logging the call, notes the width of the map loaded at that moment. A log line
        // alone could not show whether the reset came before or after the map.
        parts.fSeams.fResetSetupScript = [this](bool keep, int32_t mode) {
            fLog.push_back("reset " + std::to_string(keep) + " " + std::to_string(mode));
            const tMissionMap* map = fInfo.GetMissionMap();
            fMapWidthAtReset = map != nullptr ? map->Width() : -1;
        };
        parts.fSeams.fReport = [this](const std::string& line) { fLog.push_back("report " + line); };
        parts.fSeams.fSetVolumes = [this](int32_t g, int32_t m, int32_t v) {
            fLog.push_back("volumes " + std::to_string(g) + " " + std::to_string(m) + " " + std::to_string(v));
        };
        // Only the music volume has a setting of its own. The other two come back as the caller's
        // defaults, which gives the "volumes 100 70 50" seen in the logs below.
        parts.fSeams.fSoundSetting = [](const char* key, int32_t fallback) {
            return std::string(key) == "MusicVolume" ? 70 : fallback;
        };
        fSetUp = std::make_unique<tBattleSetUp>(std::move(parts));
        // Lets the session hand dispatched map messages to this set-up; without it only direct
        // calls would reach the set-up.
        fSession.fSession->SetSetUp(fSetUp.get());
    }

    void Fleet(const std::vector<std::string>& classes)
    {
        // The count is set before the slots are filled. Ids run from 1100, inside player 1's block
        // that starts at 1024 but above its first free ids, so an id given out by the block can be
        // told from one set here.
        fPlayer.SetNumOfShips(static_cast<uint32_t>(classes.size()));
        for (uint32_t i = 0; i < classes.size(); ++i) {
            fPlayer.SetShipClassName(classes[i].c_str(), i);
            fPlayer.SetShipID(static_cast<int32_t>(1100 + i), i);
        }
    }

    // Every frame due now, in order, taken off the receive queue.
    std::vector<tQueued> Drain()
    {
        std::vector<tQueued> frames;
        // Moves what the transport holds into the receive queue first; popping alone would miss
        // frames that were sent but not yet polled.
        fSession.fNet.mPollNetwork();
        for (;;) {
            uint32_t length = 0;
            const uint8_t* data = fSession.fNet.mPopDueMessage(&length);
            if (data == nullptr)
                break;
            tNetFrame frame;
            // A frame that does not parse is skipped without a failure, so a case that depends on
            // the number of frames has to check it.
            if (!NetReadFrame(std::span<const uint8_t>(data, length), frame))
                continue;
            frames.push_back({frame.fHeader.mId(), frame.fHeader.fTimeStamp, {frame.fBody.begin(), frame.fBody.end()}});
        }
        return frames;
    }

    static std::vector<uint8_t> Ids(const std::vector<tQueued>& frames)
    {
        std::vector<uint8_t> ids;
        for (const tQueued& frame : frames)
            ids.push_back(frame.fId);
        return ids;
    }

    tSessionSetup fSession;
    tShipSpecManager fShips;
    tEntityNameManager fNames;
    tGameInfo fInfo;
    tVQXPlayer fPlayer;
    tMissionDescription fDescription;
    int32_t fType = 2;
    tTeamMgr* fTeamMgr = nullptr;
    std::vector<std::string> fLog;
    // The mission map's width when the set-up script was last reset (-1: none loaded).
    int32_t fMapWidthAtReset = -1;
    // Declared last and so destroyed first, while the session, tables and records that its parts
    // point to still exist.
    std::unique_ptr<tBattleSetUp> fSetUp;
};

// The fixture's world with a team manager whose team 1 exists, for the ships that the
// set-up's messages make; the ships go before their teams.
struct tWorldWithTeams {
    // Has to be declared after the fixture, since its destructor still uses the fixture's entity
    // manager.
    explicit tWorldWithTeams(tSetUpFixture& f) : fEntities(f.fSession.fEntities), fTeams(f.fSession.fEntities)
    {
        // The session's own end of battle, with its default teardown.
        f.fSession.fSession->SetBattle(nullptr);
        f.fTeamMgr = &fTeams;
        // The entity services and the set-up reach the team manager by separate routes, so both
        // are pointed at the same one.
        fEntities.Services().fTeams = &fTeams;
        fTeams.GetTeam(1);
    }
    ~tWorldWithTeams()
    {
        // The destructor's body runs before the members are destroyed, so the ships go while
        // fTeams is still alive. The service pointer is then cleared because the entity manager
        // outlives this object.
        fEntities.RemoveAllEntities();
        fEntities.Services().fTeams = nullptr;
    }
    tWorldWithTeams(const tWorldWithTeams&) = delete;
    tWorldWithTeams& operator=(const tWorldWithTeams&) = delete;

    tEntityMgr& fEntities;
    tTeamMgr fTeams;
};

// The values sit at the edges of the rule: 255 still gives 6, while 256 >> 8 is already 1, needs
// no halving and gives 1. For 70000 the shift gives 273, which takes eight halvings to reach 1,
// hence 9. UINT32_MAX takes 23 halvings and gives 24.
TEST(BattleSetUp, PacketMultiplierFollowsTheMissionSize)
{
    const struct {
        uint32_t fCount;
        int32_t fMultiplier;
    } cases[] = {{0, 6},    {255, 6},  {256, 1},  {300, 1},   {512, 2},
                 {1024, 3}, {2048, 4}, {4096, 5}, {70000, 9}, {UINT32_MAX, 24}};
    for (const auto& c : cases)
        EXPECT_EQ(tBattleSetUp::PacketMultiplierFor(c.fCount), c.fMultiplier) << c.fCount;
}

// Accepted names come back with forward slashes and their letter case kept: "Assets\Maps\x.bmp"
// becomes "Assets/Maps/x.bmp", so the folder is compared without regard to case. Refused are
// relative paths outside the tree, any ".." part, absolute paths, drives with or without a slash
// after them, and names with no file in them.
TEST(BattleSetUp, MapImagesOpenOnlyFilesOfTheDataTree)
{
    const struct {
        const char* fName;
        const char* fPath;  // null: refused
    } cases[] = {
        {"Intercept.bmp", "assets/maps/Intercept.bmp"},
        {"assets/maps/x.bmp", "assets/maps/x.bmp"},
        {"Assets\\Maps\\x.bmp", "Assets/Maps/x.bmp"},
        {"assets/other/y.tga", "assets/other/y.tga"},
        {"maps/x.bmp", nullptr},
        {"../x.bmp", nullptr},
        {"..", nullptr},
        {"assets/../../etc/passwd", nullptr},
        {"assets\\..\\x.bmp", nullptr},
        {"assets/maps/..", nullptr},
        {"/etc/passwd", nullptr},
        {"\\\\server\\share\\x.bmp", nullptr},
        {"C:\\x.bmp", nullptr},
        {"c:x.bmp", nullptr},
        {"assets/", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // A refusal must leave the caller's string as it was, which the marker value shows.
        std::string path = "unchanged";
        EXPECT_EQ(tBattleSetUp::MapImagePath(c.fName, path), c.fPath != nullptr) << c.fName;
        EXPECT_EQ(path, c.fPath != nullptr ? c.fPath : "unchanged") << c.fName;
    }
    std::string path;
    // The explicit length keeps the zero byte inside the name; a plain literal would end at "a"
    // and test an ordinary bare name instead.
    EXPECT_FALSE(tBattleSetUp::MapImagePath(std::string("a\0b", 3), path));
}

// Slots 1 and 2 carry the AI flag; slots 0 and 3 do not. Each slot has a fixed offset from the
// start position, so slot 3 appears at (55, 275, 0).
TEST(BattleSetUp, AFleetOfFourTakesItsFormationAndTheSecondAndThirdShipsGoToTheAI)
{
    tSetUpFixture f;
    f.Fleet({"CA-V", "CL-D", "CA-V", "CL-D"});
    // Slot 2 has no id yet, which makes the set-up draw one from the local block and write it back
    // to the player record.
    f.fPlayer.SetShipID(0, 2);
    // The first id of player 1's block.
    const int32_t next = 1024;
    f.fSetUp->CreateLocalFleet();
    EXPECT_EQ(f.fPlayer.GetShipID(2), next) << "a fleet entry of id 0 takes the block's next free id first";
    // The first slot's ship is already named as the player's, although no ship exists before the
    // messages are dispatched.
    EXPECT_EQ(f.fSession.fEntities.GetPlayerShipID(), 1100);
    const std::vector<tQueued> frames = f.Drain();
    ASSERT_EQ(frames.size(), 4u);
    const tVector3 offsets[] = {{0, 0, 0}, {25, 25, 0}, {-25, 25, 0}, {-45, 75, 0}};
    const int32_t ids[] = {1100, 1101, next, 1103};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(frames[i].fId, tNetMsgId::kCreateShipFromSpec);
        const auto ship = frames[i].Read<tNetMsg_kCreateShipFromSpec>();
        EXPECT_EQ(ship.fPosition, tVector3(100.0f, 200.0f, 0.0f) + offsets[i]) << i;
        EXPECT_EQ(ship.fAIFlag, i == 1 || i == 2 ? 1 : 0) << i;
        EXPECT_EQ(ship.fEntityID, ids[i]);
        EXPECT_EQ(ship.fTeam, 1);
        tShipSpecs spec;
        EXPECT_TRUE(ReadCreateShipSpec(ship, spec));
        EXPECT_STREQ(spec.fClassName, i % 2 == 0 ? "CA-V" : "CL-D");
    }
}

// Slots 1 and 2 fail, one by an unknown class and one by an empty name. The ship in slot 3 keeps
// that slot's offset and id: the formation does not close up over the gap.
TEST(BattleSetUp, AClassWithoutASpecificationSendsNothingAndTheRestIsCreated)
{
    tSetUpFixture f;
    f.Fleet({"CA-V", "NO-SUCH", "", "CL-D"});
    f.fSetUp->CreateLocalFleet();
    const std::vector<tQueued> frames = f.Drain();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].Read<tNetMsg_kCreateShipFromSpec>().fEntityID, 1100);
    const auto last = frames[1].Read<tNetMsg_kCreateShipFromSpec>();
    EXPECT_EQ(last.fEntityID, 1103);
    EXPECT_EQ(last.fPosition, tVector3(100.0f - 45.0f, 200.0f + 75.0f, 0.0f));
    EXPECT_FALSE(f.fSetUp->CreateFleetShip("NO-SUCH", 1200, 1, 0));
}

// The record id travels in fFactoryValue, read from the same slot as the class, so the values 7
// and 8 must not change places.
TEST(BattleSetUp, EachFleetShipCarriesItsSlotsCampaignRecordAsItsSessionSlot)
{
    tSetUpFixture f;
    f.Fleet({"CA-V", "CL-D"});
    f.fPlayer.SetShipRecordID(7, 0);
    f.fPlayer.SetShipRecordID(8, 1);
    f.fSetUp->CreateLocalFleet();
    const std::vector<tQueued> frames = f.Drain();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].Read<tNetMsg_kCreateShipFromSpec>().fFactoryValue, 7);
    EXPECT_EQ(frames[1].Read<tNetMsg_kCreateShipFromSpec>().fFactoryValue, 8);
}

// Walks one player through the states in turn: no fleet, a ship requested, a ship flying, a ship
// flying but not assigned, and a class that cannot be made. The steps build on each other, so
// their order matters.
TEST(BattleSetUp, APlayerWithoutAShipGetsTheFirstFleetShipAgainUnderANewId)
{
    tSetUpFixture f;
    tWorldWithTeams teams(f);
    tEntityMgr& world = f.fSession.fEntities;

    EXPECT_FALSE(f.fSetUp->CreatePlayerShip()) << "an empty fleet";
    // The fleet's first ship (id 1100) is gone: a new one of its class under the block's
    // first free id, driven by the player at the start position.
    f.Fleet({"CL-D", "CA-V"});
    ASSERT_TRUE(f.fSetUp->CreatePlayerShip());
    EXPECT_EQ(f.fPlayer.GetShipID(0), 1024);
    EXPECT_EQ(world.GetPlayerShipID(), 1024);
    // No entity has been made yet, so the refusal has to come from the pending id. Without it,
    // repeating the command before the next dispatch would create a second ship.
    EXPECT_FALSE(f.fSetUp->CreatePlayerShip()) << "asked for already: the ship is on its way";
    f.fSession.fSession->DispatchNetMessages();
    tEntity* made = world.GetPlayerShip();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->AsShipObject(), nullptr);
    EXPECT_EQ(made->fID, 1024);
    EXPECT_STREQ(made->AsShipObject()->GetClassName(), "CL-D");
    EXPECT_EQ(made->GetTeam(), 1);
    EXPECT_FALSE(made->IsAIControlled());
    EXPECT_EQ(made->GetPosition(), tVector3(100.0f, 200.0f, 0.0f));
    EXPECT_EQ(world.GetShip(1101), nullptr) << "only the player's ship is made";
    // Empties the queue so that the next empty result speaks for the following call alone.
    f.Drain();
    EXPECT_FALSE(f.fSetUp->CreatePlayerShip()) << "the player has a ship";
    EXPECT_TRUE(f.Drain().empty());

    // Without a player ship while the first fleet ship flies, that ship becomes the
    // player's and nothing is sent.
    world.SetPlayersShip(-1);
    EXPECT_TRUE(f.fSetUp->CreatePlayerShip());
    EXPECT_EQ(world.GetPlayerShipID(), 1024);
    EXPECT_TRUE(f.Drain().empty());
    // An unknown class sends nothing and leaves the fleet.
    world.SetPlayersShip(-1);
    f.fPlayer.SetShipClassName("NO-SUCH", 0);
    // An id of 0 would normally be replaced by a free one. It is still 0 afterwards, so the class
    // is checked before the fleet entry gets a new id.
    f.fPlayer.SetShipID(0, 0);
    EXPECT_FALSE(f.fSetUp->CreatePlayerShip());
    EXPECT_EQ(f.fPlayer.GetShipID(0), 0);
    EXPECT_TRUE(f.Drain().empty());
}

// Player numbers start at 1 and the index sent is the number less 1, so player 1 sends 0. Index 0
// is also what marks the mission as the host's on the receiving side.
TEST(BattleSetUp, TheHostsOwnSelectionCarriesIndexZeroAndMarksTheMissionAsTheHosts)
{
    tSetUpFixture f;
    f.Fleet({"CA-V"});
    f.fSetUp->SendSelectMap("", "Arena", 1);
    std::vector<tQueued> frames = f.Drain();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].fId, tNetMsgId::kSelectMap);
    const auto selection = frames[0].Read<tNetMsg_kSelectMap>();
    EXPECT_EQ(selection.fPlayerIndex, 0);
    EXPECT_EQ(StringToCp1252(selection.fMapName), "Arena");

    // The first selection was taken off the queue by Drain and never acted on, so it is sent again
    // for the session to process.
    f.fSetUp->SendSelectMap("", "Arena", 1);
    f.fSession.fSession->DispatchNetMessages();
    ASSERT_NE(f.fInfo.GetMission(), nullptr);
    EXPECT_TRUE(f.fInfo.GetMission()->Data().IsHost());
    ASSERT_NE(f.fInfo.GetMissionMap(), nullptr);
    EXPECT_EQ(f.fInfo.GetMissionMap()->Height(), 100);
    tVector3 start;
    f.fPlayer.GetStartPos(start);
    EXPECT_EQ(start, tVector3(0.0f, 0.0f, 0.0f)) << "team 0's start at (30, 50) of the 60 by 100 map";
    EXPECT_FALSE(f.fSession.fSession->StartReceived());
    // The volumes are set before the state "tactical" is pushed: the battle is set up before the
    // game switches to it.
    EXPECT_EQ(f.fLog, (std::vector<std::string>{"volumes 100 70 50", "push tactical"}));
    // The fleet's ship was queued by the selection and created by the session.
    f.fSession.fSession->DispatchNetMessages();
    EXPECT_NE(f.fSession.fEntities.GetEntity(1100), nullptr);
}

// Index 3 reads team 3's start at column 20, row 40. World x is (50 - 40) * 100 and y is (30 - 20)
// * 100, hence (1000, 1000, 0). Index 20 is the first one past the last team and -1 lies below the
// first; both leave the earlier start position in place.
TEST(BattleSetUp, ASelectionsIndexPicksItsTeamsStartAndOneOutsideTheTeamsGivesNone)
{
    const struct {
        int16_t fIndex;
        tVector3 fStart;
    } cases[] = {{3, {1000.0f, 1000.0f, 0.0f}}, {20, {7.0f, 7.0f, 7.0f}}, {-1, {7.0f, 7.0f, 7.0f}}};
    for (const auto& c : cases) {
        tSetUpFixture f;
        f.fPlayer.SetStartPos(tVector3(7.0f, 7.0f, 7.0f));
        f.fSetUp->LoadSelectedMap("", "Arena", c.fIndex);
        tVector3 start;
        f.fPlayer.GetStartPos(start);
        EXPECT_EQ(start, c.fStart) << c.fIndex;
        // Only index 0 makes this machine the mission's host, also when the index is out of range.
        EXPECT_EQ(f.fInfo.GetMission()->Data().IsHost(), c.fIndex == 0);
    }
}

// "Arena" exists in the description with a height of 100, yet the height found is 256, that of the
// empty map: a failed image does not fall back to the map named beside it.
TEST(BattleSetUp, AnImageOutsideTheDataTreeOrUnreadableIsReportedAndTheEmptyMapKept)
{
    const struct {
        const char* fImage;
        const char* fReport;
    } cases[] = {
        {"/etc/passwd", "report Unable to open mission file: /etc/passwd lies outside the data tree"},
        {"../secret.bmp", "report Unable to open mission file: ../secret.bmp lies outside the data tree"},
        {"Missing.bmp", "report Unable to open mission file: assets/maps/Missing.bmp"},
    };
    for (const auto& c : cases) {
        tSetUpFixture f;
        f.fSetUp->LoadSelectedMap(c.fImage, "Arena", 1);
        // The report is the whole log, so a failed image is reported once and loading a map by
        // itself changes no game state.
        EXPECT_EQ(f.fLog, std::vector<std::string>{c.fReport});
        ASSERT_NE(f.fInfo.GetMissionMap(), nullptr);
        EXPECT_EQ(f.fInfo.GetMissionMap()->Height(), 256);
        EXPECT_EQ(f.fInfo.GetMissionMap()->Data().fTeamStartCounts[0], 0);
    }
}

TEST(BattleSetUp, TheMissionMapOnTheHostAnnouncesTheTeamsAndTheFleetAndSwitchesToTheBattle)
{
    tSetUpFixture f;
    f.Fleet({"CA-V", "CL-D"});
    f.fPlayer.SetRace(3);
    f.fPlayer.SetShipSetupWord(9, 1);
    f.fSetUp->StartSetupMission("ignored");
    std::vector<tQueued> frames = f.Drain();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].fId, tNetMsgId::kCreateMissionMap);
    // The mission map message has the same body as a selection and is read as one. Its image name
    // is the description's map name, not the argument of the call.
    EXPECT_EQ(StringToCp1252(frames[0].Read<tNetMsg_kSelectMap>().fImageName), "Arena");

    f.fSetUp->StartSetupMission("ignored");
    f.fSession.fSession->DispatchNetMessages();
    EXPECT_FALSE(f.fSession.fSession->DeferShipCreation());
    EXPECT_EQ(f.fInfo.GetMissionMap()->Width(), 60);
    // 6000 >> 8 is 23, which takes four halvings to reach 1 (11, 5, 2, 1); plus 1 gives 5.
    EXPECT_EQ(f.fSession.fNet.GetPacketMultiplier(), 5) << "6000 cells";
    // The order is part of the check: the script reset comes first, then the battle's volumes,
    // then the push of the new state, and only then is the remembered state dropped.
    EXPECT_EQ(f.fLog, (std::vector<std::string>{"reset 0 1", "volumes 100 70 50", "push tactical", "drop"}));
    // The reset starts the mission, whose ships are placed on the map it finds loaded.
    EXPECT_EQ(f.fMapWidthAtReset, 60);
    frames = f.Drain();
    ASSERT_EQ(tSetUpFixture::Ids(frames),
              (std::vector<uint8_t>{tNetMsgId::kCreatePhysicalEntity, tNetMsgId::kCreatePhysicalEntity,
                                    tNetMsgId::kTeamScriptDescription, tNetMsgId::kTeamScriptDescription,
                                    tNetMsgId::kTeamScriptDescription, tNetMsgId::kShipScriptDescription,
                                    tNetMsgId::kShipScriptDescription, tNetMsgId::kTeamReady}));
    // Removes the two body creations, so that the announcements count from 0: team 0, team 2, the
    // local team, its two ships and the ready message, which comes last.
    frames.erase(frames.begin(), frames.begin() + 2);
    const auto first = frames[0].Read<tNetMsg_kTeamScriptDescription>();
    EXPECT_EQ(first.fFlag, 0);
    EXPECT_EQ(first.fTeam, 0);
    // The races of the other teams come from the fTeamRace function, team number plus 40. The
    // local team's race comes from the player record and is 3, not 41.
    EXPECT_EQ(first.fRace, 40);
    const auto third = frames[1].Read<tNetMsg_kTeamScriptDescription>();
    EXPECT_EQ(third.fTeam, 2);
    EXPECT_EQ(third.fRace, 42);
    EXPECT_EQ(third.fTeamSpec, 7);
    // The description's 3.0 travels as a whole number.
    EXPECT_EQ(third.fSecondValue, 3);
    const auto local = frames[2].Read<tNetMsg_kTeamScriptDescription>();
    EXPECT_EQ(local.fFlag, 1);
    EXPECT_EQ(local.fTeam, 1);
    EXPECT_EQ(local.fRace, 3);
    const auto ship = frames[4].Read<tNetMsg_kShipScriptDescription>();
    EXPECT_EQ(StringToCp1252(ship.fClassName), "CL-D");
    EXPECT_EQ(ship.fLastWord, 9);
    EXPECT_EQ(frames[5].Read<tNetMsg_kTeamReady>().fTeam, 1);
    EXPECT_EQ(f.fPlayer.GetNumOfShips(), 2u) << "type 2 keeps the fleet";
}

// The fleet is emptied after the announcements for types 0, 1 and 4; types 2, 3 and 5 keep it.
// Each type gets a new fixture because the emptied fleet would carry over.
TEST(BattleSetUp, MissionTypesZeroOneAndFourEmptyTheFleetAfterTheMissionMap)
{
    for (const int32_t type : {0, 1, 2, 3, 4, 5}) {
        tSetUpFixture f;
        f.fType = type;
        f.Fleet({"CA-V", "CL-D"});
        f.fSetUp->StartSetupMission("");
        f.fSession.fSession->DispatchNetMessages();
        const bool empties = type == 0 || type == 1 || type == 4;
        EXPECT_EQ(f.fPlayer.GetNumOfShips(), empties ? 0u : 2u) << type;
    }
}

TEST(BattleSetUp, EveryMapFrameReseedsTheSequencesFromItsStamp)
{
    for (const uint8_t id : {tNetMsgId::kSelectMap, tNetMsgId::kCreateMissionMap}) {
        tSetUpFixture f;
        // The message is stamped at 123456 and handled at 123457. A seed taken from the time of
        // handling would differ by one, and machines that handle the frame at different times
        // would then draw different numbers.
        f.fSession.fClock.mSet(123456);
        tEntityDraws& draws = *f.fSession.fEntities.Services().fDraws;
        // All three sequences start from 1, so one that is not reseeded stands out.
        draws.SharedSequence().mSetSeed(1);
        draws.EntitySequence().mSetSeed(1);
        draws.SetupSequence().mSetSeed(1);
        f.fSession.fNet.QueueMsg(tNetMsg_kSelectMap{}, id, -1, 0.5);
        f.fSession.fClock.mSet(123457);
        f.fSession.fSession->DispatchNetMessages();
        EXPECT_EQ(f.fSession.fSession->SetUpSeed(), 123456u) << int(id);
        EXPECT_EQ(draws.SharedSequence().mGetSeed(), 123456u);
        EXPECT_EQ(draws.EntitySequence().mGetSeed(), 123456u);
        EXPECT_EQ(draws.SetupSequence().mGetSeed(), 123456u);
    }
    // The fraction is dropped, so 4294967295.5 still fits in 32 bits. From 2 to the power 32
    // upwards, below zero, and for NaN or infinity the seed is 0; converting such a value directly
    // to uint32_t is undefined in C++.
    const struct {
        double fStamp;
        uint32_t fSeed;
    } stamps[] = {{0.0, 0},
                  {99.9, 99},
                  {4294967295.5, 4294967295u},
                  {4294967296.0, 0},
                  {-1.0, 0},
                  {std::numeric_limits<double>::quiet_NaN(), 0},
                  {std::numeric_limits<double>::infinity(), 0}};
    for (const auto& s : stamps)
        EXPECT_EQ(tGameSession::SeedOfStamp(s.fStamp), s.fSeed) << s.fStamp;
}

// fWord1 becomes the new entity's id, which is how it is found again after the dispatch.
TEST(BattleSetUp, TheDispatchMakesTheBodyOfACreationMessage)
{
    tSetUpFixture f;
    kNetMsg_CreatePhysicalEntity body;
    body.fWord1 = 17;
    body.fWord2 = 2;
    body.fPosition = tVector3(5.0f, 6.0f, 0.0f);
    f.fSession.fNet.QueueMsg(body, tNetMsgId::kCreatePhysicalEntity, -1, 0.0);
    f.fSession.fSession->DispatchNetMessages();
    const tEntity* made = f.fSession.fEntities.GetEntity(17);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPosition(), body.fPosition);
}

// Both a selection and a mission map lead into the battle's set-up, so a repeated call must not
// set the volumes again. The teardown resets that: the next set-up counts as a new battle and logs
// a second line.
TEST(BattleSetUp, ASetUpBattleSetsTheVolumesOnceAndTheTeardownDropsTheLinks)
{
    tSetUpFixture f;
    f.fSetUp->SetUpBattle();
    f.fSetUp->SetUpBattle();
    EXPECT_EQ(f.fLog, std::vector<std::string>{"volumes 100 70 50"});
    EXPECT_NE(f.fSetUp->TractorLinks(), nullptr);
    f.fSetUp->TearDownBattle();
    EXPECT_EQ(f.fSetUp->TractorLinks(), nullptr);
    f.fSetUp->SetUpBattle();
    EXPECT_EQ(f.fLog.size(), 2u);
}

TEST(BattleSetUp, TheEndOfTheBattleTearsTheSetUpDown)
{
    tSetUpFixture f;
    // The session's own end of battle, with its default teardown.
    f.fSession.fSession->SetBattle(nullptr);
    tTeamMgr teams(f.fSession.fEntities);
    f.fTeamMgr = &teams;
    // Seams are looked up when they are used, so one can be replaced after construction. The line
    // ends in 1 when team 3 still exists at the time of the report and in 0 when it is already
    // gone.
    f.fSetUp->Parts().fSeams.fWriteBattleReport = [&f, &teams] {
        f.fLog.push_back("battle report " + std::to_string(teams.FindTeam(3) != nullptr));
    };
    f.fSetUp->SetUpBattle();
    ASSERT_NE(f.fSetUp->TractorLinks(), nullptr);
    // Asking for the team makes it; FindTeam only looks and returns null for one that is missing.
    teams.GetTeam(3);
    f.fLog.clear();
    f.fSession.fNet.mQueueMsg(nullptr, nullptr, tNetMsgId::kEndGame, ~0u, 0.0);
    f.fSession.fSession->DispatchNetMessages();
    // The report sees the battle's teams, which go after it.
    EXPECT_EQ(f.fLog, std::vector<std::string>{"battle report 1"});
    EXPECT_EQ(teams.FindTeam(3), nullptr);
    EXPECT_EQ(f.fSetUp->TractorLinks(), nullptr);
    tGameStateMgr::ResetForTesting();
}

// The set-up's AI world and the session's services read the same map, so both must answer sensibly
// before one is loaded and agree on cells afterwards.
TEST(BattleSetUp, TheAIAndTheEntitiesReadTheMissionMapAndTheGame)
{
    tSetUpFixture f;
    f.Fleet({"CA-V"});
    f.fInfo.SetGameType(4);
    f.fInfo.SetDifficulty(1);
    tSessionServices services(*f.fSession.fSession, f.fSession.fGameClock, f.fSession.fNet, nullptr);
    const nAI::tAIWorld& world = *f.fSetUp->AIWorld();
    EXPECT_EQ(world.MapWidth(), 256) << "no map yet";
    int32_t kind = -1;
    int32_t density = -1;
    services.MissionRegion(tVector3(0, 0, 0), kind, density);
    EXPECT_EQ(kind, 0);
    int32_t column = 0;
    int32_t row = 0;
    EXPECT_FALSE(services.MapCellOf(tVector3(0, 0, 0), column, row));

    f.fSetUp->LoadSelectedMap("", "Arena", 1);
    EXPECT_EQ(world.MapWidth(), 60);
    EXPECT_EQ(world.MapHeight(), 100);
    // Rows run against world x and columns against world y, 100 units to a cell. The origin is the
    // map's middle, column 30 and row 50, and cell (0, 0) lies at (5000, 3000, 0).
    EXPECT_EQ(world.WorldToMapPoint(tVector3(0, 0, 0)), (nAI::tMapPoint{30, 50}));
    EXPECT_EQ(world.MapToWorldPoint({0, 0}), tVector3(5000.0f, 3000.0f, 0.0f));
    // A column beyond the map is converted and not clamped: (30 - 100000) * 100.
    EXPECT_EQ(world.MapToWorldPoint({100000, 0}), tVector3(5000.0f, -99970.0f * 100.0f, 0.0f));
    EXPECT_FALSE(world.PlacedEntityFlag());
    EXPECT_EQ(world.LocalTeam(), 1);
    EXPECT_EQ(world.PlayerFleetShip(0), 1100);
    EXPECT_EQ(world.PlayerFleetShip(1), -1);
    EXPECT_EQ(world.PlayerFleetShip(-1), -1);
    EXPECT_EQ(world.GameType(), 4);
    EXPECT_EQ(world.Difficulty(), 1);
    EXPECT_EQ(world.MissionRelation(1, 2), 0) << "no scripts";

    services.MissionRegion(tVector3(0, 0, 0), kind, density);
    EXPECT_EQ(kind, kMapTeamStart);
    EXPECT_EQ(density, 0);
    // One million units along x is 10000 rows from the middle, far off the map's 100 rows, so the
    // region counts as outside.
    services.MissionRegion(tVector3(1.0e6f, 0, 0), kind, density);
    EXPECT_EQ(kind, kMapOutside);
    // The ships' sensors read the same cells.
    int32_t x = -5;
    int32_t y = -5;
    ASSERT_TRUE(services.MapCellOf(tVector3(100.0f, 0, 0), x, y));
    EXPECT_EQ(x, 30);
    // 100 units along positive x is one cell, which lowers the row from 50 to 49.
    EXPECT_EQ(y, 49);
    services.MapCell(30, 50, kind, density);
    EXPECT_EQ(kind, kMapTeamStart);
    // Columns run from 0 to 59, so 60 is the first one outside.
    services.MapCell(60, 0, kind, density);
    EXPECT_EQ(kind, kMapOutside);
    EXPECT_FALSE(services.MapCellOf(tVector3(1.0e9f, 0, 0), x, y));
}

TEST(BattleSetUp, ADroppedInPlayerReceivesTheLocalTeamsShipsAsTheyAreNow)
{
    tSetUpFixture f;
    tWorldWithTeams teams(f);
    f.Fleet({"CA-V", "CL-D"});
    f.fSetUp->CreateLocalFleet();
    f.fSession.fSession->DispatchNetMessages();
    tEntity* second = f.fSession.fEntities.GetEntity(1101);
    ASSERT_NE(second, nullptr);
    // Moves the ship away from its place in the formation, so that a message built from the fleet
    // record instead of the living entity would carry the wrong position.
    second->SetPosition(tVector3(3.0f, 4.0f, 5.0f));
    f.fSetUp->HandleDropInPlayer(1);
    EXPECT_TRUE(f.Drain().empty()) << "a session without a description sends nothing";
    ASSERT_TRUE(f.fSession.fNet.SetSessionParams(tNetControl::tSessionParams{}, 6));
    f.fSetUp->HandleDropInPlayer(1);
    const std::vector<tQueued> frames = f.Drain();
    ASSERT_EQ(tSetUpFixture::Ids(frames),
              (std::vector<uint8_t>{tNetMsgId::kCreateShipFromSpec, tNetMsgId::kCreateShipFromSpec}));
    const auto ship = frames[1].Read<tNetMsg_kCreateShipFromSpec>();
    EXPECT_EQ(ship.fEntityID, 1101);
    EXPECT_EQ(ship.fTeam, 1);
    EXPECT_EQ(ship.fPosition, tVector3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(ship.fAIFlag, second->IsAIControlled() ? 1 : 0);
    tShipSpecs spec;
    ASSERT_TRUE(ReadCreateShipSpec(ship, spec));
    EXPECT_STREQ(spec.fClassName, "CL-D");
}

// Uses its own network control and entity manager, because the fixture's are already bound to a
// running session. Session, clock and player record stay null, and without a sound setting the
// music volume is the default 50.
TEST(BattleSetUp, PreparingABattleOpensTheLocalGameOnTheNullConnection)
{
    tSetUpFixture f;
    tNullNet null(f.fSession.fClock);
    tNetControl net(&f.fSession.fTimer);
    net.mSetTransport(&null);
    tEntityMgr entities;
    tBattleSetUpParts parts;
    parts.fNet = &net;
    parts.fEntities = &entities;
    parts.fGameInfo = &f.fInfo;
    parts.fSeams.fClearFilmView = [&f] { f.fLog.push_back("film view cleared"); };
    parts.fSeams.fSetVolumes = f.fSetUp->Parts().fSeams.fSetVolumes;
    tBattleSetUp setUp(std::move(parts));
    setUp.PrepareBattle();
    EXPECT_EQ(f.fLog, (std::vector<std::string>{"film view cleared", "volumes 100 50 50"}));
    EXPECT_TRUE(net.mInSession());
    EXPECT_EQ(net.GetConnectionType(), kNetConnectionNull);
    EXPECT_EQ(entities.LocalPlayer(), net.GetLocalPlayerId());
    // Every player owns a block of 2560 ids starting at 1024: player 1 begins at 1024, player 2 at
    // 3584. The entity manager has to hand out ids from the local player's block, or two machines
    // could give different ships the same id.
    EXPECT_EQ(entities.NextFreeID(), 1024 + (net.GetLocalPlayerId() - 1) * 2560);
}

}  // namespace battle_set_up_test
