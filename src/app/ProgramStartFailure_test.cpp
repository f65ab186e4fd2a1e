// The game program started where it cannot run: without a display, on a display whose
// OpenGL is older than 2.1 (Mesa told to offer 1.4), without the data tree and without
// the fonts archive. Each start ends by itself with status 1 after its report, whose
// last line says the cause; nothing crashes and no sanitizer reports.
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nTesting::tFailedStartCase;

class ProgramStartFailure : public testing::TestWithParam<tFailedStartCase> {};

TEST_P(ProgramStartFailure, EndsWithStatusOneAndTheCause)
{
    // Every case but the one without a display opens its window there.
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "no display";
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree;
    nTesting::RemoveForFailedStart(GetParam(), tree.Path());
    const std::string settings = tree.ReadSettings();
    const nProgramTest::tRunResult run = nProgramTest::RunProgramToItsEnd(tree, GetParam().fEnvironment);
    EXPECT_EQ(nTesting::FailedStartFaults(run, run.fOutput, GetParam().fLineEnds, tree.Path()), "") << run.fOutput;
    // Nothing was changed, so nothing was written.
    EXPECT_EQ(tree.ReadSettings(), settings);
}

const std::string kLocation = "Module: app\\shellApp";
const std::string kInitFailed = "fTest3D.mInit() failed";

INSTANTIATE_TEST_SUITE_P(
    Causes, ProgramStartFailure,
    testing::Values(tFailedStartCase{"NoDisplay",
                                     {"DISPLAY", "WAYLAND_DISPLAY"},
                                     nullptr,
                                     {"cannot open a window: no display (DISPLAY is not set)"}},
                    tFailedStartCase{"NoOpenGL21",
                                     {"MESA_GL_VERSION_OVERRIDE=1.4"},
                                     nullptr,
                                     {"Error: This program requires OpenGL 2.1 or later.", kLocation, kInitFailed,
                                      "OpenGL 2.1 is not available: the display offers OpenGL 1.4"}},
                    tFailedStartCase{"NoDataTree",
                                     {},
                                     "assets",
                                     {kLocation, kInitFailed, "data tree not found: no assets folder in <folder>"}},
                    tFailedStartCase{"NoFontsArchive",
                                     {},
                                     "assets/fonts.zip",
                                     {kLocation, kInitFailed, "fonts archive not found: <folder>/assets/fonts.zip"}}),
    [](const testing::TestParamInfo<tFailedStartCase>& info) { return std::string(info.param.fName); });

}  // namespace
