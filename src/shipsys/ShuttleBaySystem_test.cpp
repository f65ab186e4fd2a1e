/*
 * Checks the craft counts of the shuttle bay, first alone and then inside a full ship set. The
 * BayCraftCount tests drive one counter and compare the count with its mirror after each change.
 * The ShuttleBay fixture builds a set on fake services, creates the bay through CreateSystems and
 * reads it back through GetShuttleBay.
 */
#include "shipsys/ShuttleBaySystem.h"

#include <gtest/gtest.h>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/ShipSystemsExt.h"
#include "shipsys/SystemDescriptor.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

namespace {

using nShipSysTest::tFakeShipServices;

TEST(BayCraftCount, SetCountSetsTheCountAndItsMirror)
{
    tBayCraftCount craft;
    craft.SetCount(7);
    EXPECT_EQ(craft.GetCount(), 7);
    EXPECT_EQ(craft.Mirror().Get(), 7.0f);
}

TEST(BayCraftCount, TakeOneLeavesBothOneLowerAndRefusesAnEmptyKind)
{
    tBayCraftCount craft;
    craft.SetCount(1);
    EXPECT_TRUE(craft.TakeOne());
    EXPECT_EQ(craft.GetCount(), 0);
    EXPECT_EQ(craft.Mirror().Get(), 0.0f);
    EXPECT_FALSE(craft.TakeOne());
    EXPECT_EQ(craft.GetCount(), 0);
    EXPECT_EQ(craft.Mirror().Get(), 0.0f);
}

TEST(BayCraftCount, TheRangeBoundsTheMirrorOnly)
{
    tBayCraftCount craft;
    craft.SetRange(4.0f, 1);
    craft.SetCount(9);
    EXPECT_EQ(craft.GetCount(), 9);
    EXPECT_EQ(craft.Mirror().Get(), 4.0f);
    // The mirror still stands at the 4 it was held to, so the count is set again once the range is
    // open.
    craft.SetRange(tBayCraftCount::kOpenMaximum, 0);
    craft.SetCount(9);
    EXPECT_EQ(craft.Mirror().Get(), 9.0f);
}

class ShuttleBay : public testing::Test {
protected:
    // Members are constructed before SetUp runs, so fSet already exists when the file root moves
    // to the test folder.
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    nPlatform::tTestFolder fFolder;
    // Declared before fSet, which takes a reference to it and so must be built later and destroyed
    // earlier.
    tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

TEST_F(ShuttleBay, TheFullSetAnswersItsBayAtTheBayIndex)
{
    EXPECT_EQ(fSet.GetShuttleBay(), nullptr);
    const tSystemDescriptor whole = WholeSystem(kKindShuttleBay, 256);
    tIndividualShipSystem* made = fSet.CreateSystems(kKindShuttleBay, tShipSystemsExt::kShuttleBayIndex, &whole, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(fSet.GetShuttleBay(), made);
    EXPECT_EQ(made->GetKind(), kKindShuttleBay);
    EXPECT_EQ(made->GetMaxHealth(), 256);
}

TEST_F(ShuttleBay, CraftCountsByKindAndTheClear)
{
    const tSystemDescriptor whole = WholeSystem(kKindShuttleBay, 128);
    fSet.CreateSystems(kKindShuttleBay, tShipSystemsExt::kShuttleBayIndex, &whole, 1);
    tShuttleBaySystem* bay = fSet.GetShuttleBay();
    ASSERT_NE(bay, nullptr);
    // The kinds get 2, 3, 4 and 5: distinct and non-zero, so that a mixed-up index or a kind
    // missed by Clear shows.
    for (int32_t kind = 0; kind < tShuttleBaySystem::kCraftKinds; ++kind)
        bay->GetCraftEntry(kind)->SetCount(kind + 2);
    EXPECT_EQ(bay->GetCraftCount(3), 5);
    EXPECT_EQ(bay->GetCraftCount(4), 0);
    EXPECT_EQ(bay->GetCraftCount(-1), 0);
    EXPECT_EQ(bay->GetCraftEntry(4), nullptr);
    EXPECT_EQ(bay->GetCraftEntry(-1), nullptr);
    bay->Clear(0);
    for (int32_t kind = 0; kind < tShuttleBaySystem::kCraftKinds; ++kind) {
        EXPECT_EQ(bay->GetCraftCount(kind), 0) << kind;
        EXPECT_EQ(bay->GetCraftEntry(kind)->Mirror().Get(), 0.0f) << kind;
    }
}

}  // namespace
