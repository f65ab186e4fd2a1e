// The viewer program on a sample model under the virtual display, closed on each view by
// the window's close button (the delete message a window manager sends) or by SIGTERM.
// Either reaches the ordered shutdown, which releases the model's textures, the overlay
// and the view while the window and its GL context are still there: the viewer ends
// with status 0 and leaves its settings as they were.
#include "Hullforge/app/ViewerShell.h"
#include "Hullforge/app/testing/HullscopeRunTestSupport.h"
#include "platform/Window.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using nTesting::tScreenshot;

// The model drawn: the middle of the view differs from the dark blue background,
// which shows in the bottom left corner.
bool ModelDrawn(const tScreenshot& shot)
{
    if (shot.fHeight < nHullscope::tMyApp::kClientHeight)
        return false;
    const uint32_t background = shot.At(5, shot.fHeight - 8);
    if ((background & 0xFF) < 0x80 || (background >> 8 & 0xFFFF) != 0)
        return false;
    constexpr int32_t kMiddleX = nHullscope::tMyApp::kClientWidth / 2;
    constexpr int32_t kMiddleY = nHullscope::tMyApp::kClientHeight / 2;
    for (int32_t y = kMiddleY - 4; y <= kMiddleY + 4; ++y)
        for (int32_t x = kMiddleX - 4; x <= kMiddleX + 4; ++x)
            if (shot.At(x, y) != background)
                return true;
    return false;
}

struct tCloseCase {
    const char* fName;
    bool fSoftware;
    bool fByWindow;  // the window's close, else SIGTERM
};
void PrintTo(const tCloseCase& c, std::ostream* os)
{
    *os << c.fName;
}

class HullscopeClose : public testing::TestWithParam<tCloseCase> {};

TEST_P(HullscopeClose, EndsWithStatusZeroAndKeepsItsSettings)
{
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "no display";
    const nTesting::tDisplayLock lock;
    const std::string settings = std::string("[3D]\r\nwireframe=") + (GetParam().fSoftware ? "1" : "0") + "\r\n";
    const nHullscopeTest::tHullscopeTree tree(settings);
    uint64_t window = 0;
    tScreenshot last;
    const nTesting::tClosedProgramRun run = nHullscopeTest::RunHullscope(
        tree, {std::string("QV_HULLSCOPE_MODEL=") + nHullscopeTest::kSampleModel},
        [&](const std::string&) {
            window = nTesting::FindWindowByTitlePrefix("[AutoLOD]");
            return window != 0 && nTesting::TakeForeignScreenshot(window, last) && ModelDrawn(last);
        },
        [&](int processId) {
            return GetParam().fByWindow ? nTesting::CloseForeignWindow(window) : nTesting::SendCloseSignal(processId);
        });
    const std::string output = nPlatform::ReadFileText(tree.Output());
    ASSERT_TRUE(run.fStarted);
    const std::string png = nTesting::SaveScreenshot(last, std::string("Hullscope_Close_") + GetParam().fName);
    ASSERT_TRUE(run.fConditionMet) << "no model shown (" << png << ")\n" << output;
    EXPECT_TRUE(run.fCloseSent);
    EXPECT_TRUE(run.fExited) << "signal " << run.fSignal << "\n" << output;
    EXPECT_EQ(run.fExitCode, 0) << output;
    EXPECT_FALSE(nTesting::HasSanitizerReport(output)) << output;
    EXPECT_EQ(tree.ReadSettings(), settings);
}

INSTANTIATE_TEST_SUITE_P(ViewsAndCloses, HullscopeClose,
                         testing::Values(tCloseCase{"GLWindowClose", false, true},
                                         tCloseCase{"SoftwareWindowClose", true, true},
                                         tCloseCase{"GLSignal", false, false},
                                         tCloseCase{"SoftwareSignal", true, false}),
                         [](const testing::TestParamInfo<tCloseCase>& info) { return std::string(info.param.fName); });

}  // namespace
