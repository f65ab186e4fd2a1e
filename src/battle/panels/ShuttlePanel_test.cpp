/*
 * Runs the shuttle panel against a live shuttle bay and two radios built in memory, with clicks,
 * launch and order events and clock ticks as its input. The fixture hands the radios to the panel
 * through the radio source, so a press on a button can reach the bay through the panel's view. The
 * kit's template values play the part of the radios' chosen items. The tests set the bay's counts
 * first, then open the panel or tick it, because a changed count shows in the rows only after a
 * refresh. Results are read from the rows, the buttons, the bay and the kit's logs.
 */
#include "battle/panels/ShuttlePanel.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "battle/panels/testing/Area6Kit.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/testing/ShipRows.h"
#include "ui/BayButtons.h"
#include "ui/ButtonGroups.h"
#include "ui/Toggles.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nShuttlePanelTest {
namespace {

constexpr const char* kSlots = "A6_SHUTTLE.mShuttleSlots";
constexpr const char* kCommands = "A6_SHUTTLE.ShuttleCommands";
// Squadron numbers are expected to run on from here in launch order, so the second squadron
// launched is 1001.
constexpr int32_t kFirstCraft = 1000;

class ShuttlePanelTest : public nArea6Kit::tArea6Kit {
protected:
    void SetUp() override
    {
        tArea6Kit::SetUp();
        SetCRTFileRootForTesting(fFolder.Path());
        ShipSpecManager().Reset();
        for (const char* name : {"V-SH", "G-FT", "G-FT:3"}) {
            tShipSpecs row = nShipRows::AllZero();
            std::strncpy(row.fClassName, name, sizeof row.fClassName - 1);
            ShipSpecManager().AddSpecCopy(row);
        }
        for (int32_t n = 1; n <= 5; ++n)
            fCommands.mAddChild(new tValueBtn);
        // The bay row's eight buttons go in first, then the out row's, which fixes the meaning of
        // a slots choice: 1 to 8 are the bay buttons, 9 to 16 the out buttons. Choice 10, for
        // example, is "ActShuttle2".
        for (const char* prefix : {"Shuttle", "ActShuttle"})
            for (int32_t n = 1; n <= tShuttlePanel::kRow; ++n) {
                auto* button = new tFlashShuttle;
                button->mSetName(tString((prefix + std::to_string(n)).c_str()));
                fSlots.mAddChild(button);
            }
        // The show flag is ignored because the radios exist for the whole test. The lambda holds
        // this fixture, so TearDown must replace it before the fixture goes.
        SetShuttleRadioSourceForTesting([this](const char* name, bool) -> tVQXRadio* {
            if (std::string(name) == tShuttlePanel::kSlotsRadio)
                return fSlotsShown ? &fSlots : nullptr;
            return std::string(name) == tShuttlePanel::kCommandsRadio ? &fCommands : nullptr;
        });
        const tSystemDescriptor whole = WholeSystem(kKindShuttleBay, 4 * tIndividualShipSystem::kHealthPerBox);
        fSet.fShuttleBay = fSet.Add(new tShuttleBaySystem(&fSet, nullptr, &whole, 1));
        fSet.fShuttleBay->SetKind(kKindShuttleBay);
        // Full readiness lets a test launch at once, without waiting for the bay.
        fSet.fShuttleBay->GetBayReadiness(0)->mSetValue(1.0f);
        fSet.fShuttleBay->SetWildWeaselCount(0);
        fSetServices.fPlayerShipID = kShip;
    }
    void TearDown() override
    {
        // Area 6 is reset while the radio source and the buttons still exist, since a panel's
        // destructor has to find its buttons to release them.
        ResetArea6ForTesting();
        SetShuttleRadioSourceForTesting(nullptr);
        // The buttons came from new in SetUp. Each is taken out of its radio before the delete, so
        // that mGetFirstChild moves on to the next one and the loop ends.
        for (tVQXRadio* radio : {&fSlots, &fCommands})
            while (tObjBase* child = radio->mGetFirstChild()) {
                radio->mRemoveChild(child, false);
                delete child;
            }
        ShipSpecManager().Reset();
        tArea6Kit::TearDown();
    }
    tShuttleBaySystem& Bay() { return *fSet.fShuttleBay; }
    // One update of the current panel: the clock moves past the throttle.
    void Tick()
    {
        fServices.fNowMicros += 1.0e6;
        Area6Tick();
    }
    // The reference holds only until the panel is deleted or replaced, so take a new one after
    // each opening.
    tShuttlePanel& Open()
    {
        ShowArea6PanelOfKind(kKindShuttleBay);
        auto* panel = dynamic_cast<tShuttlePanel*>(CurrentArea6Panel());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Fighters of a grade ready in a slot.
    void Fighters(int16_t slot, int32_t grade, int32_t count)
    {
        Bay().SetFighterType(slot, "G-FT");
        Bay().SetFighterGrade(slot, grade);
        Bay().SetFightersReady(slot, count);
    }
    // Finds a button by prefix and number, counted from 1 to kRow. The result is used unchecked,
    // so the name must be one that SetUp gave.
    tFlashShuttle& Button(const char* prefix, int32_t n)
    {
        return *dynamic_cast<tFlashShuttle*>(fSlots.FindButton(tString((prefix + std::to_string(n)).c_str())));
    }

    nPlatform::tTestFolder fFolder;
    tVQXRadio fSlots;
    tVQXRadio fCommands;
    // When false, the source returns null for the slots radio, which is how a panel without its
    // buttons is tested.
    bool fSlotsShown = true;
};

TEST_F(ShuttlePanelTest, TheBayRowHoldsTheFightersFirstAndKeepsAPlaceForEachSpecialKind)
{
    struct tCase {
        const char* fName;
        int32_t fOrdinary, fWeasels, fScatter, fSuicide, fAssault;
        bool fFighters;
        std::vector<int32_t> fKinds;
    };
    // In the first case the fighters take two places and one weasel and one scatter shuttle keep
    // the last two, so four of the five ordinary shuttles fit and the second weasel gets no
    // button. Kinds 5 and 7 are grades 1 and 3 plus 4. In the short row nothing has to be cut, and
    // the rest is -1.
    const tCase cases[] = {
        {"two fighter slots", 5, 2, 1, 0, 0, true, {5, 7, 0, 0, 0, 0, 2, 3}},
        {"nine ordinary", 9, 0, 0, 0, 0, false, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"suicide and assault", 8, 0, 0, 1, 1, false, {0, 0, 0, 0, 0, 0, 1, 4}},
        {"a short row", 2, 1, 0, 0, 0, false, {0, 0, 2, -1, -1, -1, -1, -1}},
    };
    for (const tCase& c : cases) {
        // The bay is shared by all the cases, so fighters of an earlier case are cleared from the
        // four slots first.
        for (int16_t slot = 0; slot < 4; ++slot)
            Fighters(slot, 0, 0);
        if (c.fFighters) {
            Fighters(0, 1, 3);
            Fighters(2, 3, 2);
        }
        Bay().SetShuttleCount(c.fOrdinary);
        Bay().SetWildWeaselCount(c.fWeasels);
        Bay().SetScatterPackCount(c.fScatter);
        Bay().SetSuicideShuttleCount(c.fSuicide);
        Bay().SetAssaultShuttleCount(c.fAssault);
        tShuttlePanel& panel = Open();
        ASSERT_EQ(Scene(), "A6_SHUTTLE");
        EXPECT_EQ(std::vector<int32_t>(panel.BayKinds().begin(), panel.BayKinds().end()), c.fKinds) << c.fName;
        for (int32_t k = 0; k < tShuttlePanel::kRow; ++k) {
            const int32_t kind = c.fKinds[static_cast<size_t>(k)];
            tFlashShuttle& button = Button("Shuttle", k + 1);
            EXPECT_EQ(button.mIsBlank(), kind < 0) << c.fName << " " << k;
            // A fighter entry's craft number is its slot plus 5.
            const int32_t craft = kind >= 5 ? panel.BayFighterSlots()[static_cast<size_t>(k)] + 5 : kind;
            EXPECT_EQ(button.mGetSlot(), craft) << c.fName << " " << k;
            EXPECT_TRUE(Button("ActShuttle", k + 1).mIsBlank()) << "nothing out";
        }
    }
    EXPECT_TRUE(Concealed(tShuttlePanel::kTypesScene));
}

TEST_F(ShuttlePanelTest, ABayButtonChoosesTheCraftAndTheLaunchTakesItOnlyOnTheShipDrivenHere)
{
    Bay().SetShuttleCount(2);
    Open();
    tFlashShuttle& first = Button("Shuttle", 1);
    first.mPress(tPoint16{0, 0});
    EXPECT_EQ(Bay().GetLaunchKind(), tShuttleBaySystem::kLaunchShuttle);
    // Gives the radio a selection, so that the launch has something to clear.
    fSlots.mSelectItem(3);
    Press(tShuttlePanel::kShuttleLaunch);
    EXPECT_EQ(Bay().GetShuttleCount(), 1) << "one shuttle fewer";
    EXPECT_EQ(Bay().CountShuttlesOut(), 1) << "one out";
    EXPECT_EQ(fSlots.mGetSelected(), nullptr) << "the launch clears the selection";
    Tick();
    ASSERT_NE(CurrentArea6Panel(), nullptr);
    EXPECT_EQ(dynamic_cast<tShuttlePanel&>(*CurrentArea6Panel()).OutKinds()[0], 0) << "the shuttle is out";
    EXPECT_FALSE(Button("ActShuttle", 1).mIsBlank());

    // Nothing chosen launches nothing; a ship driven elsewhere takes no choice.
    Bay().SetLaunchKind(tShuttleBaySystem::kLaunchNone);
    // Readiness is filled again after the first launch, so that the missing launch kind is what
    // stops this one.
    Bay().GetBayReadiness(0)->mSetValue(1.0f);
    Press(tShuttlePanel::kShuttleLaunch);
    EXPECT_EQ(Bay().GetShuttleCount(), 1);
    fServices.fObserverMode = true;
    first.mPress(tPoint16{0, 0});
    first.mPress(tPoint16{0, 0});
    EXPECT_EQ(Bay().GetLaunchKind(), tShuttleBaySystem::kLaunchNone);
    // The kind is set on the bay directly, past the button, so that this checks the launch event's
    // own refusal and not the button's.
    Bay().SetLaunchKind(tShuttleBaySystem::kLaunchShuttle);
    Press(tShuttlePanel::kShuttleLaunch);
    EXPECT_EQ(Bay().GetShuttleCount(), 1);

    // A deleted panel lets its buttons go: a press reaches no bay.
    fServices.fObserverMode = false;
    // Starting from no launch kind, a press that still reached the bay would show as a change.
    Bay().SetLaunchKind(tShuttleBaySystem::kLaunchNone);
    DeleteArea6Panel();
    first.mPress(tPoint16{0, 0});
    first.mPress(tPoint16{0, 0});
    EXPECT_EQ(Bay().GetLaunchKind(), tShuttleBaySystem::kLaunchNone);
    // Each scene must have been hidden exactly once by now; a repeated hide fails as much as a
    // missing one.
    for (const char* scene : {"ShuttleCommands", "mShuttleSlots", "mShuttleTypes"})
        EXPECT_EQ(std::count(fServices.fScenes.begin(), fServices.fScenes.end(), std::string("hide ") + scene), 1)
            << scene;
}

TEST_F(ShuttlePanelTest, TheLaunchOrderDefendsTheOwnShipWithoutATargetAndUnreadableChoicesOrderNothing)
{
    Open();
    struct tCase {
        int32_t fTarget, fSlotsChoice, fCommandsChoice, fStored, fCommandsAfter;
    };
    // Order choices count from 1; with no target every order but 2 becomes 2 (choice 3).
    const tCase cases[] = {{-1, 0, 1, 2, 3}, {-1, 3, 4, 2, 3},   {-1, -1, 5, 2, 3}, {40, 0, 1, 0, 1},
                           {40, 2, 4, 3, 4}, {40, 0, -1, 3, -1}, {40, 0, 0, 3, 0},  {40, 0, 6, 3, 6}};
    for (const tCase& c : cases) {
        fShip->SetTargetID(c.fTarget);
        // None of these choices is an out button (9 to 16), so the order is looked for in the
        // bay's own craft order and not in a squadron's.
        fServices.fTemplateValues[kSlots] = c.fSlotsChoice;
        Choose(kCommands, c.fCommandsChoice, tShuttlePanel::kShuttleCommand);
        EXPECT_EQ(Bay().GetCraftOrder(), c.fStored) << c.fTarget << "/" << c.fCommandsChoice;
        EXPECT_EQ(Template(kCommands), c.fCommandsAfter) << c.fTarget << "/" << c.fCommandsChoice;
    }
}

TEST_F(ShuttlePanelTest, ASelectedKindThatMovesKeepsTheSelectionOnItsFirstButton)
{
    Bay().SetShuttleCount(3);
    Bay().SetWildWeaselCount(2);
    Open();
    // The first weasel is button 4; two ordinary shuttles leave, so it moves to button 2.
    fServices.fTemplateValues[kSlots] = 4;
    Bay().SetShuttleCount(1);
    Tick();
    EXPECT_EQ(Template(kSlots), 2);
    // A kind that is gone leaves no selection.
    Bay().SetWildWeaselCount(0);
    // The log is emptied so that it shows only what the next tick sets.
    fServices.fTemplateControls.clear();
    Tick();
    EXPECT_TRUE(fServices.fTemplateControls.empty()) << "the slots radio is not set";
    // Without the slots radio the rows are still computed, no button is touched.
    fSlotsShown = false;
    Bay().SetShuttleCount(2);
    tShuttlePanel& panel = Open();
    Tick();
    // The last refresh that had the radio saw one ordinary shuttle and no weasel, which left
    // button 2 blank. The row now has a second shuttle at index 1, while the button stays as it
    // was.
    EXPECT_EQ(panel.BayKinds()[1], 0);
    EXPECT_TRUE(Button("Shuttle", 2).mIsBlank()) << "still empty, as the last panel left it";
}

TEST_F(ShuttlePanelTest, TheTargetedSquadronFlashesUntilSelectedAndItsOrdersGoToItsSlot)
{
    Fighters(0, 1, 3);
    Fighters(2, 3, 3);
    ASSERT_TRUE(Bay().LaunchSquadron(0));
    ASSERT_TRUE(Bay().LaunchSquadron(2));
    // The flash check below targets this number, so it must belong to the squadron of slot 2, the
    // second out entry.
    ASSERT_EQ(Bay().GetSquadronID(2), kFirstCraft + 1);
    tShuttlePanel& panel = Open();
    EXPECT_EQ(std::vector<int32_t>(panel.OutKinds().begin(), panel.OutKinds().begin() + 3),
              (std::vector<int32_t>{5, 7, -1}));
    fShip->SetTargetID(kFirstCraft + 1);
    Tick();
    EXPECT_EQ(Button("ActShuttle", 1).mIsFlashing(), 0);
    EXPECT_EQ(Button("ActShuttle", 2).mIsFlashing(), 1) << "the targeted squadron's button";
    // Selected (its press stops the flashing), it no longer flashes.
    Button("ActShuttle", 2).mPress(tPoint16{0, 0});
    // Choice 10 is the second out button: eight bay buttons, then two.
    fServices.fTemplateValues[kSlots] = 10;
    Tick();
    EXPECT_EQ(Button("ActShuttle", 2).mIsFlashing(), 0);

    // The recall for the selected out entry goes to fighter slot 2.
    Choose(kCommands, 5, tShuttlePanel::kShuttleCommand);
    // Choice 5 is order 4, the recall. It is stored as the number of the recalled squadron, with
    // -1 for none, and slot 0 must stay untouched.
    EXPECT_EQ(Bay().GetSquadronRecall(2), kFirstCraft + 1);
    EXPECT_EQ(Bay().GetSquadronRecall(0), -1);
    ASSERT_EQ(fSetServices.fCraftOrders.size(), 1u);
    // An empty out entry orders nothing.
    fServices.fTemplateValues[kSlots] = 12;
    Choose(kCommands, 5, tShuttlePanel::kShuttleCommand);
    EXPECT_EQ(fSetServices.fCraftOrders.size(), 1u);
}

}  // namespace
}  // namespace nShuttlePanelTest
