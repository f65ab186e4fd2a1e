/*
 * Checks the archive table and the file class that reads through it, on archives built in memory
 * and written below a temporary root. Open() stores the bytes and opens the archive; a
 * tBasicFileZip then gets the archive's address and looks names up in it, so each test declares
 * the archive first and lets it outlive the file. The cases run from look-up and the search for
 * the end record to which entries open, how plain files take precedence, and where reads and seeks
 * stop.
 */
#include "Vantor/Base/File/ZipArchive.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/FileTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nTestFiles::BuildZip;
using nTestFiles::Bytes;
using nTestFiles::tZipItem;
using tBasicFileZipNamespace::tBasicFileZip;

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fTemp.Path()); }

    // Writes the archive under the root and opens it.
    bool Open(tZipArchive& archive, const std::vector<uint8_t>& bytes, const char* name = "test.zip")
    {
        nTestFiles::WriteBytes(fTemp / name, bytes);
        return archive.mOpen(name);
    }

    std::string ReadEntry(tBasicFile& file)
    {
        // Sized from the file and then cut to the count really read, so a short read shows up as a
        // shorter text and not as trailing NULs.
        std::string text(file.mSize(), '\0');
        text.resize(file.mRead(text.data(), static_cast<uint32_t>(text.size())));
        return text;
    }

    nPlatform::tTestFolder fTemp;
};

// Neither sorted nor folded on purpose: the expected order below appears only if the names are
// folded and then sorted.
const std::vector<tZipItem> kThree{
    {"Sounds\\Beep.WAV", Bytes("beep-data"), 0, -1},
    {"fonts/Arial.fnt", Bytes("font-data-0123456789"), 0, -1},
    {"a.txt", Bytes("A"), 0, -1},
};

TEST_F(ZipArchiveTest, OpensAndFindsEntriesWithoutCaseOrBackslashes)
{
    tZipArchive archive;
    EXPECT_EQ(archive.mGetState(), tZipArchive::kClosed);
    EXPECT_EQ(archive.mFind("a.txt"), nullptr);
    ASSERT_TRUE(Open(archive, BuildZip(kThree)));
    EXPECT_EQ(archive.mGetState(), tZipArchive::kOpen);
    ASSERT_EQ(archive.mGetCount(), 3u);
    // Names are folded and sorted.
    EXPECT_EQ(archive.mGetEntry(0)->fName, "a.txt");
    EXPECT_EQ(archive.mGetEntry(1)->fName, "fonts/arial.fnt");
    EXPECT_EQ(archive.mGetEntry(2)->fName, "sounds/beep.wav");

    const tZipEntry* beep = archive.mFind("SOUNDS\\beep.wav");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->fName, "sounds/beep.wav");
    EXPECT_EQ(beep->fUncompressedSize, 9u);
    EXPECT_EQ(beep->fMethod, 0u);
    // The start of a name is not a match; the whole name has to agree.
    EXPECT_EQ(archive.mFind("sounds/beep"), nullptr);
    EXPECT_EQ(archive.mFind(nullptr), nullptr);

    archive.mClose();
    EXPECT_EQ(archive.mGetState(), tZipArchive::kClosed);
    EXPECT_EQ(archive.mGetCount(), 0u);
    EXPECT_EQ(archive.mFind("a.txt"), nullptr);
}

TEST_F(ZipArchiveTest, FindsEveryEntryOfALargeTable)
{
    std::vector<tZipItem> items;
    // 37 and 1000 share no factor, so the 300 file numbers are all different and no name occurs
    // twice. They also arrive out of order: 27 gives 999 and 28 gives 36.
    for (int i = 0; i < 300; ++i)
        items.push_back({"Dir" + std::to_string(i % 7) + "\\File" + std::to_string(i * 37 % 1000) + ".BIN",
                         Bytes(std::to_string(i)), 0, -1});
    tZipArchive archive;
    ASSERT_TRUE(Open(archive, BuildZip(items)));
    for (const tZipItem& item : items) {
        const tZipEntry* entry = archive.mFind(item.fName.c_str());
        ASSERT_NE(entry, nullptr) << item.fName;
        // The data is the number written as text, 1 to 3 bytes long.
        EXPECT_EQ(entry->fCompressedSize, item.fData.size());
    }
}

TEST_F(ZipArchiveTest, EndRecordSearch)
{
    struct tCase {
        const char* fWhat;
        std::vector<uint8_t> fBytes;
        bool fOpens;
    };
    // Entry data that contains the end record's signature. An archive holding it is expected not
    // to open: once the false record fails its checks, the search does not go on to the real one.
    std::vector<uint8_t> falseSignature = Bytes("xxPK");
    falseSignature.push_back(5);
    falseSignature.push_back(6);
    falseSignature.push_back(1);  // "disk number" 1: the false record fails its checks
    // Only the last of the four signature bytes differs, so the search has to pass over it and
    // still find the real record.
    std::vector<uint8_t> harmless = Bytes("xxPK");
    harmless.push_back(5);
    harmless.push_back(7);

    // An end record takes 22 bytes, so 21 cannot hold one. A comment of 260 bytes puts the record
    // 282 bytes before the end of the file, the furthest at which it is still found; one more byte
    // puts it out of reach.
    const std::vector<tCase> cases{
        {"empty file", {}, false},
        {"21 bytes", std::vector<uint8_t>(21, 0), false},
        {"an empty archive", BuildZip({}), true},
        {"no signature", std::vector<uint8_t>(400, 'z'), false},
        {"comment of 260 bytes", BuildZip(kThree, std::string(260, '\0')), true},
        {"comment of 261 bytes", BuildZip(kThree, std::string(261, '\0')), false},
        {"a false record before the real one", BuildZip({{"f.bin", falseSignature, 0, -1}}), false},
        {"a near miss before the real one", BuildZip({{"f.bin", harmless, 0, -1}}), true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fWhat);
        // A new archive for each case, so no state or error is carried over, while the file on
        // disk is overwritten.
        tZipArchive archive;
        EXPECT_EQ(Open(archive, c.fBytes), c.fOpens);
        EXPECT_EQ(archive.mGetState(), c.fOpens ? tZipArchive::kOpen : tZipArchive::kFailed);
        if (!c.fOpens) {
            EXPECT_EQ(archive.mGetCount(), 0u);
            EXPECT_NE(archive.mGetLastError(), nZipDirectory::eZipError::kNone);
        }
    }

    tZipArchive missing;
    EXPECT_FALSE(missing.mOpen("missing.zip"));
    EXPECT_EQ(missing.mGetState(), tZipArchive::kFailed);
    EXPECT_EQ(missing.mGetLastError(), nZipDirectory::eZipError::kNoFile);
}

TEST_F(ZipArchiveTest, OnlyStoredEntriesOpen)
{
    // The archive itself opens with all three entries, and the refusal comes only from mOpenRead.
    // The second entry has method 8; the third has method 0 but gives a size of 9 for 5 bytes of
    // data.
    tZipArchive archive;
    ASSERT_TRUE(Open(archive, BuildZip({
                                  {"stored.bin", Bytes("plain"), 0, -1},
                                  {"deflated.bin", Bytes("packed"), 8, 20},
                                  {"odd.bin", Bytes("sizes"), 0, 9},
                              })));
    tBasicFileZip file(&archive);
    EXPECT_TRUE(file.mOpenRead("stored.bin"));
    EXPECT_TRUE(file.mIsInArchive());
    EXPECT_EQ(ReadEntry(file), "plain");
    EXPECT_FALSE(file.mOpenRead("deflated.bin"));
    // The file had stored.bin open before, so a refused open also has to let go of the previous
    // entry.
    EXPECT_FALSE(file.mIsOpen());
    EXPECT_FALSE(file.mOpenRead("odd.bin"));
    EXPECT_FALSE(file.mOpenRead("missing.bin"));
}

TEST_F(ZipArchiveTest, APlainFileBeatsTheArchiveEntry)
{
    tZipArchive archive;
    ASSERT_TRUE(Open(archive, BuildZip(kThree)));
    // Same folded name as an archive entry but other content, so the text read back tells which of
    // the two was opened.
    nTestFiles::WriteText(fTemp / "sounds/beep.wav", "plain beep");

    tBasicFileZip file(&archive);
    ASSERT_TRUE(file.mOpenRead("Sounds\\Beep.WAV"));
    EXPECT_FALSE(file.mIsInArchive());
    EXPECT_EQ(ReadEntry(file), "plain beep");

    // No plain file has this name, so the same object now falls back to the archive.
    ASSERT_TRUE(file.mOpenRead("fonts\\ARIAL.fnt"));
    EXPECT_TRUE(file.mIsInArchive());
    EXPECT_EQ(ReadEntry(file), "font-data-0123456789");

    // Without an archive only plain files open; an archive that failed finds nothing.
    tBasicFileZip plainOnly(nullptr);
    EXPECT_TRUE(plainOnly.mOpenRead("sounds/beep.wav"));
    // a.txt exists only as an archive entry.
    EXPECT_FALSE(plainOnly.mOpenRead("a.txt"));
    tZipArchive failed;
    EXPECT_FALSE(failed.mOpen("missing.zip"));
    tBasicFileZip overFailed(&failed);
    EXPECT_FALSE(overFailed.mOpenRead("a.txt"));
}

TEST_F(ZipArchiveTest, ReadsAndSeeksStayInsideTheEntry)
{
    tZipArchive archive;
    ASSERT_TRUE(Open(archive, BuildZip(kThree)));
    tBasicFileZip file(&archive);
    ASSERT_TRUE(file.mOpenRead("fonts/arial.fnt"));
    const uint32_t size = file.mSize();
    ASSERT_EQ(size, 20u);
    EXPECT_EQ(file.mTell(), 0u);
    EXPECT_FALSE(file.mIsEOF());

    char buffer[100];
    // Position 10 of 20, just behind "font-data-", so a request for 100 bytes yields the ten
    // digits.
    ASSERT_TRUE(file.mSeek(static_cast<int32_t>(size) - 10));
    EXPECT_EQ(file.mRead(buffer, 100), 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_TRUE(file.mIsEOF());
    EXPECT_EQ(file.mRead(buffer, 100), 0u);
    // Reading at the end returns 0 and leaves the position where it was.
    EXPECT_EQ(file.mTell(), size);

    // The end itself is a valid position; one byte further is refused below.
    EXPECT_TRUE(file.mSeek(static_cast<int32_t>(size)));
    EXPECT_TRUE(file.mIsEOF());
    EXPECT_TRUE(file.mSeek(3));
    EXPECT_FALSE(file.mSeek(static_cast<int32_t>(size) + 1));
    EXPECT_FALSE(file.mSeek(-1));
    // Both refused seeks left the position at 3.
    EXPECT_EQ(file.mTell(), 3u);
    EXPECT_TRUE(file.mSeekRelative(2));
    EXPECT_EQ(file.mTell(), 5u);
    // 5 - 6 would land before the start of the entry.
    EXPECT_FALSE(file.mSeekRelative(-6));
    // 20 - 4 = 16, and as the digits start at 10, the read below begins with "6".
    EXPECT_TRUE(file.mSeekFromEnd(-4));
    EXPECT_EQ(file.mTell(), size - 4);
    EXPECT_FALSE(file.mSeekFromEnd(1));
    EXPECT_EQ(file.mRead(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");

    EXPECT_EQ(file.mWrite("x", 1), 0u);  // entries are never written
    EXPECT_TRUE(file.mClose());
    EXPECT_FALSE(file.mIsOpen());
    // A closed file counts as being at its end and reads nothing.
    EXPECT_TRUE(file.mIsEOF());
    EXPECT_EQ(file.mRead(buffer, 4), 0u);
}

TEST_F(ZipArchiveTest, WritingGoesToAPlainFile)
{
    tZipArchive archive;
    ASSERT_TRUE(Open(archive, BuildZip(kThree)));
    tBasicFileZip file(&archive);
    ASSERT_TRUE(file.mOpenRead("a.txt"));
    // Opening for writing while an entry is open moves the object over to a plain file.
    ASSERT_TRUE(file.mOpenWrite("out.txt"));
    EXPECT_FALSE(file.mIsInArchive());
    EXPECT_EQ(file.mWrite("hello", 5), 5u);
    EXPECT_TRUE(file.mClose());
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "out.txt"), "hello");
}

}  // namespace
