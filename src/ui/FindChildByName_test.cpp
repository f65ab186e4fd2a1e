// Looking a control up by name among the children of a scene or group.
#include "Vantor/UI/Group/VisGroup.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/VQXAppConnector.h"

#include <gtest/gtest.h>

namespace nFindChildByName {

// Both tests use one tree: the stage holds the scene, the scene its controls and the group "Row",
// and the group holds "Tonk1". The extra level shows whether a lookup wrongly goes deeper than the
// parent's own children.
class FindChildByNameTest : public nGlueTest::GlueTest {
protected:
    void SetUp() override
    {
        GlueTest::SetUp();
        // Ids: 1 scene "Schematic", 2 "Weapon1", 3 "V#Shield1", 4 group "Row", 5 "Tonk1",
        // 6 "weapon1" (another case), 7 a second "Weapon1".
        OpenCast({{"Schematic", true},
                  {"Weapon1", false},
                  {"V#Shield1", false},
                  {"Row", true},
                  {"Tonk1", false},
                  {"weapon1", false},
                  {"Weapon1", false}});
        fScene = Add<tVisGroup>(&fStage, 1);
        // The control with the other case is a sibling of the two named "Weapon1", so a lookup
        // that ignored case could return the wrong one.
        fOtherCase = Add(fScene, 6);
        fWeapon = Add(fScene, 2);
        fSecondWeapon = Add(fScene, 7);
        fShield = Add(fScene, 3);
        fRow = Add<tVisGroup>(fScene, 4);
        fNested = Add(fRow, 5);
    }

    tObjBase* fScene = nullptr;
    tObjBase* fOtherCase = nullptr;
    tObjBase* fWeapon = nullptr;
    tObjBase* fSecondWeapon = nullptr;
    tObjBase* fShield = nullptr;
    tObjBase* fRow = nullptr;
    tObjBase* fNested = nullptr;
};

TEST_F(FindChildByNameTest, TheFirstChildOfTheExactNameIsFound)
{
    // Of the two of that name, the one nearer the front of the child list.
    const tObjBase* first = nullptr;
    // The expected control is read from the child list itself, so the test holds whether Add puts
    // a new child at the front or at the back.
    for (const tObjBase* child = fScene->mGetFirstChild(); child != nullptr && first == nullptr;
         child = child->mGetNext())
        if (child == fWeapon || child == fSecondWeapon)
            first = child;
    EXPECT_EQ(FindChildByName(fScene, "Weapon1"), first) << "not the other case";
    EXPECT_EQ(FindChildByName(fScene, "weapon1"), fOtherCase);
    // The cast name is "V#Shield1"; the lookup is given only the part after the mark.
    EXPECT_EQ(FindChildByName(fScene, "Shield1"), fShield) << "without its race mark";
    EXPECT_EQ(FindChildByName(fScene, "Row"), fRow);
    EXPECT_EQ(FindChildByName(fRow, "Tonk1"), fNested);
}

TEST_F(FindChildByNameTest, OnlyTheParentsOwnChildrenAreSearched)
{
    EXPECT_EQ(FindChildByName(fScene, "Tonk1"), nullptr) << "inside a group of the scene";
    EXPECT_EQ(FindChildByName(&fStage, "Weapon1"), nullptr) << "inside a scene of the stage";
    EXPECT_EQ(FindChildByName(&fStage, "Schematic"), fScene);
    EXPECT_EQ(FindChildByName(fScene, "Weapon2"), nullptr);
    EXPECT_EQ(FindChildByName(fScene, ""), nullptr);
    // A null name and a null parent both give null, so callers may pass either without a check.
    EXPECT_EQ(FindChildByName(fScene, nullptr), nullptr);
    EXPECT_EQ(FindChildByName(nullptr, "Weapon1"), nullptr);
    EXPECT_EQ(FindChildByName(fNested, "Weapon1"), nullptr) << "a control without children";
}

}  // namespace nFindChildByName
