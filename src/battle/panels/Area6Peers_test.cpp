// Two peers of one battle, the area-6 panels on peer A working A's player's ship with a
// script of clicks (the selected weapons armed, disarmed and set in their modes, a single
// weapon's panel, a shield facing lowered and raised, the tractor engaged and rotated, a
// shuttle chosen on its button and launched with an order for its kind, an item chosen
// on the transporters' button and energized):
// the frame hashes agree in every frame, a second run repeats them, and a tractor
// rotation that peer B forges for A's ship is dropped on both peers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/GameStateMgr.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/MultiplePanels.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/ShieldsPanel.h"
#include "battle/panels/ShuttlePanel.h"
#include "battle/panels/SystemPanels.h"
#include "battle/panels/TransporterPanel.h"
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
    std::vector<uint64_t> RunScript(tOrder order)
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
        fServices.fEntityMgr = &peers.fA.fManager;
        fServices.fForwardMessages = true;
        fServices.fGameRunning = true;
        fServices.fHasShip = true;
        fServices.fShipId = kOwn;
        fServices.fMessages.clear();
        fSelector.SetAllItems(false);
        ResetArea6ForTesting();
        tEntityShip* own = tEntityShip::Of(peers.fA.fManager.GetEntity(kOwn));
        GetActualPlayer()->BindShip(own);
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            Script(frame, *own->GetSystems());
            if (const tShuttleBaySystem* bay = own->GetSystems()->GetShuttleBay())
                fLaunchesSeen = std::max(fLaunchesSeen, bay->CountShuttlesOut());
            GetActualPlayer()->Refresh();
            Area6Tick();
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
        ResetArea6ForTesting();
        DestroyActualPlayer();
        fServices.fEntityMgr = nullptr;
        return hashes;
    }

    tSelector fSelector;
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

}  // namespace nArea6PeersTest
