/*
 * Drives the slide mover with a clock set by hand and checks where the object lands and when the
 * slide reports its end. The fixture replaces the real-time service and opens a cast of two
 * entries, so each test places the panel, starts a slide, sets a time and steps. The last test
 * runs without the fixture and takes the current stage away.
 */
#include "ui/SlideMover.h"

#include "ui/UIGlueTestSupport.h"
#include "ui/WidgetServices.h"

#include <gtest/gtest.h>
#include <vector>

namespace nSlideMoverTest {

// A stage with the scene "Panel" and a real-time clock the test moves.
class SlideMoverTest : public nGlueTest::GlueTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the clock is replaced before any mover starts, because
        // Restart reads it. The lambda captures the fixture, so TearDown resets the services
        // before the fixture goes.
        GlueTest::SetUp();
        WidgetServices().fRealTimeMicros = [this] { return fNow; };
        OpenCast({{"Panel", true}, {"Other", true}});
    }
    void TearDown() override
    {
        ResetWidgetServices();
        GlueTest::TearDown();
    }
    tObjBase* Panel()
    {
        tObjBase* panel = fStage.mShowScene("Panel");
        return panel;
    }
    // Seconds since kStart, in the clock's microseconds: At(0.5) sets 5500000. The start is not
    // zero, so a mover that ignored its start time would fail.
    void At(double seconds) { fNow = kStart + seconds * 1000000.0; }
    static constexpr double kStart = 5000000.0;
    double fNow = kStart;
};

TEST_F(SlideMoverTest, TheSlideTakesItsDurationAndEndsOnTheTarget)
{
    tObjBase* panel = Panel();
    ASSERT_NE(panel, nullptr);
    panel->mMoveTo(300, 40);
    tSlideMover mover;
    ASSERT_TRUE(mover.StartMoveBy("Panel", 2.0f, -200.0f, 0.0f));
    EXPECT_EQ(panel->mGetPosition().fX, 300) << "nothing moves before the first step";
    std::vector<int32_t> xs;
    std::vector<bool> done;
    // At -100 per second the four steps give 250, 200, 150 and 100. The last lands exactly on the
    // target, a distance of 0, which ends the slide while the step still answers true.
    for (double t : {0.5, 1.0, 1.5, 2.0}) {
        At(t);
        EXPECT_TRUE(mover.Step());
        xs.push_back(panel->mGetPosition().fX);
        done.push_back(mover.IsDone());
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{250, 200, 150, 100}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, true}));
    // The object is put elsewhere by hand, so that a stray move by the finished slide would show.
    EXPECT_EQ(panel->mGetPosition().fY, 40);
    // Over: a further step moves nothing.
    panel->mMoveTo(7, 8);
    At(3.0);
    EXPECT_FALSE(mover.Step());
    EXPECT_EQ(panel->mGetPosition().fX, 7);
    EXPECT_EQ(panel->mGetPosition().fY, 8);
}

TEST_F(SlideMoverTest, ALateStepSnapsToTheTargetOnBothAxes)
{
    struct tCase {
        float fDuration;
        float fDx, fDy;
        double fStep;
        bool fDone;
        int32_t fX, fY;
    };
    // From (300, 40); y decides when both move.
    const tCase kCases[] = {
        {0.0f, -200.0f, 30.0f, 0.0, true, 100, 70},  // no duration: on the target at once
        {-1.0f, 10.0f, 0.0f, 0.0, true, 310, 40},
        {2.0f, -200.0f, 30.0f, 1.0, false, 200, 55},  // half way on both axes
        {2.0f, -200.0f, 30.0f, 2.5, true, 100, 70},   // past: both snap
        {2.0f, 0.0f, 0.0f, 0.1, true, 300, 40},       // no motion at all
        {2.0f, 0.0f, -30.0f, 1.0, false, 300, 25},
    };
    // Each case starts a fresh mover at time 0 and takes one step. In the fourth, y at 15 per
    // second reaches 40 + 37 = 77 after 2.5 seconds, past 70, so x snaps to 100 as well. In the
    // third, y is at 55 and the slide goes on.
    for (const tCase& c : kCases) {
        tObjBase* panel = Panel();
        panel->mMoveTo(300, 40);
        At(0.0);
        tSlideMover mover;
        ASSERT_TRUE(mover.StartMoveBy("Panel", c.fDuration, c.fDx, c.fDy));
        At(c.fStep);
        EXPECT_TRUE(mover.Step());
        EXPECT_EQ(mover.IsDone(), c.fDone) << c.fDx << " " << c.fDy << " at " << c.fStep;
        EXPECT_EQ(panel->mGetPosition().fX, c.fX) << c.fDx << " " << c.fDy << " at " << c.fStep;
        EXPECT_EQ(panel->mGetPosition().fY, c.fY) << c.fDx << " " << c.fDy << " at " << c.fStep;
    }
}

TEST_F(SlideMoverTest, AnObjectNotOnTheStageIsLoadedByItsIdFirst)
{
    // Checked first, so that finding the object afterwards proves that StartMoveBy loaded it.
    EXPECT_EQ(GetStageObjectById(2), nullptr);
    tSlideMover mover;
    ASSERT_TRUE(mover.StartMoveBy("Other", 1.0f, 10.0f, 0.0f));
    tObjBase* other = GetStageObjectById(2);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(mover.Object(), other);
    EXPECT_EQ(other->mGetParent(), &fStage);
    // An unknown name binds nothing and starts nothing.
    tSlideMover none;
    EXPECT_FALSE(none.StartMoveBy("Nowhere", 1.0f, 10.0f, 0.0f));
    EXPECT_FALSE(none.Step());
    // Ids of 0 or less are refused before the stage is asked.
    EXPECT_EQ(GetStageObjectById(0), nullptr);
}

TEST(StageObjects, WithoutAStageNothingIsFoundOrLoaded)
{
    // The stage is process-wide, so the old one is put back at the end for whatever runs next.
    tStageBase* saved = GetCurrentUIStage();
    SetCurrentUIStage(nullptr);
    LoadStageObjectById(1);
    EXPECT_EQ(GetStageObjectById(1), nullptr);
    tSlideMover mover;
    EXPECT_FALSE(mover.BindObject("Panel"));
    SetCurrentUIStage(saved);
}

}  // namespace nSlideMoverTest
