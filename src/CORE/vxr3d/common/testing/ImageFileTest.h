#pragma once
// Test support: a fixture whose C runtime file root is a fresh temporary folder, with
// the writes and checks the image tests share.
#include "CORE/vxr3d/common/TexBmp.h"
#include "CORE/vxr3d/common/testing/ImageFixtures.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace nImageFixtures {

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }
    void Write(const std::string& name, const tBytes& bytes) { nTestFiles::WriteBytes(fFolder / name, bytes); }
    // Writes the file and describes it.
    void Describe(tTexBmp& image, const std::string& name, const tBytes& bytes)
    {
        Write(name, bytes);
        ASSERT_TRUE(image.mInit(name.c_str()));
    }

    nPlatform::tTestFolder fFolder;
};

inline void ExpectError(const std::optional<tErrInfo>& error, const nTexBmpError::tSite& site)
{
    ASSERT_TRUE(error.has_value()) << "no error thrown";
    EXPECT_EQ(std::string(error->fLocation), LocationOf(site.fLine));
    EXPECT_STREQ(error->fMessage, site.fText);
}

// The entries as the reader leaves them: the colours of expected, fourth byte 0.
inline void ExpectPalette(const tGLColor* entries, const std::vector<tRGB>& expected)
{
    ASSERT_NE(entries, nullptr);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(entries[i], tGLColor::FromRGB(expected[i].fRed, expected[i].fGreen, expected[i].fBlue)) << i;
}

}  // namespace nImageFixtures
