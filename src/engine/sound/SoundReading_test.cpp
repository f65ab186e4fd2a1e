// Sound files made by sndgen, read through the whole stack: a plain file and a stored
// archive entry, loaded into sound memory by file selections, rendered, purged and
// read again through the reader thread.
#include "QvTestPaths.h"
#include "Vantor/Base/File/SoundZipDirectory.h"
#include "Vantor/Base/File/ZipWriter.h"
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundFileZip.h"
#include "engine/sound/SoundMemoryBlocks.h"
#include "engine/sound/SoundSelection.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"
#include "engine/sound/testing/SelectionRenderTestSupport.h"
#include "engine/sound/testing/SndgenTestSupport.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nEngineSoundTest::MakeWave;
using nEngineSoundTest::tWave;

// Gives each test a loose a.wav and a b.wav that exists only as an archive entry.
class SoundReadingTest : public nEngineSoundTest::EngineSoundTest {
protected:
    void SetUp() override
    {
        EngineSoundTest::SetUp();
        fA = MakeWave(fFolder / "a.wav", "tone:440:500:50", "rate=22050 channels=1 bits=16");
        fB = MakeWave(fFolder / "b.wav", "tone:1000:250:100", "rate=11025 channels=2 bits=8");
        std::vector<nZipWriter::tEntry> entries(1);
        entries[0].fName = "b.wav";
        entries[0].fData = nPlatform::ReadFileAsBytes(fFolder / "b.wav");
        std::vector<uint8_t> zip;
        std::string error;
        // A fatal failure here ends SetUp, and the test body is then not run on half-made files.
        ASSERT_TRUE(nZipWriter::Write(entries, "", zip, error)) << error;
        // With the loose copy gone, opening b.wav can succeed only through the archive.
        nPlatform::RemoveName(fFolder / "b.wav");
        fFolder.Write("sounds.zip", std::string(zip.begin(), zip.end()));
        EngineSoundArchive().mOpen((fFolder / "sounds.zip").c_str());
    }

    nPlatform::tTestFolder fFolder;
    tWave fA;
    tWave fB;
};

TEST_F(SoundReadingTest, TonesRenderFromAFileAndAnArchiveEntryAndComeBackAfterAPurge)
{
    nEngineSoundTest::tTableSoundPart part;
    tSoundMemoryBlockManager blocks(64, 4096);
    StartAsynchReader();
    tBasicSoundFileZip fileA;
    tBasicSoundFileZip fileB;
    ASSERT_TRUE(fileA.mOpenRead((fFolder / "a.wav").c_str()));
    EXPECT_FALSE(fileA.mIsInArchive());
    ASSERT_TRUE(fileB.mOpenRead("b.wav"));
    EXPECT_TRUE(fileB.mIsInArchive());

    tBasicFileSoundSelection a;
    tBasicFileSoundSelection b;
    // The part is not in interrupt mode yet, so the bytes are read during this call and 1 means
    // they are loaded.
    ASSERT_EQ(a.mSetFileSelection(&fileA, 0, static_cast<int32_t>(fA.fOffset), static_cast<int32_t>(fA.fBytes)), 1);
    ASSERT_EQ(b.mSetFileSelection(&fileB, 0, static_cast<int32_t>(fB.fOffset), static_cast<int32_t>(fB.fBytes)), 1);

    const nEngineSoundTest::tRender first = nEngineSoundTest::RenderSelection(a, 1, 16);
    ASSERT_TRUE(first.fComplete);
    // Half a second at 22050 samples a second: 22050 * 0.5 = 11025.
    EXPECT_EQ(first.fLeft.size(), 11025u);
    EXPECT_NEAR(nEngineSoundTest::ZeroCrossingFrequency(first.fLeft, 22050), 440.0, 2.0);
    EXPECT_NEAR(nEngineSoundTest::Peak(first.fLeft), 0.50, 0.01);

    const nEngineSoundTest::tRender stereo = nEngineSoundTest::RenderSelection(b, 2, 8);
    ASSERT_TRUE(stereo.fComplete);
    EXPECT_NEAR(nEngineSoundTest::ZeroCrossingFrequency(stereo.fLeft, 11025), 1000.0, 4.0);
    EXPECT_NEAR(nEngineSoundTest::Rms(stereo.fRight), nEngineSoundTest::Rms(stereo.fLeft) / 2, 0.01);

    // Filler runs take the memory until a's run is purged.
    std::vector<uint32_t> filler;
    // Each filler asks for 16 * 4096 = 65536 bytes. The loop stops as soon as a's block is gone,
    // and after 16 tries at the latest.
    for (int i = 0; i < 16 && blocks.mIsValidHandle(a.mGetMemoryHandle()); ++i)
        filler.push_back(blocks.mAllocate(16 * 4096, nullptr, 0));
    ASSERT_FALSE(blocks.mIsValidHandle(a.mGetMemoryHandle()));
    // Freeing the fillers makes room for the block that a has to allocate again.
    for (uint32_t run : filler)
        blocks.mFree(run);

    // mLock adds the amount read to the address it returns, so the second render needs the
    // counters back at 0 to start on the first byte.
    a.mRewind();
    // In this mode a restore queues its read instead of doing it on the spot.
    part.mEnterInterruptMode();
    // The lock finds the block gone, queues the read and has no bytes to offer yet.
    EXPECT_EQ(a.mLock(), nullptr);
    EXPECT_TRUE(a.mAreWeReading());
    EXPECT_EQ(a.mLock(), nullptr);
    part.mLeaveInterruptMode();
    // The completion called for the queued read clears the mark, so this loop needs the reader to
    // be running.
    while (a.mAreWeReading())
        std::this_thread::yield();
    const nEngineSoundTest::tRender second = nEngineSoundTest::RenderSelection(a, 1, 16);
    ASSERT_TRUE(second.fComplete);
    // The bytes read again must give the same samples, not just a similar tone.
    EXPECT_EQ(second.fLeft, first.fLeft);

    StopAsynchReader();
    EXPECT_FALSE(AsynchReaderIsRunning());
    EXPECT_TRUE(gAsynchReadQueue->mIsStopped());
    EXPECT_EQ(gAsynchReadQueue->mPending(), 0);
    a.mRelease();
    b.mRelease();
    EXPECT_EQ(blocks.mCheckIntegrity(), 0);
}

TEST_F(SoundReadingTest, AProcessEndingWithTheReaderRunningAndAReadPendingEndsCleanly)
{
    const std::string path = fFolder / "a.wav";
    // The exit codes tell the setup steps apart: 3 for a failed open, 4 for a refused read, 0 for
    // the expected end.
    const nPlatform::tChildEnd end = nPlatform::RunInChild([path] {
        // Left to the process's end on purpose: nothing here is destroyed before exit.
        auto* file = new tSoundFileIO();
        if (!file->mOpenRead(path.c_str()))
            return 3;
        auto* buffer = new std::vector<uint8_t>(4096);
        // Queued before the reader starts, so the reader finds work waiting when it comes up.
        if (!file->mAsynchReadAt(buffer->data(), 4096, 0, nullptr, nullptr))
            return 4;
        StartAsynchReader();
        // Ends the process through the normal exit handlers and static destructors while the
        // reader has been started and not stopped.
        std::exit(0);
    });
    EXPECT_TRUE(end.mExitedWith(0)) << end.fExitCode << " " << end.fSignal;
}

}  // namespace
