/*
 * Checks the cache store through its public calls: a writer from CreateForWrite fills an entry,
 * closing it makes the entry readable, and OpenForRead hands out readers over the same bytes. The
 * first tests cover block positions, the refusals while an entry is in use, growth of the table
 * and the size after an end test. The last ones put a tBasicFileMirror between a disk file and a
 * writer, and compare the cached bytes with the source. Every test builds its own store, so the
 * entry numbers of one test mean nothing to another.
 */
#include "sound/FileCache.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/Base/Part/GenericException.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

// The byte at i is (7 * i + 3) modulo 256: index 36 gives 255 and index 37 wraps to 6.
// Neighbouring bytes differ, so a read that starts one byte off fails the comparison.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

TEST(FileCacheTest, WritingMakesBlocksOf512AndSeeksContinueIntoTheNext)
{
    tBasicFileCacheStore store;
    std::vector<uint8_t> bytes = Pattern(1300);
    auto writer = store.CreateForWrite(3, 0xABCD);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->mWrite(bytes.data(), 1300), 1300u);
    EXPECT_EQ(writer->mSize(), 1300u);
    // 1300 bytes fill blocks 0 and 1 (1024 bytes) and leave 276 in block 2.
    EXPECT_EQ(writer->mCurrentBlock(), 2u);
    EXPECT_EQ(writer->mCurrentOffset(), 276u);
    EXPECT_TRUE(writer->mClose());
    EXPECT_EQ(store.GetEntrySize(3), 1300u);
    EXPECT_EQ(store.GetTag(3), 0xABCDu);

    auto reader = store.OpenForRead(3);
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(reader->mSeek(1024));
    // A seek to an exact block boundary stays at the end of the earlier block: 1024 is block 1,
    // offset 512, not block 2, offset 0. The read that follows moves on to block 2.
    EXPECT_EQ(reader->mCurrentBlock(), 1u);
    EXPECT_EQ(reader->mCurrentOffset(), 512u);
    uint8_t ten[10];
    ASSERT_EQ(reader->mRead(ten, 10), 10u);
    EXPECT_EQ(reader->mCurrentBlock(), 2u);
    EXPECT_EQ(std::vector<uint8_t>(ten, ten + 10), std::vector<uint8_t>(bytes.begin() + 1024, bytes.begin() + 1034));
    EXPECT_EQ(reader->mTell(), 1034u);
    // Position 1300, the end, would be the last one inside the entry. Both refused seeks leave the
    // position alone, and the next seek counts from the end: 1300 - 300 = 1000.
    EXPECT_FALSE(reader->mSeek(1301));
    EXPECT_FALSE(reader->mSeek(-1));
    ASSERT_TRUE(reader->mSeekFromEnd(300));
    EXPECT_EQ(reader->mTell(), 1000u);
    ASSERT_TRUE(reader->mSeekRelative(-1000));
    std::vector<uint8_t> all(2000);
    // Asking for more than is left gives a short count, not an error.
    EXPECT_EQ(reader->mRead(all.data(), 2000), 1300u);
    all.resize(1300);
    EXPECT_EQ(all, bytes);
    EXPECT_THROW(reader->mRead(nullptr, 1), GenericException);
    EXPECT_THROW(reader->mWrite(nullptr, 1), GenericException);
}

TEST(FileCacheTest, ReadersWaitForTheWriterAndFreeWaitsForReaders)
{
    tBasicFileCacheStore store;
    auto writer = store.CreateForWrite(5, 1);
    ASSERT_NE(writer, nullptr);
    // While the writer is open the entry can be neither read, freed nor written a second time.
    EXPECT_EQ(store.OpenForRead(5), nullptr);
    EXPECT_FALSE(store.Free(5));
    EXPECT_EQ(store.CreateForWrite(5, 2), nullptr);
    uint8_t byte = 9;
    writer->mWrite(&byte, 1);
    writer->mClose();
    auto reader = store.OpenForRead(5);
    ASSERT_NE(reader, nullptr);
    auto second = store.OpenForRead(5);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(store.Free(5));
    reader->mClose();
    // One of two readers is still open, so the entry stays. Destroying a reader releases it just
    // as mClose does, which is why the Free after the reset succeeds.
    EXPECT_FALSE(store.Free(5));
    second.reset();
    EXPECT_TRUE(store.Free(5));
    EXPECT_FALSE(store.Free(5));
    EXPECT_EQ(store.OpenForRead(5), nullptr);
    EXPECT_EQ(store.GetTag(5), 0u);
    EXPECT_EQ(store.GetEntrySize(5), 0u);
    EXPECT_EQ(store.OpenForRead(-1), nullptr);
    EXPECT_EQ(store.OpenForRead(100000), nullptr);
    EXPECT_FALSE(store.Free(-1));
    EXPECT_EQ(store.CreateForWrite(-1, 0), nullptr);
}

// Index 7 fits the first size of 100. Index 120 does not, so the table grows to 2 * 120 = 240. An
// index of kMaxIndex is refused before anything grows.
TEST(FileCacheTest, TheTableGrowsTo100ThenTwiceTheIndex)
{
    tBasicFileCacheStore store;
    EXPECT_EQ(store.GetCapacity(), 0u);
    ASSERT_NE(store.CreateForWrite(7, 0), nullptr);
    EXPECT_EQ(store.GetCapacity(), 100u);
    ASSERT_NE(store.CreateForWrite(120, 0), nullptr);
    EXPECT_EQ(store.GetCapacity(), 240u);
    EXPECT_EQ(store.CreateForWrite(tBasicFileCacheStore::kMaxIndex, 0), nullptr);
    EXPECT_EQ(store.GetCapacity(), 240u);
}

TEST(FileCacheTest, AReadersEndTestLeavesTheEntryWholeAndTheWritersCutsIt)
{
    tBasicFileCacheStore store;
    std::vector<uint8_t> bytes = Pattern(1100);
    {
        auto writer = store.CreateForWrite(1, 0);
        // No mClose here: the writer is closed by going out of scope, and the reader below depends
        // on that.
        writer->mWrite(bytes.data(), 1100);
    }
    {
        auto reader = store.OpenForRead(1);
        uint8_t some[600];
        reader->mRead(some, 600);
        EXPECT_FALSE(reader->mIsEOF());
        EXPECT_EQ(store.GetEntrySize(1), 1100u);
        reader->mSeek(1100);
        EXPECT_TRUE(reader->mIsEOF());
    }
    auto next = store.OpenForRead(1);
    std::vector<uint8_t> all(1100);
    EXPECT_EQ(next->mRead(all.data(), 1100), 1100u);
    EXPECT_EQ(all, bytes);
    next.reset();

    // A closed entry without readers may be written again. The reader was reset just above for
    // this reason.
    auto writer = store.CreateForWrite(1, 0);
    writer->mWrite(bytes.data(), 1100);
    ASSERT_TRUE(writer->mSeek(700));
    // On a writer mIsEOF is not a plain query: it makes the current position the new end, so 1100
    // bytes become 700.
    EXPECT_TRUE(writer->mIsEOF());
    EXPECT_EQ(writer->mSize(), 700u);
    writer->mClose();
    EXPECT_EQ(store.GetEntrySize(1), 700u);
}

// The reader is opened inside the store's scope and read after the store is gone, so an open file
// must itself keep the entry's data alive.
TEST(FileCacheTest, AFileOutlivingTheStoreKeepsItsBytes)
{
    std::unique_ptr<tBasicFileCache> reader;
    {
        tBasicFileCacheStore store;
        auto writer = store.CreateForWrite(2, 0);
        uint8_t data[3] = {1, 2, 3};
        writer->mWrite(data, 3);
        writer->mClose();
        reader = store.OpenForRead(2);
    }
    uint8_t out[3] = {};
    EXPECT_EQ(reader->mRead(out, 3), 3u);
    EXPECT_EQ(out[2], 3);
}

TEST(FileCacheTest, TheMirrorCopiesWhatItReads)
{
    nPlatform::tTestFolder folder;
    SetCRTFileRootForTesting(folder.Path());
    std::vector<uint8_t> bytes = Pattern(2000);
    nTestFiles::WriteBytes(folder / "source.wav", bytes);
    tBasicFileCacheStore store;
    auto copy = store.CreateForWrite(9, 0);
    std::unique_ptr<tBasicFile> source(GetCrtFileSystem());
    ASSERT_TRUE(source->mOpenRead("source.wav"));
    // The mirror gets plain pointers, while the two unique_ptrs keep ownership. It is declared
    // after them and so is destroyed before them.
    tBasicFileMirror mirror(source.get(), copy.get());
    EXPECT_FALSE(mirror.mOpenRead("x"));
    EXPECT_TRUE(mirror.mIsOpen());
    EXPECT_EQ(mirror.mSize(), 2000u);
    std::vector<uint8_t> got(2000);
    EXPECT_EQ(mirror.mRead(got.data(), 1500), 1500u);
    EXPECT_EQ(mirror.mTell(), 1500u);
    // Only 500 of the 2000 bytes are left after the first 1500, and the copy must end there too.
    EXPECT_EQ(mirror.mRead(got.data() + 1500, 1000), 500u);
    EXPECT_EQ(got, bytes);
    EXPECT_THROW(mirror.mWrite(got.data(), 1), GenericException);
    EXPECT_TRUE(mirror.mClose());
    EXPECT_EQ(store.GetEntrySize(9), 2000u);
    auto reader = store.OpenForRead(9);
    ASSERT_NE(reader, nullptr);
    std::vector<uint8_t> cached(2000);
    EXPECT_EQ(reader->mRead(cached.data(), 2000), 2000u);
    EXPECT_EQ(cached, bytes);
}

// A header skips chunks it does not play: the copy still holds them, so a sound read from
// the cache later finds the same bytes where the archive had them.
TEST(FileCacheTest, TheMirrorCopiesWhatASeekForwardSkips)
{
    nPlatform::tTestFolder folder;
    SetCRTFileRootForTesting(folder.Path());
    std::vector<uint8_t> bytes = Pattern(2000);
    nTestFiles::WriteBytes(folder / "source.wav", bytes);
    tBasicFileCacheStore store;
    auto copy = store.CreateForWrite(9, 0);
    std::unique_ptr<tBasicFile> source(GetCrtFileSystem());
    ASSERT_TRUE(source->mOpenRead("source.wav"));
    tBasicFileMirror mirror(source.get(), copy.get());
    std::vector<uint8_t> got(2000);
    EXPECT_EQ(mirror.mRead(got.data(), 12), 12u);
    EXPECT_TRUE(mirror.mSeekRelative(1000));
    EXPECT_EQ(mirror.mTell(), 1012u);
    EXPECT_TRUE(mirror.mSeek(1100));
    EXPECT_EQ(mirror.mRead(got.data() + 1100, 800), 800u);
    // Past the end: refused, what there was copied.
    EXPECT_FALSE(mirror.mSeekRelative(500));
    EXPECT_TRUE(mirror.mClose());
    // Reading stopped at 1900, and 1900 + 500 lies past the end. The refused seek still copied the
    // last 100 bytes, which brings the entry to 2000.
    ASSERT_EQ(store.GetEntrySize(9), 2000u);
    auto reader = store.OpenForRead(9);
    ASSERT_NE(reader, nullptr);
    std::vector<uint8_t> cached(2000);
    EXPECT_EQ(reader->mRead(cached.data(), 2000), 2000u);
    EXPECT_EQ(cached, bytes);
}

}  // namespace
