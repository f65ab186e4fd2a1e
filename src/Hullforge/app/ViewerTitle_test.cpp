/*
 * Checks the exact texts and the moments at which mUpdate gives a new title. The clock time is an
 * argument, so the tests step over half seconds without waiting.
 */
#include "Hullforge/app/ViewerTitle.h"

#include <gtest/gtest.h>

namespace {

// Index 0 of three levels; the fields not set here keep their defaults, with automatic level and
// z-buffer on and a zoom of 1.
tViewerStatus ThreeLevels()
{
    tViewerStatus status;
    status.fHasModel = true;
    status.fLODCount = 3;
    status.fCurrentLOD = 0;
    status.fDistance = 100.0f;
    status.fFramesPerSecond = 60.0f;
    return status;
}

TEST(ViewerTitle, OverlayAndFrameRateTexts)
{
    tViewerStatus status = ThreeLevels();
    EXPECT_EQ(OverlayText(status), "[AutoLOD] LOD count = 3, current LOD = 1, ZBuffer=on");
    status.fAutoLOD = false;
    status.fCurrentLOD = 2;
    status.fZBuffer = false;
    EXPECT_EQ(OverlayText(status), "[ForcedLOD] LOD count = 3, current LOD = 3, ZBuffer=off");
    EXPECT_EQ(FrameRateText(59.96f), "FPS:  59.9");
    EXPECT_EQ(FrameRateText(7.0f), "FPS:   7.0");
    // The width of 3 is a minimum, so a rate of four digits is printed whole.
    EXPECT_EQ(FrameRateText(1234.5f), "FPS: 1234.5");
}

TEST(ViewerTitle, WithoutAModelTheTitleIsHullforgeOnce)
{
    tViewerTitle title;
    const tViewerStatus none;
    EXPECT_FALSE(title.mUpdate(none, 0.0).has_value());
    // Only 1 µs on the clock, so this title comes from the changed values and not from the time
    // limit.
    ASSERT_TRUE(title.mUpdate(ThreeLevels(), 1.0).has_value());
    EXPECT_EQ(title.mUpdate(none, 2.0).value_or(""), "Hullforge");
    // Almost 3 seconds later there is still no title: the time limit does not apply without a
    // model.
    EXPECT_FALSE(title.mUpdate(none, 3.0e6).has_value());
}

TEST(ViewerTitle, ChangesOnlyWhenWhatItShowsChangesOrEveryHalfSecond)
{
    tViewerTitle title;
    tViewerStatus status = ThreeLevels();
    const std::optional<std::string> first = title.mUpdate(status, 1000.0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, "[AutoLOD] LOD count = 3, current LOD = 1, ZBuffer=on, Dist: 100.000000, FPS: 60.000000");
    status.fFramesPerSecond = 30.0f;  // the rate alone does not count
    // Exactly 500,000 µs after the last title is not enough; the next line adds the one
    // microsecond that is.
    EXPECT_FALSE(title.mUpdate(status, 1000.0 + 500000.0).has_value());
    EXPECT_TRUE(title.mUpdate(status, 1000.0 + 500001.0).has_value());

    // The last title came at 501,000, so only 99,000 µs have passed and each change below must
    // bring the new title by itself.
    double now = 600000.0;
    const struct {
        const char* fWhat;
        void (*fChange)(tViewerStatus&);
    } changes[] = {
        {"zoom", [](tViewerStatus& s) { s.fZoom = 2.0f; }},
        {"z-buffer", [](tViewerStatus& s) { s.fZBuffer = false; }},
        {"auto", [](tViewerStatus& s) { s.fAutoLOD = false; }},
        {"level", [](tViewerStatus& s) { s.fCurrentLOD = 1; }},
        {"count", [](tViewerStatus& s) { s.fLODCount = 2; }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.fWhat);
        // An unchanged status gives nothing, which shows that the previous change was remembered.
        // The changes add up from one round to the next.
        EXPECT_FALSE(title.mUpdate(status, now).has_value());
        change.fChange(status);
        EXPECT_TRUE(title.mUpdate(status, now).has_value());
    }
}

}  // namespace
