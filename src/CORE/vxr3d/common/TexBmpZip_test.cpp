/*
 * Checks where images get their bytes: from an open zip volume, or from plain files when the
 * volume is null or closed. The fixture packs a BMP and a PCX into an archive in the temporary
 * folder and keeps the BMP's pixels for comparison. The art/ names exist only inside that archive,
 * so a successful open by such a name proves that the volume was used.
 */
#include "CORE/vxr3d/common/TexBmpZip.h"

#include "CORE/vxr3d/common/BmpSurf.h"
#include "CORE/vxr3d/common/testing/ImageFileTest.h"
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace nImageFixtures;

class TexBmpZipTest : public ImageFileTest {
protected:
    void SetUp() override
    {
        // The base points the file root at the temporary folder, so it has to run before the
        // archive is opened by its bare name.
        ImageFileTest::SetUp();
        tBmpSpec icon;
        icon.fWidth = 5;
        icon.fHeight = 3;
        icon.fBitsPerPixel = 24;
        fIcon = BuildBmp(icon);
        fIconPixels = PatternPixels(icon);
        tPcxSpec tile;
        tile.fWidth = 2;
        tile.fHeight = 1;
        tile.fData = {0x05, 0x06};
        tile.fPalette = Ramp(256);
        // The icon is stored with a backslash and capitals but opened as art/icon.bmp, so the
        // lookup must ignore both differences.
        Write("images.zip",
              nTestFiles::BuildZip({{"Art\\Icon.bmp", fIcon, 0, -1}, {"art/tile.pcx", BuildPcx(tile), 0, -1}}));
        ASSERT_TRUE(fArchive.mOpen("images.zip"));
    }

    tZipArchive fArchive;
    tBytes fIcon;
    tBytes fIconPixels;
};

TEST_F(TexBmpZipTest, ImagesAreReadFromTheVolume)
{
    tTexBmpZip icon(&fArchive);
    EXPECT_EQ(icon.mGetVolume(), &fArchive);
    ASSERT_TRUE(icon.mInit("art/icon.bmp"));
    EXPECT_EQ(icon.mGetKind(), tTexBmp::kKindBmp);
    EXPECT_EQ(icon.mGetWidth(), 5);
    ASSERT_TRUE(icon.mLock());
    EXPECT_EQ(tBytes(icon.mGetPixels(), icon.mGetPixels() + icon.mGetImageSize()), fIconPixels);
    EXPECT_TRUE(icon.mUnlock());

    tTexBmpZip tile(&fArchive);
    ASSERT_TRUE(tile.mInit("art/tile.pcx"));
    tBmpSurf surface(&tile);
    ASSERT_TRUE(surface.mOwnsLock());
    ASSERT_TRUE(surface.mLock());
    EXPECT_EQ(surface.mGetBits()[0], 0x05);
    EXPECT_EQ(surface.mGetBits()[1], 0x06);
    surface.mUnlock();
    // Entry 6 of the ramp is (6, 255 - 6, 6 * 3).
    EXPECT_EQ(surface.mGetPalette()[6], tGLColor::FromRGB(6, 249, 18));
}

TEST_F(TexBmpZipTest, WithoutAnOpenVolumeNamesArePlainFiles)
{
    Write("plain.bmp", fIcon);
    tZipArchive closed;
    for (tZipArchive* volume : {static_cast<tZipArchive*>(nullptr), &closed}) {
        tTexBmpZip image(volume);
        EXPECT_TRUE(image.mInit("plain.bmp"));
        // This image was not given fArchive, so the name is sought as a plain file, and the
        // missing file shows up as a failed first read.
        const auto error = Caught([&] { image.mInit("art/icon.bmp"); });
        ASSERT_TRUE(error);
        EXPECT_EQ(std::string(error->fLocation), LocationOf(nTexBmpError::kPcxByteShort.fLine));
    }
    std::unique_ptr<tBasicFile> file(CreateVolumeFile(&closed));
    ASSERT_NE(file, nullptr);
    EXPECT_NE(dynamic_cast<tBasicFileCRTNamespace::tBasicFileCRT*>(file.get()), nullptr);
    file.reset(CreateVolumeFile(&fArchive));
    EXPECT_NE(dynamic_cast<tBasicFileZipNamespace::tBasicFileZip*>(file.get()), nullptr);
}

TEST_F(TexBmpZipTest, TextureManagerEntryUsesItsOwnVolume)
{
    tTexMgrBmp entry;
    EXPECT_EQ(entry.mGetVolume(), nullptr);
    // The volume is consulted whenever a file is created, so the same entry fails here and
    // succeeds once a volume is set.
    EXPECT_TRUE(Caught([&] { entry.mInit("art/icon.bmp"); }).has_value());
    entry.mSetVolume(&fArchive);
    ASSERT_TRUE(entry.mInit("art/icon.bmp"));
    ASSERT_TRUE(entry.mLock());
    EXPECT_EQ(tBytes(entry.mGetPixels(), entry.mGetPixels() + entry.mGetImageSize()), fIconPixels);
    EXPECT_TRUE(entry.mUnlock());
    EXPECT_TRUE(entry.mClose());
    EXPECT_STREQ(entry.mGetName(), "");
}

}  // namespace
