/*
 * Exercises the bar's conversions between value and position, its clamping and its link to a
 * subject. A bar starts with the range 0..0, so a test widens it, directly or through a subject,
 * before expecting the thumb to follow. On the 100-unit track with the range 0..100, value and
 * position agree, which keeps the expected figures easy to read. Bars that are never loaded have
 * no thumb and serve for the range and value rules alone.
 */
#include "ui/DragBar.h"

#include "ui/UIControlHelpers.h"
#include "ui/WidgetTestSupport.h"
#include "values/MinMaxFloat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

class DragBarTest : public nWidgetTest::WidgetTest {
protected:
    // A 0..100 bar on the track (0, 0, 100, 0).
    void LoadHorizontal(tDragBar& bar, const char* connection = "")
    {
        std::vector<std::unique_ptr<tAsset>> assets;
        // The asset gives the travel but no range; the maximum stays 0 until the test or a
        // connected subject sets it.
        assets.push_back(Slider(100, 0, connection));
        OpenAssets(std::move(assets));
        bar.mLoadFromAsset(1);
    }
    static int32_t ThumbX(const tDragBar& bar) { return bar.mGetThumb()->mGetPosition().fX; }
};

TEST_F(DragBarTest, ValuesMoveTheThumbAndTheBoundsHoldEachOther)
{
    tDragBar bar;
    LoadHorizontal(bar);
    ASSERT_NE(bar.mGetThumb(), nullptr);
    EXPECT_TRUE(bar.mIsHorizontal());
    const tRect16 track = bar.mGetTrack();
    EXPECT_EQ((std::array<int32_t, 4>{track.fLeft, track.fTop, track.fRight, track.fBottom}),
              (std::array<int32_t, 4>{0, 0, 100, 0}));
    bar.mSetMaximum(100.0f);
    struct tStep {
        float fValue;
        int32_t fX;
    };
    // The repeated 25 takes the unchanged path, 25.5 is stored whole but placed at the truncated
    // 25, and the last two are clamped to the bounds. The value ends at 0, which the next check
    // relies on.
    const tStep steps[] = {{25.0f, 25}, {25.0f, 25}, {25.5f, 25}, {80.0f, 80}, {150.0f, 100}, {-3.0f, 0}};
    for (const tStep& step : steps) {
        bar.mSetValue(step.fValue);
        EXPECT_EQ(ThumbX(bar), step.fX) << step.fValue;
    }
    // The current value exactly leaves a thumb moved by hand where it is.
    bar.mGetThumb()->mMoveTo(40, 0);
    bar.mSetValue(0.0f);
    EXPECT_EQ(ThumbX(bar), 40);
    bar.mSetValue(1.0f);
    EXPECT_EQ(ThumbX(bar), 1);

    tDragBar flat;
    LoadHorizontal(flat);
    flat.mGetThumb()->mMoveTo(30, 0);
    // With the range 0..0 the 5 is clamped to 0, which equals the stored value, so mSetValue
    // returns before placing the thumb.
    flat.mSetValue(5.0f);
    EXPECT_EQ(ThumbX(flat), 30) << "minimum = maximum keeps the thumb";

    tDragBar range;
    range.mSetMaximum(10.0f);
    // Each bound stops at the other: 20 is held to the maximum 10, and later the maximum 1 is held
    // to the minimum 5.
    range.mSetMinimum(20.0f);
    EXPECT_EQ(range.mGetMinimum(), 10.0f);
    range.mSetMinimum(5.0f);
    range.mSetMaximum(1.0f);
    EXPECT_EQ(range.mGetMaximum(), 5.0f);
    // Opens the range to -10..5 so that 2.9 and -2.9 are stored unclamped. Rounding down would
    // turn the second into -3.
    range.mSetMinimum(-10.0f);
    range.mSetValue(2.9f);
    EXPECT_EQ(range.GetValue(), 2);
    range.mSetValue(-2.9f);
    EXPECT_EQ(range.GetValue(), -2);
}

TEST_F(DragBarTest, NonFiniteFiguresAreIgnoredAndHugeOnesClampToTheIntRange)
{
    tDragBar bar;
    LoadHorizontal(bar);
    bar.mSetMaximum(100.0f);
    bar.mSetValue(50.0f);
    // The value sits in mid-range, so an infinity that was clamped to a bound instead of being
    // ignored would show.
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        bar.mSetValue(bad);
        bar.mSetMinimum(bad);
        bar.mSetMaximum(bad);
        EXPECT_EQ(bar.mGetFloatValue(), 50.0f);
        EXPECT_EQ(bar.mGetMinimum(), 0.0f);
        EXPECT_EQ(bar.mGetMaximum(), 100.0f);
    }
    tDragBar wide;
    // 3e38 is finite and so is accepted as a bound and a value; only the conversion in GetValue
    // has to limit it.
    wide.mSetMaximum(3e38f);
    wide.mSetValue(3e38f);
    EXPECT_EQ(wide.GetValue(), std::numeric_limits<int32_t>::max());
}

TEST_F(DragBarTest, AMinMaxSubjectIsWrittenAndFollowedAnotherValueOnlyMovesTheBar)
{
    tMinMaxFloat level;
    level.mSetRange(0.0f, 100.0f);
    // Named before the bar loads, because mLoadWithThumb connects by name as it finishes.
    UISetNamedObject(&level, "Level");
    tDragBar bar;
    LoadHorizontal(bar, "Quorvane.Level");
    ASSERT_EQ(bar.mGetNotifier(), &level);
    EXPECT_EQ(bar.mGetMaximum(), 100.0f);
    bar.mPress(tPoint16{25, 0});
    EXPECT_EQ(level.GetFloatValue(), 25.0f);
    level.mSetValue(60.0f);
    EXPECT_EQ(bar.mGetFloatValue(), 60.0f) << "code 3 copies the subject";
    EXPECT_EQ(ThumbX(bar), 60);

    // A plain tValue<float> fails the casts to tMinMaxFloat, so nothing is copied from it or
    // written to it in either direction.
    tValue<float> plain(7.0f);
    tDragBar other;
    other.mSetMaximum(100.0f);
    plain.mAttach(&other);
    other.mSetValue(10.0f);
    other.mUserSetValue(40.0f);
    EXPECT_EQ(other.mGetFloatValue(), 40.0f);
    EXPECT_EQ(plain.Get(), 7.0f);
    plain.Set(3.0f);
    EXPECT_EQ(other.mGetFloatValue(), 40.0f) << "code 3 changes nothing";
    UITakeNamedObject("Level", false);
}

TEST_F(DragBarTest, ALostSubjectDisablesTheBarAtZeroOrAtAPositiveMinimum)
{
    struct tCase {
        float fMinimum;
        float fExpected;
    };
    // On losing the subject the bar asks for 0 as value and as maximum. The minimum -5 lets both
    // reach 0, while 3 holds both at 3.
    for (const tCase& c : {tCase{0.0f, 0.0f}, tCase{-5.0f, 0.0f}, tCase{3.0f, 3.0f}}) {
        tDragBar bar;
        // The bar's own range first: a new bar's maximum 0 would hold the minimum down.
        bar.mSetMaximum(100.0f);
        {
            // The inner scope destroys the subject while the bar lives on, which is what sends the
            // bar kDetached.
            auto level = std::make_unique<tMinMaxFloat>();
            level->mSetRange(c.fMinimum, 50.0f);
            level->mSetValue(20.0f);
            level->mAttach(&bar);
            EXPECT_FALSE(bar.mIsDisabled());
            EXPECT_EQ(bar.mGetFloatValue(), 20.0f);
        }
        EXPECT_TRUE(bar.mIsDisabled());
        EXPECT_EQ(bar.mGetFloatValue(), c.fExpected);
        EXPECT_EQ(bar.mGetMaximum(), c.fExpected);
    }
}

TEST_F(DragBarTest, AVerticalTravelLoadsAVerticalTrackWithTheThumbFirst)
{
    std::vector<std::unique_ptr<tAsset>> assets;
    assets.push_back(Slider(0, 80));
    OpenAssets(std::move(assets));
    tDragBar bar;
    bar.mLoadFromAsset(1);
    EXPECT_FALSE(bar.mIsHorizontal());
    // The track is added before the thumb, yet the thumb must come out first, since mGetTrack
    // takes the second child.
    ASSERT_NE(dynamic_cast<tSliderThumb*>(bar.mGetFirstChild()), nullptr);
    const tRect16 track = bar.mGetTrack();
    EXPECT_EQ((std::array<int32_t, 4>{track.fLeft, track.fTop, track.fRight, track.fBottom}),
              (std::array<int32_t, 4>{0, 0, 0, 80}));
    bar.mSetMaximum(100.0f);
    // A quarter of the range lies a quarter of the way up from the bottom: 80 - 25 * 80 / 100 =
    // 60.
    bar.mSetValue(25.0f);
    EXPECT_EQ(bar.mGetThumb()->mGetPosition().fY, 60);
    // y = 20 is 60 above the bottom, so the value is 60 * 100 / 80 = 75.
    bar.mPress(tPoint16{0, 20});
    EXPECT_EQ(bar.mGetFloatValue(), 75.0f);
}

}  // namespace
