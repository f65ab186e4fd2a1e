// The viewer program started where it cannot run: without a display, on a display
// whose OpenGL is older than 2.1 (Mesa told to offer 1.4), without its data (as in the
// build folder), without the fonts archive, and on a start model that is not there.
// Each start ends by itself with status 1 after its report, whose last line says the
// cause; nothing crashes and no sanitizer reports.
#include "Hullforge/app/testing/HullscopeRunTestSupport.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nTesting::tFailedStartCase;

class HullscopeStartFailure : public testing::TestWithParam<tFailedStartCase> {};

TEST_P(HullscopeStartFailure, EndsWithStatusOneAndTheCause)
{
    // Every case but the one without a display opens its window there.
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "no display";
    const nTesting::tDisplayLock lock;
    const std::string settings = "[3D]\r\nwireframe=0\r\n";
    const nHullscopeTest::tHullscopeTree tree(settings);
    nTesting::RemoveForFailedStart(GetParam(), tree.Path());
    const nTesting::tClosedProgramRun run =
        nTesting::RunProgramToItsEnd(tree.Program(), tree.Path(), GetParam().fEnvironment, tree.Output());
    const std::string output = nPlatform::ReadFileText(tree.Output());
    EXPECT_EQ(nTesting::FailedStartFaults(run, output, GetParam().fLineEnds, tree.Path()), "") << output;
    EXPECT_EQ(tree.ReadSettings(), settings);
}

const std::string kLocation = "Module: shellApp";
const std::string kInitFailed = "fTest3D.mInit() failed";
const std::string kModel = std::string("QV_HULLSCOPE_MODEL=") + nHullscopeTest::kSampleModel;

INSTANTIATE_TEST_SUITE_P(
    Causes, HullscopeStartFailure,
    testing::Values(tFailedStartCase{"NoDisplay",
                                     {"DISPLAY", "WAYLAND_DISPLAY", kModel},
                                     nullptr,
                                     {"cannot open a window: no display (DISPLAY is not set)"}},
                    tFailedStartCase{"NoOpenGL21",
                                     {"MESA_GL_VERSION_OVERRIDE=1.4", kModel},
                                     nullptr,
                                     {"Error: This program requires OpenGL 2.1 or later.", kLocation, kInitFailed,
                                      "OpenGL 2.1 is not available: the display offers OpenGL 1.4"}},
                    tFailedStartCase{"NoDataTree",
                                     {kModel},
                                     "assets",
                                     {kLocation, kInitFailed, "data tree not found: no assets folder in <folder>"}},
                    tFailedStartCase{"NoFontsArchive",
                                     {kModel},
                                     "assets/fonts.zip",
                                     {kLocation, kInitFailed, "fonts archive not found: <folder>/assets/fonts.zip"}},
                    tFailedStartCase{
                        "MissingModel",
                        {"QV_HULLSCOPE_MODEL=assets/models/ship/none.mod"},
                        nullptr,
                        {kLocation, kInitFailed, "model not found: <folder>/assets/models/ship/none.mod"}}),
    [](const testing::TestParamInfo<tFailedStartCase>& info) { return std::string(info.param.fName); });

}  // namespace
