/*
 * Checks the scene names built for ships, then, on the glue test fixture, concealing and revealing
 * a scene and the race mark put before control names.
 */
#include "ui/ShipSceneName.h"

#include "Vantor/UI/Core/VisObject.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UISceneHelpers.h"

#include <gtest/gtest.h>
#include <string>

namespace nShipSceneNameTest {

TEST(ShipSceneName, TheSchematicNameWinsElseRaceLetterAndHullName)
{
    struct tCase {
        int32_t fRace;
        int32_t fHull;
        const char* fSchematic;
        const char* fName;
    };
    // Race 8 is the last with a letter; 9 and -1 get none, and hulls 42 and -1 add no name.
    const tCase cases[] = {
        {0, 3, "", "VERTICALS_VCA"}, {3, 3, "", "VERTICALS_PCA"},          {8, 3, "", "VERTICALS_BCA"},
        {9, 3, "", "VERTICALS_CA"},  {-1, 3, "", "VERTICALS_CA"},          {0, 42, "", "VERTICALS_V"},
        {0, -1, "", "VERTICALS_V"},  {0, 3, "MyHull", "VERTICALS_MyHull"},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(BuildShipSceneName("VERTICALS_", c.fRace, c.fHull, c.fSchematic), c.fName) << c.fName;
}

class SceneRevealTest : public nGlueTest::GlueTest {};

TEST_F(SceneRevealTest, AConcealedSceneStaysLoadedAndIsRevealedWithItsObjects)
{
    OpenCast({{"A3_HELM", true}, {"HelmGroup", false}});
    ASSERT_TRUE(UIShowScene("A3_HELM", nullptr));
    tObjBase* scene = fStage.mFindObject(1);
    tVisObject* control = Add(scene, 2);
    EXPECT_TRUE(UIConcealScene("A3_HELM"));
    EXPECT_FALSE(scene->mIsShown());
    EXPECT_FALSE(control->mIsShown());
    // Finding the same object again tells concealing from closing, which the shown flags alone
    // could not.
    EXPECT_EQ(fStage.mFindObject(1), scene) << "still loaded";
    EXPECT_TRUE(UIRevealScene("A3_HELM"));
    EXPECT_TRUE(scene->mIsShown());
    EXPECT_TRUE(control->mIsShown());
    EXPECT_FALSE(UIRevealScene("A3_NONE"));
    EXPECT_FALSE(UIConcealScene("A3_NONE"));
}

TEST_F(SceneRevealTest, ARaceControlNameCarriesTheLocalRacesMark)
{
    // Race 1 is marked "V" here, whereas BuildShipSceneName gives "V" to race 0; race 9 gets
    // neither letter nor "#".
    fRaces.fRace = 1;
    EXPECT_EQ(nCastTest::Narrow(MakeRaceControlName("Engineer")), "V#Engineer");
    fRaces.fRace = 9;
    EXPECT_EQ(nCastTest::Narrow(MakeRaceControlName("Engineer")), "Engineer");
}

}  // namespace nShipSceneNameTest
