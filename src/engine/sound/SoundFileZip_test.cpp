// The archive-backed sound file: plain files first, then the search folders, then stored
// entries of the sound archive read in place.
#include "engine/sound/SoundFileZip.h"

#include "Vantor/Base/File/SoundZipDirectory.h"
#include "Vantor/Base/File/ZipWriter.h"
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSoundFileZipTest {

namespace {

// Each test starts with an open archive of three entries and with loose files whose names partly
// match them. The copies differ in length, so the size alone tells which source was opened:
// both.raw has 3 bytes in the archive and 5 as a plain file, tone.raw 200 and 6.
class SoundFileZipTest : public nEngineSoundTest::EngineSoundTest {
protected:
    void SetUp() override
    {
        EngineSoundTest::SetUp();
        std::vector<nZipWriter::tEntry> entries(3);
        entries[0].fName = "tone.raw";
        // Each byte equals its index, so a value read back shows the offset it came from.
        for (int i = 0; i < 200; ++i)
            entries[0].fData.push_back(static_cast<uint8_t>(i));
        entries[1].fName = "packed.raw";
        entries[1].fData = {1, 2, 3};
        // Method 8 is deflate in the ZIP format, which the sound file must refuse.
        entries[1].fMethod = 8;
        entries[2].fName = "both.raw";
        entries[2].fData = {'z', 'i', 'p'};
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(nZipWriter::Write(entries, "", bytes, error)) << error;
        fFolder.Write("sounds.zip", std::string(bytes.begin(), bytes.end()));
        fFolder.Write("plain/both.raw", "plain");
        fFolder.Write("search/only.raw", "found");
        fFolder.Write("search/tone.raw", "folder");
        EngineSoundArchive().mOpen((fFolder / "sounds.zip").c_str());
    }

    nPlatform::tTestFolder fFolder;
};

TEST_F(SoundFileZipTest, AStoredEntryIsReadInPlaceWithinItsBounds)
{
    tBasicSoundFileZip file;
    // The entry is named in lower case, so this also checks that the lookup ignores case.
    ASSERT_TRUE(file.mOpenRead("TONE.RAW"));
    EXPECT_TRUE(file.mIsInArchive());
    EXPECT_EQ(file.mSize(), 200u);
    std::vector<uint8_t> buffer(100);
    // Only 10 of the 200 bytes lie from 190 on, so the 100 asked for are cut to 10.
    EXPECT_EQ(file.mReadAt(buffer.data(), 100, 190), 10u);
    EXPECT_EQ(buffer[0], 190);
    EXPECT_EQ(buffer[9], 199);
    EXPECT_EQ(file.mTell(), 200u);
    EXPECT_TRUE(file.mIsEOF());
    EXPECT_EQ(file.mRead(buffer.data(), 100), 0u);
    // The end itself is a valid position, one past it is not. The refused seeks leave the position
    // at 200.
    EXPECT_TRUE(file.mSeek(200));
    EXPECT_FALSE(file.mSeek(201));
    EXPECT_FALSE(file.mSeekRelative(-201));
    // 50 back from 200 is position 150, and so is the byte found there.
    EXPECT_TRUE(file.mSeekFromEnd(-50));
    EXPECT_EQ(file.mRead(buffer.data(), 1), 1u);
    EXPECT_EQ(buffer[0], 150);
    EXPECT_EQ(file.mWrite(buffer.data(), 1), 0u);
    file.mClose();
    EXPECT_FALSE(file.mIsOpen());
}

TEST_F(SoundFileZipTest, APlainFileAndTheSearchFoldersComeBeforeTheArchive)
{
    tBasicSoundFileZip file;
    ASSERT_TRUE(file.mOpenRead((fFolder / "plain/both.raw").c_str()));
    EXPECT_FALSE(file.mIsInArchive());
    EXPECT_EQ(file.mSize(), 5u);
    EXPECT_TRUE(file.mOpenRead("both.raw"));
    EXPECT_TRUE(file.mIsInArchive());
    // The folder is not searched until it is added below, and the archive has no such entry.
    EXPECT_FALSE(file.mOpenRead("only.raw"));
    ASSERT_TRUE(EngineSoundArchive().mAddSearchName(tString((fFolder / "search").c_str())));
    ASSERT_TRUE(file.mOpenRead("only.raw"));
    EXPECT_FALSE(file.mIsInArchive());
    // This name is now in both the folder and the archive; 6 bytes show that the folder's copy
    // won.
    ASSERT_TRUE(file.mOpenRead("tone.raw"));
    EXPECT_FALSE(file.mIsInArchive());
    EXPECT_EQ(file.mSize(), 6u);
}

TEST_F(SoundFileZipTest, ADeflatedOrMissingEntryDoesNotOpen)
{
    tBasicSoundFileZip file;
    EXPECT_FALSE(file.mOpenRead("packed.raw"));
    EXPECT_FALSE(file.mOpenRead("absent.raw"));
    EXPECT_FALSE(file.mOpenRead(nullptr));
    EXPECT_FALSE(file.mIsOpen());
}

// Filled in by the read callback through its context pointer; atomic, so that the callback may run
// on another thread than the test.
struct tDone {
    std::atomic<int> fCalls{0};
    std::atomic<uint32_t> fBytes{0};
};

TEST_F(SoundFileZipTest, AQueuedReadOfAnEntryCarriesItsArchivePosition)
{
    tBasicSoundFileZip file;
    ASSERT_TRUE(file.mOpenRead("tone.raw"));
    std::vector<uint8_t> buffer(8);
    tDone done;
    const auto count = [](void* context, uint32_t bytes) {
        auto* d = static_cast<tDone*>(context);
        d->fBytes.store(bytes);
        d->fCalls.fetch_add(1);
    };
    // From 196 only 4 bytes remain of the 8 asked for, which is the count the callback must
    // report.
    ASSERT_TRUE(file.mAsynchReadAt(buffer.data(), 8, 196, count, &done));
    // Nothing is left at 200, so no read is queued and the callback count stays at 1.
    EXPECT_FALSE(file.mAsynchReadAt(buffer.data(), 8, 200, count, &done));
    StopAsynchReader();  // the reader works off what is queued as it stops
    EXPECT_EQ(done.fCalls.load(), 1);
    EXPECT_EQ(done.fBytes.load(), 4u);
    EXPECT_EQ(buffer[0], 196);
    EXPECT_EQ(buffer[3], 199);
}

}  // namespace

}  // namespace nSoundFileZipTest
