// The manager with its service thread running against the main thread and a render
// thread; run under ThreadSanitizer by scripts/test.sh as well.
#include "sound/mixer/SndMgrMiles.h"
#include "sound/mixer/testing/SndMgrMilesTestSupport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Notes, when its service loop has ended, whether everything was still in place.
class tWatchedMgr : public tSndMgr_Miles {
public:
    // Runs the base loop to its end and then looks at the manager from inside the service thread.
    // Because mShutdown has to wait for this method to return, the flag stays false if the manager
    // was taken apart while the thread was still in here.
    void mServiceLoop() override
    {
        tSndMgr_Miles::mServiceLoop();
        // The pause gives a shutdown that does not wait enough time to stop the mixer and release
        // the samples, so the check below would notice it.
        std::this_thread::sleep_for(50ms);
        fInPlaceAtEnd = mIsStarted() && mGetMixer().IsStarted() && mGetChannel(1).fSample >= 0;
    }
    // Written at the end of the loop and read by the test after mShutdown; it starts as false, so
    // a loop that did not run to its end also fails the test.
    std::atomic<bool> fInPlaceAtEnd{false};
};

class SndMgrMilesThreadTest : public nSndTest::SndMgrMilesFixture {
protected:
    // A thread rendering the memory output until stopped.
    void StartRendering(tSndMgr_Miles& manager)
    {
        // Set before the thread is created; otherwise the new thread could read false and leave
        // its loop at once.
        fRendering = true;
        fRenderer = std::thread([this, &manager] {
            // Two 16-bit values for each of the 2048 frames, left and right interleaved.
            std::vector<int16_t> out(2 * 2048);
            while (fRendering.load()) {
                manager.mGetMixer().Render(out.data(), 2048);
                std::this_thread::sleep_for(1ms);
            }
        });
    }

    void StopRendering()
    {
        fRendering = false;
        // The joinable check allows a second call: the storm test stops the rendering itself and
        // TearDown does so again.
        if (fRenderer.joinable())
            fRenderer.join();
    }

    void TearDown() override
    {
        // The render thread holds a reference to the manager, so it has to be joined before the
        // fixture is torn down.
        StopRendering();
        SndMgrMilesFixture::TearDown();
    }

    std::atomic<bool> fRendering{false};
    std::thread fRenderer;
};

TEST_F(SndMgrMilesThreadTest, ShutdownReturnsOnlyAfterTheServiceLoopEnded)
{
    tWatchedMgr manager;
    manager.mSetOutput(nPlatform::tMixer::eOutput::kMemory);
    ASSERT_TRUE(manager.mInit(nullptr));
    EXPECT_NE(manager.mPlay(70, -1), 0u);
    // Waits at most 500 times 2 ms, about a second, for the service thread to report itself
    // running.
    for (int i = 0; i < 500 && !manager.mIsServiceRunning(); ++i)
        std::this_thread::sleep_for(2ms);
    EXPECT_TRUE(manager.mIsServiceRunning());
    manager.mShutdown();
    EXPECT_FALSE(manager.mIsServiceRunning());
    EXPECT_FALSE(manager.mIsStarted());
    EXPECT_TRUE(manager.fInPlaceAtEnd.load());
    EXPECT_EQ(manager.mPlay(1, -1), 0u);
    // A second start and shutdown work as the first.
    ASSERT_TRUE(manager.mInit(nullptr));
    manager.mShutdown();
}

TEST_F(SndMgrMilesThreadTest, AStormOfPlaysAndStopsKeepsTheRecordsConsistent)
{
    fManager.mSetServiceThread(true);
    Start();
    StartRendering(fManager);
    const int32_t ids[] = {1, 200, 203, 205, 209, 30, 40, 42, 44, 70, 75, 90, 500};
    std::vector<uint32_t> handles;
    uint32_t seed = 7;
    for (int i = 0; i < 3000; ++i) {
        // A fixed seed and wrapping unsigned arithmetic give the same sequence of picks on each
        // run; only the interleaving of the threads differs.
        seed = seed * 1103515245u + 12345u;
        uint32_t pick = (seed >> 16) % 100;
        if (pick < 60) {
            uint32_t handle = fManager.mPlay(ids[(seed >> 8) % std::size(ids)], -1);
            if (handle)
                handles.push_back(handle);
        } else if (pick < 90 && !handles.empty()) {
            // Handles are not removed from the list after a stop, so many of these calls name
            // sounds that have already ended or been replaced.
            fManager.mStop(handles[(seed >> 4) % handles.size()]);
        } else if (pick < 95) {
            fManager.mIsPlaying(handles.empty() ? 0 : handles.back());
            fManager.mUpdate();
        } else {
            std::this_thread::yield();
        }
        if (i % 500 == 0) {
            // No handle is held by two records.
            std::set<uint32_t> held;
            // Starts at 1 because channel 0 belongs to the music.
            for (int32_t c = 1; c < fManager.mGetChannelCount(); ++c) {
                tSndMgr_Miles::tChannelView view = fManager.mGetChannel(c);
                if (view.fPlaying || view.fStartRequested) {
                    EXPECT_TRUE(held.insert(view.fHandle).second) << view.fHandle;
                }
                if (view.fReplacementWaiting) {
                    EXPECT_TRUE(held.insert(view.fReplacementHandle).second) << view.fReplacementHandle;
                }
            }
        }
    }
    fManager.mStopAll();
    bool quiet = false;
    for (int i = 0; i < 1000 && !quiet; ++i) {
        quiet = true;
        // Refused plays returned 0 and were not stored, so each handle asked about here was once
        // accepted.
        for (uint32_t handle : handles)
            quiet &= !fManager.mIsPlaying(handle);
        if (!quiet) {
            fManager.mStopAll();
            std::this_thread::sleep_for(5ms);
        }
    }
    EXPECT_TRUE(quiet);
    // Every handle was handed out once, in order.
    for (size_t i = 1; i < handles.size(); ++i)
        ASSERT_LT(handles[i - 1], handles[i]);
    // The render thread calls into the mixer until it is joined, so it ends before the manager
    // shuts down.
    StopRendering();
    fManager.mShutdown();
    EXPECT_FALSE(fManager.mIsServiceRunning());
}

}  // namespace
