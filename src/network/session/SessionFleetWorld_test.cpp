// The fleet control rows' world over two peers of one battle. Peer A drives team A: the
// player's ship and two AI ships of A's fleet group; peer B drives team B's ship. On A
// the rows read the ships, their captains and the fleet group and set the group's
// entries and the weapons; on B, which drives none of A's ships and has no fleet of A,
// nothing changes. A target goes as one message both peers run with equal hashes; a
// target order that peer B forges for A's ship is dropped on both.
#include "network/session/SessionFleetWorld.h"

#include "Vantor/UI/Cast/CastWriter.h"
#include "ai/captain/AICaptain.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/helm/AIHelmOfficer.h"
#include "ai/manager/AIManager.h"
#include "ai/manager/AIWorld.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/testing/ShipRows.h"
#include "ui/FleetEntry.h"
#include "ui/FleetEntryTestSupport.h"
#include "ui/WidgetFactory.h"
#include "ui/WidgetServices.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneRack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nSessionFleetWorldTest {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 7;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr int32_t kPlayer = 1024;
constexpr int32_t kWing = 1025;
constexpr int32_t kOtherWing = 1026;
constexpr int32_t kEnemy = 3584;
// Serves twice: as the race expected of A's ships and as the local race that the fleet worlds of
// both sides are told.
constexpr int32_t kRaceA = 3;
// At a thirtieth of a second each, these frames make ten seconds of battle; from the order frame
// on, 290 of them remain for the order to arrive and for the hashes to drift apart if they are
// going to.
constexpr int32_t kFrames = 300;
constexpr int32_t kOrderFrame = 10;

// Both peers with their ships, an AI manager on each (captains only for the ships the
// peer drives) and a fleet world over each peer's world.
class tFleetBattle {
public:
    // Builds in order of dependence: player records, peers, ships, player ships, then on each side
    // the AI manager, its captains and the fleet world that reads them.
    tFleetBattle()
    {
        fRecords[0].fTeam = tShipPeers::kTeamA;
        fRecords[1].fTeam = tShipPeers::kTeamB;
        fA.fManager.Services().fPlayer = &fRecords[0];
        fB.fManager.Services().fPlayer = &fRecords[1];
        tShipPeers::SetUp(fA, fB, fFolder.Path(), kSeed, kStep, tShipPeers::kAtWar);
        tShipSpecs row = nShipRows::StockedCruiser("D-D7");
        // Gives the class a full name, so that the ship's own name can be told from its class name
        // in the reading test.
        row.SetFullName("KVR Daring");
        // Both peers get the same ships under the same ids and in the same order, since their
        // worlds are hashed and compared.
        for (tPeer* peer : {&fA, &fB}) {
            tShipPeers::AddShip(*peer, row, kPlayer, {0, 0, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, row, kWing, {0, 60, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, row, kOtherWing, {0, 120, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {3000, 0, 0}, tShipPeers::kTeamB, 10.0f);
        }
        fA.fManager.SetPlayersShip(kPlayer);
        fB.fManager.SetPlayersShip(kEnemy);
        for (std::size_t i = 0; i < fSides.size(); ++i) {
            tSide& side = fSides[i];
            side.fPeer = i == 0 ? &fA : &fB;
            side.fWorld.fLocalTeam = fRecords[i].fTeam;
            side.fAI =
                std::make_unique<nAI::tAIManager>(side.fPeer->fManager, side.fPeer->fTeams, &side.fWorld, &fCrew);
            side.fAI->Init();
            nAI::tAIManager* ai = side.fAI.get();
            // The player's ship is left out and so has no captain. On B neither wing is controlled
            // locally, so B ends up with no captain at all.
            for (const int32_t id : {kWing, kOtherWing})
                if (side.fPeer->fManager.IsControlledLocally(id))
                    ai->CreateCaptain(side.fPeer->fManager.GetEntity(id));
            // The function holds a bare pointer to the manager, so the fleet world must not
            // outlive it.
            side.fFleet = std::make_unique<tSessionFleetWorld>(
                side.fPeer->fManager, [ai] { return ai; }, [] { return kRaceA; });
        }
    }
    ~tFleetBattle()
    {
        // The fleet world goes before the AI manager it points to, and both go before the entities
        // are removed from the peers' worlds.
        for (tSide& side : fSides) {
            side.fFleet.reset();
            side.fAI.reset();
        }
        fA.fManager.RemoveAllEntities();
        fB.fManager.RemoveAllEntities();
    }

    tSessionFleetWorld& FleetOn(std::size_t side) { return *fSides[side].fFleet; }
    nAI::tFleetGroup* GroupOn(std::size_t side, int32_t team)
    {
        // Null when the side keeps no fleet group for the team.
        return dynamic_cast<nAI::tFleetGroup*>(fSides[side].fPeer->fTeams.Fleet(team));
    }
    static tShipSystems& SystemsOf(tPeer& peer, int32_t id)
    {
        // The id must name a ship with systems on this peer, as both steps are dereferenced
        // untested.
        return *tEntityShip::Of(peer.fManager.GetEntity(id))->GetSystems();
    }
    // Steps both peers over the shared wire and gives their hashes for the frame, which RunBattle
    // expects to be two.
    std::vector<uint64_t> Frame() { return nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNow, kStep, kHashParts); }

    nPlatform::tTestFolder fFolder;
    nNetMsgTest::tPeerWire fWire;
    std::array<nEntityTest::tFakePlayerRecord, 2> fRecords;
    // Members are built in the order they are declared, so the wire stands above the two peers
    // that take it.
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    nAI::tAIHelmCrew fCrew;
    struct tSide {
        tPeer* fPeer = nullptr;
        nAI::tAIWorld fWorld;
        std::unique_ptr<nAI::tAIManager> fAI;
        std::unique_ptr<tSessionFleetWorld> fFleet;
    };
    // Declared below the peers and the crew, so that whatever a side still holds is destroyed
    // before the things it refers to.
    std::array<tSide, 2> fSides;
    double fNow = 0.0;
};

TEST(SessionFleetWorld, TheRowsReadTheShipsCaptainsAndFleetGroupOfThisMachine)
{
    tFleetBattle battle;
    tSessionFleetWorld& a = battle.FleetOn(0);
    const tFleetShip wing = a.Ship(kWing);
    EXPECT_TRUE(wing.fExists);
    EXPECT_EQ(wing.fClassName, "D-D7");
    EXPECT_EQ(wing.fShipName, "KVR Daring");
    EXPECT_EQ(wing.fRace, kRaceA);
    EXPECT_FLOAT_EQ(wing.fHealth, 1.0f);
    EXPECT_TRUE(wing.fAIControlled);
    EXPECT_TRUE(wing.fHasSystems);
    EXPECT_TRUE(wing.fHasCaptain);
    // No order has run yet, so the ship has no target.
    EXPECT_EQ(wing.fTarget, -1);
    EXPECT_FALSE(a.Ship(kPlayer).fAIControlled);
    EXPECT_FALSE(a.Ship(kPlayer).fHasCaptain);
    // No ship was added under this id, so the facts come back as defaults.
    EXPECT_FALSE(a.Ship(4000).fExists);
    EXPECT_EQ(a.LocalRace(), kRaceA);

    const tFleetEntryState entry = a.FleetEntry(kWing);
    ASSERT_TRUE(entry.fExists);
    ASSERT_NE(battle.GroupOn(0, tShipPeers::kTeamA), nullptr);
    // The entry's size is held against the group itself; the floor of two below keeps an empty or
    // lone group from passing.
    EXPECT_EQ(entry.fSize, battle.GroupOn(0, tShipPeers::kTeamA)->GetShipCount());
    EXPECT_GE(entry.fSize, 2);
    EXPECT_FALSE(a.FleetEntry(kEnemy).fExists) << "the enemy's team has no fleet on A";
    // B keeps no fleet of A's team: the same ship has no entry there.
    EXPECT_TRUE(battle.FleetOn(1).Ship(kWing).fExists);
    EXPECT_FALSE(battle.FleetOn(1).Ship(kWing).fHasCaptain);
    EXPECT_FALSE(battle.FleetOn(1).FleetEntry(kWing).fExists);
}

// One fleet-group setting of the rows and the entry it gives.
struct tSettingCase {
    // Also becomes the name of the test, so it must be unique among the cases and made of letters,
    // digits or underscores.
    const char* fName;
    void (*fSet)(tFleetWorld& world, int32_t ship);
    // Must be false for a fresh entry and true once fSet has run.
    bool (*fHolds)(const tFleetEntryState& entry);
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of raw bytes.
void PrintTo(const tSettingCase& value, std::ostream* out)
{
    *out << value.fName;
}

class FleetSetting : public testing::TestWithParam<tSettingCase> {};

TEST_P(FleetSetting, SetsTheEntryOfAShipThisMachineDrives)
{
    const tSettingCase& c = GetParam();
    tFleetBattle battle;
    tSessionFleetWorld& a = battle.FleetOn(0);
    // A setting that held from the start would let the test pass with a setter that does nothing.
    ASSERT_FALSE(c.fHolds(a.FleetEntry(kWing)));
    // Kept to show that a setting belongs to one ship: the other wing sits in the same group and
    // must not follow.
    const tFleetEntryState other = a.FleetEntry(kOtherWing);
    c.fSet(a, kWing);
    EXPECT_TRUE(c.fHolds(a.FleetEntry(kWing)));
    const tFleetEntryState after = a.FleetEntry(kOtherWing);
    EXPECT_EQ(after.fOrder, other.fOrder);
    EXPECT_EQ(after.fFormation, other.fFormation);
    EXPECT_EQ(after.fWeaponMode, other.fWeaponMode);
    EXPECT_EQ(after.fStealth, other.fStealth);
    // B drives none of A's ships: its world orders nothing and makes no entry.
    c.fSet(battle.FleetOn(1), kWing);
    EXPECT_FALSE(battle.FleetOn(1).FleetEntry(kWing).fExists);
}

INSTANTIATE_TEST_SUITE_P(
    FleetSettings, FleetSetting,
    testing::Values(tSettingCase{"CaptureOrder", [](tFleetWorld& w, int32_t s) { w.SetOrder(s, 3); },
                                 [](const tFleetEntryState& e) { return e.fOrder == 3; }},
                    tSettingCase{"TightFormation", [](tFleetWorld& w, int32_t s) { w.SetFormation(s, 3); },
                                 [](const tFleetEntryState& e) { return e.fFormation == 3 && e.fInFormation; }},
                    tSettingCase{"OverloadWeaponMode", [](tFleetWorld& w, int32_t s) { w.SetWeaponMode(s, 2); },
                                 [](const tFleetEntryState& e) { return e.fWeaponMode == 2; }},
                    tSettingCase{"Stealth", [](tFleetWorld& w, int32_t s) { w.SetStealth(s, true); },
                                 [](const tFleetEntryState& e) { return e.fStealth; }},
                    tSettingCase{"OutOfFormation",
                                 [](tFleetWorld& w, int32_t s) {
                                     // The formation is chosen first so that the case also shows
                                     // that leaving keeps it: the entry must still read 2 while
                                     // fInFormation turns false.
                                     w.SetFormation(s, 2);
                                     w.SetInFormation(s, false);
                                 },
                                 [](const tFleetEntryState& e) { return e.fFormation == 2 && !e.fInFormation; }}),
    [](const testing::TestParamInfo<tSettingCase>& info) { return info.param.fName; });

// The firing modes and on-line flags of the ship's weapons.
std::vector<std::pair<int32_t, bool>> WeaponStates(tShipSystems& systems)
{
    // Listed by slot with empty slots left out, so two equal lists from the same ship mean that no
    // weapon changed its mode or went on or off line.
    std::vector<std::pair<int32_t, bool>> states;
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
        if (tBaseWeapon* weapon = systems.GetWeapon(index))
            states.emplace_back(weapon->GetFiringMode(), weapon->IsOnLine());
    return states;
}

TEST(SessionFleetWorld, TheWeaponButtonsDisarmAndArmEveryWeaponOfADrivenShipOnly)
{
    tFleetBattle battle;
    tShipSystems& onA = tFleetBattle::SystemsOf(battle.fA, kPlayer);
    tShipSystems& onB = tFleetBattle::SystemsOf(battle.fB, kPlayer);
    // Without any weapon the loops below would check nothing and still pass.
    ASSERT_FALSE(WeaponStates(onA).empty());
    // No frame runs in this test, so the copy of the ship on B can change only through the direct
    // call at the end.
    const auto atStartOnB = WeaponStates(onB);

    battle.FleetOn(0).SetWeapons(kPlayer, eFleetWeapons::kDisarm);
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
        if (tBaseWeapon* weapon = onA.GetWeapon(index))
            EXPECT_EQ(weapon->IsOnLine(), dynamic_cast<tDroneRack*>(weapon) != nullptr)
                << "every weapon but a drone rack, which stays loaded, goes off line: " << weapon->GetWeaponType();
    // Starts from the disarmed weapons, so being on line afterwards is the work of this call.
    battle.FleetOn(0).SetWeapons(kPlayer, eFleetWeapons::kArmOverload);
    int32_t overloaded = 0;
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index) {
        if (tBaseWeapon* weapon = onA.GetWeapon(index)) {
            EXPECT_TRUE(weapon->IsOnLine());
            // Each comparison adds 0 or 1: a weapon of type 12 in firing mode 1 counts, one of
            // type 10 or one in mode 0 does not.
            overloaded +=
                weapon->GetFiringMode() == 1 && weapon->GetWeaponType() >= 11 && weapon->GetWeaponType() <= 21;
        }
    }
    EXPECT_GT(overloaded, 0) << "the disruptors, fusion cannons, Quellon tubes and Vortanes overload";
    // kArmNormal and not kArm, which would leave the overload set just before in place.
    battle.FleetOn(0).SetWeapons(kPlayer, eFleetWeapons::kArmNormal);
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
        if (tBaseWeapon* weapon = onA.GetWeapon(index);
            weapon != nullptr && weapon->GetWeaponType() >= 11 && weapon->GetWeaponType() <= 21)
            EXPECT_EQ(weapon->GetFiringMode(), 0) << weapon->GetWeaponType();

    // B does not drive A's ship: its buttons leave the weapons as they were.
    battle.FleetOn(1).SetWeapons(kPlayer, eFleetWeapons::kDisarm);
    EXPECT_EQ(WeaponStates(onB), atStartOnB);
}

// Each side tries to take one of A's wings. A's player moves from kPlayer to kWing, while B's
// request stops at the driven test and leaves its player in kEnemy.
TEST(SessionFleetWorld, TheHandOverGivesThePlayerTheRowsShipOnlyWhereItIsDriven)
{
    tFleetBattle battle;
    battle.FleetOn(0).TakeControl(kWing);
    EXPECT_EQ(battle.fA.fManager.GetPlayerShipID(), kWing);
    battle.FleetOn(1).TakeControl(kOtherWing);
    EXPECT_EQ(battle.fB.fManager.GetPlayerShipID(), kEnemy);
}

// The HUD texts the rows ask for, by key.
class tRecordingHud : public tEntityHudText {
public:
    // Stores a copy of the key, so the caller's text need not outlive the call.
    void ShowText(const char* key) override { fKeys.emplace_back(key); }
    // The other ways of showing text record nothing, so the test passes only if the key arrives
    // through ShowText.
    void ShowMessage(const char*, int32_t, uint32_t, float) override {}
    void ShowKeyed(const char*, int32_t, float) override {}
    void ShowLine(const char*) override {}
    void ShowTaggedMessage(const char*, const char*, const char*, int32_t, uint32_t, float) override {}
    std::vector<std::string> fKeys;
};

TEST(SessionFleetWorld, TheMoveGoesToTheCaptainOfADrivenShipAndTheTextAndVoiceStayOnThisMachine)
{
    tFleetBattle battle;
    const nAI::tAICaptain* captain = battle.fSides[0].fAI->FindCaptain(kOtherWing);
    ASSERT_NE(captain, nullptr);
    battle.FleetOn(0).MoveTo(kOtherWing, {500, 500, 0});
    tVector3 destination{0, 0, 0};
    // No frame has run since MoveTo, so the destination shows that the order reached the captain
    // at once.
    EXPECT_TRUE(battle.fSides[0].fAI->CaptainDestination(*battle.fA.fManager.GetEntity(kOtherWing), destination));
    EXPECT_EQ(destination, tVector3(500, 500, 0)) << "the captain heads for the point";
    // B has no captain for this ship, and a refused move must not bring one into being.
    battle.FleetOn(1).MoveTo(kOtherWing, {500, 500, 0});
    EXPECT_EQ(battle.fSides[1].fAI->FindCaptain(kOtherWing), nullptr) << "B makes no captain for A's ship";

    tRecordingHud hud;
    std::vector<int32_t> voices;
    battle.fA.fManager.Services().fHudText = &hud;
    battle.fA.fSlots.fVoiceCue = [&voices](int32_t cue) { voices.push_back(cue); };
    battle.FleetOn(0).HudText("FleetGotoLoc");
    battle.FleetOn(0).VoiceCue(9);
    EXPECT_EQ(hud.fKeys, std::vector<std::string>{"FleetGotoLoc"});
    EXPECT_EQ(voices, std::vector<int32_t>{9});
    // The HUD and the list of voices are declared after the battle and so are destroyed before it;
    // both hooks are cleared so that the battle's teardown cannot reach them.
    battle.fA.fManager.Services().fHudText = nullptr;
    battle.fA.fSlots.fVoiceCue = nullptr;
}

struct tRun {
    // Peer A's hash for each frame; whether B's agreed is kept in fEqual.
    std::vector<uint64_t> fHashes;
    bool fEqual = true;
    // Message id and ship of what peer A queued during the order callback, in queue order.
    std::vector<std::pair<int32_t, int32_t>> fQueued;
    // The frame in which each peer's wing took the enemy as its target (-1: never).
    std::array<int32_t, 2> fTargeted{-1, -1};
    // Target orders for the wing that each peer dropped.
    std::array<int32_t, 2> fDropped{};
};

// Plays a fresh battle of kFrames frames and calls atFrame once, just before the order frame is
// stepped. Each call builds its own battle, so two runs with the same callback can be compared
// hash by hash.
template <class F>
tRun RunBattle(F atFrame)
{
    tFleetBattle battle;
    tRun run;
    tPeer* peers[2] = {&battle.fA, &battle.fB};
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == kOrderFrame) {
            // Marks where the callback's own messages begin, so that anything queued in the first
            // ten frames is left out.
            const std::size_t before = battle.fA.fNet.fQueued.size();
            atFrame(battle);
            for (std::size_t i = before; i < battle.fA.fNet.fQueued.size(); ++i)
                run.fQueued.push_back(battle.fA.fNet.fQueued[i]);
        }
        const std::vector<uint64_t> hashes = battle.Frame();
        // Stays false after the first frame that differs, even if the peers agree again later.
        run.fEqual = run.fEqual && hashes.size() == 2 && hashes[0] == hashes[1];
        run.fHashes.push_back(hashes[0]);
        // Only the first sighting is kept. The callback runs before frame 10 is stepped, so an
        // order given there cannot show up earlier than frame 10.
        for (std::size_t p = 0; p < 2; ++p)
            if (run.fTargeted[p] < 0 && peers[p]->fManager.GetEntity(kWing)->fTargetID == kEnemy)
                run.fTargeted[p] = frame;
    }
    // The two lists of a peer are read side by side, entry i of one belonging to entry i of the
    // other; each match adds 1.
    for (std::size_t p = 0; p < 2; ++p)
        for (std::size_t i = 0; i < peers[p]->fDropped.size(); ++i)
            run.fDropped[p] +=
                peers[p]->fDropped[i].first == tNetMsgId::kSelectTarget && peers[p]->fDroppedTargets[i] == kWing;
    return run;
}

TEST(SessionFleetWorld, ATargetGoesAsOneMessageBothPeersRunWithEqualHashes)
{
    const auto order = [](tFleetBattle& battle) {
        // The fire button of an AI ship: the target, then every weapon told to fire.
        battle.FleetOn(0).SelectTarget(kWing, kEnemy);
        // Firing may queue messages of its own, so the checks below look at the first message and
        // count only the target orders.
        battle.FleetOn(0).Fire(kWing);
        // B drives none of A's ships: it sends nothing.
        const std::size_t before = battle.fB.fNet.fQueued.size();
        // The same two calls on B; its queue must keep its length.
        battle.FleetOn(1).SelectTarget(kWing, kEnemy);
        battle.FleetOn(1).Fire(kWing);
        EXPECT_EQ(battle.fB.fNet.fQueued.size(), before);
    };
    const tRun first = RunBattle(order);
    // The target order, then what the weapons fired.
    ASSERT_FALSE(first.fQueued.empty());
    // The target order stands first because SelectTarget is called before Fire.
    EXPECT_EQ(first.fQueued[0], std::make_pair(int32_t{tNetMsgId::kSelectTarget}, kWing));
    EXPECT_EQ(std::count_if(first.fQueued.begin(), first.fQueued.end(),
                            [](const auto& queued) { return queued.first == tNetMsgId::kSelectTarget; }),
              1);
    EXPECT_TRUE(first.fEqual);
    EXPECT_EQ(first.fDropped[0] + first.fDropped[1], 0);
    // Also catches a wing that never took the target, as -1 lies below the order frame.
    ASSERT_GE(first.fTargeted[0], kOrderFrame);
    EXPECT_EQ(first.fTargeted[0], first.fTargeted[1]) << "both peers run the order in the same frame";
    // The battle is built again from the same seed, so any state left over from the first run, or
    // any unrepeatable step, would show as a different hash.
    const tRun second = RunBattle(order);
    EXPECT_EQ(second.fHashes, first.fHashes) << "a second run repeats the frames";
}

TEST(SessionFleetWorld, ATargetOrderPeerBForgesForAsShipIsDroppedOnBothPeers)
{
    const tRun run = RunBattle([](tFleetBattle& battle) {
        tNetMsg_kSelectTarget body;
        body.fTarget = kEnemy;
        // Queued straight on B's net, past the fleet world, which would have sent nothing for a
        // ship that B does not drive.
        battle.fB.fNet.QueueMsg(body, tNetMsgId::kSelectTarget, kWing, 0.0);
    });
    EXPECT_TRUE(run.fEqual);
    EXPECT_EQ(run.fTargeted, (std::array<int32_t, 2>{-1, -1}));
    // One drop on each peer: B refuses its own message just as A does, which is why the hashes
    // still agree.
    EXPECT_EQ(run.fDropped, (std::array<int32_t, 2>{1, 1}));
}

// The fleet control row of A's screen over A's fleet world: its fire button fires an AI
// ship of the fleet at its captain's target through the same message.
class FleetRowPeers : public nWidgetTest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        RegisterWidgetClasses();
        // The widgets' clock reads a member that nothing in this class moves on, so time stands
        // still for them and both runs see the same moment.
        WidgetServices().fRealTimeMicros = [this] { return fNow; };
        tCastWriter writer;
        AddImages(writer, 1);
        nFleetEntryTest::AddFleetRowAssets(writer, 100, 20);
        OpenWriter(writer);
    }
    void TearDown() override
    {
        // A failed ASSERT in FireFromTheRow returns before the pointer is cleared there, which
        // would leave it on a battle already destroyed.
        SetFleetWorld(nullptr);
        ResetWidgetServices();
        WidgetTest::TearDown();
    }

    // The battle with A's row for the wing; at the order frame the wing's captain takes
    // the enemy as its combat target and the row's fire button is clicked.
    tRun FireFromTheRow()
    {
        tRun run;
        // Lives outside RunBattle and so outlasts the battle whose fleet world it is clicked
        // against.
        tRow row;
        run = RunBattle([&row](tFleetBattle& battle) {
            nAI::tAICaptain* captain = battle.fSides[0].fAI->FindCaptain(kWing);
            ASSERT_NE(captain, nullptr);
            // Queues a target order of its own, so together with the row's click two of them leave
            // A.
            captain->SetCombatTarget(kEnemy, false);
            // Set before the row is loaded and given its ship, so that it reads its facts from A's
            // side.
            SetFleetWorld(&battle.FleetOn(0));
            row.fRow.LoadRow(0, nullptr, nullptr);
            row.fRow.SetShip(kWing);
            row.fRow.Layout();
            ASSERT_NE(row.fRow.FireButton(), nullptr);
            EXPECT_TRUE(nFleetEntryTest::ClickRow(row.fRow, row.fRow.FireButton()));
            // The fleet world ends with the battle inside RunBattle while the row lives on, so the
            // link is cut here.
            SetFleetWorld(nullptr);
        });
        return run;
    }
    // A row whose scenes go before the next battle's.
    struct tRow {
        ~tRow() { fRow.UnloadScenes(); }
        tFleetEntry fRow;
    };

    // In microseconds, which makes it five seconds.
    double fNow = 5000000.0;
};

TEST_F(FleetRowPeers, TheRowsFireButtonTargetsTheCaptainsTargetOnBothPeersWithEqualHashes)
{
    const tRun first = FireFromTheRow();
    // The captain's own order and the row's, both for the wing, from A only.
    EXPECT_EQ(std::count(first.fQueued.begin(), first.fQueued.end(),
                         std::make_pair(int32_t{tNetMsgId::kSelectTarget}, kWing)),
              2);
    EXPECT_TRUE(first.fEqual);
    EXPECT_EQ(first.fDropped[0] + first.fDropped[1], 0);
    ASSERT_GE(first.fTargeted[0], kOrderFrame);
    EXPECT_EQ(first.fTargeted[0], first.fTargeted[1]);
    const tRun second = FireFromTheRow();
    EXPECT_EQ(second.fHashes, first.fHashes) << "a second run repeats the frames";
}

}  // namespace nSessionFleetWorldTest
