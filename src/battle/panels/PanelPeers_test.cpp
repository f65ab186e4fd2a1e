// Two peers of one battle, the area-3 panels and the player shadow on peer A working
// A's player's ship with a script of clicks (turns, steady, the speed bar, energy
// priorities, point defence, fire to disable, emergency repair): the frame hashes agree
// in every frame, a second run repeats them, and a move-in-direction order that peer B
// forges for A's ship changes nothing on either peer. The same panels on peer B, whose
// player watches A's ship, send nothing and change nothing of it.
#include "app/GameStateMgr.h"
#include "battle/panels/DefensePanel.h"
#include "battle/panels/EnergyPanel.h"
#include "battle/panels/EngineeringPanel.h"
#include "battle/panels/HelmPanel.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/WeaponsPanel.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/testing/ShipRows.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace nPanelPeersTest {
namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 7;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr int32_t kOwn = 1030;
constexpr int32_t kEnemy = 3600;
constexpr int32_t kFrames = 2000;
constexpr int32_t kForgeFrame = 1500;

class PanelPeers : public nBattleKit::tBattleKit {
protected:
    void TearDown() override
    {
        DestroyActualPlayer();
        tBattleKit::TearDown();
    }
    static tGameEvent Event(uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        return event;
    }
    // The panels' clicks of a frame of the script.
    void Script(int32_t frame)
    {
        switch (frame % 200) {
        case 10:
            fPanel = std::make_unique<tHelmPanel>();
            fPanel->HandleEvent(Event(0x10046));
            break;
        case 20:
            fPanel->HandleEvent(Event(0x1003E));
            break;
        case 30:
            if (auto* speed = dynamic_cast<tMinMaxFloat*>(GetActualPlayer()->mFind("DesireSpeed")))
                speed->mSetValue(speed->mGetMax() * ((frame / 200) % 2 == 0 ? 0.75f : 0.25f));
            break;
        case 40:
            fPanel = std::make_unique<tEnergyPanel>();
            fServices.fControls[0x10062] = (frame / 200) % 6;
            break;
        case 60:
            fPanel = std::make_unique<tDefensePanel>();
            fServices.fControls[tDefensePanel::kPointDefenceToggle] = (frame / 200) % 2;
            fPanel->HandleEvent(Event(tDefensePanel::kPointDefenceToggle));
            break;
        case 80:
            fPanel = std::make_unique<tWeaponsPanel>();
            fServices.fControls[static_cast<int32_t>(tWeaponsPanel::kFireToDisable)] = (frame / 200) % 2;
            fPanel->HandleEvent(Event(tWeaponsPanel::kFireToDisable));
            break;
        case 100:
            fPanel = std::make_unique<tEngineeringPanel>();
            fPanel->HandleEvent(Event(tEngineeringPanel::kEmergencyRepair));
            break;
        default:
            break;
        }
    }
    // The frame hashes of a run of the script, with or without the heading order from
    // peer B (forged) or from peer A (its driver).
    enum class tOrder { kNone, kFromB, kFromA };
    // Where the panels and the player shadow run: on A, driving A's ship; nowhere; or on
    // B, whose player watches A's ship as an observer. B cannot make that ship its own
    // (only A drives it), and what B shows follows B's player's ship: the shadow, given
    // B's copy of A's ship, lets it go at its first refresh, and the panels find no ship.
    enum class tPanels { kOnA, kNowhere, kWatchingOnB };
    std::vector<uint64_t> RunScript(tOrder order, tPanels where = tPanels::kOnA)
    {
        std::vector<uint64_t> hashes;
        tShipPeers peers{kSeed, kStep};
        for (tPeer* peer : {&peers.fA, &peers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kOwn, {0, 0, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {600, 0, 0}, tShipPeers::kTeamB, 10.0f);
        }
        EXPECT_TRUE(peers.fA.fManager.SetPlayersShip(kOwn));
        EXPECT_FALSE(peers.fB.fManager.SetPlayersShip(kOwn)) << "A's ship is driven on A only";
        tPeer& here = where == tPanels::kWatchingOnB ? peers.fB : peers.fA;
        fServices.fEntityMgr = &here.fManager;
        fServices.fObserverMode = where == tPanels::kWatchingOnB;
        fServices.fLocalPlayer = where == tPanels::kWatchingOnB ? 1 : -1;
        fServices.fForwardMessages = true;
        fServices.fGameRunning = true;
        tWeaponsPanel::ResetDisplayState();
        tHelmPanel::LastHelmGroup() = 1;
        if (where != tPanels::kNowhere)
            GetActualPlayer()->BindShip(tEntityShip::Of(here.fManager.GetEntity(kOwn)));
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (where != tPanels::kNowhere)
                Script(frame);
            GetActualPlayer()->Refresh();
            if (fPanel)
                fPanel->Update();
            // The turn commands the helm queues are the battle screen's to run.
            tGameEvent event;
            while (tGameStateMgr::GetNextEvent(event))
                fTurnsQueued += event.fType == tArea3Panel::kTurn ? 1 : 0;
            if (order != tOrder::kNone && frame == kForgeFrame) {
                tNetMsg_kMoveInDirection heading;
                heading.fDirection = 4096;
                (order == tOrder::kFromB ? peers.fB : peers.fA)
                    .fNet.QueueMsg(heading, tNetMsgId::kMoveInDirection, kOwn, 0.0);
            }
            AdvanceMillis(1000.0 * kStep);
            const std::vector<uint64_t> frameHashes = peers.RunFrame(kHashParts);
            EXPECT_EQ(frameHashes[0], frameHashes[1]) << "frame " << frame;
            hashes.push_back(frameHashes[0]);
        }
        fPanel.reset();
        DestroyActualPlayer();
        fServices.fEntityMgr = nullptr;
        fServices.fObserverMode = false;
        fServices.fLocalPlayer = -1;
        return hashes;
    }

    std::unique_ptr<tArea3Panel> fPanel;
    int32_t fTurnsQueued = 0;
};

}  // namespace

TEST_F(PanelPeers, ThePanelsKeepEqualHashesAndAForgedHeadingRunsNowhere)
{
    const std::vector<uint64_t> plain = RunScript(PanelPeers::tOrder::kNone);
    EXPECT_EQ(fTurnsQueued, kFrames / 200);
    const size_t speedOrders =
        static_cast<size_t>(std::count_if(fServices.fMessages.begin(), fServices.fMessages.end(), [](const auto& m) {
            return m.fId == static_cast<int32_t>(tNetMsgId::kAdjustSpeedAbs);
        }));
    EXPECT_EQ(speedOrders, static_cast<size_t>(kFrames / 200)) << "one speed order a drag";
    EXPECT_GT(std::set<uint64_t>(plain.begin(), plain.end()).size(), 1u);
    const std::vector<uint64_t> forged = RunScript(PanelPeers::tOrder::kFromB);
    EXPECT_EQ(forged, plain) << "the forged order changed a peer";
    const std::vector<uint64_t> again = RunScript(PanelPeers::tOrder::kFromB);
    EXPECT_EQ(again, forged) << "a second run repeats the hashes";
    EXPECT_NE(RunScript(PanelPeers::tOrder::kFromA), plain) << "the driver's own order turns the ship";
}

// Peer B's panels and shadow, watching A's ship, take the same clicks: nothing is sent,
// and every frame's hashes are those of the battle without any panels.
TEST_F(PanelPeers, PanelsOnAPeerWatchingTheShipChangeNothingOfIt)
{
    const std::vector<uint64_t> alone = RunScript(PanelPeers::tOrder::kNone, PanelPeers::tPanels::kNowhere);
    fServices.fMessages.clear();
    const std::vector<uint64_t> watched = RunScript(PanelPeers::tOrder::kNone, PanelPeers::tPanels::kWatchingOnB);
    EXPECT_TRUE(fServices.fMessages.empty())
        << fServices.fMessages.size() << " messages sent, the first id " << fServices.fMessages.front().fId;
    EXPECT_EQ(watched, alone) << "the watching peer's panels changed the ship";
}

}  // namespace nPanelPeersTest
