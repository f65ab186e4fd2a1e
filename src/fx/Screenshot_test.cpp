// The screenshot writer: the BMP bytes of each depth, the numbering over a folder's
// names, the files it creates (never over an existing one) and its writer threads.
#include "fx/Screenshot.h"

#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/LittleEndian.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    return nPlatform::GetLittleEndian<uint32_t>(&bytes[at]);
}
uint16_t U16(const std::vector<uint8_t>& bytes, size_t at)
{
    return nPlatform::GetLittleEndian<uint16_t>(&bytes[at]);
}

// An image whose pixel bytes count up from the row and column, so that every byte tells
// where it came from.
tScreenshotImage Image(int32_t width, int32_t height, int32_t depth, uint32_t red, uint32_t green, uint32_t blue)
{
    tScreenshotImage image;
    image.fWidth = width;
    image.fHeight = height;
    image.fDepth = depth;
    image.fRedMask = red;
    image.fGreenMask = green;
    image.fBlueMask = blue;
    // Three bytes more than the pixels need, so that the source pitch differs from the pixel bytes
    // and an encoder that mixed them up would copy from the wrong place.
    image.fPitch = width * ((depth + 7) / 8) + 3;
    image.fPixels.resize(static_cast<size_t>(image.fPitch) * static_cast<size_t>(height));
    for (size_t i = 0; i < image.fPixels.size(); ++i)
        image.fPixels[i] = static_cast<uint8_t>(i * 7 + i / static_cast<size_t>(image.fPitch));
    return image;
}

// The first fields describe the image to build; the last three are the expected compression,
// offset of the pixels and padded row size, given as plain numbers and not worked out the way the
// encoder does it.
struct tDepthCase {
    const char* fName;
    int32_t fWidth, fDepth;
    uint32_t fRed, fGreen, fBlue;
    bool fPalette;
    uint32_t fCompression, fDataAt, fRowBytes;
};

class ScreenshotEncodeTest : public testing::TestWithParam<tDepthCase> {};

TEST_P(ScreenshotEncodeTest, HeadersAndBottomUpRowsFollowTheDepth)
{
    const tDepthCase& c = GetParam();
    const int32_t height = 5;
    tScreenshotImage image = Image(c.fWidth, height, c.fDepth, c.fRed, c.fGreen, c.fBlue);
    // The fourth byte is 99 so that it shows up if it is ever written; the file must hold 0 there.
    if (c.fPalette)
        for (int32_t i = 0; i < 256; ++i)
            image.fPalette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 99});
    std::string reason;
    const std::vector<uint8_t> file = EncodeScreenshot(image, reason);
    // An assertion and not an expectation, because the checks below index into the file and need
    // its full size. For Rgb24 it is 54 + 5 * 1920 = 9654 bytes.
    ASSERT_EQ(file.size(), c.fDataAt + c.fRowBytes * height) << reason;
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), 0u);
    EXPECT_EQ(U32(file, 6), 0u);
    EXPECT_EQ(U32(file, 10), c.fDataAt);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U32(file, 18), static_cast<uint32_t>(c.fWidth));
    EXPECT_EQ(U32(file, 22), static_cast<uint32_t>(height));
    EXPECT_EQ(U16(file, 26), 1u);
    EXPECT_EQ(U16(file, 28), static_cast<uint16_t>(c.fDepth));
    EXPECT_EQ(U32(file, 30), c.fCompression);
    EXPECT_EQ(U32(file, 34), c.fRowBytes * height);
    // The last four header fields, at 38, 42, 46 and 50, are all 0.
    for (size_t at = 38; at < 54; at += 4)
        EXPECT_EQ(U32(file, at), 0u) << at;
    if (c.fCompression == 3) {
        EXPECT_EQ(U32(file, 54), c.fRed);
        EXPECT_EQ(U32(file, 58), c.fGreen);
        EXPECT_EQ(U32(file, 62), c.fBlue);
    }
    if (c.fPalette) {
        // Read as a little-endian word, entry 1 is 1 | 254 << 8 | 7 << 16. The top byte is 0,
        // which proves that the 99 was left out.
        for (size_t i = 0; i < 256; ++i)
            EXPECT_EQ(U32(file, 54 + 4 * i), i | (255 - i) << 8 | 7u << 16) << i;
    }
    const size_t pixelBytes = static_cast<size_t>(c.fWidth * ((c.fDepth + 7) / 8));
    for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
        const uint8_t* written = &file[c.fDataAt + row * c.fRowBytes];
        // File row 0 is compared with the last image row; the source steps by the pitch and the
        // written row by the padded size.
        const uint8_t* source = &image.fPixels[(height - 1 - row) * static_cast<size_t>(image.fPitch)];
        EXPECT_TRUE(std::equal(source, source + pixelBytes, written)) << row;
        // At 33 pixels of 16 bits a row has 66 pixel bytes and is padded to 68, so two bytes are
        // checked here; at 9 pixels of 32 bits there are none.
        for (size_t pad = pixelBytes; pad < c.fRowBytes; ++pad)
            EXPECT_EQ(written[pad], 0) << row;
    }
}

// Pixels begin at 54 after the two headers, at 66 with three masks and at 1078 with 1024 bytes of
// palette. The odd widths bring out the padding: 641 * 3 = 1923 goes up to 1924, and 13 up to 16.
INSTANTIATE_TEST_SUITE_P(Depths, ScreenshotEncodeTest,
                         testing::Values(tDepthCase{"Rgb24", 640, 24, 0xFF0000, 0xFF00, 0xFF, false, 0, 54, 1920},
                                         tDepthCase{"Rgb24OddWidth", 641, 24, 0xFF0000, 0xFF00, 0xFF, false, 0, 54,
                                                    1924},
                                         tDepthCase{"Rgb555", 33, 16, 0x7C00, 0x3E0, 0x1F, false, 0, 54, 68},
                                         tDepthCase{"Rgb565", 33, 16, 0xF800, 0x7E0, 0x1F, false, 3, 66, 68},
                                         tDepthCase{"Rgb32", 9, 32, 0xFF0000, 0xFF00, 0xFF, false, 0, 54, 36},
                                         tDepthCase{"Bgr32", 9, 32, 0xFF, 0xFF00, 0xFF0000, false, 3, 66, 36},
                                         tDepthCase{"Palette8", 13, 8, 0, 0, 0, true, 0, 1078, 16}),
                         [](const testing::TestParamInfo<tDepthCase>& info) { return std::string(info.param.fName); });

TEST(ScreenshotEncode, AFullFrameHasItsKnownSize)
{
    std::string reason;
    const std::vector<uint8_t> file = EncodeScreenshot(Image(640, 480, 24, 0xFF0000, 0xFF00, 0xFF), reason);
    // 640 * 480 * 3 = 921600 bytes of pixels, with no padding since 1920 divides by 4, plus 54 of
    // headers.
    EXPECT_EQ(file.size(), 921654u);
    EXPECT_EQ(U32(file, 2), 0u);
    EXPECT_EQ(U32(file, 10), 54u);
    EXPECT_EQ(U32(file, 34), 921600u);
}

TEST(ScreenshotEncode, UnwritableImagesGiveTheirReason)
{
    struct tCase {
        tScreenshotImage fImage;
        const char* fReason;
    };
    tScreenshotImage shortPixels = Image(4, 4, 24, 0xFF0000, 0xFF00, 0xFF);
    // The image has four rows of 15 bytes, 60 in all, and the encoder needs 3 * 15 + 12 = 57.
    // Taking 4 away leaves 56, one too few; taking 3 would still pass.
    shortPixels.fPixels.resize(shortPixels.fPixels.size() - 4);
    tScreenshotImage narrowPitch = Image(4, 4, 24, 0xFF0000, 0xFF00, 0xFF);
    // One byte less than the 12 that four 24-bit pixels fill.
    narrowPitch.fPitch = 11;
    const std::vector<tCase> cases{
        {Image(4, 4, 8, 0, 0, 0), "Could not get palette for 8bit surface"},
        {Image(4, 4, 24, 0xFF, 0xFF00, 0xFF0000), "Pixel format for this 24BPP surface not supported"},
        {Image(4, 4, 12, 0xF00, 0xF0, 0xF), "Surface bitdepth not supported"},
        {Image(0, 4, 24, 0xFF0000, 0xFF00, 0xFF), "Surface has no pixels to write"},
        {Image(4, 0, 24, 0xFF0000, 0xFF00, 0xFF), "Surface has no pixels to write"},
        {shortPixels, "Surface has no pixels to write"},
        {narrowPitch, "Surface has no pixels to write"},
    };
    for (const tCase& c : cases) {
        std::string reason;
        EXPECT_TRUE(EncodeScreenshot(c.fImage, reason).empty()) << c.fReason;
        EXPECT_EQ(reason, c.fReason);
    }
}

TEST(ScreenshotNumbering, TheFirstNumberIsAboveEveryNumberSeen)
{
    struct tCase {
        std::vector<std::string> fNames;
        int64_t fFirst;
    };
    // Besides the largest number, these pin how odd names count: "12x45" is read as 12 and so
    // gives 13, letter case does not matter, and a name of the wrong length or without the dot is
    // passed over.
    const std::vector<tCase> cases{
        {{}, 0},
        {{"SCR00099.BMP", "SCRabcde.BMP"}, 100},
        {{"SCR12x45.BMP"}, 13},
        {{"scr00005.bmp", "Scr00002.Bmp"}, 6},
        {{"SCR99999.BMP"}, 100000},
        {{"SCR0001.BMP", "SCR000001.BMP", "XSCR00001.BMP", "SCR00007.BMPX", "SCR00007_BMP", "other.txt"}, 0},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(FirstScreenshotNumber(c.fNames), c.fFirst) << (c.fNames.empty() ? "" : c.fNames[0]);
}

// Runs the writer on a temporary folder. The numbering belongs to the whole program and outlives
// each test, so a test points it at its own folder first and TearDown lets go of that folder
// again.
class ScreenshotFolderTest : public testing::Test {
protected:
    void TearDown() override { RestartScreenshotNumbering(); }
    std::vector<std::string> Names() const
    {
        std::vector<nPlatform::tEntry> entries;
        EXPECT_TRUE(nPlatform::ListFolder(fFolder.Path(), entries));
        std::vector<std::string> names;
        for (const nPlatform::tEntry& entry : entries)
            names.push_back(entry.fName);
        // Sorted so that the comparisons do not depend on the order in which the folder is listed.
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<uint8_t> Encoded(const tScreenshotImage& image)
    {
        std::string reason;
        return EncodeScreenshot(image, reason);
    }

    nPlatform::tTestFolder fFolder;
};

TEST_F(ScreenshotFolderTest, NamesGoOnFromTheFolderScannedOnce)
{
    RestartScreenshotNumbering(fFolder.Path());
    // No file is created by asking for a name, yet the number is taken: the next call gives 1
    // although the folder holds no 0.
    EXPECT_EQ(NextScreenshotName(), fFolder / "SCR00000.BMP");
    // Written after the scan, so its 50 is not seen and numbering goes on from 1. The restart
    // further down scans again and finds the 99.
    fFolder.Write("SCR00050.BMP", "later");
    EXPECT_EQ(NextScreenshotName(), fFolder / "SCR00001.BMP");

    fFolder.Write("SCR00099.BMP", "x");
    fFolder.Write("SCRabcde.BMP", "x");
    // The slash at the end is dropped before the path is joined, so the expected name has a single
    // one.
    RestartScreenshotNumbering(fFolder.Path() + "/");
    EXPECT_EQ(NextScreenshotName(), fFolder / "SCR00100.BMP");

    // A name in lower case counts too. 99999 + 1 needs six digits, and the name grows instead of
    // starting over.
    fFolder.Write("scr99999.bmp", "x");
    RestartScreenshotNumbering(fFolder.Path());
    EXPECT_EQ(NextScreenshotName(), fFolder / "SCR100000.BMP");
    EXPECT_EQ(NextScreenshotName(), fFolder / "SCR100001.BMP");
}

TEST_F(ScreenshotFolderTest, AFolderNameIsTakenAsItStands)
{
    // The percent signs would be altered or misread if the path were ever passed through a format
    // string; here it must come back unchanged.
    const std::string odd = fFolder / "100% %s %05d";
    ASSERT_TRUE(nPlatform::MakeFolder(odd));
    RestartScreenshotNumbering(odd);
    EXPECT_EQ(NextScreenshotName(), odd + "/SCR00000.BMP");
}

TEST_F(ScreenshotFolderTest, WithoutAFolderGivenTheProgramFolderIsNumbered)
{
    // An empty folder is replaced at the next name by the program folder, provided that a file can
    // be made there; the check relies on that, as the current folder would be used otherwise.
    RestartScreenshotNumbering();
    const std::string name = NextScreenshotName();
    EXPECT_EQ(nPlatform::FolderOf(name), nPlatform::ProgramFolder());
}

TEST_F(ScreenshotFolderTest, AFileIsWrittenUnderTheNextFreeNameAndNothingIsOverwritten)
{
    RestartScreenshotNumbering(fFolder.Path());
    const tScreenshotImage image = Image(7, 3, 24, 0xFF0000, 0xFF00, 0xFF);
    ASSERT_TRUE(WriteScreenshot(image));
    EXPECT_EQ(nPlatform::ReadFileAsBytes(fFolder / "SCR00000.BMP"), Encoded(image));

    // Names that came after the scan are skipped, and keep what they held.
    fFolder.Write("SCR00001.BMP", "one");
    fFolder.Write("SCR00002.BMP", "two");
    // Numbers 1 and 2 are handed out, found taken when the file is created, and passed over, so
    // the image lands in 3 within one call.
    ASSERT_TRUE(WriteScreenshot(image));
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "SCR00001.BMP"), "one");
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "SCR00002.BMP"), "two");
    EXPECT_EQ(nPlatform::ReadFileAsBytes(fFolder / "SCR00003.BMP"), Encoded(image));
}

TEST_F(ScreenshotFolderTest, FailuresTakeNoNameAndLeaveNoFile)
{
    RestartScreenshotNumbering(fFolder.Path());
    // These three are refused by the encoder before a name is asked for, which is why the good
    // image after them still gets number 0.
    EXPECT_FALSE(WriteScreenshot(Image(4, 4, 12, 0xF00, 0xF0, 0xF)));
    EXPECT_FALSE(WriteScreenshot(Image(4, 4, 8, 0, 0, 0)));
    EXPECT_FALSE(WriteScreenshot(Image(4, 4, 24, 0xFF, 0xFF00, 0xFF0000)));
    EXPECT_TRUE(Names().empty());
    ASSERT_TRUE(WriteScreenshot(Image(4, 4, 24, 0xFF0000, 0xFF00, 0xFF)));
    EXPECT_EQ(Names(), std::vector<std::string>{"SCR00000.BMP"});

    // A folder that cannot take the file: reported, nothing made.
    RestartScreenshotNumbering(fFolder / "missing");
    // The missing folder cannot be listed, so the first number is 0. Creating the file then fails
    // with no file of that name there, which ends the attempt on the first try.
    EXPECT_FALSE(WriteScreenshot(Image(4, 4, 24, 0xFF0000, 0xFF00, 0xFF)));
    EXPECT_FALSE(std::filesystem::exists(fFolder / "missing"));
}

TEST_F(ScreenshotFolderTest, TwoWriterThreadsStartedAtOnceWriteTwoFiles)
{
    RestartScreenshotNumbering(fFolder.Path());
    std::mutex lock;
    std::condition_variable changed;
    std::vector<bool> outcomes;
    // Runs on the writer threads and refers to this test's local variables, so the test must not
    // leave before both calls have come. Notifying under the lock keeps the waiting test from
    // going on before notify_all has returned.
    const auto done = [&](bool written) {
        const std::lock_guard<std::mutex> hold(lock);
        outcomes.push_back(written);
        changed.notify_all();
    };
    const tScreenshotImage first = Image(64, 48, 24, 0xFF0000, 0xFF00, 0xFF);
    const tScreenshotImage second = Image(32, 16, 32, 0xFF0000, 0xFF00, 0xFF);
    // Each thread gets a copy of its own, which it frees; the originals stay here to be compared
    // with the files.
    ASSERT_TRUE(StartScreenshotThread(std::make_unique<tScreenshotImage>(first), done));
    ASSERT_TRUE(StartScreenshotThread(std::make_unique<tScreenshotImage>(second), done));
    {
        std::unique_lock<std::mutex> hold(lock);
        // The condition is tested before waiting, so a writer that finished earlier is not missed.
        changed.wait(hold, [&] { return outcomes.size() == 2; });
    }
    // The outcome is reported after the file is written and closed, so both files can be read in
    // full from here on.
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
    ASSERT_EQ(Names(), (std::vector<std::string>{"SCR00000.BMP", "SCR00001.BMP"}));
    // Compared as sets, because either thread may take number 0 first. The two images differ in
    // size, so one of them written twice would not pass.
    const std::set<std::vector<uint8_t>> files{nPlatform::ReadFileAsBytes(fFolder / "SCR00000.BMP"),
                                               nPlatform::ReadFileAsBytes(fFolder / "SCR00001.BMP")};
    EXPECT_EQ(files, (std::set<std::vector<uint8_t>>{Encoded(first), Encoded(second)}));

    // Without an image no thread is started, and done is not called.
    EXPECT_FALSE(StartScreenshotThread(nullptr, done));
}

}  // namespace
