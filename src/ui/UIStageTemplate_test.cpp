/*
 * Tests the placing of scenes at template placeholders through the UI helper functions, with a
 * cast of six members that SetUp opens for each test. The expected positions are those of the
 * template cells in that cast, plus the centring shift where one applies. Missing placeholders,
 * members that are not scenes and unknown templates are covered beside the normal cases.
 */
#include "Vantor/UI/Core/VisObject.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"
#include "ui/VQXAppConnector.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Members 1 Bridge, 2 the resolution's template with "t%Bridge" at (40, 30) and
// "t%Side" at (5, 6), 3 and 4 those placeholders, 5 a frame scene with "t%Slot" at
// (10, 20), 6 that placeholder.
class UIStageTemplateTest : public nGlueTest::GlueTest {
protected:
    void SetUp() override
    {
        GlueTest::SetUp();
        // Members are numbered from 1 in the order listed, and the first number of a cell is such
        // an index: {3, 40, 30, 0} puts "t%Bridge" at (40, 30). Inserting a member therefore means
        // renumbering the cells and the ids used in the tests.
        OpenCast({{"Bridge", true},
                  {"r800x600", true, {{3, 40, 30, 0}, {4, 5, 6, 0}}},
                  {"t%Bridge", false, {}, 100, 50},
                  {"t%Side", false},
                  {"Frame", true, {{6, 10, 20, 0}}},
                  {"t%Slot", false}});
    }
    static tPoint16 At(const tObjBase* object) { return object->mGetPosition(); }
};

}  // namespace

TEST_F(UIStageTemplateTest, AtOwnerPlacesTheSceneAtItsPlaceholderOfTheResolutionsTemplate)
{
    tVisObject* scene = UIShowSceneAtOwner("Bridge", "", nullptr, 0, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->mGetParent(), &fStage);
    EXPECT_EQ(At(scene), (tPoint16{40, 30}));
    EXPECT_TRUE(scene->mIsShown());
    EXPECT_EQ(UIShowSceneAtOwner("Nowhere", "", nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(UIShowSceneAtOwner("t%Side", "", nullptr, 0, nullptr), nullptr) << "not a scene";
}

TEST_F(UIStageTemplateTest, AGivenTemplateIsTheParentAndItsPlacementListIsSearched)
{
    // The frame has to be shown first: only an object on the stage can become the parent of the
    // new scene.
    ASSERT_TRUE(UIShowScene("Frame", nullptr));
    tObjBase* frame = fStage.mFindObject(5);
    // "Slot" is searched as "t%Slot" among the cells of member 5, not in the resolution's
    // template.
    tVisObject* scene = UIShowSceneAtOwner("Bridge", "Slot", nullptr, 5, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->mGetParent(), frame);
    EXPECT_EQ(At(scene), (tPoint16{10, 20}));
}

TEST_F(UIStageTemplateTest, WithoutItsPlaceholderTheSceneStaysWhereItWasMade)
{
    tVisObject* scene = UIShowSceneAtOwner("Bridge", "Missing", nullptr, 0, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(At(scene), (tPoint16{0, 0}));
}

TEST_F(UIStageTemplateTest, CenteredShiftsThePlacementByHalfTheSpareScreen)
{
    fStage.fWidth = 1024;
    fStage.fHeight = 768;
    // The cast has no "r1024x768", so "r800x600" supplies (5, 6). The shift is (1024 - 800) / 2 =
    // 112 across and (768 - 600) / 2 = 84 down.
    tVisObject* scene = UIShowSceneAtOwnerCentered("Bridge", "Side", nullptr, 0, nullptr, 800, 600);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(At(scene), (tPoint16{5 + 112, 6 + 84}));
}

TEST_F(UIStageTemplateTest, CenteredOnTheDesignSizeIsThePlainPlacement)
{
    tVisObject* scene = UIShowSceneAtOwnerCentered("Bridge", "", nullptr, 0, nullptr, 800, 600);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(At(scene), (tPoint16{40, 30}));
}

TEST_F(UIStageTemplateTest, PlaceSceneMovesAShownSceneToAPlaceholder)
{
    ASSERT_TRUE(UIShowScene("Bridge", nullptr));
    tObjBase* scene = fStage.mFindObject(1);
    UIPlaceScene("Bridge", "");
    EXPECT_EQ(At(scene), (tPoint16{40, 30}));
    UIPlaceScene("Bridge", "Side");
    EXPECT_EQ(At(scene), (tPoint16{5, 6}));
    // A failed placement keeps the last position and does not go back to (0, 0).
    UIPlaceScene("Bridge", "Missing");
    EXPECT_EQ(At(scene), (tPoint16{5, 6}));
    UIPlaceScene("Frame", "");  // not shown: nothing happens
}

TEST_F(UIStageTemplateTest, TemplateRectIsThePlaceholdersPlaceAndSize)
{
    tRect16 rect;
    ASSERT_TRUE(UIGetTemplateRect("t%Bridge", rect, 0));
    // The right and bottom edges are 40 + 100 and 30 + 50.
    EXPECT_EQ(rect, (tRect16{40, 30, 140, 80}));
    ASSERT_TRUE(UIGetTemplateRect("t%Slot", rect, 5));
    // "t%Slot" was listed without a size, so its rectangle is empty.
    EXPECT_EQ(rect, (tRect16{10, 20, 10, 20}));
    EXPECT_FALSE(UIGetTemplateRect("Bridge", rect, 0)) << "the name is taken as given";
    // The slot belongs to the frame, while 0 selects the resolution's template; the 99 below is
    // not in the cast at all.
    EXPECT_FALSE(UIGetTemplateRect("t%Slot", rect, 0));
    EXPECT_FALSE(UIGetTemplateRect("t%Slot", rect, 99));
}
