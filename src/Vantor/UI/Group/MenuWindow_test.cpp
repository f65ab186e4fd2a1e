// A menu built from a cast written in the test, in a real window under the virtual
// display: a click on its push button shows the pressed image, then the button's script
// shows a hidden group and starts a looping sequence, whose frames follow the UI clock
// that the test drives. The window is read back from the X server after each step.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Glue/GlueTestSupport.h"
#include "Vantor/UI/Glue/X5Glue.h"
#include "Vantor/UI/Group/SeqScene.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Script/Assembler.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Stage/FillObj.h"
#include "platform/GLDevice.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <vector>

namespace nMenuWindowTest {

namespace {

// 5-5-5 colours of the images and what the 5-6-5 overlay puts on the screen for them.
struct tColour {
    uint16_t fPixel;
    uint32_t fScreen;
};
constexpr tColour kBlue{0x001F, 0x0000FF};
constexpr tColour kGreen{0x03E0, 0x00FB00};
constexpr tColour kRed{0x7C00, 0xFF0000};
constexpr tColour kYellow{0x7FE0, 0xFFFB00};
constexpr tColour kCyan{0x03FF, 0x00FBFF};
constexpr tColour kMagenta{0x7C1F, 0xFF00FF};

constexpr int kSize = 20;
// Cast members, in the order the cast holds them.
enum : uint32_t { kUp = 1, kDown, kPanel, kFrame0, kFrame1, kButton, kPanelButton, kSequence, kHidden, kMenu };
// Where the members sit on the screen.
constexpr int kButtonX = 20, kButtonY = 20;
constexpr int kPanelX = 80, kPanelY = 70;
constexpr int kSequenceX = 80, kSequenceY = 20;

void CastPath(char* buffer)
{
    std::snprintf(buffer, kDefaultCastPathSize, "menu.x5");
}
void BlitHook(tGLSurface* overlay, void* glue)
{
    static_cast<tVantorX5Glue*>(glue)->mBlit(overlay);
}

uint32_t gNow = 0;
uint32_t Now()
{
    return gNow;
}

std::vector<uint8_t> Image(uint16_t pixel)
{
    tUISpriteImage image;
    image.fWidth = kSize;
    image.fHeight = kSize;
    image.fPixels.assign(kSize * kSize, pixel);
    return WriteUISprite(image);
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Two frames at 10 per second, looping to frame 0: slot 0 shows one image, then the
// other, at the scene's place.
std::vector<uint8_t> Sequence()
{
    std::vector<uint8_t> data;
    for (uint16_t v : {2, 1, 0, 0, 10, 0})
        Put16(data, v);
    for (uint16_t member : {uint16_t{kFrame0}, uint16_t{kFrame1}}) {
        data.push_back(1);
        data.push_back(0);
        for (uint16_t v : {uint16_t{1}, member, uint16_t{0}, uint16_t{0}})
            Put16(data, v);
    }
    // Trailer: word, two empty strings, end target, options, an empty script record.
    data.resize(data.size() + 4 * 8, 0);
    return data;
}

tScriptCode Assemble(const std::string& source)
{
    tScriptCode code;
    tScriptAsmError error;
    EXPECT_TRUE(tScriptAssembler::mAssemble(source, code, error)) << error.fLine << ": " << error.fMessage;
    return code;
}

class MenuWindowTest : public nGlueTest::GlueScreenTest {
protected:
    void SetUp() override
    {
        GlueScreenTest::SetUp();
        SetDefaultCastPathSource(&CastPath);
        gNow = 0;
        SetUITickSource(Now);
        SetUITime(0);

        tCastWriter writer;
        for (const tColour& colour : {kGreen, kRed, kYellow, kCyan, kMagenta})
            writer.mAddItem(std::make_unique<tBmpAsset>(1, 0), Image(colour.fPixel));
        auto button = std::make_unique<tPushBtnAsset>(8, 0);
        button->fSprites.fNormal = {kUp, kDown};
        button->mSetScript(Assemble(".event 2 pressed\npressed: member " + std::to_string(kHidden) +
                                    "\nshow\nmemberid " + std::to_string(kSequence) + "\nstart\nend"));
        writer.mAdd(std::move(button));
        auto panel = std::make_unique<tPushBtnAsset>(8, 0);
        panel->fSprites.fNormal = {kPanel};
        writer.mAdd(std::move(panel));
        writer.mAddItem(std::make_unique<tCastItem>(22, 0), Sequence());
        auto hidden = std::make_unique<tVisGroupAsset>(3, 0);
        hidden->fCells = {tGroupCell{kPanelButton, kPanelX, kPanelY, 0},
                          tGroupCell{kSequence, kSequenceX, kSequenceY, 0}};
        writer.mAdd(std::move(hidden));
        auto menu = std::make_unique<tVisGroupAsset>(3, 0);
        menu->fCells = {tGroupCell{kButton, kButtonX, kButtonY, 0}};
        writer.mAdd(std::move(menu));
        ASSERT_EQ(writer.mGetCount(), static_cast<uint32_t>(kMenu));
        const std::vector<uint8_t> bytes = writer.mCastBytes();
        MakeFile("prog/menu.x5", std::string(bytes.begin(), bytes.end()));
    }
    void TearDown() override
    {
        SetUITickSource(nullptr);
        // As the glue's window test: a fresh manager while the file parts still run.
        gCastMgr.~tCastMgr();
        new (&gCastMgr) tCastMgr();
        GlueScreenTest::TearDown();
    }

    void Frame()
    {
        ASSERT_TRUE(fView->mSetClearColorRGB(0));
        ASSERT_TRUE(fView->mClear(true, true));
        ASSERT_TRUE(fView->mBeginFrame());
        ASSERT_TRUE(fView->mEndFrame());
        ASSERT_TRUE(fView->mPresent());
        nTesting::SettleWindows();
    }
    nTesting::tScreenshot Shot(const char* name)
    {
        nTesting::tScreenshot shot;
        EXPECT_TRUE(nTesting::TakeScreenshot(tApplication::GetMainWindow()->Id(), shot));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }
    void Click(int32_t type)
    {
        GetEvtMgr().mPostEvent(
            tUIEvent::Mouse(type, kButtonX + kSize / 2, kButtonY + kSize / 2, type == nUIEvent::kLeftDown ? 1 : 0));
        Frame();
    }

    tMainStage fStage;
    tVantorX5Glue fGlue;
    tD3DViewMgr* fView = nullptr;
    tFillObj fBackground{kBlue.fPixel};
};

// Pixels of the square at (x, y) with the colour.
int Count(const nTesting::tScreenshot& shot, int x0, int y0, const tColour& colour)
{
    int n = 0;
    for (int y = y0; y < y0 + kSize; ++y)
        for (int x = x0; x < x0 + kSize; ++x)
            n += shot.At(x, y) == colour.fScreen ? 1 : 0;
    return n;
}

constexpr int kAll = kSize * kSize;

TEST_F(MenuWindowTest, AClickPressesTheButtonAndItsScriptShowsAGroupAndStartsALoopingSequence)
{
    nTesting::tScreenshot before, pressed, started, second, looped;
    tSeqScene* sequence = nullptr;
    RunSteps({[&] {
        ASSERT_TRUE(fGlue.mInit(&fApp, tApplication::GetMainWindow(), 0, 1));
        fView = static_cast<tD3DViewMgr*>(CreateDirect3DView());
        ASSERT_NE(fView, nullptr) << "no OpenGL 2.1";
        fView->mSetDevice(0);
        ASSERT_TRUE(fView->mOpenWindowed(tApplication::GetMainWindow(), nullptr, nullptr, true))
            << nPlatform::GLDeviceErrorText();
        fView->mSetEndFrameHook(&BlitHook, &fGlue);

        fBackground.mSetBounds(0, 0, fApp.fWidth, fApp.fHeight);
        fBackground.mSetDepth(1000);
        fStage.mAddChild(&fBackground);
        tObjBase* menu = fStage.mFindGroup(kMenu);
        tObjBase* hidden = fStage.mFindGroup(kHidden);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(hidden, nullptr);
        hidden->mHide();
        sequence = dynamic_cast<tSeqScene*>(fStage.mFindObject(kSequence));
        ASSERT_NE(sequence, nullptr);
        Frame();
        before = Shot("menu_before");

        Click(nUIEvent::kLeftDown);
        pressed = Shot("menu_pressed");

        // The release posts the command; its dispatch runs the script, at time 1000.
        gNow = 1000;
        Click(nUIEvent::kLeftUp);
        for (int frame = 0; frame < 3 && !hidden->mIsShown(); ++frame)
            Frame();
        ASSERT_TRUE(hidden->mIsShown());
        ASSERT_TRUE(sequence->mIsPlaying());
        started = Shot("menu_started");

        gNow = 1150;  // frame 1 is due at 1100
        Frame();
        second = Shot("menu_second_frame");
        gNow = 1250;  // past the last frame at 1200: the scene wraps to frame 0
        Frame();
        looped = Shot("menu_looped");
        EXPECT_TRUE(sequence->mIsPlaying());

        fView->mSetEndFrameHook(nullptr, nullptr);
        fView->mRelease();
        for (tObjBase* group : {menu, hidden}) {
            fStage.mRemoveChild(group, false);
            DeleteChildren(group);
            delete group;
        }
        fStage.mRemoveChild(&fBackground, false);
        fGlue.mShutdown();
        gCastMgr.mClose();
    }});

    EXPECT_EQ(Count(before, kButtonX, kButtonY, kGreen), kAll);
    EXPECT_EQ(Count(before, kPanelX, kPanelY, kBlue), kAll);
    EXPECT_EQ(Count(before, kSequenceX, kSequenceY, kBlue), kAll);
    EXPECT_EQ(before.At(kButtonX - 1, kButtonY), kBlue.fScreen);

    EXPECT_EQ(Count(pressed, kButtonX, kButtonY, kRed), kAll);
    EXPECT_EQ(Count(pressed, kPanelX, kPanelY, kBlue), kAll);

    EXPECT_EQ(Count(started, kButtonX, kButtonY, kGreen), kAll);
    EXPECT_EQ(Count(started, kPanelX, kPanelY, kYellow), kAll);
    EXPECT_EQ(Count(started, kSequenceX, kSequenceY, kCyan), kAll);
    EXPECT_EQ(started.At(kPanelX + kSize, kPanelY), kBlue.fScreen);
    EXPECT_EQ(started.At(kSequenceX, kSequenceY + kSize), kBlue.fScreen);

    EXPECT_EQ(Count(second, kSequenceX, kSequenceY, kMagenta), kAll);
    EXPECT_EQ(Count(looped, kSequenceX, kSequenceY, kCyan), kAll);
    EXPECT_EQ(Count(looped, kPanelX, kPanelY, kYellow), kAll);
}

}  // namespace

}  // namespace nMenuWindowTest
