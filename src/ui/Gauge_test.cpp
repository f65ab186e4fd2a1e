/*
 * Checks the gauges and the flasher through their setters, the cast and a clock moved by hand. The
 * gauge tests either load a single rectangle as asset 1 or build a bare gauge, then compare
 * values, fill rectangles and published names. The flasher tests advance the clock between picks
 * or ticks, because the outcome depends on the time since the last change. Many expected numbers
 * sit just beside a limit, so a changed step or pace constant means changing them too.
 */
#include "ui/Gauge.h"

#include "ui/Flasher.h"
#include "ui/UIControlHelpers.h"
#include "ui/VQXAppConnector.h"
#include "ui/WidgetStats.h"
#include "ui/WidgetTestSupport.h"
#include "values/MinMaxFloat.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class GaugeTest : public nWidgetTest::WidgetTest {
protected:
    void OpenRect(uint16_t width, uint16_t height, const char* connection = "")
    {
        std::vector<std::unique_ptr<tAsset>> assets;
        assets.push_back(GaugeRect(width, height, connection));
        OpenAssets(std::move(assets));
    }
};

TEST_F(GaugeTest, SmallStepsAreDroppedAndTheRangeHoldsTheValue)
{
    tGauge gauge;
    gauge.SetMaximum(10.0f);
    gauge.mSetValue(5.0f);
    gauge.mRefresh();
    EXPECT_FALSE(gauge.mIsDirty());
    // Floats near 5 lie about 4.8e-7 apart, so this sum is a different float; it is dropped
    // because the change is under kStoreStep (1e-6), while the 2e-6 step below is kept.
    gauge.mSetValue(5.0f + 5e-7f);
    EXPECT_EQ(gauge.mGetFloatValue(), 5.0f);
    EXPECT_FALSE(gauge.mIsDirty());
    gauge.mSetValue(5.0f + 2e-6f);
    EXPECT_EQ(gauge.mGetFloatValue(), 5.0f + 2e-6f);
    EXPECT_TRUE(gauge.mIsDirty());
    // Lowering the maximum pulls the held value down to 3 at once, without a new mSetValue.
    gauge.SetMaximum(3.0f);
    EXPECT_EQ(gauge.mGetFloatValue(), 3.0f);
    gauge.mSetValue(std::nanf(""));
    EXPECT_EQ(gauge.mGetFloatValue(), 3.0f);
    EXPECT_EQ(gauge.GetValue(), 3);
}

TEST_F(GaugeTest, TheFillFollowsTheFractionAlongTheGaugesAxis)
{
    OpenRect(10, 100);
    tVertGauge vertical;
    vertical.mLoadFromAsset(1);
    EXPECT_FALSE(vertical.mIsHorizontal());
    EXPECT_EQ(vertical.mGetLength(), 100);
    vertical.SetMaximum(100.0f);
    vertical.mSetValue(25.0f);
    // A quarter of 100 rows is 25, counted up from the bottom edge, so the top is 100 - 25 = 75.
    const tRect16 fill = vertical.mFillRect();
    EXPECT_EQ((std::array<int32_t, 4>{fill.fLeft, fill.fTop, fill.fRight, fill.fBottom}),
              (std::array<int32_t, 4>{0, 75, 10, 100}));
    tGauge flat;
    flat.mLoadFromAsset(1);
    // The minimum is still 0, so the range has no width and there is no fraction to take.
    flat.SetMaximum(0.0f);
    EXPECT_TRUE(Rect16Empty(flat.mFillRect())) << "equal minimum and maximum draw an empty bar";
}

TEST_F(GaugeTest, PublishingGaugesShowTheirValueUnderTheirNameWhileTheyLive)
{
    tMinMaxFloat level;
    level.mSetRange(0.0f, 100.0f);
    level.mSetValue(40.0f);
    // Registered before the gauges load, so that each finds it and holds 40 straight after
    // loading.
    UISetNamedObject(&level, "Level");
    OpenRect(100, 10, "Quorvane.Level");
    {
        tSpeedGauge speed;
        tPowerGauge power;
        tSystemGauge system;
        for (tGauge* gauge : std::initializer_list<tGauge*>{&speed, &power, &system})
            gauge->mLoadFromAsset(1);
        EXPECT_EQ(speed.mGetFloatValue(), 40.0f);
        for (const char* name : {"PlayerShipSpeed", "PlayerShipPower", "PlayerShipSystem"}) {
            auto* published = dynamic_cast<tValue<float>*>(AppConnector()->FindNamedObject(tString(name)));
            ASSERT_NE(published, nullptr) << name;
            EXPECT_EQ(published->Get(), 40.0f) << name;
        }
        level.mSetValue(70.0f);
        EXPECT_EQ(power.mGetPublished().Get(), 70.0f);
    }
    for (const char* name : {"PlayerShipSpeed", "PlayerShipPower", "PlayerShipSystem"})
        EXPECT_EQ(AppConnector()->FindNamedObject(tString(name)), nullptr) << name;
    // level is a local, so its name has to leave the registry before the object goes.
    UITakeNamedObject("Level", false);
}

TEST_F(GaugeTest, TheTransporterGaugeTakesItsStatAndTreatsANaNLevelAsChanged)
{
    tValueTransporterStat stat;
    tTransporterGauge gauge;
    gauge.mSetMaxValue(3);
    gauge.mSetBounds(0, 0, 10, 40);
    stat.Set(tTransporterStat{2, 10.0f, 40.0f});
    stat.mAttach(&gauge);
    EXPECT_EQ(gauge.GetValue(), 2);
    EXPECT_EQ(gauge.mGetLevel(), 10.0f);
    // 10 of 40 is a quarter; of a height of 40 that is 10 rows, so the bar runs from 30 to 40.
    const tRect16 bar = gauge.mBarRect();
    EXPECT_EQ((std::array<int32_t, 2>{bar.fTop, bar.fBottom}), (std::array<int32_t, 2>{30, 40}));
    struct tCountingParent : tObjBase {
        void mInvalidateRect(const tRect16&) override { ++fCount; }
        int fCount = 0;
    } counter;
    counter.mAddChild(&gauge);
    // Taken after mAddChild, so that a redraw caused by adding the gauge is not counted.
    const int before = counter.fCount;
    const float nan = std::nanf("");
    gauge.mSetLevel(nan);
    gauge.mSetLevel(nan);
    EXPECT_EQ(counter.fCount - before, 2) << "a NaN differs from everything, itself too";
    EXPECT_TRUE(Rect16Empty(IntersectRect16(gauge.mBarRect(), MakeRect16(0, 0, 10, 39))) || gauge.mBarRect().fTop == 40)
        << "a NaN level shows no bar";
    gauge.mSetLevel(5.0f);
    gauge.mSetLevel(5.0f);
    EXPECT_EQ(counter.fCount - before, 3);
    counter.mRemoveChild(&gauge, false);
}

// The flasher's tests run their own part registry, outside the cast fixture's parts.
class FlasherTest : public ::testing::Test {
protected:
    nWidgetTest::tRecordingWidgetServices fServices;
};

TEST_F(FlasherTest, PostsOnceTogglesAtItsPaceAndRestoresTheStateSprite)
{
    nWidgetTest::tRunningTestClock clock;
    tFlasher flasher;
    const std::vector<uint32_t> normal = {11, 12, 13};
    const std::vector<uint32_t> highlighted = {21, 22};
    flasher.mSetFlashing(1);
    EXPECT_EQ(flasher.mPickPicture(normal, highlighted, 1), 0u);
    // Exactly 100000 is still too early: the comparison is strict, and 1 more brings the first
    // toggle.
    clock->fTime += 100000.0;
    EXPECT_EQ(flasher.mPickPicture(normal, highlighted, 1), 0u) << "not before the time has passed";
    clock->fTime += 1.0;
    EXPECT_EQ(flasher.mPickPicture(normal, highlighted, 1), 11u);
    clock->fTime += 50000.0;
    EXPECT_EQ(flasher.mPickPicture(normal, highlighted, 1), 0u);
    // This makes 110000 since the last toggle; the pick at 50000 did not restart the wait.
    clock->fTime += 60000.0;
    EXPECT_EQ(flasher.mPickPicture(normal, highlighted, 1), 22u);
    clock->fTime += 100001.0;
    EXPECT_EQ(flasher.mPickPicture(normal, {}, 1), 11u);
    clock->fTime += 100001.0;
    EXPECT_EQ(flasher.mPickPicture(normal, {}, 1), 13u) << "without highlights the last normal one";
    flasher.mSetFlashing(0);
    flasher.mSetFlashing(0);
    ASSERT_EQ(fServices.fEvents.size(), 1u);
    EXPECT_EQ(fServices.fEvents[0].first, 32768u);
    // The state passed in, 1, picks index 1. The normal sprite is handed back once, and the next
    // pick returns 0 again.
    EXPECT_EQ(flasher.mPickPicture(normal, highlighted, 1), 12u) << "the state's normal sprite";
    EXPECT_EQ(flasher.mPickPicture(normal, highlighted, 1), 0u);
}

TEST_F(FlasherTest, DoesNotToggleWithoutAClockPart)
{
    tFlasher flasher;
    flasher.mSetFlashing(1);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(flasher.mPickPicture({1, 2}, {3}, 0), 0u);
}

TEST_F(FlasherTest, TheSpeedGaugeBlinksOnceASecondWhileItsByteIsSet)
{
    nWidgetTest::tRunningTestClock clock;
    tSpeedGauge speed;
    speed.mSetFlashing(1);
    EXPECT_EQ(SpeedGaugeFlashing(), 1);
    clock->fTime += 100001.0;
    speed.mTick();
    EXPECT_EQ(speed.mGetPhase(), 0);
    clock->fTime += 500000.0;
    speed.mTick();
    EXPECT_EQ(speed.mGetPhase(), 0) << "not faster than every second";
    // 500000 and 500001 add up to 1000001 since the first tick, just over kBlinkMicros.
    clock->fTime += 500001.0;
    speed.mTick();
    EXPECT_EQ(speed.mGetPhase(), 1);
    clock->fTime += 1000001.0;
    speed.mTick();
    EXPECT_EQ(speed.mGetPhase(), 0);
    // The byte is cleared directly and the clock stands still, yet the next tick brings the phase
    // back to 1, so a gauge that stops flashing does not stay in phase 0.
    SpeedGaugeFlashing() = 0;
    speed.mTick();
    EXPECT_EQ(speed.mGetPhase(), 1);
}

}  // namespace
