// A cast scene through the glue, in a real window under the virtual display: the GL
// view's 2D overlay takes the UI's pixels in its end-of-frame hook, and the window is
// read back from the X server before, during and after a dissolve.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Fader/Fader.h"
#include "Vantor/UI/Glue/GlueTestSupport.h"
#include "Vantor/UI/Glue/X5Glue.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Stage/FillObj.h"
#include "Vantor/UI/Stage/Stage.h"
#include "platform/GLDevice.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace nGlueWindowTest {

namespace {

constexpr uint16_t kBlue555 = 0x001F;
constexpr uint16_t kGreen555 = 0x03E0;
constexpr uint16_t kRed555 = 0x7C00;
// The same through the 5-6-5 overlay on the screen.
constexpr uint32_t kBlueOnScreen = 0x0000FF;
// Full green, 31 of 31, becomes 62 of 63 in 5-6-5, and 62 * 255 / 63 rounds to 251, or 0xFB. Red
// and blue keep their five bits and reach 255.
constexpr uint32_t kGreenOnScreen = 0x00FB00;
constexpr uint32_t kRedOnScreen = 0xFF0000;

constexpr int kSpriteX = 60, kSpriteY = 40, kSpriteSize = 40;
constexpr int kPixels = kSpriteSize * kSpriteSize;

void CastPath(char* buffer)
{
    std::snprintf(buffer, kDefaultCastPathSize, "scene.x5");
}

class GlueWindowTest;
// The fader's end callback is a static function that receives two numbers and no fixture, so it
// reaches the running test through this pointer.
GlueWindowTest* gTest = nullptr;

class GlueWindowTest : public nGlueTest::GlueScreenTest {
protected:
    void SetUp() override
    {
        GlueScreenTest::SetUp();
        gTest = this;
        // These fader settings are static and would carry over from one test to the next, so the
        // step and bucket size are reset both here and in TearDown.
        tFader::mResetPixelsPerStep();
        tFader::mResetBucketSize();
        tFader::mSetDuration(0);
        SetCurrentUIStage(&fStage);
        SetDefaultCastPathSource(&CastPath);

        // A cast with one solid green sprite is written under the file name that CastPath gives,
        // so that the test can look it up by the name "sprite".
        tUISpriteImage image;
        image.fWidth = kSpriteSize;
        image.fHeight = kSpriteSize;
        image.fPixels.assign(kPixels, kGreen555);
        tCastWriter writer;
        auto asset = std::make_unique<tBmpAsset>(1, 1);
        asset->fName = "sprite";
        writer.mAddItem(std::move(asset), WriteUISprite(image));
        const std::vector<uint8_t> bytes = writer.mCastBytes();
        MakeFile("prog/scene.x5", std::string(bytes.begin(), bytes.end()));
        fNewPixels.assign(kPixels, kRed555);
    }
    void TearDown() override
    {
        gTest = nullptr;
        // The stage is a member of the fixture, so the global pointer to it is cleared before the
        // fixture goes.
        SetCurrentUIStage(nullptr);
        tFader::mResetPixelsPerStep();
        tFader::mResetBucketSize();
        nGlueTest::RenewCastMgr();
        GlueScreenTest::TearDown();
    }

    void Frame() { nGlueTest::PresentFrame(fView); }
    nTesting::tScreenshot Shot(const char* name)
    {
        // Reads the window as it stands, so a frame must have been presented first.
        nTesting::tScreenshot shot;
        EXPECT_TRUE(nTesting::TakeScreenshot(tApplication::GetMainWindow()->Id(), shot));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }
    // Pixels of the sprite's bounds with that colour.
    static int Count(const nTesting::tScreenshot& shot, uint32_t colour)
    {
        // Looks at the 40 by 40 bounds alone, so the result is at most 1600, which is kPixels.
        int n = 0;
        for (int y = kSpriteY; y < kSpriteY + kSpriteSize; ++y)
            for (int x = kSpriteX; x < kSpriteX + kSpriteSize; ++x)
                n += shot.At(x, y) == colour ? 1 : 0;
        return n;
    }

    static void OnDissolved(uint32_t, uint32_t) { ++gTest->fEnds; }
    // After the dissolve, outside the frame: the old sprite goes and the new contents
    // take its place.
    void SwapContents()
    {
        // The fader and the old sprite both leave the stage before the fill takes their place, so
        // the red counted afterwards comes from the fill.
        fStage.mRemoveChild(&fFader, false);
        fStage.mRemoveChild(&fSprite, false);
        fNewContents.mSetBounds(kSpriteX, kSpriteY, kSpriteX + kSpriteSize, kSpriteY + kSpriteSize);
        fStage.mAddChild(&fNewContents);
    }

    tStageBase fStage;
    tVantorX5Glue fGlue;
    tD3DViewMgr* fView = nullptr;
    tFillObj fBackground{kBlue555};
    tObjBase fSprite;
    tFader fFader;
    tFillObj fNewContents{kRed555};
    // The fader's mInit gets a raw pointer into this vector, so it is filled in SetUp and not
    // resized while the dissolve runs.
    std::vector<uint16_t> fNewPixels;
    int fEnds = 0;
};

TEST_F(GlueWindowTest, ACastSceneDissolvesIntoItsNewContentsOnTheScreen)
{
    // Declared outside the step because the pixels are compared after the application has ended; a
    // wrong colour then cannot cut the clean-up short.
    nTesting::tScreenshot before, during, after;
    RunSteps({[&] {
        nGlueTest::OpenGlueView(fGlue, fApp, fView);
        // A failed ASSERT inside the helper returns from the helper alone, so this check stops the
        // step before fView is used.
        ASSERT_FALSE(HasFatalFailure());

        // The scene: a background fill over the whole window and the cast's sprite.
        fBackground.mSetBounds(0, 0, fApp.fWidth, fApp.fHeight);
        // The larger depth lies further back: with 1000 against 10 the sprite covers the fill, as
        // the first shot confirms.
        fBackground.mSetDepth(1000);
        fStage.mAddChild(&fBackground);
        const uint32_t id = FindRegisteredObject(tString("sprite"));
        ASSERT_NE(id, 0u);
        fSprite.mSetSprite(gCastMgr.mLockSprite(id), false);
        fSprite.mMoveTo(kSpriteX, kSpriteY);
        fSprite.mSetDepth(10);
        fStage.mAddChild(&fSprite);
        ASSERT_EQ(fSprite.mGetBounds(), MakeRect16(kSpriteX, kSpriteY, kSpriteX + kSpriteSize, kSpriteY + kSpriteSize));
        Frame();
        before = Shot("glue_dissolve_before");

        // Half of the sprite's pixels a frame.
        ASSERT_EQ(fFader.mInit(fNewPixels.data(), kSpriteSize, kSpriteSize), tFader::kDone);
        ASSERT_EQ(fFader.mSetPosition(kSpriteX, kSpriteY), tFader::kDone);
        ASSERT_EQ(fFader.mSetBucketSize(kPixels), tFader::kDone);
        // 1600 / 2 = 800 pixels change in the first frame, so the halfway shot can be checked by
        // counting, whichever pixels the fader picks.
        tFader::mSetPixelsPerStep(kPixels / 2);
        fStage.mAddChild(&fFader);
        ASSERT_EQ(fFader.mStart(&OnDissolved, 0, 0, 0), tFader::kDone);
        Frame();
        during = Shot("glue_dissolve_during");

        // The other 800 pixels need one more frame; the limit of five leaves room for the end
        // callback and keeps the loop finite if it never comes.
        for (int frame = 0; frame < 5 && fEnds == 0; ++frame)
            Frame();
        ASSERT_EQ(fEnds, 1);
        SwapContents();
        Frame();
        after = Shot("glue_dissolve_after");

        // SwapContents has already removed the sprite and the fader, so two objects remain. The
        // sprite is unlocked before the cast manager closes.
        fStage.mRemoveChild(&fNewContents, false);
        fStage.mRemoveChild(&fBackground, false);
        gCastMgr.mUnlockSprite(id);
        nGlueTest::CloseGlueView(fGlue, fView);
        gCastMgr.mClose();
    }});

    EXPECT_EQ(Count(before, kGreenOnScreen), kPixels);
    EXPECT_EQ(before.At(kSpriteX - 1, kSpriteY), kBlueOnScreen);
    // This is (100, 79), just right of the sprite in its last row, where a sprite drawn one column
    // too wide would show.
    EXPECT_EQ(before.At(kSpriteX + kSpriteSize, kSpriteY + kSpriteSize - 1), kBlueOnScreen);
    EXPECT_EQ(before.At(0, 0), kBlueOnScreen);

    // The two counts add up to all 1600 pixels, so none may have a blended colour: the dissolve
    // switches whole pixels.
    EXPECT_EQ(Count(during, kRedOnScreen), kPixels / 2);
    EXPECT_EQ(Count(during, kGreenOnScreen), kPixels / 2);
    EXPECT_EQ(during.At(kSpriteX - 1, kSpriteY), kBlueOnScreen);

    EXPECT_EQ(Count(after, kRedOnScreen), kPixels);
    EXPECT_EQ(after.At(kSpriteX - 1, kSpriteY), kBlueOnScreen);
    EXPECT_EQ(after.At(kSpriteX + kSpriteSize, kSpriteY), kBlueOnScreen);
}

}  // namespace

}  // namespace nGlueWindowTest
