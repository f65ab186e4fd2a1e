// The game program on the sample data tree, under the virtual display, closed on each
// view at the intro and at the main menu: by the window's close button (the delete
// message a window manager sends) or by SIGTERM. Either reaches the ordered shutdown,
// which releases the GL objects while the window and its context are still there: the
// program ends with status 0 and the settings saved.
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/Window.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using nTesting::tScreenshot;

// Each channel within 8 of the colour (the 16-bit frame buffer rounds the art's).
bool Near(uint32_t pixel, uint32_t rgb)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

// The 640 x 480 scene in the middle of the 800 x 600 window: its backdrop's top, and
// the face of the main menu's first and last button.
constexpr int32_t kBackdropX = 680, kBackdropY = 100;
constexpr uint32_t kBackdrop = 0x102040;
constexpr int32_t kButtonX = 312, kFirstButtonY = 168, kLastButtonY = 408;
constexpr uint32_t kButtonFace = 0x7B797B;
// Where the pointer is put on the intro, away from its texts.
constexpr int32_t kPointerX = 140, kPointerY = 210;

bool SceneShown(const tScreenshot& shot)
{
    return shot.fWidth == 800 && shot.fHeight == 600 && Near(shot.At(kBackdropX, kBackdropY), kBackdrop);
}

bool MainMenuShown(const tScreenshot& shot)
{
    return SceneShown(shot) && Near(shot.At(kButtonX, kFirstButtonY), kButtonFace) &&
           Near(shot.At(kButtonX, kLastButtonY), kButtonFace);
}

// The cursor drawn with its point at the pointer: its black edges, the backdrop
// through its keyed inside.
bool CursorAtPointer(const tScreenshot& shot)
{
    return SceneShown(shot) && shot.At(kPointerX, kPointerY + 8) == 0 && shot.At(kPointerX + 8, kPointerY) == 0 &&
           Near(shot.At(kPointerX + 10, kPointerY + 10), kBackdrop);
}

struct tCloseCase {
    const char* fName;
    const char* fWireframe;  // "1" chooses the software view
    bool fAtMainMenu;
    bool fByWindow;  // the window's close, else SIGTERM
};
void PrintTo(const tCloseCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ProgramClose : public testing::TestWithParam<tCloseCase> {};

// What the run waits for before the close.
enum class tStage { kIntro, kLaterFrame, kMainMenu };

TEST_P(ProgramClose, EndsWithStatusZeroAndSavesTheSettings)
{
    nTesting::tFakeInput input;
    if (!nPlatform::WindowSystemAvailable() || !input.mAvailable())
        GTEST_SKIP() << "no display with XTEST";
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree;
    // The cursor drawn into the frame (with async the window system shows it, outside
    // what a screenshot reads); a volume the settings lack is written back at the end.
    const std::string settings =
        nProgramTest::SampleSettingsWith({{"wireframe=0", std::string("wireframe=") + GetParam().fWireframe},
                                          {"async=1", "async=0"},
                                          {"VoiceVolume=50", ""}});
    ASSERT_FALSE(settings.empty());
    tree.WriteSettings(settings);

    tStage stage = tStage::kIntro;
    uint64_t window = 0;
    tScreenshot last;
    const auto close = [&](int processId) {
        return GetParam().fByWindow ? nTesting::CloseForeignWindow(window) : nTesting::SendCloseSignal(processId);
    };
    const nProgramTest::tRunResult run = nProgramTest::RunProgram(
        tree, std::vector<std::string>(),
        [&](const std::string&) {
            window = nTesting::FindWindowByTitle("Quorvane Command");
            if (window == 0 || !nTesting::TakeForeignScreenshot(window, last))
                return false;
            switch (stage) {
            case tStage::kIntro:
                // A frame after the first one of the intro, whose second update starts the
                // sound manager: the cursor drawn where the pointer went once the intro
                // showed. (A machine too slow to see the intro before its five seconds
                // are up sees the menu instead.)
                if (SceneShown(last)) {
                    input.mMoveTo(window, kPointerX, kPointerY);
                    stage = tStage::kLaterFrame;
                }
                return false;
            case tStage::kLaterFrame:
                if (!CursorAtPointer(last))
                    return false;
                if (!GetParam().fAtMainMenu)
                    return true;
                // A key leaves the intro.
                if (!MainMenuShown(last))
                    input.mPressKey("a");
                stage = tStage::kMainMenu;
                return false;
            case tStage::kMainMenu:
                return MainMenuShown(last);
            }
            return false;
        },
        close);
    ASSERT_TRUE(run.fStarted);
    const std::string png = nTesting::SaveScreenshot(last, std::string("Quorvane2_Close_") + GetParam().fName);
    ASSERT_TRUE(run.fConditionMet) << "stopped at stage " << static_cast<int>(stage) << " (" << png << ")\n"
                                   << run.fOutput;
    EXPECT_TRUE(run.fCloseSent);
    EXPECT_TRUE(run.fExited) << "signal " << run.fSignal << "\n" << run.fOutput;
    EXPECT_EQ(run.fExitCode, 0) << run.fOutput;
    EXPECT_FALSE(nTesting::HasSanitizerReport(run.fOutput)) << run.fOutput;
    // The settings were saved by the shutdown: the sound manager's volumes with them.
    const std::string saved = tree.ReadSettings();
    EXPECT_NE(saved.find("VoiceVolume=50"), std::string::npos) << saved << run.fOutput;
    EXPECT_NE(saved.find("PinToFirstCPU=0"), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(ViewsScreensAndCloses, ProgramClose,
                         testing::Values(tCloseCase{"GLViewIntroWindowClose", "0", false, true},
                                         tCloseCase{"GLViewMainMenuWindowClose", "0", true, true},
                                         tCloseCase{"SoftwareViewIntroWindowClose", "1", false, true},
                                         tCloseCase{"SoftwareViewMainMenuWindowClose", "1", true, true},
                                         tCloseCase{"GLViewIntroSignal", "0", false, false},
                                         tCloseCase{"GLViewMainMenuSignal", "0", true, false},
                                         tCloseCase{"SoftwareViewIntroSignal", "1", false, false},
                                         tCloseCase{"SoftwareViewMainMenuSignal", "1", true, false}),
                         [](const testing::TestParamInfo<tCloseCase>& info) { return std::string(info.param.fName); });

}  // namespace
