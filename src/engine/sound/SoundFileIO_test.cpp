// Sound files: names in either separator against the current and the program's folder,
// zero-padded reads, positioned reads, and the read queue's refusals, withdrawals and
// completions with 0.
#include "engine/sound/SoundFileIO.h"

#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundTrace.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Gives each test a folder of its own as the current one, with a ten-byte file in it, so that the
// relative names used below resolve there and byte n of the file is the digit n.
class SoundFileIOTest : public nEngineSoundTest::EngineSoundTest {
protected:
    void SetUp() override
    {
        EngineSoundTest::SetUp();
        fWasIn = nPlatform::CurrentFolder();
        ASSERT_TRUE(nPlatform::ChangeFolder(fFolder.Path()));
        fFolder.Write("Sounds/Beep.raw", "0123456789");
    }
    void TearDown() override
    {
        // Goes back before the fixture's members are destroyed, so the process is no longer inside
        // the test folder when fFolder goes away.
        nPlatform::ChangeFolder(fWasIn);
        EngineSoundTest::TearDown();
    }

    nPlatform::tTestFolder fFolder;
    std::string fWasIn;
};

struct tDone {
    int fCalls = 0;
    // A start value that no read here can report, so a callback that brought 0 can be told from
    // one that never came.
    uint32_t fBytes = 12345;
};

void CountDone(void* context, uint32_t bytes)
{
    auto* done = static_cast<tDone*>(context);
    ++done->fCalls;
    done->fBytes = bytes;
}

TEST_F(SoundFileIOTest, NamesOpenInEitherSeparatorFromTheCurrentThenTheProgramFolder)
{
    tSoundFileIO file;
    EXPECT_TRUE(file.mOpenRead("sounds\\BEEP.raw"));
    EXPECT_EQ(file.mSize(), 10u);
    EXPECT_TRUE(file.mOpenRead("Sounds/Beep.raw"));
    EXPECT_FALSE(file.mOpenRead("Sounds/Missing.raw"));
    // The open that failed had already closed the file before it, so nothing is left open.
    EXPECT_FALSE(file.mIsOpen());
    // Failing in the current folder, a name is looked for beside the program.
    const std::string programFolder = nPlatform::ProgramFolder();
    // The process id keeps test programs running at the same time from using each other's file in
    // the shared program folder.
    const std::string beside = "sound_file_io_" + std::to_string(nPlatform::ThisProcessId()) + ".raw";
    {
        std::FILE* out = nPlatform::OpenStream(programFolder + "/" + beside, "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("abc", out);
        std::fclose(out);
    }
    EXPECT_TRUE(file.mOpenRead(beside.c_str()));
    EXPECT_EQ(file.mSize(), 3u);
    file.mClose();
    nPlatform::RemoveName(programFolder + "/" + beside);
    // One character more than kMaxPathLength, the shortest name that is refused.
    EXPECT_FALSE(file.mOpenRead(std::string(260, 'a').c_str()));
    EXPECT_FALSE(file.mOpenRead(nullptr));
}

TEST_F(SoundFileIOTest, ReadsPastTheEndArePaddedAndZeroBytesAreRefused)
{
    tSoundFileIO file;
    ASSERT_TRUE(file.mOpenRead("Sounds/Beep.raw"));
    std::vector<char> buffer(8, 'z');
    // Only the bytes 6 to 9 exist: four are read and the rest of the buffer, filled with z before,
    // must come back as zeros.
    EXPECT_EQ(file.mReadAt(buffer.data(), 8, 6), 4u);
    EXPECT_EQ(std::string(buffer.data(), 8), std::string("6789\0\0\0\0", 8));
    // The positioned read left the file at 10, its size, so the plain read that follows gets
    // nothing.
    EXPECT_TRUE(file.mIsEOF());
    EXPECT_EQ(file.mRead(buffer.data(), 8), 0u);
    EXPECT_EQ(file.mReadAt(buffer.data(), 0, 0), 0u);
    EXPECT_TRUE(Printed("What the...! -- tsound_fileio ")) << Text();
    EXPECT_TRUE(file.mSeek(2));
    EXPECT_EQ(file.mRead(buffer.data(), 3), 3u);
    EXPECT_EQ(std::string(buffer.data(), 3), "234");
    EXPECT_TRUE(file.mSeekFromEnd(-1));
    EXPECT_EQ(file.mTell(), 9u);
    // From 9 this would land at -11, before the start of the file.
    EXPECT_FALSE(file.mSeekRelative(-20));
    file.mClose();
    Clear();
    // The text of a closed file's read is deferred: it comes out only just before the
    // next direct text (mReadAt's).
    EXPECT_EQ(file.mRead(buffer.data(), 1), 0u);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(AsynchErrorCount(), 2);
    EXPECT_EQ(file.mReadAt(buffer.data(), 1, 0), 0u);
    const std::string text = Text();
    EXPECT_EQ(text.find("AsynchERROR: Trying to read from a closed file!"), 0u) << text;
    EXPECT_NE(text.find("Trying to read from a file that has not been opened! -- tsound_fileio "), std::string::npos)
        << text;
    EXPECT_EQ(AsynchErrorCount(), 0);
}

TEST_F(SoundFileIOTest, TheQueueRefusesTheRequestAfter127AndWithdrawsAClosedFilesRequests)
{
    tSoundFileIO file;
    ASSERT_TRUE(file.mOpenRead("Sounds/Beep.raw"));
    std::vector<char> buffer(4);
    tDone done;
    // No reader runs: the requests stay pending.
    for (int i = 0; i < tAsynchReadQueue::kMaxPending; ++i)
        ASSERT_TRUE(file.mAsynchReadAt(buffer.data(), 4, 0, &CountDone, &done)) << i;
    // The loop filled the queue to its limit of 127, so this one is turned away with no callback.
    EXPECT_FALSE(file.mAsynchReadAt(buffer.data(), 4, 0, &CountDone, &done));
    EXPECT_EQ(gAsynchReadQueue->mPending(), 127);
    EXPECT_FALSE(gAsynchReadQueue->mAdd(nullptr, buffer.data(), 0, 4, &CountDone, &done));
    file.mClose();
    // Closing withdrew all 127 requests, so there is nothing to carry out, and none of them may
    // call back, not even with 0.
    while (gAsynchReadQueue->mDoOne()) {}
    EXPECT_EQ(done.fCalls, 0);
    EXPECT_EQ(gAsynchReadQueue->mPending(), 0);
}

TEST_F(SoundFileIOTest, AFailedReadAndARangeCancelledRequestCompleteWithZero)
{
    tSoundFileIO file;
    ASSERT_TRUE(file.mOpenRead("Sounds/Beep.raw"));
    std::vector<char> buffer(64);
    tDone read;
    tDone past;
    tDone cancelled;
    ASSERT_TRUE(file.mAsynchReadAt(buffer.data(), 4, 1, &CountDone, &read));
    // Starts far behind the tenth byte. It is accepted into the queue all the same, and the read
    // itself comes back with 0.
    ASSERT_TRUE(file.mAsynchReadAt(buffer.data() + 8, 4, 100, &CountDone, &past));
    ASSERT_TRUE(file.mAsynchReadAt(buffer.data() + 32, 4, 0, &CountDone, &cancelled));
    // The range covers the buffer from 16 up to 64. Only the request writing at 32 lies in it;
    // those at 0 and 8 end before it and stay queued.
    gAsynchReadQueue->mCancelRange(buffer.data() + 16, buffer.data() + 64);
    // The callback comes from within the cancelling call, before any request has been worked off.
    // The last check of the test makes sure it does not come a second time.
    EXPECT_EQ(cancelled.fCalls, 1);
    EXPECT_EQ(cancelled.fBytes, 0u);
    while (gAsynchReadQueue->mDoOne()) {}
    EXPECT_EQ(read.fCalls, 1);
    EXPECT_EQ(read.fBytes, 4u);
    EXPECT_EQ(std::string(buffer.data(), 4), "1234");
    EXPECT_EQ(past.fCalls, 1);
    EXPECT_EQ(past.fBytes, 0u);
    EXPECT_EQ(cancelled.fCalls, 1);
}

TEST_F(SoundFileIOTest, TheReaderThreadCarriesOutQueuedReadsAndJoinsOnStop)
{
    tSoundFileIO* file = NewSoundFile();
    EXPECT_TRUE(AsynchReaderIsRunning());
    ASSERT_TRUE(file->mOpenRead("Sounds/Beep.raw"));
    std::vector<char> buffer(3);
    std::atomic<uint32_t> got{0};
    // A lambda passed as a plain function pointer can't capture, so it reaches the local counter
    // through this static pointer.
    static std::atomic<uint32_t>* sGot = nullptr;
    sGot = &got;
    ASSERT_TRUE(file->mAsynchReadAt(
        buffer.data(), 3, 7, [](void*, uint32_t bytes) { sGot->store(bytes + 1); }, nullptr));
    StopAsynchReader();  // works the queue off before it ends
    EXPECT_FALSE(AsynchReaderIsRunning());
    EXPECT_TRUE(gAsynchReadQueue->mIsStopped());
    // The callback stores the bytes plus one: 4 stands for the 3 bytes read, 1 would be a failed
    // read, and 0 would mean that it never ran.
    EXPECT_EQ(got.load(), 4u);
    EXPECT_EQ(std::string(buffer.data(), 3), "789");
    delete file;
}

TEST_F(SoundFileIOTest, WritingCreatesOrEmptiesTheFile)
{
    tSoundFileIO file;
    ASSERT_TRUE(file.mOpenWrite("Sounds/Beep.raw"));
    EXPECT_EQ(file.mWrite("xy", 2), 2u);
    char byte = 0;
    // The file is open, but for writing only, so the read is refused by the mode flag and gives 0.
    EXPECT_EQ(file.mRead(&byte, 1), 0u);
    file.mClose();
    // None of the ten old digits is left behind the two new bytes, which shows that opening for
    // writing emptied the file.
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "Sounds/Beep.raw"), "xy");
}

}  // namespace
