/*
 * Checks renderer texts against a table of cases, the display list against a running display, and
 * the choice box's answer when it gets no buttons. The display test skips itself where the window
 * system or the DISPLAY variable is missing, so the other tests still count on a machine without a
 * screen.
 */
#include "platform/VideoDisplays.h"

#include "platform/Window.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct tRendererCase {
    const char* fName;
    const char* fRenderer;
    bool fSoftware;
};

class SoftwareRenderer : public testing::TestWithParam<tRendererCase> {};

TEST_P(SoftwareRenderer, IsToldFromItsName)
{
    EXPECT_EQ(nPlatform::IsSoftwareRenderer(GetParam().fRenderer), GetParam().fSoftware);
}

// The first field of each case becomes the end of its test's name, so it must be unique and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Names, SoftwareRenderer,
    testing::Values(tRendererCase{"Llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
                    tRendererCase{"Softpipe", "Gallium 0.4 on softpipe", true},
                    tRendererCase{"Swrast", "Mesa DRI SWRAST", true},
                    tRendererCase{"GdiGeneric", "GDI Generic Software Rasterizer", true},
                    tRendererCase{"Radeon", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},
                    tRendererCase{"Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                    tRendererCase{"Empty", "", false}),
    [](const testing::TestParamInfo<tRendererCase>& info) { return std::string(info.param.fName); });

TEST(VideoDisplays, TheVirtualDisplayIsListedWithItsDesktopMode)
{
    if (!nPlatform::WindowSystemAvailable() || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    const std::vector<nPlatform::tVideoDisplay> displays = nPlatform::ListVideoDisplays();
    ASSERT_FALSE(displays.empty());
    for (size_t i = 0; i < displays.size(); ++i) {
        EXPECT_EQ(displays[i].fIndex, static_cast<int32_t>(i));
        EXPECT_FALSE(displays[i].fName.empty());
        EXPECT_TRUE(displays[i].fHasDesktopMode);
        // A bound of 15 lets a 555 desktop mode pass as well as deeper ones.
        EXPECT_GE(displays[i].fDesktopBits, 15);
    }
}

TEST(VideoDisplays, AChoiceBoxWithoutButtonsCannotBeShown)
{
    EXPECT_EQ(nPlatform::ShowChoiceBox("Choose a Display", "", {}), -1);
}

}  // namespace
