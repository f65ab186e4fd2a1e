/*
 * Checks which item codes the transporter buttons offer and which mission the energize command
 * sets. The fixture replaces the stage's radio with its own, holding twelve named buttons, and
 * gives both the player's ship and a target ship transporters whose item counts the tests set.
 * Presses on the buttons travel through the panel's view to the player's transporters, where the
 * tests read the code back.
 */
#include "battle/panels/TransporterPanel.h"

#include "battle/panels/testing/Area6Kit.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/TransporterSystem.h"
#include "ui/BayButtons.h"
#include "ui/ButtonGroups.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nTransporterPanelTest {
namespace {

constexpr int32_t kTarget = 40;

class TransporterPanelTest : public nArea6Kit::tArea6Kit {
protected:
    void SetUp() override
    {
        tArea6Kit::SetUp();
        // Builds the names the panel searches for, eight out and four in, counted from 1.
        for (const char* prefix : {"TransOut", "TransIn"})
            for (int32_t n = 1; n <= (std::string(prefix) == "TransOut" ? 8 : 4); ++n) {
                auto* button = new tTransporterButton;
                button->mSetName(tString((prefix + std::to_string(n)).c_str()));
                fObjects.mAddChild(button);
            }
        // The source reads fShown at each call, so a test can take the radio away while it runs.
        SetTransporterRadioSourceForTesting([this](bool) { return fShown ? &fObjects : nullptr; });
        fSet.fTransporters = Transporters(fSet);
        fTarget = fWorld.AddShip(kTarget, {10, 0, 0});
        // The target's own system set is remembered before it is swapped for the fixture's, so
        // that TearDown can put it back.
        fTargetOwnSet = tEntityShipTestAccess::Systems(*fTarget);
        tEntityShipTestAccess::Systems(*fTarget) = &fTargetSet;
        fTargetSet.fTransporters = Transporters(fTargetSet);
    }
    void TearDown() override
    {
        // A panel's destructor looks up the radio and clears its buttons, so the area is reset
        // while the source and the buttons still exist.
        ResetArea6ForTesting();
        SetTransporterRadioSourceForTesting(nullptr);
        while (tObjBase* child = fObjects.mGetFirstChild()) {
            fObjects.mRemoveChild(child, false);
            delete child;
        }
        // fTargetSet belongs to the fixture; the ship must not be left pointing at it when the
        // base takes the world down.
        tEntityShipTestAccess::Systems(*fTarget) = fTargetOwnSet;
        tArea6Kit::TearDown();
    }
    static tTransporterSystem* Transporters(nPanelKit::tPanelSet& set)
    {
        const tSystemDescriptor whole = WholeSystem(kKindTransporters, 2 * tIndividualShipSystem::kHealthPerBox);
        auto* transporters = set.Add(new tTransporterSystem(&set, nullptr, &whole, 1));
        transporters->SetKind(kKindTransporters);
        return transporters;
    }
    // The result of the lookup is dereferenced unchecked, so the name must be one that SetUp
    // created.
    tTransporterButton& Button(const char* prefix, int32_t n)
    {
        return *dynamic_cast<tTransporterButton*>(fObjects.FindButton(tString((prefix + std::to_string(n)).c_str())));
    }
    // The code a press of the button chooses (-1: none chosen); the button is let go.
    int32_t Chosen(const char* prefix, int32_t n)
    {
        // Starts from -1, a code that the panel never offers, so a press that reaches no
        // transporters is told apart from one that chooses item 0.
        fSet.fTransporters->SetTransporterItem(-1);
        Button(prefix, n).mPress(tPoint16{0, 0});
        Button(prefix, n).mPress(tPoint16{0, 0});
        return fSet.fTransporters->GetTransporterItem();
    }

    tVQXRadio fObjects;
    bool fShown = true;
    nPanelKit::tPanelSet fTargetSet{fSetServices};
    tEntityShip* fTarget = nullptr;
    tShipSystems* fTargetOwnSet = nullptr;
};

TEST_F(TransporterPanelTest, TheButtonsOfferTheOwnItemsAndTheTargetsButItsCaptain)
{
    for (const int32_t item : {0, 5, 9})
        fSet.fTransporters->SetItemCount(item, 1);
    // Item 3 is the captain and is skipped, so item 4 moves up to the second in button with code
    // 128 + 4 = 132.
    for (const int32_t item : {0, 3, 4})
        fTargetSet.fTransporters->SetItemCount(item, 2);
    fShip->SetTargetID(kTarget);
    ShowArea6PanelOfKind(kKindTransporters);
    ASSERT_EQ(Scene(), "A6_TRANSPORTER");
    EXPECT_TRUE(Concealed(tTransporterPanel::kObjectsScene));
    struct tCase {
        const char* fPrefix;
        int32_t fButton, fCode;
    };
    // -1: an empty button, which chooses nothing.
    const tCase cases[] = {{"TransOut", 1, 0},  {"TransOut", 2, 5},  {"TransOut", 3, 9},  {"TransOut", 4, -1},
                           {"TransOut", 8, -1}, {"TransIn", 1, 128}, {"TransIn", 2, 132}, {"TransIn", 3, -1}};
    for (const tCase& c : cases) {
        // A button is blank exactly when it has no code to offer.
        EXPECT_EQ(Button(c.fPrefix, c.fButton).mIsBlank(), c.fCode < 0) << c.fPrefix << c.fButton;
        EXPECT_EQ(Chosen(c.fPrefix, c.fButton), c.fCode) << c.fPrefix << c.fButton;
    }

    // A beamed item leaves at the next refresh; without a target the in row is empty.
    fSet.fTransporters->SetItemCount(5, 0);
    fShip->SetTargetID(-1);
    // The clock moves on before the tick, so that the tick brings the panel's next refresh.
    fServices.fNowMicros += 1.0e6;
    Area6Tick();
    // With item 5 gone, item 9 moves up from the third button to the second.
    EXPECT_EQ(Chosen("TransOut", 2), 9);
    EXPECT_TRUE(Button("TransIn", 1).mIsBlank());
    // Only the ship driven here takes the choice.
    fServices.fObserverMode = true;
    EXPECT_EQ(Chosen("TransOut", 1), -1);
    // The deleted panel lets its buttons go.
    fServices.fObserverMode = false;
    DeleteArea6Panel();
    // Item 0 is still aboard, so -1 shows that the button no longer reaches the transporters.
    EXPECT_EQ(Chosen("TransOut", 1), -1);
}

TEST_F(TransporterPanelTest, EnergizeBeamsOwnCodesOutAndTheTargetsIn)
{
    ShowArea6PanelOfKind(kKindTransporters);
    struct tCase {
        int32_t fCode, fMission;
    };
    // 127 and 128 lie on either side of the mark that parts giving (6) from taking (5).
    const tCase cases[] = {{0, 6}, {127, 6}, {128, 5}, {131, 5}};
    for (const tCase& c : cases) {
        fSet.fTransporters->SetTransporterItem(c.fCode);
        // Something has to be selected first, or the cleared selection below would prove nothing.
        fObjects.mSelectItem(2);
        Press(tTransporterPanel::kEnergize);
        EXPECT_EQ(fSet.fTransporters->GetTransporterMission(), c.fMission) << c.fCode;
        EXPECT_EQ(fObjects.mGetSelected(), nullptr) << "the selection is cleared";
    }
    fServices.fObserverMode = true;
    fSet.fTransporters->SetTransporterItem(0);
    Press(tTransporterPanel::kEnergize);
    // Item 0 would have given mission 6; the 5 is left from the last case above.
    EXPECT_EQ(fSet.fTransporters->GetTransporterMission(), 5) << "not driven here";

    // Without the radio the panel keeps no buttons and still beams.
    fServices.fObserverMode = false;
    fShown = false;
    // The panel is built anew with no radio to find, so its constructor stops before the buttons
    // are filled. Item 0 is still chosen, and beaming it turns the mission from 5 to 6.
    ShowArea6PanelOfKind(kKindTransporters);
    Press(tTransporterPanel::kEnergize);
    EXPECT_EQ(fSet.fTransporters->GetTransporterMission(), 6);
}

}  // namespace
}  // namespace nTransporterPanelTest
