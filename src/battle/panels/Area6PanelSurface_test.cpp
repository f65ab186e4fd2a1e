// The shuttle-bay panel over the sample cast, drawn into a guarded 5-6-5 memory surface:
// the slots and orders radios are the cast's, shown at their places in the area's
// template inside the handed-over panel scene; each craft of the bay row shows its
// kind's picture, the empty buttons and the empty out row none; nothing is written
// outside the surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Vantor/UI/Cast/CastMgr.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/PanelOwners.h"
#include "battle/panels/ShuttlePanel.h"
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "ui/UISceneHelpers.h"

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

}  // namespace
}  // namespace nArea6PanelSurfaceTest
