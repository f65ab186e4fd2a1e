/*
 * Checks the area-3 panels from their shared parts up to the factory: the update throttle, the
 * command handling of the base panel, the template table, the schematic's names, the player
 * shadow's adapters and the panel each duty command makes. The panel tests send an event straight
 * into HandleEvent and then look at where it came out: the helm system, the game-state manager's
 * ring or the recording net. The ring is reached through static calls, so its content is shared
 * between tests; it is emptied at set-up and again by each look at it.
 */
#include "battle/panels/Area3Panel.h"

#include "app/GameStateMgr.h"
#include "battle/panels/Area3Panels.h"
#include "battle/panels/Area3Schematic.h"
#include "battle/panels/PanelTemplateTable.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/testing/PanelKit.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/TransporterSystem.h"
#include "values/UIShipSystem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nArea3PanelTest {
namespace {

// A panel with an empty Update, so that whatever a test sees comes from the base class's
// HandleEvent.
class tPlainPanel : public tArea3Panel {
public:
    void Update() override {}
};

// The codes the game-state manager's ring holds, drained.
std::vector<uint32_t> DrainQueued()
{
    std::vector<uint32_t> codes;
    tGameEvent event;
    // Takes events until the manager reports none left, keeping their order. The ring is empty
    // afterwards, so a second call tells what was queued since the first.
    while (tGameStateMgr::GetNextEvent(event))
        codes.push_back(event.fType);
    return codes;
}

class Area3PanelTest : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        // Codes left over from the kit's set-up or an earlier test would otherwise show up in this
        // test's first look at the ring.
        DrainQueued();
    }
    static tGameEvent Event(uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        return event;
    }
};

}  // namespace

TEST(PanelThrottle, WorksOnceTheIntervalHasPassedAndStampsWithTheTurnFraction)
{
    struct tCase {
        double fFactor;
        double fNow;
        double fFraction;
        bool fDue;
        double fStamp;
    };
    // A throttle starts with stamp 0 and is due once 201234 has passed since its stamp; one less
    // is refused and leaves the stamp alone. When due, the stamp becomes now plus fraction times
    // factor: 0.5 of the turn factor adds 54995.5 to 201234 and gives 256229.5, and fraction 0
    // adds nothing. The last row changes the factor to 201234, half of which is 100617; the wait
    // itself does not depend on the factor.
    const tCase cases[] = {
        {tPanelThrottle::kTurnFactor, 201233.0, 0.5, false, 0.0},
        {tPanelThrottle::kTurnFactor, 201234.0, 0.5, true, 256229.5},
        {tPanelThrottle::kTurnFactor, 201234.0, 0.0, true, 201234.0},
        {201234.0, 201234.0, 0.5, true, 201234.0 + 100617.0},
    };
    for (const tCase& c : cases) {
        tPanelThrottle throttle(c.fFactor);
        EXPECT_EQ(throttle.mDue(c.fNow, c.fFraction), c.fDue) << c.fNow;
        EXPECT_DOUBLE_EQ(throttle.mGetStamp(), c.fStamp) << c.fNow;
    }
    // The default factor gives the same stamp as the turn factor above. The next wait counts from
    // that stamp, which lies ahead of the call's own time, so a fraction above 0 lengthens the gap
    // between two runs.
    tPanelThrottle throttle;
    ASSERT_TRUE(throttle.mDue(201234.0, 0.5));
    EXPECT_FALSE(throttle.mDue(256229.5 + 201233.0, 0.0));
    EXPECT_TRUE(throttle.mDue(256229.5 + 201234.0, 0.0));
}

TEST_F(Area3PanelTest, TurnCommandsStoreTheirDirectionAndQueueOneTurnEach)
{
    tPlainPanel panel;
    EXPECT_EQ(panel.GetShipId(), kShip);
    panel.HandleEvent(Event(0x10045));
    EXPECT_TRUE(DrainQueued().empty()) << "no helm officer, nothing";

    // The same panel is used before and after the helm officer is added, so it has to look the
    // officer up when an event comes and not when it is made.
    auto* helm = fSet.Add(new tHelmOfficerSystem(&fSet, nullptr, nullptr, 0));
    fSet.SetHelmOfficer(helm);
    // The directions do not follow the order of the codes: 0x10044 to 0x10048 give 4, 3, 0, 1, 2,
    // so the direction can't be had by subtracting a base code.
    const std::pair<uint32_t, int32_t> cases[] = {{0x10044, 4}, {0x10045, 3}, {0x10046, 0}, {0x10047, 1}, {0x10048, 2}};
    for (const auto& [code, direction] : cases) {
        panel.HandleEvent(Event(code));
        EXPECT_EQ(helm->GetTurnDirection(), direction) << std::hex << code;
        // Draining inside the loop compares one command's output at a time; a second turn queued
        // by the same command would make the list too long.
        EXPECT_EQ(DrainQueued(), std::vector<uint32_t>{tArea3Panel::kTurn}) << std::hex << code;
    }
    panel.HandleEvent(Event(0x10049));
    EXPECT_TRUE(DrainQueued().empty()) << "other codes are ignored";

    // Observing, the ship is not driven here.
    fServices.fObserverMode = true;
    panel.HandleEvent(Event(0x10046));
    EXPECT_TRUE(DrainQueued().empty());
}

TEST_F(Area3PanelTest, GoSteadyOrdersTheShipsOwnHeading)
{
    auto* helm = fSet.Add(new tHelmOfficerSystem(&fSet, nullptr, nullptr, 0));
    fSet.SetHelmOfficer(helm);
    // An arbitrary heading that must come back unchanged in the message body, which shows that the
    // order carries the ship's heading at the time of the command.
    fShip->SetHeading(1234);
    tPlainPanel panel;
    panel.HandleEvent(Event(tArea3Panel::kGoSteady));
    const auto sent = fWorld.fSent.Of(static_cast<uint8_t>(tNetMsgId::kMoveInDirection));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fTarget, kShip);
    EXPECT_EQ(nShipTest::tRecordingNet::Body<tNetMsg_kMoveInDirection>(sent[0]).fDirection, 1234);
    // Going steady is sent over the net at once and, unlike a turn, leaves nothing in the ring.
    EXPECT_TRUE(DrainQueued().empty());
}

TEST(PanelTemplateTable, RowsUpToTheFirstWithoutTemplateArePreloaded)
{
    ASSERT_EQ(kPanelTemplateTable.size(), 36u);
    int32_t firstWithout = -1;
    for (int32_t row = 0; row < kPanelTemplateRows; ++row)
        if (firstWithout < 0 && kPanelTemplateTable[static_cast<size_t>(row)].fTemplate == nullptr)
            firstWithout = row;
    // Rows 0 to 24 have a template and rows 25 to 35 have none, so the index of the first row
    // without one is also the number of rows preloaded. A row with a template placed after row 25
    // would not be reached by the walk.
    EXPECT_EQ(firstWithout, 25);
    EXPECT_EQ(std::string(kPanelTemplateTable[25].fScene), "A3_WEAPONS");
    EXPECT_EQ(std::string(kPanelTemplateTable[1].fTemplate), "A3_TEMPLATE");
    EXPECT_EQ(std::string(kPanelTemplateTable[11].fTemplate), "A6_TEMPLATE");
    EXPECT_EQ(std::string(kPanelTemplateTable[16].fControls[2]), "PlasmaIRadio");
    EXPECT_EQ(std::string(kPanelTemplateTable[24].fControls[1]), "ECCMRadio");
    EXPECT_EQ(std::string(kPanelTemplateTable[35].fScene), "A3_DEFENSE");
    for (int32_t row = 25; row < kPanelTemplateRows; ++row)
        EXPECT_EQ(kPanelTemplateTable[static_cast<size_t>(row)].fTemplate, nullptr) << row;
    // Without a stage the walk still stops at the first row without a template.
    EXPECT_EQ(PreloadPanelTemplates(nullptr), 25);
    HidePanelTemplates();
}

}  // namespace nArea3PanelTest

namespace nArea3PanelTest {

TEST_F(Area3PanelTest, TheSchematicIsNamedByTheShip)
{
    // Both strings start with a text of their own, so that the names for a missing ship are seen
    // to be written even though no schematic is returned.
    std::string hull = "kept";
    std::string systems = "kept";
    EXPECT_EQ(BuildArea3Schematic(nullptr, 1, hull, systems, nullptr), nullptr);
    EXPECT_EQ(hull, "NoTgtHull");
    EXPECT_EQ(systems, "NoTgtSys");

    // Race 0 and hull type 3 give "VCA", which stands after both prefixes until the ship gets a
    // schematic name of its own.
    tEntityShipTestAccess::Race(*fShip) = 0;
    tEntityShipTestAccess::HullType(*fShip) = 3;
    NameArea3Schematic(fShip, hull, systems);
    EXPECT_EQ(hull, "VERTICALS_VCA");
    EXPECT_EQ(systems, "SYSTEMS_VCA");
    fShip->SetSchematicName("Mine");
    NameArea3Schematic(fShip, hull, systems);
    EXPECT_EQ(hull, "VERTICALS_Mine");
    EXPECT_EQ(systems, "SYSTEMS_Mine");
    // "VERTICALS_" takes 10 of the 63 characters, so 53 of the 100 stay.
    fShip->SetSchematicName(std::string(100, 'x'));
    NameArea3Schematic(fShip, hull, systems);
    EXPECT_EQ(hull.size(), 63u);
    // Puts a short, known name back, so that the next check can tell names left alone from names
    // built anew.
    fShip->SetSchematicName("Mine");
    NameArea3Schematic(fShip, hull, systems);
    // A hull past the schematics leaves the names.
    tEntityShipTestAccess::HullType(*fShip) = 22;
    NameArea3Schematic(fShip, hull, systems);
    EXPECT_EQ(hull, "VERTICALS_Mine");
    // Without scenes on a stage nothing is bound.
    EXPECT_EQ(BuildArea3Schematic(fShip, 1, hull, systems, nullptr), nullptr);
}

TEST_F(Area3PanelTest, SystemAdaptersBelongToTheBoundShipAndGoWithIt)
{
    auto* helm = fSet.Add(new tHelmOfficerSystem(&fSet, nullptr, nullptr, 0));
    tActualPlayer player;
    EXPECT_EQ(player.SystemAdapter(helm), nullptr) << "no ship bound";
    player.BindShip(fShip);
    tUIShipSystem* adapter = player.SystemAdapter(helm);
    ASSERT_NE(adapter, nullptr);
    // Asking twice gives the same adapter, so whoever watches it stays attached when another
    // caller asks for it.
    EXPECT_EQ(player.SystemAdapter(helm), adapter);
    struct tCodes : tNotifiee {
        void mOnNotify(int32_t code) override { fCodes.push_back(code); }
        std::vector<int32_t> fCodes;
    } watcher;
    adapter->mAttach(&watcher);
    helm->SetMaxHealth(256);
    // The adapter's readings are brought up to date by Refresh, so a change to the system is
    // looked for after this call.
    player.Refresh();
    EXPECT_EQ(adapter->mGetReadings().fMaxHealth, 256);
    EXPECT_EQ(player.ShuttleBayAdapter(), nullptr) << "no bay";
    const tSystemDescriptor transporters = WholeSystem(kKindTransporters, 2 * 128);
    fSet.fTransporters = fSet.Add(new tTransporterSystem(&fSet, nullptr, &transporters, 1));
    tUITransporter* transporter = player.TransporterAdapter();
    ASSERT_NE(transporter, nullptr);
    fSet.fTransporters->SetTransporterMission(2);
    player.Refresh();
    EXPECT_EQ(transporter->mGetMode(), 2);
    // Ship -1 stands for no player's ship. The following Refresh notices the change and drops the
    // adapters, so from there on the test reads the watcher and not the adapter pointers.
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(-1));
    player.Refresh();
    EXPECT_EQ(watcher.fCodes.back(), tNotifier::kDetached) << "the adapter went with the ship";
    EXPECT_EQ(watcher.mGetNotifier(), nullptr);
}

}  // namespace nArea3PanelTest

namespace nArea3PanelTest {

TEST_F(Area3PanelTest, EachDutyCommandMakesItsPanel)
{
    struct tCase {
        uint32_t fCommand;
        int32_t fNumber;
        const char* fScene;
    };
    // Panel numbers do not follow the commands: 0x1010C is panel 4 and 0x1010D panel 3. Number 8
    // belongs to none of these rows.
    const tCase cases[] = {{0x1010B, 1, "A3_HELM"},
                           {0x1010C, 4, "A3_ENGINEER"},
                           {0x1010D, 3, "A3_SCIENCE"},
                           {0x1010F, 2, "A3_WEAPONS"},
                           {0x10111, 6, "A3_DEFENSE"},
                           {0x10115, 9, "A3_ENERGY"},
                           {0x1010E, 5, "A3_SECURITY"},
                           {0x10110, 0, "A3_COMM"},
                           {0x10112, 7, "A3_2DMAP"},
                           {0x10116, 10, "A3_PREFS"},
                           {0x10113, 11, "A3_ShuttleConversion"}};
    for (const tCase& c : cases) {
        std::unique_ptr<tArea3Panel> panel = MakeArea3Panel(c.fCommand);
        ASSERT_NE(panel, nullptr) << std::hex << c.fCommand;
        EXPECT_EQ(panel->GetPanelNumber(), c.fNumber);
        EXPECT_EQ(panel->GetSceneName(), c.fScene);
    }
    EXPECT_EQ(MakeArea3Panel(0x10114), nullptr) << "the fleet is not one of these";
}

}  // namespace nArea3PanelTest
