// Two peers of one battle, the area-6 panels on peer A working A's player's ship with a
// script of clicks (the selected weapons armed, disarmed and set in their modes, a single
// weapon's panel, a shield facing lowered and raised, the tractor engaged and rotated, a
// shuttle chosen on its button and launched with an order for its kind, an item chosen
// on the transporters' button and energized):
// the frame hashes agree in every frame, a second run repeats them, and a tractor
// rotation that peer B forges for A's ship is dropped on both peers. The same panels and
// the schematics on peer B, whose player watches A's ship, send nothing and change
// nothing of it (no power-up takes its weapons off line).
#include "app/GameStateMgr.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/MultiplePanels.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/SchematicPanels.h"
#include "battle/panels/ShieldsPanel.h"
#include "battle/panels/ShuttlePanel.h"
#include "battle/panels/SystemPanels.h"
#include "battle/panels/TransporterPanel.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "ui/BayButtons.h"
#include "ui/ButtonGroups.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nArea6PeersTest {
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
constexpr int32_t kShuttles = 4;

class tSelector : public tFacingSelector {
public:
    bool IsItemOn(int32_t item) const override { return item >= 1 && item <= 6 && fOn[static_cast<size_t>(item)]; }
    void SetItem(int32_t item, bool on) override
    {
        if (item >= 1 && item <= 6)
            fOn[static_cast<size_t>(item)] = on;
    }
    void SetAllItems(bool on) override { fOn.fill(on); }
    std::array<bool, 7> fOn{};
};

class Area6Peers : public nBattleKit::tBattleKit {
protected:
    void SetUp() override
    {
        tBattleKit::SetUp();
        SetFacingSelectorSourceForTesting([this](bool) { return &fSelector; });
        for (int32_t n = 1; n <= tShuttlePanel::kRow; ++n)
            for (const char* prefix : {"Shuttle", "ActShuttle"})
                AddButton<tFlashShuttle>(fSlots, prefix, n);
        AddButton<tTransporterButton>(fObjects, "TransOut", 1);
        SetShuttleRadioSourceForTesting([this](const char* name, bool) {
            return std::string(name) == tShuttlePanel::kSlotsRadio ? &fSlots : nullptr;
        });
        SetTransporterRadioSourceForTesting([this](bool) { return &fObjects; });
    }
    void TearDown() override
    {
        ResetArea6ForTesting();
        SetFacingSelectorSourceForTesting(nullptr);
        SetShuttleRadioSourceForTesting(nullptr);
        SetTransporterRadioSourceForTesting(nullptr);
        for (tVQXRadio* radio : {&fSlots, &fObjects})
            while (tObjBase* child = radio->mGetFirstChild()) {
                radio->mRemoveChild(child, false);
                delete child;
            }
        DestroyActualPlayer();
        tBattleKit::TearDown();
    }
    template <class tButton>
    static void AddButton(tVQXRadio& radio, const char* prefix, int32_t n)
    {
        auto* button = new tButton;
        button->mSetName(tString((prefix + std::to_string(n)).c_str()));
        radio.mAddChild(button);
    }
    static void Click(tVQXRadio& radio, const char* name)
    {
        if (tVarImageBtn* button = radio.FindButton(tString(name)))
            button->mPress(tPoint16{0, 0});
    }
    static void Press(uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        Area6HandleEvent(event);
    }
    void Choose(const char* scene, const char* radio, int32_t value, uint32_t code)
    {
        fServices.fTemplateValues[std::string(scene) + "." + radio] = value;
        Press(code);
    }
    void Script(int32_t frame, tShipSystems& set)
    {
        const int32_t round = frame / 200;
        switch (frame % 200) {
        case 10:
            ShowArea6MultiPanel();
            Choose("A6_MULTIPLE", "MultiRadio", round % 3 + 1, tMultiplePanel::kMultiStatus);
            break;
        case 30:
            ShowArea6Panel(set.GetWeapon(tShipSystems::kFirstWeaponIndex));
            Choose("A6_DISRUPTOR", "DisruptRadio", round % 2 + 2, 0x1009C);
            break;
        case 50:
            ShowArea6Panel(set.GetForeShield());
            Press(round % 2 == 0 ? tShieldsPanel::kShieldLower : tShieldsPanel::kShieldRaise);
            break;
        case 70:
            ShowArea6PanelOfKind(set.GetTractor() != nullptr ? set.GetTractor()->GetKind() : -1);
            Press(tTractorPanel::kTractorEngage);
            Press(tTractorPanel::kTractorRotateLeft + static_cast<uint32_t>(round % 3));
            break;
        case 90:
            ShowArea6PanelOfKind(kKindShuttleBay);
            Choose("A6_SHUTTLE", "ShuttleCommands", round % 5 + 1, tShuttlePanel::kShuttleCommand);
            Click(fSlots, "Shuttle1");
            Press(tShuttlePanel::kShuttleLaunch);
            break;
        case 110:
            ShowArea6PanelOfKind(kKindTransporters);
            Click(fObjects, "TransOut1");
            Press(tTransporterPanel::kEnergize);
            break;
        default:
            break;
        }
    }
    enum class tOrder { kNone, kFromB, kFromA };
    // Where the panels, the schematics and the player shadow run: on A, driving A's ship;
    // nowhere; or on B, whose player watches A's ship as an observer (both observer flags
    // up). B cannot make that ship its own (only A drives it), and what B shows follows
    // B's player's ship: the shadow, given B's copy of A's ship, lets it go at its first
    // refresh, the schematics watch no ship, and the panels find none.
    enum class tPanels { kOnA, kNowhere, kWatchingOnB };
    std::vector<uint64_t> RunScript(tOrder order, tPanels where = tPanels::kOnA)
    {
        std::vector<uint64_t> hashes;
        tShipPeers peers{kSeed, kStep};
        for (tPeer* peer : {&peers.fA, &peers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kOwn, {0, 0, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {600, 0, 0}, tShipPeers::kTeamB, 10.0f);
        }
        // Both peers' ships start with the same shuttles aboard and items in the hold.
        for (tPeer* peer : {&peers.fA, &peers.fB}) {
            tShipSystems& set = *tEntityShip::Of(peer->fManager.GetEntity(kOwn))->GetSystems();
            if (tTransporterSystem* transporters = set.GetTransporters())
                transporters->SetItemCount(tTransporterSystem::kSpareParts, 3);
            if (tShuttleBaySystem* bay = set.GetShuttleBay())
                bay->SetShuttleCount(kShuttles);
        }
        EXPECT_TRUE(peers.fA.fManager.SetPlayersShip(kOwn));
        EXPECT_FALSE(peers.fB.fManager.SetPlayersShip(kOwn)) << "A's ship is driven on A only";
        const bool watching = where == tPanels::kWatchingOnB;
        tPeer& here = watching ? peers.fB : peers.fA;
        fServices.fEntityMgr = &here.fManager;
        fServices.fObserverMode = watching;
        tState_Namespace_Tactical::tState_Tactical::SetObserver(watching);
        fServices.fLocalPlayer = watching ? 1 : -1;
        fServices.fForwardMessages = true;
        fServices.fGameRunning = true;
        fServices.fHasShip = !watching;
        fServices.fShipId = watching ? -1 : kOwn;
        fServices.fMessages.clear();
        fSelector.SetAllItems(false);
        ResetArea6ForTesting();
        tEntityShip* own = tEntityShip::Of(here.fManager.GetEntity(kOwn));
        std::unique_ptr<tArea5Schematic> area5;
        std::unique_ptr<tArea7Schematic> area7;
        if (watching) {
            area5 = std::make_unique<tArea5Schematic>(nullptr);
            area7 = std::make_unique<tArea7Schematic>(nullptr);
        }
        if (where != tPanels::kNowhere)
            GetActualPlayer()->BindShip(own);
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (where != tPanels::kNowhere)
                Script(frame, *own->GetSystems());
            if (const tShuttleBaySystem* bay = own->GetSystems()->GetShuttleBay())
                fLaunchesSeen = std::max(fLaunchesSeen, bay->CountShuttlesOut());
            GetActualPlayer()->Refresh();
            Area6Tick();
            for (tSchematicPanel* schematic :
                 {static_cast<tSchematicPanel*>(area5.get()), static_cast<tSchematicPanel*>(area7.get())})
                if (schematic != nullptr)
                    schematic->Update();
            if (watching)
                fWeaponsOnLineSeen = std::min(fWeaponsOnLineSeen, WeaponsOnLine(*own->GetSystems()));
            // The alert commands the panels queue are the battle screen's to run.
            tGameEvent event;
            while (tGameStateMgr::GetNextEvent(event))
                fAlertsQueued += event.fType == nArea6::kRedAlert || event.fType == nArea6::kYellowAlert ? 1 : 0;
            if (order != tOrder::kNone && frame == kForgeFrame)
                (order == tOrder::kFromB ? peers.fB : peers.fA)
                    .fNet.QueueMsg(tNetMsg_kRotateTractor{0}, tNetMsgId::kRotateTractor, kOwn, 0.0);
            AdvanceMillis(1000.0 * kStep);
            const std::vector<uint64_t> frameHashes = peers.RunFrame(kHashParts);
            EXPECT_EQ(frameHashes[0], frameHashes[1]) << "frame " << frame;
            hashes.push_back(frameHashes[0]);
        }
        area5.reset();
        area7.reset();
        ResetArea6ForTesting();
        DestroyActualPlayer();
        fServices.fEntityMgr = nullptr;
        fServices.fObserverMode = false;
        tState_Namespace_Tactical::tState_Tactical::SetObserver(false);
        fServices.fLocalPlayer = -1;
        return hashes;
    }

    static int32_t WeaponsOnLine(tShipSystems& set)
    {
        int32_t online = 0;
        for (int32_t mount = 0; mount < tShipSystems::kWeaponTableSize; ++mount)
            if (const tBaseWeapon* weapon = set.GetWeapon(tShipSystems::kFirstWeaponIndex + mount))
                online += weapon->IsOnLine() ? 1 : 0;
        return online;
    }

    tSelector fSelector;
    int32_t fWeaponsOnLineSeen = INT32_MAX;
    tVQXRadio fSlots;
    tVQXRadio fObjects;
    int32_t fAlertsQueued = 0;
    int32_t fLaunchesSeen = 0;
};

}  // namespace

TEST_F(Area6Peers, ThePanelsKeepEqualHashesAndAForgedRotationRunsNowhere)
{
    const std::vector<uint64_t> plain = RunScript(Area6Peers::tOrder::kNone);
    const size_t rotations =
        static_cast<size_t>(std::count_if(fServices.fMessages.begin(), fServices.fMessages.end(), [](const auto& m) {
            return m.fId == static_cast<int32_t>(tNetMsgId::kRotateTractor);
        }));
    EXPECT_EQ(rotations, static_cast<size_t>(kFrames / 200)) << "one rotation a round";
    EXPECT_GT(fLaunchesSeen, 0) << "a shuttle left";
    EXPECT_GT(fAlertsQueued, 0);
    EXPECT_GT(std::set<uint64_t>(plain.begin(), plain.end()).size(), 1u);
    const std::vector<uint64_t> forged = RunScript(Area6Peers::tOrder::kFromB);
    EXPECT_EQ(forged, plain) << "the forged rotation changed a peer";
    const std::vector<uint64_t> again = RunScript(Area6Peers::tOrder::kFromB);
    EXPECT_EQ(again, forged) << "a second run repeats the hashes";
    EXPECT_NE(RunScript(Area6Peers::tOrder::kFromA), plain) << "the driver's own rotation runs";
}

// Peer B's area-6 panels, schematics and shadow, watching A's ship, take the same clicks:
// nothing is sent, no weapon of B's copy of A's ship goes off line (no power-up disarms
// it), and every frame's hashes are those of the battle without any panels.
TEST_F(Area6Peers, PanelsAndSchematicsOnAPeerWatchingTheShipChangeNothingOfIt)
{
    const std::vector<uint64_t> alone = RunScript(Area6Peers::tOrder::kNone, Area6Peers::tPanels::kNowhere);
    const std::vector<uint64_t> watched = RunScript(Area6Peers::tOrder::kNone, Area6Peers::tPanels::kWatchingOnB);
    EXPECT_TRUE(fServices.fMessages.empty())
        << fServices.fMessages.size() << " messages sent, the first id " << fServices.fMessages.front().fId;
    EXPECT_EQ(fLaunchesSeen, 0) << "no shuttle left";
    EXPECT_GT(fWeaponsOnLineSeen, 0);
    EXPECT_EQ(watched, alone) << "the watching peer's panels changed the ship";
}

}  // namespace nArea6PeersTest
