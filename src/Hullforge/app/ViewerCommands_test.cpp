/*
 * Tests the viewer's commands against a fake host that counts calls and plays a model with a
 * chosen number of levels. Commands and keys go in through mOnCommand and mKeyDown, and the tests
 * then compare the settings, the menu's marks and what reached the host. Several tests run a table
 * of steps on one object, so each row starts from the state the row before it left.
 */
#include "Hullforge/app/ViewerCommands.h"

#include <gtest/gtest.h>

namespace {

// A model of a given number of levels that, like the real one, refuses an index past
// its levels and reports the level it keeps.
class FakeHost : public tViewerHost {
public:
    int32_t mLODCount() const override { return fLevels; }
    // Having a model follows from the level count, so Load(0) stands for no model.
    bool mHasModel() const override { return fLevels > 0; }
    int32_t mUseLOD(int32_t index) override
    {
        // A refused index leaves fCurrent alone, so the caller gets back a level other than the
        // one it asked for.
        if (index >= 0 && index < fLevels)
            fCurrent = index;
        return fCurrent;
    }
    void mBrowseModel() override { ++fBrowses; }
    void mRefreshModel() override { ++fRefreshes; }
    void mShowAbout() override { ++fAbouts; }
    void mSetViewZBuffer(bool on) override { fViewZBuffer = on; }

    int32_t fLevels = 0;
    int32_t fCurrent = 0;
    int32_t fBrowses = 0, fRefreshes = 0, fAbouts = 0;
    // Starts false, unlike the setting itself, so a true value proves that the start settings
    // reached the host.
    bool fViewZBuffer = false;
};

class ViewerCommands : public testing::Test {
protected:
    void SetUp() override { fCommands.mApplyStartSettings(); }
    // Plays the loading of a model: back to automatic and level 0, and only then the menu update,
    // which reads both fields.
    void Load(int32_t levels)
    {
        fHost.fLevels = levels;
        fHost.fCurrent = 0;
        fCommands.fAutoLOD = true;
        fCommands.fForcedLOD = 0;
        fCommands.mUpdateLODMenu();
    }
    // Must stay declared before fCommands, which holds a reference to it: members are built in
    // this order and destroyed in reverse.
    FakeHost fHost;
    tViewerCommands fCommands{fHost};
};

TEST_F(ViewerCommands, ShadeAndPolygonModesTakeTheirRadioMarks)
{
    // The rows build on each other: the third brings shading back to 5, which the polygon rows
    // then expect to find untouched.
    const struct {
        int32_t fId, fShade, fPolygon;
    } cases[] = {{40010, 3, 10}, {40011, 4, 10}, {40012, 5, 10}, {40030, 5, 8}, {40031, 5, 9}, {40032, 5, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fId);
        ASSERT_TRUE(fCommands.mOnCommand(c.fId));
        EXPECT_EQ(fCommands.fShadeMode, c.fShade);
        EXPECT_EQ(fCommands.fPolygonMode, c.fPolygon);
        EXPECT_TRUE(fCommands.mMenu().mIsChecked(c.fId));
        EXPECT_TRUE(fCommands.mMenu().mFind(c.fId)->fRadio);
        // Choosing in one group must leave the mark of the other, so both marks are checked after
        // each step.
        EXPECT_TRUE(fCommands.mMenu().mIsChecked(c.fShade + 40007));
        EXPECT_TRUE(fCommands.mMenu().mIsChecked(c.fPolygon + 40022));
    }
    // 6 lies just above the shade modes 3 to 5 and 7 just below the polygon modes 8 to 10; both
    // are ignored and the last valid values stay.
    fCommands.mSetShadeMode(6);
    fCommands.mSetPolygonMode(7);
    EXPECT_EQ(fCommands.fShadeMode, 5);
    EXPECT_EQ(fCommands.fPolygonMode, 10);
}

TEST_F(ViewerCommands, FlagsToggleWithTheirCheckMarks)
{
    EXPECT_TRUE(fCommands.mMenu().mIsChecked(40023));
    EXPECT_TRUE(fHost.fViewZBuffer);
    ASSERT_TRUE(fCommands.mOnCommand(40023));
    EXPECT_FALSE(fCommands.fZBuffer);
    EXPECT_FALSE(fCommands.mMenu().mIsChecked(40023));
    EXPECT_FALSE(fHost.fViewZBuffer);
    ASSERT_TRUE(fCommands.mOnCommand(40023));
    EXPECT_TRUE(fCommands.fZBuffer);
    EXPECT_TRUE(fCommands.mMenu().mIsChecked(40023));
    EXPECT_TRUE(fHost.fViewZBuffer);

    ASSERT_TRUE(fCommands.mOnCommand(40033));
    ASSERT_TRUE(fCommands.mOnCommand(40034));
    ASSERT_TRUE(fCommands.mOnCommand(40035));
    EXPECT_TRUE(fCommands.fDecals && fCommands.fSurfaceNormals && fCommands.fVertexNormals);
    EXPECT_TRUE(fCommands.mMenu().mIsChecked(40033) && fCommands.mMenu().mIsChecked(40034) &&
                fCommands.mMenu().mIsChecked(40035));
    // A second use of the same id turns the flag off again, together with its mark.
    ASSERT_TRUE(fCommands.mOnCommand(40033));
    EXPECT_FALSE(fCommands.fDecals);
    EXPECT_FALSE(fCommands.mMenu().mIsChecked(40033));
}

TEST_F(ViewerCommands, LevelCommandsSelectAutomaticOrForceALevel)
{
    Load(3);
    // Item 103 stands for index 2, the last one a model of 3 levels accepts.
    ASSERT_TRUE(fCommands.mOnCommand(103));
    EXPECT_FALSE(fCommands.fAutoLOD);
    EXPECT_EQ(fCommands.fForcedLOD, 2);
    EXPECT_TRUE(fCommands.mMenu().mIsChecked(103));
    ASSERT_TRUE(fCommands.mOnCommand(100));
    EXPECT_TRUE(fCommands.fAutoLOD);
    EXPECT_TRUE(fCommands.mMenu().mIsChecked(100));
    // The automatic item and the levels form one radio group, so marking 100 clears 103.
    EXPECT_FALSE(fCommands.mMenu().mIsChecked(103));
}

TEST_F(ViewerCommands, ExitAndUnknownIdsAreNotHandled)
{
    EXPECT_FALSE(fCommands.mOnCommand(40001));
    // 106 and 99 are the neighbours of the level group 100 to 105, so they catch a range check
    // that is off by one.
    EXPECT_FALSE(fCommands.mOnCommand(106));
    EXPECT_FALSE(fCommands.mOnCommand(99));
    EXPECT_TRUE(fCommands.mOnCommand(40018));
    EXPECT_TRUE(fCommands.mOnCommand(40025));
    EXPECT_TRUE(fCommands.mOnCommand(40019));
    EXPECT_EQ(fHost.fBrowses, 1);
    EXPECT_EQ(fHost.fRefreshes, 1);
    EXPECT_EQ(fHost.fAbouts, 1);
}

TEST_F(ViewerCommands, KeysDoWhatTheirItemsDo)
{
    Load(3);
    const struct {
        int32_t fKey;
        int32_t fShade, fPolygon;
        bool fAuto;
        // The forced level stays 1 from 'A' to the second 'D' row's end because automatic mode
        // does not clear it; only '1' and '3' set it anew.
        int32_t fForced;
    } cases[] = {
        {'2', 5, 10, false, 1}, {'A', 5, 10, true, 1},  {'N', 3, 10, true, 1}, {'F', 4, 10, true, 1},
        {'S', 5, 10, true, 1},  {'P', 5, 8, true, 1},   {'I', 5, 9, true, 1},  {'D', 5, 10, true, 1},
        {'1', 5, 10, false, 0}, {'3', 5, 10, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fKey);
        ASSERT_TRUE(fCommands.mKeyDown(c.fKey));
        EXPECT_EQ(fCommands.fShadeMode, c.fShade);
        EXPECT_EQ(fCommands.fPolygonMode, c.fPolygon);
        EXPECT_EQ(fCommands.fAutoLOD, c.fAuto);
        EXPECT_EQ(fCommands.fForcedLOD, c.fForced);
    }
    ASSERT_TRUE(fCommands.mKeyDown('H'));
    EXPECT_TRUE(fCommands.fDecals);
    ASSERT_TRUE(fCommands.mKeyDown('Z'));
    EXPECT_FALSE(fCommands.fZBuffer);
    ASSERT_TRUE(fCommands.mKeyDown('L'));
    ASSERT_TRUE(fCommands.mKeyDown(nViewerKeys::kF5));
    EXPECT_EQ(fHost.fBrowses, 1);
    EXPECT_EQ(fHost.fRefreshes, 1);

    fCommands.mZoom().mSetZoom(3.0f);
    // A unit quaternion, 0.36 + 0.64 = 1, with a non-zero fY that the reset must bring back to 0.
    fCommands.mTrackball().mSetRotation({0.0f, 0.6f, 0.0f, 0.8f});
    ASSERT_TRUE(fCommands.mKeyDown('R'));
    EXPECT_EQ(fCommands.mZoom().mZoom(), 1.0f);
    EXPECT_EQ(fCommands.mTrackball().mRotation().fY, 0.0f);
    // Lower-case letters are not what the key translation sends.
    EXPECT_FALSE(fCommands.mKeyDown('a'));
    // The first digit past the five level keys.
    EXPECT_FALSE(fCommands.mKeyDown('6'));
}

TEST_F(ViewerCommands, ZoomKeysStopAtZero)
{
    fCommands.mZoom().mSetZoom(0.0f);
    // The key is handled although the zoom, being exactly 0, does not move.
    EXPECT_TRUE(fCommands.mKeyDown('-'));
    EXPECT_EQ(fCommands.mZoom().mZoom(), 0.0f);
    fCommands.mZoom().mSetZoom(0.03f);
    EXPECT_TRUE(fCommands.mKeyDown('='));
    // One step is 0.05, so 0.03 goes to -0.02: a step may cross zero once. The next step nearer is
    // refused, and a step farther leads back to 0.03.
    EXPECT_NEAR(fCommands.mZoom().mZoom(), -0.02f, 1e-6);
    EXPECT_TRUE(fCommands.mKeyDown(nViewerKeys::kKeypadPlus));
    EXPECT_NEAR(fCommands.mZoom().mZoom(), -0.02f, 1e-6);
    EXPECT_TRUE(fCommands.mKeyDown(nViewerKeys::kKeypadMinus));
    EXPECT_NEAR(fCommands.mZoom().mZoom(), 0.03f, 1e-6);
}

TEST_F(ViewerCommands, TheLevelMenuFollowsTheModel)
{
    // A single level enables nothing, just like no model; from 2 levels on, the last enabled id is
    // 100 plus the count.
    const struct {
        int32_t fLevels;
        int32_t fEnabledUpTo;  // last enabled level id, 100 for none
    } cases[] = {{0, 100}, {1, 100}, {2, 102}, {3, 103}, {5, 105}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fLevels);
        Load(c.fLevels);
        for (int32_t id = 101; id <= 105; ++id)
            EXPECT_EQ(fCommands.mMenu().mIsGreyed(id), id > c.fEnabledUpTo) << id;
        EXPECT_TRUE(fCommands.mMenu().mIsChecked(100));
    }
}

TEST_F(ViewerCommands, KeyFourOnATwoLevelModelTakesTheReportedLevel)
{
    Load(2);
    fHost.fCurrent = 1;
    // Key '4' asks for index 3, which a model of 2 levels refuses. The fake reports 1, so item 101
    // + 1 = 102 gets the mark.
    ASSERT_TRUE(fCommands.mKeyDown('4'));
    EXPECT_FALSE(fCommands.fAutoLOD);
    EXPECT_EQ(fCommands.fForcedLOD, 1);
    EXPECT_TRUE(fCommands.mMenu().mIsChecked(102));
    EXPECT_FALSE(fCommands.mMenu().mIsChecked(104));

    // Forcing an index the model refuses marks the item of the level it reports.
    fHost.fCurrent = 3;  // as a model reports a level it cannot offer
    // Index 4 is refused too and 3 is reported, so 104 is marked. It stays greyed, since marking
    // an item does not enable it.
    fCommands.mForceLOD(4);
    EXPECT_EQ(fCommands.fForcedLOD, 3);
    EXPECT_TRUE(fCommands.mMenu().mIsChecked(104));
    EXPECT_TRUE(fCommands.mMenu().mIsGreyed(104));
}

TEST_F(ViewerCommands, LevelCommandsWithoutAModelChangeNothing)
{
    Load(0);
    // 100 is among the ids because the automatic command also returns early without a model. All
    // of them still count as handled.
    for (int32_t id : {100, 101, 102, 105}) {
        ASSERT_TRUE(fCommands.mOnCommand(id));
        EXPECT_TRUE(fCommands.fAutoLOD);
        EXPECT_EQ(fCommands.fForcedLOD, 0);
    }
    for (int32_t key : {'1', '3', '5', 'A'}) {
        ASSERT_TRUE(fCommands.mKeyDown(key));
        EXPECT_TRUE(fCommands.fAutoLOD);
        EXPECT_EQ(fCommands.fForcedLOD, 0);
    }
    EXPECT_TRUE(fCommands.mMenu().mIsChecked(100));
    EXPECT_FALSE(fCommands.mMenu().mIsChecked(101));
}

}  // namespace
