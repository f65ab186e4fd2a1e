/*
 * Plays hand-built sequence data against a fake clock and checks frame timing, end events, child
 * ownership and refused data. The playing tests build bytes with Sequence, hand them to a scene
 * through Load, move gNow forward and tick by hand. The clock, string lookup and event manager are
 * shared between tests, so the fixture sets them up and resets them around each one. A scene
 * started at 1000 with 10 frames a second has frame n due at 1000 + 100 * n.
 */
#include "Vantor/UI/Group/SeqScene.h"

#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Stage/UIStrings.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nSeqSceneTest {

namespace {

uint32_t gNow = 0;
uint32_t Now()
{
    return gNow;
}

// Counts the frames applied.
class tCountingScene : public tSeqScene {
public:
    size_t mApplyFrame(size_t at) override
    {
        ++fApplied;
        return tSeqScene::mApplyFrame(at);
    }
    int fApplied = 0;
};

// Low byte first, as sequence data is stored: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// frames frames of one record each (slot 0, kind 1, member f + 1, x = f, y 0).
std::vector<uint8_t> Sequence(uint16_t frames, uint16_t fps, int16_t loopFrame)
{
    std::vector<uint8_t> data;
    // A frame here takes 10 bytes, a count byte and one 9-byte record, so loop frame 1 lies at
    // offset 10. Without a loop both words are -1, stored as 0xFFFF.
    const int16_t loopOffset = loopFrame < 0 ? -1 : static_cast<int16_t>(loopFrame * 10);
    for (uint16_t v :
         {frames, uint16_t{1}, static_cast<uint16_t>(loopOffset), static_cast<uint16_t>(loopFrame), fps, uint16_t{0}})
        Put16(data, v);
    for (uint16_t f = 0; f < frames; ++f) {
        data.push_back(1);
        data.push_back(0);
        for (uint16_t v : {uint16_t{1}, static_cast<uint16_t>(f + 1), f, uint16_t{0}})
            Put16(data, v);
    }
    Put32(data, 0);
    Put32(data, 0);  // two empty strings
    Put32(data, 0);
    Put32(data, 0);  // end target
    Put32(data, 0);  // options
    Put32(data, 0);  // script: no variables
    Put32(data, 0);  // word
    Put32(data, 0);  // no code
    return data;
}

class SeqSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lookup answers with the key itself, so an error's message can be compared with its
        // key.
        SetUIStringLookup([](const char* key, tString& text) {
            text = key;
            return true;
        });
        SetUITickSource(Now);
        gNow = 1000;
        SetUITime(1000);
        GetEvtMgr().mReset();
    }
    void TearDown() override
    {
        GetEvtMgr().mReset();
        SetUITickSource(nullptr);
        SetUIStringLookup(nullptr);
    }
    static bool Load(tSeqScene& scene, const std::vector<uint8_t>& data, bool start)
    {
        return scene.mLoadSequenceData(data.data(), data.size(), 30, start);
    }
    // Takes every waiting event off the queue, so a second call counts only the ends posted since
    // the first.
    int Ended()
    {
        int n = 0;
        tUIEvent event;
        while (GetEvtMgr().mGetEvent(event))
            n += event.mType() == nUIEvent::kSequenceEnded;
        return n;
    }
};

TEST_F(SeqSceneTest, FramesFollowTheClockAndALateTickCatchesUp)
{
    tCountingScene scene;
    ASSERT_TRUE(Load(scene, Sequence(8, 10, -1), true));
    scene.fApplied = 0;  // the rewind's frame 0
    gNow = 1450;
    scene.mTick();  // frames 0 to 4 are due by T + 400, applied in one go
    EXPECT_EQ(scene.mGetFrame(), 5u);
    EXPECT_EQ(scene.fApplied, 5);
    // Frame 5 is due at 1000 + 500, so 1499 is the last millisecond before it.
    gNow = 1499;
    scene.mTick();
    EXPECT_EQ(scene.mGetFrame(), 5u);
    gNow = 1500;
    scene.mTick();
    EXPECT_EQ(scene.mGetFrame(), 6u);
}

// All three frames are due by 1200, so the tick at 5000 reaches the end; the second tick shows
// that a stopped scene posts nothing more.
TEST_F(SeqSceneTest, WithoutALoopItStopsAfterItsLastFrameWithOneEndEvent)
{
    tSeqScene scene;
    ASSERT_TRUE(Load(scene, Sequence(3, 10, -1), true));
    gNow = 5000;
    scene.mTick();
    scene.mTick();
    EXPECT_FALSE(scene.mIsPlaying());
    EXPECT_EQ(Ended(), 1);
}

// The loop keeps to the schedule: the first end falls at 1300, frame 1 follows at 1300, frame 2 at
// 1400 and the next end at 1500. Ended empties the queue in between, so the second count is 1
// again.
TEST_F(SeqSceneTest, WithALoopItPostsOneEndEventPerWrap)
{
    tSeqScene scene;
    ASSERT_TRUE(Load(scene, Sequence(3, 10, 1), true));
    gNow = 1300;  // frames 0 to 2 and the end
    scene.mTick();
    EXPECT_TRUE(scene.mIsPlaying());
    EXPECT_EQ(Ended(), 1);
    gNow = 1500;  // frames 1, 2 again and the second end
    scene.mTick();
    EXPECT_EQ(Ended(), 1);
    EXPECT_TRUE(scene.mIsPlaying());
}

TEST_F(SeqSceneTest, ChildrenDeletedByOthersAreForgottenByTheirSlots)
{
    auto scene = std::make_unique<tSeqScene>();
    ASSERT_TRUE(Load(*scene, Sequence(3, 10, -1), true));
    ASSERT_EQ(scene->mGetChildCount(), 1u);
    // The scene's mRemoveChild has to clear the slot holding the child before the delete, or the
    // slot would keep a dangling pointer.
    while (tObjBase* child = scene->mGetFirstChild()) {
        scene->mRemoveChild(child, true);
        delete child;
    }
    gNow = 1100;
    scene->mTick();  // frame 1 makes its slot object afresh
    EXPECT_EQ(scene->mGetChildCount(), 1u);
    scene.reset();  // and deletes only that one
}

struct tBadSequence {
    const char* fName;
    std::vector<uint8_t> fData;
};

class SeqSceneBadTest : public SeqSceneTest, public ::testing::WithParamInterface<tBadSequence> {};

TEST_P(SeqSceneBadTest, FailsItsLoad)
{
    tSeqScene scene;
    try {
        Load(scene, GetParam().fData, false);
        ADD_FAILURE() << "loaded";
    } catch (const tX5EngineErr& error) {
        EXPECT_EQ(error.mGetMessage().mCompare("tX5Error_X5CAST_ReadSequence"), 0);
    }
    EXPECT_FALSE(scene.mIsPlaying());
}

std::vector<uint8_t> Shortened(std::vector<uint8_t> data, size_t keep)
{
    data.resize(keep);
    return data;
}

// Header and frames need 12 + 20 = 32 bytes, so keeping 31 cuts the last record. The whole
// sequence has 64 bytes, so dropping one cuts only the trailer.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SeqSceneBadTest,
    ::testing::Values(tBadSequence{"ZeroFps", Sequence(2, 0, -1)}, tBadSequence{"FpsAbove1000", Sequence(2, 1001, -1)},
                      // one byte short of the frames its header and counts need
                      tBadSequence{"FrameOneByteShort", Shortened(Sequence(2, 10, -1), 12 + 2 * 10 - 1)},
                      tBadSequence{"TrailerShort", Shortened(Sequence(2, 10, -1), Sequence(2, 10, -1).size() - 1)}),
    [](const auto& info) { return std::string(info.param.fName); });

}  // namespace

}  // namespace nSeqSceneTest
