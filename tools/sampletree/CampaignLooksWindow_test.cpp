// The sample tree's campaign screens through the glue, each in a real window of its
// design size under the virtual display: the main screen "InitialMeta" with the map tab
// "MainPanel" and the compass, the new single-player campaign "SingleCampaignScreen" with
// its list "SingleCampaignMapList" and the empire chosen, and the log-on "MetaLogOn".
// Each stands on the campaign's panel (the light bevel, the dark fill, the darker title
// band) with its title or captions in the tree's glyph font; the windows are read back
// from the X server and kept as PNGs.
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Group/RadioGroup.h"
#include "Vantor/UI/Text/UIText.h"
#include "platform/testing/ScreenshotTestSupport.h"
#include "tools/sampletree/testing/SampleWindowTestSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCampaignLooksWindowTest {

namespace {

using nSampleWindowTest::InkIn;
using nSampleWindowTest::Near;
using nSampleWindowTest::tInk;

// The campaign's panel: the light bevel (two pixels), the dark fill and the title band.
constexpr uint32_t kBevel = 0xD8E0F0;
constexpr uint32_t kFill = 0x141A24;
constexpr uint32_t kBand = 0x0A0E14;
// The captions' white and the first empire's colour inside its logo's light frame.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLogoFrame = 0xF0F0F0;
constexpr uint32_t kVehlani = 0x3060E0;
// The sample's button face.
constexpr uint32_t kButtonFace = 0x7B797B;
// The captions' styles: the 12-point sans (a static text's default) and the 10-point one.
constexpr uint32_t kCaption12 = 0x0101010C;
constexpr uint32_t kCaption10 = 0x0101010A;

// A caption: its box on the screen, the style it is drawn in, its text as the tree's UI
// string file gives it and at least how many of its pixels are ink.
struct tCaption {
    const char* fText;
    int32_t fX, fY, fW, fH;
    uint32_t fStyle;
    int32_t fMinInk;
    uint32_t fGround;
};

class CampaignLooksWindowTest : public nSampleWindowTest::SampleWindowTest {
protected:
    // The scenes shown together in a window of the given size, read back and kept as the
    // PNG of the name; before the frame, prepare has the shown scenes.
    nTesting::tScreenshot Show(int32_t width, int32_t height, const std::vector<std::string>& scenes, const char* png,
                               const std::function<void(const std::vector<tObjBase*>&)>& prepare = {})
    {
        fApp.fWidth = width;
        fApp.fHeight = height;
        nTesting::tScreenshot shot;
        RunSteps({[&] {
            OpenView();
            ASSERT_FALSE(HasFatalFailure());
            std::vector<tObjBase*> shown;
            for (const std::string& scene : scenes) {
                const uint32_t id = FindRegisteredObject(tString(scene.c_str()));
                ASSERT_NE(id, 0u) << scene;
                tObjBase* group = fStage.mFindGroup(id);
                ASSERT_NE(group, nullptr) << scene;
                shown.push_back(group);
            }
            if (prepare)
                prepare(shown);
            nGlueTest::PresentFrame(fView);
            EXPECT_TRUE(nTesting::TakeScreenshot(tApplication::GetMainWindow()->Id(), shot));
            nTesting::SaveScreenshot(shot, png);
            for (tObjBase* group : shown) {
                fStage.mRemoveChild(group, false);
                DeleteChildren(group);
                delete group;
            }
            CloseView();
        }});
        return shot;
    }

    // The panel's bevel down the left edge, its fill at a point and its title band.
    void ExpectPanel(const nTesting::tScreenshot& shot, int32_t fillX, int32_t fillY)
    {
        const int32_t middle = shot.fHeight / 2;
        EXPECT_TRUE(Near(shot.At(0, middle), kBevel)) << std::hex << shot.At(0, middle);
        EXPECT_TRUE(Near(shot.At(1, middle), kBevel)) << std::hex << shot.At(1, middle);
        EXPECT_TRUE(Near(shot.At(2, middle), kFill)) << std::hex << shot.At(2, middle);
        EXPECT_TRUE(Near(shot.At(fillX, fillY), kFill)) << std::hex << shot.At(fillX, fillY);
        EXPECT_TRUE(Near(shot.At(shot.fWidth - 6, 6), kBand)) << std::hex << shot.At(shot.fWidth - 6, 6);
        EXPECT_TRUE(Near(shot.At(shot.fWidth - 6, 32), kBevel)) << "the band's lower edge";
    }

    // Each caption's text in white on its ground: enough ink, nothing but ink and ground
    // in its box, and the ink within the text's measured width.
    void ExpectCaptions(const nTesting::tScreenshot& shot, const std::vector<tCaption>& captions)
    {
        for (const tCaption& caption : captions) {
            SCOPED_TRACE(caption.fText);
            const std::u16string text(caption.fText, caption.fText + std::char_traits<char>::length(caption.fText));
            const int32_t width = MeasureTextWidth(text.c_str(), caption.fStyle);
            const tInk ink = InkIn(shot, caption.fX, caption.fY, caption.fW, caption.fH, kWhite, caption.fGround);
            EXPECT_GE(ink.fCount, caption.fMinInk) << "text pixels";
            EXPECT_EQ(ink.fOther, 0) << "ink and the ground only";
            EXPECT_GE(ink.fLeft, caption.fX);
            EXPECT_LT(ink.fRight, caption.fX + width) << "within the measured text";
        }
    }
};

tObjBase* FindNamed(tObjBase* group, const char* name)
{
    for (tObjBase* child = group->mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
        const tAsset* asset = gCastMgr.mGetCast(child->mGetAssetId());
        if (asset != nullptr && nCastTest::Narrow(asset->fName) == name)
            return child;
        if (tObjBase* inner = FindNamed(child, name))
            return inner;
    }
    return nullptr;
}

TEST_F(CampaignLooksWindowTest, TheMainScreenShowsTheMapTabAndTheCompassOnThePanel)
{
    const nTesting::tScreenshot shot =
        Show(800, 600, {"InitialMeta", "MainPanel", "MapCompass"}, "campaign_main_800x600");
    ASSERT_EQ(shot.fWidth, 800);
    ExpectPanel(shot, 700, 500);
    // The navigator's captions in the title band.
    ExpectCaptions(shot, {{"Map", 34, 14, 84, 16, kCaption12, 15, kBand},
                          {"Missions", 144, 14, 84, 16, kCaption12, 40, kBand},
                          {"Ship Yard", 474, 14, 84, 16, kCaption12, 40, kBand}});
    // The map control's window, black, and the compass's seven buttons right of it.
    EXPECT_EQ(shot.At(113 + 261, 126 + 171), 0u);
    for (int32_t button = 0; button < 7; ++button) {
        SCOPED_TRACE(button);
        int32_t face = 0;
        for (int32_t y = 236 + 30 * button; y < 236 + 30 * button + 20; ++y)
            for (int32_t x = 660; x < 700; ++x)
                face += Near(shot.At(x, y), kButtonFace) ? 1 : 0;
        EXPECT_GE(face, 200);
    }
}

TEST_F(CampaignLooksWindowTest, TheNewCampaignScreenShowsTheEmpiresLogoAndTheCampaignList)
{
    const nTesting::tScreenshot shot = Show(640, 480, {"SingleCampaignScreen", "SingleCampaignMapList"},
                                            "campaign_single_640x480", [](const std::vector<tObjBase*>& shown) {
                                                auto* logo =
                                                    dynamic_cast<tRadioGroup*>(FindNamed(shown[0], "RaceLogo"));
                                                ASSERT_NE(logo, nullptr);
                                                logo->mSelectIndex(1);
                                            });
    ASSERT_EQ(shot.fWidth, 640);
    ExpectPanel(shot, 325, 250);
    EXPECT_TRUE(Near(shot.At(24, 64), kLogoFrame)) << std::hex << shot.At(24, 64);
    EXPECT_TRUE(Near(shot.At(56, 96), kVehlani)) << std::hex << shot.At(56, 96);
    ExpectCaptions(shot, {{"New Single-Player Campaign", 16, 10, 400, 22, kCaption12, 150, kBand},
                          {"Empire", 24, 44, 120, 16, kCaption10, 25, kFill},
                          {"Campaigns", 336, 188, 288, 16, kCaption10, 35, kFill}});
}

TEST_F(CampaignLooksWindowTest, TheLogOnScreenShowsItsTitleOnThePanel)
{
    const nTesting::tScreenshot shot = Show(640, 480, {"MetaLogOn"}, "campaign_logon_640x480");
    ASSERT_EQ(shot.fWidth, 640);
    ExpectPanel(shot, 630, 300);
    ExpectCaptions(shot, {{"Online Campaign Log-on", 20, 10, 600, 22, kCaption12, 120, kBand},
                          {"Nickname", 20, 346, 150, 16, kCaption12, 40, kFill}});
}

}  // namespace

}  // namespace nCampaignLooksWindowTest
