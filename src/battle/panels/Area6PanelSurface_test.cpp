// The shuttle-bay panel over the sample cast, drawn into a guarded 5-6-5 memory surface:
// the slots and orders radios are the cast's, shown at their places in the area's
// template inside the handed-over panel scene; each craft of the bay row shows its
// kind's picture, the empty buttons and the empty out row none; a click on a position of
// either radio chooses that position, one on an order posts the order command once, and
// the launch button launches the chosen craft; nothing is written outside the surface.
#include "Vantor/UI/Cast/CastMgr.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/PanelOwners.h"
#include "battle/panels/ShuttlePanel.h"
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "battle/screen/BattleBindings.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "ui/ButtonGroups.h"
#include "ui/Toggles.h"
#include "ui/UIControlHelpers.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UISceneHelpers.h"
#include "ui/VQXAppConnector.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nArea6PanelSurfaceTest {
namespace {

// The slots radio's buttons in the 800 x 600 layout: its place in "A6_TEMPLATE", the
// rows 20 pixels apart below its label, 16-pixel buttons 22 apart.
constexpr int32_t kSlotsX = 8, kSlotsY = 338 + 14, kPitch = 22, kRowPitch = 20, kSide = 16;
// The craft pictures' sprites, in kind order.
constexpr const char* kCraftSprites[] = {"Craft_normal",      "Craft_suicide", "Craft_weasel",
                                         "Craft_scatter",     "Craft_ground",  "Craft_patrol",
                                         "Craft_interceptor", "Craft_heavy",   "Craft_assault"};

class Area6PanelSurfaceTest : public nPanelSurfaceKit::tPanelSurfaceKit {
protected:
    void SetUp() override
    {
        tPanelSurfaceKit::SetUp();
        const tSystemDescriptor whole = WholeSystem(kKindShuttleBay, 4 * tIndividualShipSystem::kHealthPerBox);
        fSet.fShuttleBay = fSet.Add(new tShuttleBaySystem(&fSet, nullptr, &whole, 1));
        fSet.fShuttleBay->SetKind(kKindShuttleBay);
        fSet.fShuttleBay->GetBayReadiness(0)->mSetValue(1.0f);
        fSetServices.fPlayerShipID = kShip;
        // The program's command names are bound before its scenes are made, and the
        // commands the controls post are recorded.
        tState_Namespace_Tactical::RegisterBattleBindings();
        nGlueTest::RecordedCommands().clear();
        SetUICommandSink(nGlueTest::RecordCommand);
        // The layout step reveals the panel's scene and hands it over.
        const uint32_t area = static_cast<uint32_t>(UIGetSceneIndex(tString("A6_TEMPLATE")));
        ASSERT_NE(UIShowSceneAtOwner(tString("A6_SHUTTLE"), tString(""), &fStage, area, nullptr), nullptr);
        TakePanelOwner(tString("A6_SHUTTLE"));
        ASSERT_TRUE(UIShowScene(tString("mShuttleTypes"), nullptr));
        UIConcealScene(tString("mShuttleTypes"));
    }
    void TearDown() override
    {
        ResetArea6ForTesting();
        UIHideScene(tString("mShuttleTypes"));
        ResetPanelOwnersForTesting();
        fServices.fRealControls = false;
        SetUICommandSink(nullptr);
        tState_Namespace_Tactical::UnregisterBattleBindings();
        tPanelSurfaceKit::TearDown();
    }
    static uint16_t CraftColour(int32_t kind)
    {
        const uint32_t id = gCastMgr.mFindByName(tString(kCraftSprites[kind]));
        EXPECT_NE(id, 0u) << kCraftSprites[kind];
        return nPanelSurfaceKit::SpriteMiddle(id);
    }
    uint16_t ButtonMiddle(int32_t row, int32_t position) const
    {
        return fSurface.mPixel(kSlotsX + position * kPitch + kSide / 2, kSlotsY + row * kRowPitch + kSide / 2);
    }
    // The bay's panel opened over the real controls, updated once and drawn.
    tShuttlePanel* OpenOverTheControls()
    {
        fServices.fRealControls = true;
        ShowArea6PanelOfKind(kKindShuttleBay);
        fServices.fNowMicros += 1.0e6;
        Area6Tick();
        Draw();
        return dynamic_cast<tShuttlePanel*>(CurrentArea6Panel());
    }
    static std::vector<uint32_t> Posted() { return std::exchange(nGlueTest::RecordedCommands(), {}); }
    // A radio's button by its name (the slots radio's by the name it is bound by).
    static tObjBase* Position(const char* radio, const std::string& button)
    {
        tObjBase* group = FindTemplateControl(tString("A6_SHUTTLE"), tString(radio));
        if (auto* slots = dynamic_cast<tVQXRadio*>(group);
            slots != nullptr && slots->FindButton(tString(button.c_str())))
            return slots->FindButton(tString(button.c_str()));
        return FindSceneObjectByName(group, button.c_str());
    }
};

TEST_F(Area6PanelSurfaceTest, EveryCraftPictureIsATemplateOfItsOwnColour)
{
    for (int32_t kind = 0; kind < static_cast<int32_t>(kCraftImageNames.size()); ++kind) {
        EXPECT_NE(FindTemplateControl(tString("mShuttleTypes"), tString(kCraftImageNames[static_cast<size_t>(kind)])),
                  nullptr)
            << kCraftImageNames[static_cast<size_t>(kind)];
        for (int32_t other = 0; other < kind; ++other)
            EXPECT_NE(CraftColour(kind), CraftColour(other)) << kind << " and " << other;
    }
}

TEST_F(Area6PanelSurfaceTest, TheBayRowShowsEachCraftsPictureAtItsPlaceAndTheEmptyButtonsNone)
{
    fSet.fShuttleBay->SetShuttleCount(5);
    fSet.fShuttleBay->SetWildWeaselCount(2);
    fSet.fShuttleBay->SetScatterPackCount(0);
    ShowArea6PanelOfKind(kKindShuttleBay);
    auto* panel = dynamic_cast<tShuttlePanel*>(CurrentArea6Panel());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(FindTemplateControl(tString("A6_SHUTTLE"), tString("mShuttleSlots")), nullptr)
        << "the slots radio is shown inside the panel's scene";
    ASSERT_NE(FindTemplateControl(tString("A6_SHUTTLE"), tString("ShuttleCommands")), nullptr);
    fServices.fNowMicros += 1.0e6;
    Area6Tick();
    Draw();
    int32_t shown = 0;
    for (int32_t position = 0; position < tShuttlePanel::kRow; ++position) {
        const int32_t kind = panel->BayKinds()[static_cast<size_t>(position)];
        const uint16_t middle = ButtonMiddle(0, position);
        if (kind >= 0) {
            ++shown;
            EXPECT_EQ(middle, CraftColour(kind)) << "bay button " << position << " of kind " << kind;
        } else {
            for (int32_t craft = 0; craft < static_cast<int32_t>(kCraftImageNames.size()); ++craft)
                EXPECT_NE(middle, CraftColour(craft)) << "empty bay button " << position;
        }
        for (int32_t craft = 0; craft < static_cast<int32_t>(kCraftImageNames.size()); ++craft)
            EXPECT_NE(ButtonMiddle(1, position), CraftColour(craft)) << "out button " << position << ": none is out";
    }
    // The five ordinary shuttles, then the two weasels.
    EXPECT_EQ(shown, 7);
    EXPECT_EQ(panel->BayKinds()[0], 0);
    EXPECT_EQ(panel->BayKinds()[6], 2);
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The rows are rebuilt at every update; a button whose craft, set-up and state stay the
// same is not drawn again, one that changes is.
TEST_F(Area6PanelSurfaceTest, AnUpdateRedrawsOnlyTheButtonsWhoseCraftChanged)
{
    fSet.fShuttleBay->SetShuttleCount(5);
    fSet.fShuttleBay->SetWildWeaselCount(2);
    ShowArea6PanelOfKind(kKindShuttleBay);
    auto* panel = dynamic_cast<tShuttlePanel*>(CurrentArea6Panel());
    ASSERT_NE(panel, nullptr);
    fServices.fNowMicros += 1.0e6;
    Area6Tick();
    Draw();
    fStage.mDrawDirty(false);
    ASSERT_EQ(ButtonMiddle(0, 0), CraftColour(0));
    ASSERT_EQ(ButtonMiddle(0, 5), CraftColour(2));
    // Marks where the buttons are: a button drawn again covers its mark.
    constexpr uint16_t kMark = 0x1234;
    const auto mark = [&](int32_t position) {
        fSurface.mSetPixel(kSlotsX + position * kPitch + kSide / 2, kSlotsY + kSide / 2, kMark);
    };
    mark(0);
    mark(4);
    fServices.fNowMicros += 1.0e6;
    Area6Tick();
    fStage.mDrawDirty(false);
    EXPECT_EQ(ButtonMiddle(0, 0), kMark) << "nothing changed: not drawn again";
    EXPECT_EQ(ButtonMiddle(0, 4), kMark);
    // One ordinary shuttle fewer: the weasels move up by one place.
    fSet.fShuttleBay->SetShuttleCount(4);
    fServices.fNowMicros += 1.0e6;
    Area6Tick();
    fStage.mDrawDirty(false);
    EXPECT_EQ(panel->BayKinds()[4], 2);
    EXPECT_EQ(panel->BayKinds()[6], -1);
    EXPECT_EQ(ButtonMiddle(0, 0), kMark) << "still an ordinary shuttle";
    EXPECT_EQ(ButtonMiddle(0, 4), CraftColour(2)) << "now a weasel";
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The bay row's buttons are the slots radio's positions 1 to 8: a click on one makes its
// craft the bay's next launch and opens the orders radio at the bay's order, with the
// four orders a launch takes; a click on each order then posts the order command once,
// and the panel stores that position's order for the craft that leave.
TEST_F(Area6PanelSurfaceTest, EachPositionOfTheBaysRadiosIsClickedToItsChoice)
{
    fShip->SetTargetID(kShip + 1);
    fSet.fShuttleBay->SetShuttleCount(5);
    fSet.fShuttleBay->SetWildWeaselCount(2);
    fSet.fShuttleBay->SetCraftOrder(1);
    tShuttlePanel* panel = OpenOverTheControls();
    ASSERT_NE(panel, nullptr);
    auto* commands = dynamic_cast<tVQXRadio*>(FindTemplateControl(tString("A6_SHUTTLE"), tString("ShuttleCommands")));
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(Posted(), std::vector<uint32_t>{}) << "the panel's own filling of its radios";

    // Position 1 an ordinary shuttle (kind 0), 6 a weasel (kind 2).
    for (const auto& [position, kind] : {std::pair{1, 0}, std::pair{6, 2}}) {
        tObjBase* button = Position(tShuttlePanel::kSlotsRadio, "Shuttle" + std::to_string(position));
        ASSERT_NE(button, nullptr) << position;
        Click(*button);
        EXPECT_EQ(GetTemplateRadioValue(tString("A6_SHUTTLE"), tString(tShuttlePanel::kSlotsRadio)), position);
        EXPECT_EQ(fSet.fShuttleBay->GetLaunchKind(), kind) << position;
        EXPECT_EQ(Posted(), std::vector<uint32_t>{}) << "a craft chosen orders nothing";
        fServices.fNowMicros += 1.0e6;
        Area6Tick();
        EXPECT_EQ(GetTemplateRadioValue(tString("A6_SHUTTLE"), tString(tShuttlePanel::kSlotsRadio)), position)
            << "kept by the next refresh";
    }
    // The weasel takes its one order; the ordinary shuttle the four of a launch, opened
    // at the bay's order.
    EXPECT_EQ(commands->mGetEnabledCount(), 1u);
    Click(*Position(tShuttlePanel::kSlotsRadio, "Shuttle1"));
    ASSERT_EQ(commands->mGetEnabledCount(), 4u);
    for (int32_t n = 1; n <= 5; ++n)
        EXPECT_EQ(Position(tShuttlePanel::kCommandsRadio, "ShuttleCommands" + std::to_string(n))->mIsDisabled(), n > 4)
            << n;
    ASSERT_NE(commands->mGetSelected(), nullptr);
    EXPECT_EQ(commands->mGetSelected(), Position(tShuttlePanel::kCommandsRadio, "ShuttleCommands2"));
    EXPECT_EQ(GetTemplateRadioValue(tString("A6_SHUTTLE"), tString(tShuttlePanel::kCommandsRadio)), 2);

    for (const int32_t n : {3, 1, 4, 2}) {
        Click(*Position(tShuttlePanel::kCommandsRadio, "ShuttleCommands" + std::to_string(n)));
        EXPECT_EQ(GetTemplateRadioValue(tString("A6_SHUTTLE"), tString(tShuttlePanel::kCommandsRadio)), n);
        ASSERT_EQ(Posted(), std::vector<uint32_t>{tShuttlePanel::kShuttleCommand}) << n;
        tGameEvent event;
        event.fType = tShuttlePanel::kShuttleCommand;
        panel->HandleEvent(event);
        EXPECT_EQ(fSet.fShuttleBay->GetCraftOrder(), n - 1) << n;
    }
    EXPECT_EQ(Posted(), std::vector<uint32_t>{});
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The panel's launch button posts the launch command once; the panel then launches the
// craft chosen by a click in the bay row: one shuttle fewer, one out.
TEST_F(Area6PanelSurfaceTest, TheLaunchButtonLaunchesTheChosenCraft)
{
    fSet.fShuttleBay->SetShuttleCount(2);
    tShuttlePanel* panel = OpenOverTheControls();
    ASSERT_NE(panel, nullptr);
    tObjBase* launch = FindTemplateControl(tString("A6_SHUTTLE"), tString("ShuttleLaunch"));
    ASSERT_NE(launch, nullptr) << "the panel's launch button";
    Click(*Position(tShuttlePanel::kSlotsRadio, "Shuttle1"));
    EXPECT_EQ(Posted(), std::vector<uint32_t>{});
    Click(*launch);
    ASSERT_EQ(Posted(), std::vector<uint32_t>{tShuttlePanel::kShuttleLaunch});
    tGameEvent event;
    event.fType = tShuttlePanel::kShuttleLaunch;
    panel->HandleEvent(event);
    EXPECT_EQ(fSet.fShuttleBay->GetShuttleCount(), 1) << "one shuttle fewer";
    EXPECT_EQ(fSet.fShuttleBay->CountShuttlesOut(), 1) << "one out";
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

}  // namespace
}  // namespace nArea6PanelSurfaceTest
