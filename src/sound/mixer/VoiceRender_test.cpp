#include "sound/VoiceManager.h"
#include "sound/mixer/testing/SndMgrMilesTestSupport.h"
#include "sound/testing/SoundAssetTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nVoiceRenderTest {

// The manager over the memory output, its sound table also holding voice lines 1700 to
// 1720 and 2420 to 2430 (the short voice sample).
class VoiceRenderTest : public nSndTest::SndMgrMilesFixture {
protected:
    void WriteAssets() override
    {
        SndMgrMilesFixture::WriteAssets();
        std::string table = nSndTest::StandardTable();
        for (int32_t id = 1700; id <= 1720; ++id)
            table += nSndTest::Sound(id, "voice.wav");
        for (int32_t id = 2420; id <= 2430; ++id)
            table += nSndTest::Sound(id, "voice.wav");
        nTestFiles::WriteText(fFolder / "assets/sound/sounds.txt", table);
    }
    void TearDown() override
    {
        ResetVoiceManager();
        SndMgrMilesFixture::TearDown();
    }
    // One frame: the voice manager, the manager's service pass and a render; whether any
    // sample was not silent.
    bool Frame()
    {
        VoiceMgr()->Update();
        fWorld.fApplication += 33000.0;
        fManager.mServicePass();
        bool sound = false;
        for (int16_t sample : Render(256))
            sound |= sample != 0;
        return sound;
    }
};

TEST_F(VoiceRenderTest, ThreeLinesPlayInOrderWithTwentyFramesBetweenThem)
{
    Start();
    SetSndMgr(&fManager);
    VoiceMgr()->mSetRaceSource([] { return 0; });
    VoiceMgr()->Start(3);
    ASSERT_EQ(VoiceMgr()->Say(0), 1);
    ASSERT_EQ(VoiceMgr()->Say(1), 1);
    EXPECT_EQ(VoiceMgr()->Say(46), 0) << "a priority-3 line waits for a shorter queue";
    // The frames at which each event's line started, and the frames that sounded.
    std::vector<int32_t> events, starts;
    int32_t sounding = 0;
    int32_t last = -1;
    for (int32_t frame = 0; frame < 200; ++frame) {
        sounding += Frame() ? 1 : 0;
        if (frame == 0)
            EXPECT_EQ(VoiceMgr()->Say(46), 1);
        const int32_t event = VoiceMgr()->mGetCurrentEvent();
        if (event != -1 && event != last) {
            events.push_back(event);
            starts.push_back(frame);
        }
        last = event;
    }
    EXPECT_EQ(events, (std::vector<int32_t>{0, 1, 46}));
    // A line of 100 samples is heard in its first frame's render and seen ended at the
    // next frame's; the next line starts on the 21st frame after that.
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 22, 44}));
    EXPECT_GE(sounding, 3) << "each line was heard";
    ResetSndMgr();
}

}  // namespace nVoiceRenderTest
