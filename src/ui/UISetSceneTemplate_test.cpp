// Taking a shown scene from another base template, as the two schematics do when the
// player swaps their areas.
#include "Vantor/UI/Core/VisObject.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"

#include <gtest/gtest.h>

namespace nUISetSceneTemplate {

// Members 1 the scene "Weapons", 2 the template "Left" with "t%Weapons" at (10, 20),
// 3 the template "Right" with it at (400, 20), 4 that placeholder, 5 the template "Bare"
// without it, 6 the resolution's template with "t%Weapons" at (1, 2).
class UISetSceneTemplateTest : public nGlueTest::GlueTest {
protected:
    void SetUp() override
    {
        GlueTest::SetUp();
        OpenCast({{"Weapons", true},
                  {"Left", true, {{4, 10, 20, 0}}},
                  {"Right", true, {{4, 400, 20, 0}}},
                  {"t%Weapons", false},
                  {"Bare", true},
                  {"r800x600", true, {{4, 1, 2, 0}}}});
    }
    static tPoint16 At(const tObjBase* object) { return object->mGetPosition(); }
};

TEST_F(UISetSceneTemplateTest, AShownSceneMovesToItsPlaceholderOfEachTemplateInTurn)
{
    tVisObject* scene = UIShowSceneAtOwner("Weapons", "", nullptr, 2, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(At(scene), (tPoint16{10, 20}));
    EXPECT_TRUE(UISetSceneTemplate("Weapons", "Right"));
    EXPECT_EQ(At(scene), (tPoint16{400, 20}));
    EXPECT_TRUE(UISetSceneTemplate("Weapons", "Left"));
    EXPECT_EQ(At(scene), (tPoint16{10, 20}));
    EXPECT_TRUE(scene->mIsShown());
}

TEST_F(UISetSceneTemplateTest, WithoutTheSceneTheTemplateOrItsPlaceholderNothingMoves)
{
    EXPECT_FALSE(UISetSceneTemplate("Weapons", "Right")) << "not shown";
    tVisObject* scene = UIShowSceneAtOwner("Weapons", "", nullptr, 3, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(UISetSceneTemplate("Weapons", "Bare"));
    EXPECT_FALSE(UISetSceneTemplate("Weapons", "Missing"));
    EXPECT_FALSE(UISetSceneTemplate("Weapons", ""));
    EXPECT_FALSE(UISetSceneTemplate("Nowhere", "Left"));
    EXPECT_EQ(At(scene), (tPoint16{400, 20}));
}

}  // namespace nUISetSceneTemplate
