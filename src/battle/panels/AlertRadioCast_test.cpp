// The alert element's radio over the sample cast, in both window sizes: it is the alert
// control the battle screen reads and sets (the control of command "cAlertStatus"), a
// click on its yellow or red item posts that alert's command once and leaves the radio at
// the alert's level (1 yellow, 2 red), and the level set from the battle screen's side
// (as its alert commands set it) chooses the item without posting anything.
#include "Vantor/UI/Core/UIEvent.h"
#include "Vantor/UI/Group/RadioGroup.h"
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "battle/screen/BattleBindings.h"
#include "ui/UICommands.h"
#include "ui/UIControlHelpers.h"
#include "ui/UISceneHelpers.h"
#include "ui/VQXAppConnector.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace nAlertRadioCastTest {
namespace {

constexpr int32_t kAlertControl = 0x1009B;
constexpr uint32_t kYellowAlert = 0x1000F;
constexpr uint32_t kRedAlert = 0x10010;

class AlertRadioCastTest : public nPanelSurfaceKit::tPanelSurfaceKit {
protected:
    void SetUp() override
    {
        tPanelSurfaceKit::SetUp();
        tState_Namespace_Tactical::RegisterBattleBindings();
        nGlueTest::RecordedCommands().clear();
        SetUICommandSink(nGlueTest::RecordCommand);
    }
    void TearDown() override
    {
        SetUICommandSink(nullptr);
        tState_Namespace_Tactical::UnregisterBattleBindings();
        tPanelSurfaceKit::TearDown();
    }
    static std::vector<uint32_t> Posted() { return std::exchange(nGlueTest::RecordedCommands(), {}); }
    // The stage hands a click on an item back to its radio as a command event.
    static void Click(tObjBase* item)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->mGetParent(), nullptr);
        tUIEvent command;
        command.mSetType(nUIEvent::kCommand);
        command.mSetWord(3, item->mGetAssetId());
        command.mSetObject(4, item);
        item->mGetParent()->mHandleEvent(command);
    }
};

TEST_F(AlertRadioCastTest, TheAlertRadioOrdersTheAlertOfItsItemAndFollowsTheAlertSet)
{
    const struct {
        const char* fScene;
        const char* fYellow;
        const char* fRed;
    } cases[] = {{"Alert800", "AlertYellow800", "AlertRed800"}, {"Alert640", "AlertYellow640", "AlertRed640"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fScene);
        ASSERT_TRUE(UIShowScene(tString(c.fScene), nullptr));
        tObjBase* radio = FindTemplateControl(tString(c.fScene), tString("cAlertStatus"));
        ASSERT_NE(dynamic_cast<tRadioGroup*>(radio), nullptr);
        EXPECT_EQ(FindControlById(kAlertControl), radio);
        tObjBase* yellow = FindSceneObjectByName(radio, c.fYellow);
        tObjBase* red = FindSceneObjectByName(radio, c.fRed);
        ASSERT_NE(yellow, nullptr);
        ASSERT_NE(red, nullptr);
        // Green: nothing chosen.
        EXPECT_EQ(GetControlValue(kAlertControl), 0);

        Click(yellow);
        EXPECT_EQ(Posted(), std::vector<uint32_t>{kYellowAlert});
        EXPECT_EQ(GetControlValue(kAlertControl), 1);
        EXPECT_EQ(std::make_pair(yellow->GetValue(), red->GetValue()), std::make_pair(1, 0));
        Click(red);
        EXPECT_EQ(Posted(), std::vector<uint32_t>{kRedAlert});
        EXPECT_EQ(GetControlValue(kAlertControl), 2);
        EXPECT_EQ(std::make_pair(yellow->GetValue(), red->GetValue()), std::make_pair(0, 1));
        // The chosen item again: nothing more.
        Click(red);
        EXPECT_EQ(Posted(), std::vector<uint32_t>{});

        // Set from the battle screen's side: the item follows, no command comes back.
        EXPECT_EQ(SetControlValue(kAlertControl, 1), 1);
        EXPECT_EQ(std::make_pair(yellow->GetValue(), red->GetValue()), std::make_pair(1, 0));
        EXPECT_EQ(SetControlValue(kAlertControl, 2), 2);
        EXPECT_EQ(std::make_pair(yellow->GetValue(), red->GetValue()), std::make_pair(0, 1));
        EXPECT_EQ(Posted(), std::vector<uint32_t>{});
        UIHideScene(tString(c.fScene));
    }
}

}  // namespace
}  // namespace nAlertRadioCastTest
