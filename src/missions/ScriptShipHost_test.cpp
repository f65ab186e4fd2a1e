// The command host on a session's world for what the primitives ask of a ship and its
// captain: the stand-down where the ship is driven, the watched distance and final
// destination, the speed-change rate, the condition, the name, the radius at a point,
// the captain's contacts, officers and option, the preloaded models, and the film's
// record of the player's ship. On two machines the owner of a guest's ship stores what
// the host's script watches for it, and every machine arms the same bits.
#include "QvTestPaths.h"
#include "ai/captain/AICaptain.h"
#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/BattleProcessState.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ScriptCommands.h"
#include "missions/ScriptNet.h"
#include "missions/testing/RecordingScriptNet.h"
#include "missions/testing/ScriptCommandTestSupport.h"
#include "missions/testing/ScriptHostTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/SessionScriptHost.h"
#include "network/session/testing/SessionPeers.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nScriptShipHostTest {
namespace {

using nSessionTest::tSessionMachine;
using nSessionTest::tSessionPeers;

constexpr int32_t kMaxFrames = 400;

// Two officers for every captain, in the tractor's and the shuttle's seats.
class tIdleOfficer final : public nAI::tAIOfficer {
public:
    using tAIOfficer::tAIOfficer;
    void Act(const nAI::tAIPlan&, int32_t) override {}
};

class tTwoOfficers final : public nAI::tAIOfficerMaker {
public:
    nAI::tOfficerTable MakeOfficers(int32_t shipID, nAI::tAIManager&, nAI::tAIPowerPlanner&,
                                    nAI::tAICaptainHelm&) const override
    {
        nAI::tOfficerTable table;
        table[nAI::kSlotTractor] = std::make_unique<tIdleOfficer>(shipID);
        table[nAI::kSlotShuttle] = std::make_unique<tIdleOfficer>(shipID);
        return table;
    }
};

tEntityShip* Ship(tEntityMgr& world, int32_t id)
{
    return tEntityShip::Of(world.GetShip(id));
}

int32_t SelectedWeapons(tEntityMgr& world, int32_t id)
{
    tShipSystems* systems = Ship(world, id)->GetSystems();
    int32_t n = 0;
    for (int32_t i = 0; i < tShipSystems::kWeaponTableSize; ++i) {
        const tBaseWeapon* weapon = systems->GetWeapon(tShipSystems::kFirstWeaponIndex + i);
        n += weapon != nullptr && weapon->IsSelected() ? 1 : 0;
    }
    return n;
}

// Frames until both machines hold both ships; false when they never do.
bool RunUntilShips(tSessionPeers& peers)
{
    auto both = [&peers] {
        for (tSessionMachine* machine : {&peers.A(), &peers.B()})
            for (const int32_t id : peers.Ships())
                if (machine->World().GetShip(id) == nullptr)
                    return false;
        return true;
    };
    for (int32_t frame = 0; frame < kMaxFrames && !both(); ++frame)
        peers.RunFrame();
    return both();
}

TEST(ScriptShipHostTest, TheHostActsOnTheShipsAndTheirCaptains)
{
    nEntityTest::ResetBattleProcessState();
    nPlatform::tTestFolder folder;
    const tTwoOfficers officers;
    tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7);
    tSessionMachine& a = peers.A();
    a.fSession->AI()->SetOfficerMaker(&officers);
    ASSERT_TRUE(peers.SetUp()) << peers.Error();
    tScriptContext context;
    context.fDataRoot = nScriptHostTest::MakeTree(folder, "tree", {{"accepting.scr", "accepting.scr"}});
    nScriptHostTest::tRecordingScriptNet net;
    nScriptHostTest::tFilmState film;
    tScriptMgrParts parts;
    parts.fContext = &context;
    parts.fNet = &net;
    parts.fFilm = &film;
    tMissionScriptMgr manager(parts);
    tScriptBattleHost host(manager, *a.fSession, a.World(), &a.fRecord);
    BindScriptsToSession(manager, *a.fSession, a.World(), &host, {});
    ASSERT_TRUE(RunUntilShips(peers));
    const int32_t own = peers.Ships()[0];
    const int32_t other = peers.Ships()[1];
    tScriptCommandHost& commands = manager.CommandHost();
    tEntityShip& ownShip = *Ship(a.World(), own);
    tEntityShip& otherShip = *Ship(a.World(), other);

    // Only the ship this machine drives stands down: its weapons leave the selection.
    ownShip.GetSystems()->SelectAllWeapons(true);
    otherShip.GetSystems()->SelectAllWeapons(true);
    const int32_t ownSelected = SelectedWeapons(a.World(), own);
    const int32_t otherSelected = SelectedWeapons(a.World(), other);
    ASSERT_GT(ownSelected, 0);
    ASSERT_GT(otherSelected, 0);
    commands.StandDown(own);
    commands.StandDown(other);
    commands.StandDown(-1);
    EXPECT_EQ(SelectedWeapons(a.World(), own), 0);
    EXPECT_EQ(SelectedWeapons(a.World(), other), otherSelected);

    // The watched point and distance and the final destination are kept apart.
    const tVector3 watched(300, 400, 0);
    const tVector3 destination(-600, 700, 0);
    commands.SetTrackedDistance(own, watched, 12.5f);
    commands.SetFinalDestination(own, destination);
    EXPECT_EQ(ownShip.GetScriptPoint(), watched);
    EXPECT_EQ(ownShip.GetScriptRange(), 12.5f);
    EXPECT_EQ(ownShip.GetScriptPoint2(), destination);
    commands.SetTrackedDistance(-1, watched, 1.0f);
    commands.SetFinalDestination(-1, destination);

    EXPECT_EQ(ownShip.GetSpeedChangeRate(), 0.0f);
    commands.SetSpeedChangeRate(own, 7.5f);
    commands.SetSpeedChangeRate(-1, 7.5f);
    EXPECT_EQ(ownShip.GetSpeedChangeRate(), 7.5f);
    EXPECT_EQ(otherShip.GetSpeedChangeRate(), 0.0f);

    EXPECT_GT(commands.GetConditionRatio(own), 0.0f);
    EXPECT_EQ(commands.GetConditionRatio(own), ownShip.GetHealthFraction());
    EXPECT_EQ(commands.GetConditionRatio(-1), 0.0f);

    commands.SetName(own, "Resolute of the Outer Reaches and Beyond");
    EXPECT_STREQ(ownShip.GetInstanceName(), "Resolute of the Outer Reaches a");
    commands.SetName(-1, "Nobody");

    // The radius of the first entity in the grid cell of the point; none far away.
    EXPECT_EQ(commands.RadiusAt(ownShip.GetPosition()), ownShip.GetRadius());
    EXPECT_EQ(commands.RadiusAt(tVector3(12000, -12000, 0)), 0.0f);

    // The captain's calls need the captain, which only the driving machine has.
    nAI::tAIManager& ai = *a.fSession->AI();
    EXPECT_EQ(ai.GetCaptainOfEntity(other), nullptr);
    EXPECT_FALSE(commands.SetOfficerFlag(other, 0, true));
    EXPECT_FALSE(commands.SetCaptainOption(other, true));
    commands.PairWith(other, own, 4);
    tScriptOrder order;
    order.fKind = tScriptOrder::tKind::kClearCurrentOrders;
    commands.IssueCommand(own, order);
    nAI::tAICaptain* captain = ai.GetCaptainOfEntity(own);
    ASSERT_NE(captain, nullptr);
    // The pairing makes the other ship a contact of the captain with the value as its
    // priority, and a later one changes it; a missing entity is no contact.
    auto contact = [captain](int32_t id) -> const nAI::tAIContact* {
        const std::vector<nAI::tAIContact>* contacts = captain->GetContacts();
        if (contacts == nullptr)
            return nullptr;
        const auto found = std::find_if(contacts->begin(), contacts->end(),
                                        [id](const nAI::tAIContact& c) { return c.fTargetID == id; });
        return found != contacts->end() ? &*found : nullptr;
    };
    commands.PairWith(own, other, 4);
    ASSERT_NE(contact(other), nullptr);
    EXPECT_EQ(contact(other)->fPriority, 4);
    commands.PairWith(own, other, 9);
    EXPECT_EQ(contact(other)->fPriority, 9);
    commands.PairWith(own, 16000, 5);
    EXPECT_EQ(contact(16000), nullptr);
    // The officer of the table index the script names is switched; an empty seat or an
    // index outside the table changes nothing, but the captain answers.
    const nAI::tAIOfficer* tractor = captain->Officer(nAI::kSlotTractor);
    const nAI::tAIOfficer* shuttle = captain->Officer(nAI::kSlotShuttle);
    ASSERT_NE(tractor, nullptr);
    ASSERT_NE(shuttle, nullptr);
    EXPECT_TRUE(commands.SetOfficerFlag(own, nAI::kSlotTractor, false));
    EXPECT_EQ(tractor->Enabled(), 0);
    EXPECT_EQ(shuttle->Enabled(), 1);
    EXPECT_TRUE(commands.SetOfficerFlag(own, nAI::kSlotTractor, true));
    EXPECT_EQ(tractor->Enabled(), 1);
    EXPECT_TRUE(commands.SetOfficerFlag(own, nAI::kSlotECM, false));
    EXPECT_TRUE(commands.SetOfficerFlag(own, 99, true));
    EXPECT_TRUE(commands.SetCaptainOption(own, true));

    // A film being recorded keeps the player's ship through message 60 to this machine.
    const struct {
        tNetFilm::tState fState;
        std::vector<uint8_t> fIds;
    } cases[] = {
        {tNetFilm::kIdle, {}}, {tNetFilm::kPlaying, {}}, {tNetFilm::kRecording, {tNetMsgId::kSetPlayerShipID}}};
    for (const auto& c : cases) {
        film.fState = c.fState;
        net.fQueued.clear();
        a.World().SetPlayersShip(-1);
        manager.Parts().fPlayerControlled(own);
        EXPECT_EQ(a.World().GetPlayerShipID(), own) << c.fState;
        EXPECT_EQ(net.Ids(), c.fIds) << c.fState;
        if (!net.fQueued.empty()) {
            EXPECT_EQ(net.fQueued[0].fPlayer, a.World().LocalPlayer());
            tNetMsg_kSetPlayerShipID body;
            body.fShipId = own;
            EXPECT_EQ(net.fQueued[0].fBody, nScriptHostTest::BodyOf(body));
        }
    }
    net.fQueued.clear();
    film.fState = tNetFilm::kRecording;
    manager.Parts().fPlayerControlled(16000);
    EXPECT_TRUE(net.fQueued.empty());

    // A preloaded model stays held until the module goes.
    ASSERT_TRUE(manager.LoadScript("accepting.scr"));
    const std::size_t loaded = a.fVisuals.size();
    commands.PreloadModel(3, "assets/models/fcl/fcl.mod");
    commands.PreloadModel(30, "assets/models/fca/fca.mod");
    commands.PreloadModel(-1, "assets/models/fca/fca.mod");
    ASSERT_EQ(a.fVisuals.size(), loaded + 1);
    nEntityTest::tFakeVisual& model = *a.fVisuals.back();
    EXPECT_EQ(model.fName, "assets/models/fcl/fcl.mod");
    EXPECT_TRUE(commands.IsModelPreloaded(3));
    EXPECT_FALSE(commands.IsModelPreloaded(30));
    // The loader keeps one reference, the hold the other.
    EXPECT_EQ(model.mAddRef(), 3);
    model.mDropRef();
    // The unload also removes the battle's entities.
    manager.UnloadScript();
    EXPECT_FALSE(commands.IsModelPreloaded(3));
    EXPECT_EQ(model.mAddRef(), 2);
    model.mDropRef();

    UnbindScriptsFromSession(manager);
    EXPECT_FALSE(manager.Parts().fTrackDistance);
    EXPECT_FALSE(manager.Parts().fFinalDestination);
}

// A machine's manager bound to its session, over its network control and a map whose
// cells are 100 world units wide.
struct tBoundMachine {
    tBoundMachine(tSessionMachine& machine, const nPlatform::tTestFolder& folder, const std::string& name)
        : fMachine(machine),
          fNet(machine.fNet)
    {
        fContext.fDataRoot = nScriptHostTest::MakeTree(folder, name, {{"accepting.scr", "accepting.scr"}});
        tScriptMgrParts parts;
        parts.fNet = &fNet;
        parts.fContext = &fContext;
        parts.fMap = [this]() -> tScriptMap* { return &fMap; };
        fManager = std::make_unique<tMissionScriptMgr>(parts);
        fManager->RegisterHandlers(machine.fPeer.fHandlers);
        fHost = std::make_unique<tScriptBattleHost>(*fManager, *machine.fSession, machine.World());
        BindScriptsToSession(*fManager, *machine.fSession, machine.World(), fHost.get(), {});
    }
    ~tBoundMachine() { UnbindScriptsFromSession(*fManager); }

    void Execute(tScriptInfo command) { tScriptCommands(fManager->CommandHost()).Execute(command); }

    tSessionMachine& fMachine;
    tScriptContext fContext;
    tNetControlScriptNet fNet;
    nScriptCommandTest::tGridMap fMap;
    std::unique_ptr<tMissionScriptMgr> fManager;
    std::unique_ptr<tScriptBattleHost> fHost;
};

TEST(ScriptShipHostTest, TheOwnerOfAGuestsShipStoresWhatTheHostsScriptWatches)
{
    nEntityTest::ResetBattleProcessState();
    nPlatform::tTestFolder folder;
    tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7);
    tBoundMachine a(peers.A(), folder, "a");
    tBoundMachine b(peers.B(), folder, "b");
    ASSERT_TRUE(peers.SetUp()) << peers.Error();
    ASSERT_TRUE(RunUntilShips(peers));
    const int32_t host = peers.Ships()[0];
    const int32_t guest = peers.Ships()[1];
    tEntityShip& guestOnA = *Ship(a.fMachine.World(), guest);
    tEntityShip& guestOnB = *Ship(b.fMachine.World(), guest);
    const float radius = guestOnB.GetRadius();
    ASSERT_GT(radius, 0.0f);

    // Every machine's script makes the same calls: watch the guest's ship come within a
    // gap of 5 of cell (3, 4), then head for cell (6, 7).
    tScriptInfo track{};
    track.fKind = 0x400;
    track.fEntityID = guest;
    track.fInt[0] = 0x100;
    track.fFloat[0] = 5.0f;
    track.fX = 3;
    track.fY = 4;
    tScriptInfo head{};
    head.fKind = 0x2000;
    head.fEntityID = guest;
    head.fInt[1] = 0x200;
    head.fX = 6;
    head.fY = 7;
    for (tBoundMachine* machine : {&a, &b}) {
        machine->Execute(track);
        machine->Execute(head);
    }
    // The guest forges the host's word for its own ship.
    tNetMsg_kSetFinalDestination forged;
    forged.fNotifyBits = 0x400;
    forged.fShipId = guest;
    forged.fPoint = tVector3(900, 900, 0);
    peers.B().fNet.QueueMsgToPlayer(2, forged, tNetMsgId::kSetFinalDestination, -1, -1.0);

    const tVector3 watched(300, 400, 0);
    const tVector3 destination(600, 700, 0);
    auto stored = [&] {
        return guestOnB.GetScriptPoint() == watched && guestOnB.GetScriptPoint2() == destination &&
               guestOnA.GetScriptNotify() == 0x200 && guestOnB.GetScriptNotify() == 0x200;
    };
    for (int32_t frame = 0; frame < kMaxFrames && !stored(); ++frame)
        peers.RunFrame();
    for (int32_t frame = 0; frame < 20; ++frame)
        peers.RunFrame();
    EXPECT_EQ(guestOnB.GetScriptPoint(), watched);
    EXPECT_EQ(guestOnB.GetScriptRange(), 50.0f - radius);
    EXPECT_EQ(guestOnB.GetScriptPoint2(), destination);
    // The host's copy keeps nothing of it; both machines armed the last bits.
    EXPECT_EQ(guestOnA.GetScriptPoint(), tVector3(0, 0, 0));
    EXPECT_EQ(guestOnA.GetScriptPoint2(), tVector3(0, 0, 0));
    EXPECT_EQ(guestOnA.GetScriptNotify(), 0x200u);
    EXPECT_EQ(guestOnB.GetScriptNotify(), 0x200u);

    // The host's own ship: each machine stores it on its copy at once.
    track.fEntityID = host;
    for (tBoundMachine* machine : {&a, &b})
        machine->Execute(track);
    for (tSessionMachine* machine : {&peers.A(), &peers.B()})
        EXPECT_EQ(Ship(machine->World(), host)->GetScriptPoint(), watched);
}

}  // namespace
}  // namespace nScriptShipHostTest
