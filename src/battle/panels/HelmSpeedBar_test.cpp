// The helm panel's speed bar over the sample cast: the bar "DesireSpeed" of the helm
// scene watches the player shadow's desired speed; dragging its thumb with the mouse
// queues one speed order (message 1) for the ship driven here and writes nothing into
// the ship, observing or without a player ship a drag reaches nothing, and the bar
// follows the ship's own value.
#include "Vantor/UI/Core/UIEvent.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "battle/panels/HelmPanel.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "battle/screen/BattleNetMessages.h"
#include "network/msg/NetMsgId.h"
#include "ui/DragBar.h"
#include "ui/UISceneHelpers.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <tuple>
#include <utility>

namespace nHelmSpeedBarTest {
namespace {

class HelmSpeedBarTest : public nPanelSurfaceKit::tPanelSurfaceKit {
protected:
    void SetUp() override
    {
        tPanelSurfaceKit::SetUp();
        fSet.DesiredSpeedValue()->mSetValue(4.0f);
        GetActualPlayer()->BindShip(fShip);
        GetActualPlayer()->Refresh();
    }
    // The drags' events that nothing here takes stay out of the next test's queue.
    void TearDown() override
    {
        for (tUIEvent event; GetEvtMgr().mGetEvent(event);) {}
        tPanelSurfaceKit::TearDown();
    }
    static tDragBar* Bar()
    {
        return dynamic_cast<tDragBar*>(FindTemplateControl(tString("A3_HELM"), tString("DesireSpeed")));
    }
    // The thumb pressed at its middle, moved to the fraction of the track, let go.
    void Drag(tDragBar& bar, float fraction)
    {
        const tRect16 thumb = bar.mGetThumb()->mGetBounds();
        const tRect16 track = bar.mGetTrack();
        const int32_t fromX = (thumb.fLeft + thumb.fRight) / 2, y = (thumb.fTop + thumb.fBottom) / 2;
        const int32_t toX = fromX + static_cast<int32_t>(static_cast<float>(Rect16Width(track)) * fraction);
        for (const auto& [type, x] : {std::pair{nUIEvent::kLeftDown, fromX}, std::pair{nUIEvent::kMouseMove, toX},
                                      std::pair{nUIEvent::kLeftUp, toX}}) {
            tUIEvent event = tUIEvent::Mouse(type, x, y, type == nUIEvent::kLeftUp ? 0 : nUIEvent::kLeftHeld);
            fStage.mHandleEvent(event);
        }
    }
};

}  // namespace

TEST_F(HelmSpeedBarTest, ADragOrdersTheSpeedOnceAndWritesNothing)
{
    tHelmPanel panel;
    tDragBar* bar = Bar();
    ASSERT_NE(bar, nullptr) << "the helm scene's speed bar";
    ASSERT_NE(bar->mGetNotifier(), nullptr) << "attached to the player shadow";
    EXPECT_EQ(bar->mGetFloatValue(), 4.0f);
    EXPECT_EQ(bar->mGetMaximum(), 31.0f);
    EXPECT_TRUE(fServices.fMessages.empty()) << "binding orders nothing";

    Drag(*bar, 0.5f);
    ASSERT_EQ(fServices.fMessages.size(), 1u);
    const tState_Namespace_Tactical::tBattleNetMessage& order = fServices.fMessages[0];
    // The speed order for the ship, carried out after its delay on every machine.
    EXPECT_EQ(std::tuple(order.fId, order.fTarget, order.fDelay, order.fFields.size()),
              std::tuple(static_cast<int32_t>(tNetMsgId::kAdjustSpeedAbs), kShip, 250.0, size_t{1}));
    ASSERT_FALSE(order.fFields.empty());
    EXPECT_GT(tState_Namespace_Tactical::FieldFloat(order.fFields[0]), 4.0f) << "the speed rising";
    EXPECT_EQ(fSet.DesiredSpeedValue()->GetFloatValue(), 4.0f) << "the speed goes as an order only";

    // The order carried out (here by hand): the bar shows the ship's value.
    fSet.DesiredSpeedValue()->mSetValue(20.0f);
    EXPECT_EQ(bar->mGetFloatValue(), 20.0f);
    EXPECT_EQ(fServices.fMessages.size(), 1u) << "the ship's own change orders nothing";

    // Observing, the player's ship is not driven here.
    fServices.fObserverMode = true;
    Drag(*bar, -0.5f);
    EXPECT_EQ(fServices.fMessages.size(), 1u);
    fServices.fObserverMode = false;

    // Without a player ship nothing is ordered.
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(-1));
    GetActualPlayer()->Refresh();
    panel.Update();
    Drag(*bar, -0.25f);
    EXPECT_EQ(fServices.fMessages.size(), 1u);
    EXPECT_EQ(fSet.DesiredSpeedValue()->GetFloatValue(), 20.0f);
}

// A panel made before the shadow has its values attaches the bar at its next update.
TEST_F(HelmSpeedBarTest, TheBarIsAttachedOnceTheShadowHasItsValues)
{
    DestroyActualPlayer();
    tHelmPanel panel;
    tDragBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->mGetNotifier(), nullptr) << "no ship bound yet";
    GetActualPlayer()->BindShip(fShip);
    AdvanceMillis(400.0);
    panel.Update();
    ASSERT_NE(bar->mGetNotifier(), nullptr);
    EXPECT_EQ(bar->mGetFloatValue(), 4.0f);
    EXPECT_TRUE(fServices.fMessages.empty());
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

}  // namespace nHelmSpeedBarTest
