/*
 * Checks the parts that the map is drawn from: sprites and their colours, the measures of a hex at
 * each zoom, the view port, and the frame animation with its iterator. The animation tests have no
 * real time in them: the sprite reads fNow through a stepped clock, and a test moves time by
 * adding to fNow between calls of GetFrame. Frames are told apart by address, and Index turns an
 * address back into its place in the list.
 */
#include "MetaClient/MetaClientMap/HexMetrics.h"
#include "MetaClient/MetaClientMap/MapViewPort.h"
#include "MetaClient/MetaClientMap/MetaMapSprite.h"
#include "MetaClient/MetaClientMap/SpriteAnimation/AnimatingSprite.h"
#include "MetaClient/MetaClientMap/testing/SteppedClock.h"
#include "common/Log/LogTestSupport.h"
#include "common/Timer/Clock.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nMapSpritesTest {

using nMetaClientTest::tSteppedClock;

TEST(MapSpritesTest, SpritesStartDarkenedAndTakeTheirColourFromTheirKind)
{
    const tMetaMapSprite blank;
    EXPECT_FALSE(blank.fID.IsValid());
    EXPECT_EQ(blank.fHex, tHexPoint(-1, -1));
    EXPECT_EQ(blank.fShade, 2u);
    EXPECT_EQ(blank.fHighlight, 0u);

    const tMetaMapNormalHex hex(nDatabase::tID(7), 3, tHexPoint(1, 2), tPoint16{4, 5}, 9, tPoint16{6, 7});
    EXPECT_EQ(hex.fShade, 2u);
    EXPECT_EQ(hex.GetColourIndex(), 9u);
    EXPECT_EQ(hex.GetOutlinePos(), (tPoint16{6, 7}));
    // Read through the base class on purpose: the colour has to follow the owner, 9 before and 4
    // after, even where only a tMetaMapSprite is known.
    tMetaMapNormalHex owned = hex;
    owned.SetOwner(4);
    EXPECT_EQ(static_cast<const tMetaMapSprite&>(owned).GetColourIndex(), 4u);

    tMetaMapNormalIcon icon(0x41, nDatabase::tID(3), 8, tHexPoint(2, 2), tPoint16{-1, -1}, 5);
    EXPECT_EQ(icon.fShade, 2u);
    EXPECT_EQ(icon.GetColourIndex(), 5u);
    EXPECT_FALSE(icon.fObjectID.IsValid());
    EXPECT_TRUE(icon.IsFleetShip());
    // Changed from the starting values 2 and 0, so the copy shows that assignment carries them
    // over and does not darken the sprite again.
    icon.fShade = 0;
    icon.fHighlight = 1;
    tMetaMapNormalIcon copy;
    copy = icon;
    EXPECT_EQ(copy.fShade, 0u);
    EXPECT_EQ(copy.fHighlight, 1u);
    EXPECT_EQ(copy.fFlags, 0x41u);
}

TEST(MapSpritesTest, MetricsFollowTheZoomTableAndIgnoreOtherLevels)
{
    struct tRow {
        int32_t zoom;
        std::array<uint32_t, 7> values;
    };
    // The values stand in the order of the getters below. In each row the centre is half the width
    // and half the row height, the odd column's offset is also half the row height, and the column
    // step is the width less two insets: 136 - 2 x 17 = 102.
    const tRow rows[] = {
        {0, {136, 114, 102, 57, 17, 68, 57}},
        {1, {104, 88, 78, 44, 13, 52, 44}},
        {2, {24, 22, 18, 11, 3, 12, 11}},
    };
    tHexMetrics metrics;
    for (const tRow& row : rows) {
        metrics.SetZoom(row.zoom);
        const std::array<uint32_t, 7> got{metrics.GetCellWidth(),       metrics.GetRowHeight(), metrics.GetColumnStep(),
                                          metrics.GetOddColumnOffset(), metrics.GetEdgeInset(), metrics.GetCentreX(),
                                          metrics.GetCentreY()};
        EXPECT_EQ(got, row.values) << "zoom " << row.zoom;
    }
    metrics.SetZoom(1);
    // Levels 3 and -1 are not in the table, so the measures of zoom 1 must stay.
    metrics.SetZoom(3);
    metrics.SetZoom(-1);
    EXPECT_EQ(metrics.GetCellWidth(), 104u);
    EXPECT_EQ(metrics.GetOddColumnOffset(), 44u);
    // Odd columns sit lower by the offset, even ones by 0.
    EXPECT_EQ(metrics.GetColumnOffset(tHexPoint(3, 0)), 44u);
    EXPECT_EQ(metrics.GetColumnOffset(tHexPoint(2, 0)), 0u);
    metrics.SetOriginX(12);
    metrics.SetOriginY(34);
    EXPECT_EQ(metrics.GetOriginX(), 12u);
    EXPECT_EQ(metrics.GetOriginY(), 34u);
}

TEST(MapSpritesTest, AViewPortStartsEmptyAtTheMapsCorner)
{
    tMapViewPort view;
    EXPECT_EQ(view.GetVisibleColumns(), 0u);
    EXPECT_EQ(view.GetFirstRow(), 0u);
    EXPECT_EQ(view.GetScrollOrigin(), tHexPoint(0, 0));
    // Four different numbers, so that two arguments in the wrong order would be noticed.
    view.Set(1, 2, 3, 4, tHexPoint(1, 2));
    EXPECT_EQ(view.GetFirstColumn(), 1u);
    EXPECT_EQ(view.GetFirstRow(), 2u);
    EXPECT_EQ(view.GetVisibleColumns(), 3u);
    EXPECT_EQ(view.GetVisibleRows(), 4u);
}

class AnimatingSpriteTest : public testing::Test {
protected:
    // A sprite over the stepped clock with that many frames (the frames' addresses
    // stand for their images).
    std::unique_ptr<tAnimatingSprite> Make(size_t frames)
    {
        auto sprite = std::make_unique<tAnimatingSprite>(std::make_unique<tSteppedClock>(fNow));
        for (size_t i = 0; i < frames; ++i)
            sprite->AddFrame(Image(i));
        return sprite;
    }
    // The address serves as a mark to compare; the tests do not read an image through it.
    tAnimatingSprite::tImage Image(size_t i) const { return reinterpret_cast<tAnimatingSprite::tImage>(&fImages[i]); }
    // The index of a frame.
    int Index(tAnimatingSprite::tImage image) const
    {
        for (size_t i = 0; i < fImages.size(); ++i)
            if (image == Image(i))
                return static_cast<int>(i);
        // -1 means no frame at all, -2 a pointer that belongs to none of the frames.
        return image == nullptr ? -1 : -2;
    }

    // Starts well above the 68 ms interval, so the first GetFrame after Start already counts as
    // due.
    uint32_t fNow = 1000;
    std::array<char, 8> fImages{};
};

// Each end is shown once before the direction turns: 4, 5, 4 and 1, 0, 1.
TEST_F(AnimatingSpriteTest, SixFramesRunPingPongOneFramePerInterval)
{
    auto sprite = Make(6);
    EXPECT_EQ(sprite->GetFrame(), nullptr) << "not started";
    sprite->Start();
    std::vector<int> shown;
    shown.push_back(Index(sprite->GetFrame()));
    for (int i = 0; i < 11; ++i) {
        fNow += 68;
        shown.push_back(Index(sprite->GetFrame()));
    }
    // The first call after the start already moves on: the last change was at 0.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1, 2}));
}

TEST_F(AnimatingSpriteTest, CallsWithinTheIntervalShowTheSameFrame)
{
    auto sprite = Make(5);
    sprite->Start();
    EXPECT_EQ(Index(sprite->GetFrame()), 1);
    // The interval is 68 ms: after 67 the frame stays, one more moves it on.
    fNow += 67;
    EXPECT_EQ(Index(sprite->GetFrame()), 1);
    fNow += 1;
    EXPECT_EQ(Index(sprite->GetFrame()), 2);
    // Across the clock's wrap the difference still counts.
    auto wrapping = Make(5);
    fNow = 0xFFFFFFF0u;
    wrapping->Start();
    EXPECT_EQ(Index(wrapping->GetFrame()), 1);
    // The clock wraps to 0x40, but the unsigned difference is still 0x50, that is 80 ms and more
    // than the interval.
    fNow += 0x50;
    EXPECT_EQ(Index(wrapping->GetFrame()), 2);
}

// With no frame the answer is null, and with one the index stays 0 however much time passes.
TEST_F(AnimatingSpriteTest, FewerThanTwoFramesReadNothingOutsideTheList)
{
    auto none = Make(0);
    none->Start();
    EXPECT_EQ(none->GetFrame(), nullptr);
    auto one = Make(1);
    one->Start();
    for (int i = 0; i < 4; ++i) {
        fNow += 100;
        EXPECT_EQ(Index(one->GetFrame()), 0);
    }
}

TEST_F(AnimatingSpriteTest, ACopyKeepsTheFramesAndPlace)
{
    auto sprite = Make(4);
    sprite->Start();
    // Moves the sprite on to frame 1, so the copy has a place other than the start to keep.
    sprite->GetFrame();
    const tAnimatingSprite copy(*sprite);
    EXPECT_EQ(copy.GetFrameCount(), 4u);
    EXPECT_EQ(copy.GetFrameIndex(), 1);
    EXPECT_TRUE(copy.IsStarted());
}

TEST(AnimationIteratorTest, ABrokenContractIsReportedAndConstructionGoesOn)
{
    const tTestLogFile log(tTestLogFile::kErrorsOnly);
    const tOscillatingAnimationIterator fine(4, 0, 0);
    EXPECT_EQ(log.Contents().find("index"), std::string::npos);
    // The arguments are end, start and initial index. Here end is 0, start 2 and initial 3: 3 <= 0
    // and 0 > 2 both fail, while 3 >= 2 holds and must not be reported.
    const tOscillatingAnimationIterator broken(0, 2, 3);
    const std::string text = log.Contents();
    for (const char* condition : {"initial_index <= end_index", "end_index > start_index"})
        EXPECT_NE(text.find(condition), std::string::npos) << condition;
    EXPECT_EQ(text.find("initial_index >= start_index"), std::string::npos);
    EXPECT_NE(text.find("AnimationIterator"), std::string::npos);
    EXPECT_EQ(broken.GetCurrent(), 3);
    EXPECT_EQ(broken.GetStep(), 1);
    // The initial index 1 lies below the start 2, which breaks the one condition that held above.
    // The log is read afresh, as text was taken earlier.
    const tOscillatingAnimationIterator below(4, 2, 1);
    EXPECT_NE(log.Contents().find("initial_index >= start_index"), std::string::npos);
}

}  // namespace nMapSpritesTest
