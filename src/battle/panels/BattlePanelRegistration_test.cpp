/*
 * Checks the panel registry through the interface that uses it. Each test starts from an emptied
 * and refilled registry with the kit's ship as the player's, then either sends commands to a
 * tTacticalInterface of its own, reads the registry directly, or runs whole battle frames. Results
 * are read back from the shown panel, the registry's rows and the player shadow.
 */
#include "battle/panels/BattlePanelRegistration.h"

#include "battle/panels/Area3Panel.h"
#include "battle/panels/PanelTemplateTable.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/testing/PanelKit.h"
#include "battle/screen/BattlePanelRegistry.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/TacticalInterface.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "values/UIShipSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nBattlePanelRegistrationTest {
namespace {

using tState_Namespace_Tactical::BattlePanels;
using tState_Namespace_Tactical::ResetBattlePanelsForTesting;
using tState_Namespace_Tactical::tTacticalInterface;

class BattlePanelRegistrationTest : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        // The start-up registration has already filled the registry; emptying it first means the
        // tests see only what the next call puts in.
        ResetBattlePanelsForTesting();
        RegisterBattlePanels();
        fServices.fHasShip = true;
        fServices.fShipId = kShip;
    }
    void TearDown() override
    {
        // The interface releases the player shadow: it goes before the shadow does.
        fInterface.reset();
        ResetBattlePanelsForTesting();
        tPanelKit::TearDown();
    }
    tTacticalInterface& Make()
    {
        fInterface = std::make_unique<tTacticalInterface>(&State());
        return *fInterface;
    }
    // Needs Make() to have run, as it uses fInterface unchecked.
    void Command(uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        fInterface->HandleEvent(event);
    }
    // The area-3 panel the interface shows; null for none or another kind.
    tArea3Panel* Current() const
    {
        // The cast gives null both for no panel and for one that isn't an area-3 wrapper, so
        // callers assert on the result before using it.
        auto* panel = dynamic_cast<tArea3BattlePanel*>(fInterface->GetCurrentPanel());
        return panel != nullptr ? &panel->GetPanel() : nullptr;
    }

    std::unique_ptr<tTacticalInterface> fInterface;
};

}  // namespace

TEST_F(BattlePanelRegistrationTest, EachDutyCommandShowsItsAreaThreePanelThroughTheInterface)
{
    tTacticalInterface& ui = Make();
    // No command is sent here: two ticks alone must bring up the helm panel and bind the shadow to
    // the ship.
    ui.Tick();
    ui.Tick();
    ASSERT_NE(Current(), nullptr) << "the helm panel opens by itself";
    EXPECT_EQ(Current()->GetPanelNumber(), 1);
    EXPECT_EQ(GetActualPlayer()->GetBoundShipId(), kShip);

    struct tCase {
        uint32_t fCommand;
        int32_t fNumber;
        const char* fScene;
    };
    // Panel numbers don't follow the command order: 0x1010C gives 4 while 0x1010D gives 3. The
    // helm comes last, so its command has to replace the preferences panel and doesn't just meet
    // the helm panel opened at the start.
    const tCase cases[] = {
        {0x1010C, 4, "A3_ENGINEER"}, {0x1010D, 3, "A3_SCIENCE"}, {0x1010F, 2, "A3_WEAPONS"},
        {0x10111, 6, "A3_DEFENSE"},  {0x10115, 9, "A3_ENERGY"},  {0x10113, 11, "A3_ShuttleConversion"},
        {0x1010E, 5, "A3_SECURITY"}, {0x10110, 0, "A3_COMM"},    {0x10112, 7, "A3_2DMAP"},
        {0x10116, 10, "A3_PREFS"},   {0x1010B, 1, "A3_HELM"}};
    for (const tCase& c : cases) {
        Command(c.fCommand);
        ASSERT_NE(Current(), nullptr) << std::hex << c.fCommand;
        EXPECT_EQ(Current()->GetPanelNumber(), c.fNumber) << std::hex << c.fCommand;
        EXPECT_EQ(ui.GetCurrentPanel()->PanelNumber(), c.fNumber) << "as the interface's seam tells it";
        EXPECT_EQ(Current()->GetSceneName(), c.fScene);
        EXPECT_EQ(Current()->GetShipId(), kShip);
        EXPECT_EQ(ui.GetLastPanelCommand(), c.fCommand);
        ui.Tick();
    }
    // The fleet panel is made by its own factory, which passes it the battle state, so it is
    // checked apart from the table. Its registry index is 0x10114 - 0x1010B = 9.
    Command(0x10114);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetPanelNumber(), 8);
    EXPECT_EQ(Current()->GetSceneName(), "A3_FLEET");
    EXPECT_TRUE(BattlePanels().fPanels[0x10114 - 0x1010B].fKept) << "the fleet panel is kept";
    EXPECT_TRUE(BattlePanels().fOrderToPoint);
}

TEST_F(BattlePanelRegistrationTest, TheTemplateTableAndWeaponLayoutsAreHandedOver)
{
    const auto& rows = BattlePanels().fTemplates.fRows;
    ASSERT_EQ(rows.size(), kPanelTemplateTable.size());
    // Rows must keep the table's order, as they are compared index by index. A null template or
    // control has to arrive as an empty string, and a non-null one as a non-empty string.
    for (size_t i = 0; i < rows.size(); ++i) {
        const tPanelTemplateRow& entry = kPanelTemplateTable[i];
        EXPECT_EQ(rows[i].fScene, tString(entry.fScene)) << i;
        EXPECT_EQ(rows[i].fTemplate.mLength() == 0, entry.fTemplate == nullptr) << i;
        for (size_t control = 0; control < 3; ++control)
            EXPECT_EQ(rows[i].fControls[control].mLength() == 0, entry.fControls[control] == nullptr) << i;
    }
    EXPECT_TRUE(BattlePanels().fTemplates.fBuildWeaponLayouts);
    EXPECT_TRUE(BattlePanels().fPanels[0x10113 - 0x1010B].fMake);
    EXPECT_TRUE(BattlePanels().fPanels[0x10113 - 0x1010B].fKept) << "the shuttle conversion panel is kept";
}

TEST_F(BattlePanelRegistrationTest, TheBattleScreenRefreshesThePlayerShadowEveryFrame)
{
    auto* helm = fSet.Add(new tHelmOfficerSystem(&fSet, nullptr, nullptr, 0));
    fServices.fRealInterface = true;
    EnterBattle();
    ASSERT_NE(State().mInterface(), nullptr);
    Frame();
    ASSERT_EQ(GetActualPlayer()->GetBoundShipId(), kShip);
    // The adapter is fetched once and kept over the loop, so the new values must reach this same
    // object through the frame's refresh.
    tUIShipSystem* adapter = GetActualPlayer()->SystemAdapter(helm);
    ASSERT_NE(adapter, nullptr);
    // The values rise and then fall, so a reading that is set only once or only ever grows would
    // fail.
    for (const int32_t health : {256, 512, 128}) {
        helm->SetMaxHealth(health);
        Frame();
        EXPECT_EQ(adapter->mGetReadings().fMaxHealth, health);
    }
    // The player's ship gone, the next frame lets it go.
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(-1));
    // The ship is taken away both from the entity manager and from the services' flag; the shadow
    // then reports -1, its id for no ship.
    fServices.fHasShip = false;
    Frame();
    EXPECT_EQ(GetActualPlayer()->GetBoundShipId(), -1);
}

}  // namespace nBattlePanelRegistrationTest
