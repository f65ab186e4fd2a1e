#pragma once
// Test support of the game widgets in a real window under the virtual display: the
// glue's screen test with a game stage over a cast that castc compiles from scene text,
// block fonts for the labels, a sound manager that keeps its volumes, the X server's
// own pointer (tFakeInput) and the window read back after each step. A step that waits
// for something runs again on the next pass of the window's loop until it holds, within
// a generous bound.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Glue/GlueTestSupport.h"
#include "Vantor/UI/Glue/ShellNeighbours.h"
#include "Vantor/UI/Glue/X5Glue.h"
#include "Vantor/UI/Group/VisGroup.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ScreenshotTestSupport.h"
#include "sound/SndMgr.h"
#include "tools/castc/Castc.h"
#include "tools/fontgen/FontFileFormat.h"
#include "ui/UIFont.h"
#include "ui/UIProcessState.h"
#include "ui/UIStage.h"
#include "ui/testing/BlockFontTestSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace nWidgetWindowTest {

// Whether a pixel read back is the colour, within 8 in each of red, green and blue.
inline bool Near(uint32_t pixel, uint32_t rgb)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

// Scenes are plain groups; every other member is made by its class's creator.
class tWindowStage : public tUIStage {
public:
    void mGetScreenSize(int32_t& width, int32_t& height) const override
    {
        width = fWidth;
        height = fHeight;
    }
    tObjBase* mCreateHook(uint32_t assetId) override
    {
        const tAsset* asset = gCastMgr.mGetCast(assetId);
        return asset != nullptr && asset->fKind == 3 ? new tVisGroup : nullptr;
    }
    int32_t fWidth = 320;
    int32_t fHeight = 240;
};

class tVolumeSndMgr : public tSndMgr_None {
public:
    void mSetGlobalVolume(int32_t percent) override
    {
        fSound = percent;
        fSet.push_back(percent);
    }
    int32_t mGetGlobalVolume() override { return fSound; }
    int32_t fSound = 0;
    std::vector<int32_t> fSet;
};

inline void CastPathOfTheTest(char* buffer)
{
    std::snprintf(buffer, kDefaultCastPathSize, "widgets.x5");
}

class WidgetWindowTest : public nGlueTest::GlueScreenTest {
protected:
    void SetUp() override
    {
        GlueScreenTest::SetUp();
        if (!nPlatform::WindowSystemAvailable())
            GTEST_SKIP() << "no display";
        if (!fInput.mAvailable())
            GTEST_SKIP() << "no XTEST on the display";
        nGlue::ResetProcessState();
        fApp.fWidth = fStage.fWidth;
        fApp.fHeight = fStage.fHeight;
        fApp.fOnKey = [this](int32_t code) { return fGlue.mPostKey(code); };
        fApp.fOnMouse = [this](int32_t x, int32_t y, uint32_t flags, int32_t button) {
            return fGlue.mPostMouse(x, y, flags, button);
        };
        fSavedRoot = GetCRTFileRoot();
        SetCRTFileRootForTesting(At("prog"));
        WriteBlockFont(At("prog"), "Sans12", 5, 9);
        WriteBlockFont(At("prog"), "Sans8", 4, 7);
        SetSndMgr(&fSound);
        SetDefaultCastPathSource(&CastPathOfTheTest);
        static tWindowStage* current = nullptr;
        current = &fStage;
        SetUIStageSource([]() -> tStageBase* { return current; });
    }
    void TearDown() override
    {
        SetSndMgr(nullptr);
        tBitmapFontEx::ResetForTesting();
        SetCRTFileRootForTesting(fSavedRoot);
        nGlueTest::RenewCastMgr();
        nGlue::ResetProcessState();
        GlueScreenTest::TearDown();
    }
    // Compiles the scene files into the cast the glue opens.
    void CompileCast(const std::vector<std::string>& scenes)
    {
        tCastWriter writer;
        nCastc::CompileScenes(scenes, writer);
        const std::vector<uint8_t> bytes = writer.mCastBytes();
        MakeFile("prog/widgets.x5", std::string(bytes.begin(), bytes.end()));
    }
    void OpenView() { nGlueTest::OpenGlueView(fGlue, fApp, fView); }
    void CloseView() { nGlueTest::CloseGlueView(fGlue, fView); }
    void Frame() { nGlueTest::PresentFrame(fView); }
    nTesting::tScreenshot Shot(const std::string& name)
    {
        nTesting::tScreenshot shot;
        EXPECT_TRUE(nTesting::TakeScreenshot(tApplication::GetMainWindow()->Id(), shot));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }
    uint64_t Window() const { return tApplication::GetMainWindow()->Id(); }
    // A step that presents a frame and runs again on the next pass until done holds. A
    // wait that does not hold within kWaitBound fails the test, naming the step (and
    // what it waits for), and the waits after it pass at once: the run goes on to its
    // last step, which closes the view, and ends.
    std::function<void()> Until(std::function<bool()> done, std::string what = {})
    {
        return [this, done = std::move(done), what = std::move(what)] {
            Frame();
            if (fWaitGivenUp || done()) {
                fWaiting = false;
                return;
            }
            const auto now = std::chrono::steady_clock::now();
            if (!fWaiting) {
                fWaiting = true;
                fWaitEnd = now + kWaitBound;
            } else if (now > fWaitEnd) {
                fWaiting = false;
                fWaitGivenUp = true;
                ADD_FAILURE() << "step " << fApp.fStep << (what.empty() ? "" : " (" + what + ")")
                              << " did not hold within " << kWaitBound.count() << " s";
                return;
            }
            --fApp.fStep;
        };
    }
    // A safety net far above what any wait takes, even on a loaded machine: a suite's two
    // tests end within its time-out even when both give up.
    static constexpr std::chrono::seconds kWaitBound{60};

    tWindowStage fStage;
    tVantorX5Glue fGlue;
    tD3DViewMgr* fView = nullptr;
    tVolumeSndMgr fSound;
    nTesting::tFakeInput fInput;
    std::string fSavedRoot;
    // The running wait (Until): whether one runs, when it gives up, and whether one has.
    bool fWaiting = false;
    std::chrono::steady_clock::time_point fWaitEnd;
    bool fWaitGivenUp = false;
};

}  // namespace nWidgetWindowTest
