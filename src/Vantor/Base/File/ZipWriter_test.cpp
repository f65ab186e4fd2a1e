/*
 * Tests the zip writer from three sides: the checksum against known values, the exact bytes and
 * offsets of a small archive, and the limits at which it refuses. A last test writes an archive to
 * a temporary folder and reads it back through tZipArchive and tBasicFileZip, so writer and reader
 * are held to the same layout.
 */
#include "Vantor/Base/File/ZipWriter.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/Base/File/ZipArchive.h"

#include <gtest/gtest.h>

namespace nZipWriterTest {

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(ZipWriterTest, Crc32IsTheZipChecksum)
{
    const std::string check = "123456789";
    // 0xCBF43926 is the standard check value of CRC-32 for the digits 1 to 9.
    EXPECT_EQ(nZipWriter::Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    EXPECT_EQ(nZipWriter::Crc32(nullptr, 0), 0u);
}

// One stored entry, byte for byte: local header, name, data, central header, end record.
TEST(ZipWriterTest, PinsTheLayoutOfOneStoredEntry)
{
    std::vector<uint8_t> out;
    std::string error;
    nZipWriter::tLayout layout;
    ASSERT_TRUE(nZipWriter::Write({{"A\\b", Bytes("xyz"), 0, -1}}, "c", out, error, &layout));
    // One row for each piece of the archive.
    // clang-format off
    const std::vector<uint8_t> expected{
        0x50, 0x4B, 0x03, 0x04, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // signature, version, flags, method, time
        0x67, 0xBA, 0x8E, 0xEB,                                 // crc of "xyz"
        3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0,                     // sizes, name length, extra length
        'A', '\\', 'b', 'x', 'y', 'z',
        0x50, 0x4B, 0x01, 0x02, 20, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x67, 0xBA, 0x8E, 0xEB, 3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0,  // local header offset
        'A', '\\', 'b',
        0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 1, 0, 1, 0, 49, 0, 0, 0, 36, 0, 0, 0, 1, 0, 'c'};
    // clang-format on
    EXPECT_EQ(out, expected);
    // The offsets follow from the sizes: the directory starts at 30 + 3 + 3 = 36, after header,
    // name and data, and the end record at 36 + 46 + 3 = 85. The expected bytes hold the same 36
    // and the directory size 49.
    EXPECT_EQ(layout.fLocalHeaders, std::vector<uint32_t>{0});
    EXPECT_EQ(layout.fCentralHeaders, std::vector<uint32_t>{36});
    EXPECT_EQ(layout.fDirectoryOffset, 36u);
    EXPECT_EQ(layout.fEndRecord, 85u);
}

TEST(ZipWriterTest, RefusesWhatTheFormatCannotHold)
{
    // Starts with content so that the emptiness check below proves that a refused write clears
    // out.
    std::vector<uint8_t> out{1, 2, 3};
    std::string error;
    EXPECT_FALSE(nZipWriter::Write({{std::string(65536, 'n'), {}, 0, -1}}, "", out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("name longer"), std::string::npos);
    EXPECT_FALSE(nZipWriter::Write({}, std::string(65536, 'c'), out, error));
    // 1 << 32 is the first size that no longer fits the 32-bit field, though the entry holds no
    // data at all.
    EXPECT_FALSE(nZipWriter::Write({{"big", {}, 0, int64_t{1} << 32}}, "", out, error));
    std::vector<nZipWriter::tEntry> many(65536);
    EXPECT_FALSE(nZipWriter::Write(many, "", out, error));
    // Leaves 65535 entries, the largest count the 16-bit field can hold, which must still pass.
    many.pop_back();
    EXPECT_TRUE(nZipWriter::Write(many, "", out, error));
}

TEST(ZipWriterTest, EntriesReadBackThroughTheArchive)
{
    nPlatform::tTestFolder temp;
    SetCRTFileRootForTesting(temp.Path());
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(
        nZipWriter::Write({{"Fonts\\Sans8.fnt", Bytes("glyphs"), 0, -1}, {"empty", {}, 0, -1}}, "", out, error));
    nTestFiles::WriteBytes(temp / "w.zip", out);
    tZipArchive archive;
    ASSERT_TRUE(archive.mOpen("w.zip"));
    ASSERT_EQ(archive.mGetCount(), 2u);
    // Declared after the archive it points to, so it is destroyed first.
    tBasicFileZipNamespace::tBasicFileZip file(&archive);
    ASSERT_TRUE(file.mOpenRead("Fonts\\Sans8.fnt"));
    // The array is zeroed and two bytes longer than the data, so the six bytes read stay
    // terminated for the string comparison.
    char text[8] = {};
    EXPECT_EQ(file.mRead(text, 8), 6u);
    EXPECT_STREQ(text, "glyphs");
    // Opens a second entry on the same object; an entry without data must open and report size 0.
    ASSERT_TRUE(file.mOpenRead("empty"));
    EXPECT_EQ(file.mSize(), 0u);
}

}  // namespace

}  // namespace nZipWriterTest
