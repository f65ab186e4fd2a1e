// Typing into a text field in a real window under the virtual display: text events
// pushed into the window reach the application, the glue queues them as UI keys, the
// stage's frame hands them to the focused field, and the window shows the typed glyphs
// and the caret after them.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Edit/TextEdit.h"
#include "Vantor/UI/Glue/GlueTestSupport.h"
#include "Vantor/UI/Stage/FillObj.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/FontStore.h"
#include "Vantor/UI/Text/FontTestSupport.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"
#include "platform/testing/WindowEventTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nTextEditWindowTest {

namespace {

constexpr uint32_t kStyle = 0x01010208u;
constexpr uint16_t kBlue555 = 0x001F;
constexpr uint16_t kRed555 = 0x7C00;
// The same through the 5-6-5 overlay on the screen.
constexpr uint32_t kBlueOnScreen = 0x0000FF;
constexpr uint32_t kRedOnScreen = 0xFF0000;

constexpr int32_t kLeft = 20, kTop = 30;

void CastPath(char* buffer)
{
    std::snprintf(buffer, kDefaultCastPathSize, "scene.x5");
}

class TextEditWindowTest : public nGlueTest::GlueScreenTest {
protected:
    void SetUp() override
    {
        GlueScreenTest::SetUp();
        fApp.fOnKey = [this](int32_t code) { return fGlue.mPostKey(code); };
        SetCurrentUIStage(&fStage);
        SetDefaultCastPathSource(&CastPath);
        fBackground.mSetBounds(0, 0, fApp.fWidth, fApp.fHeight);
        fBackground.mSetDepth(1000);
        fStage.mAddChild(&fBackground);
        tCastWriter writer;
        writer.mAdd(std::make_unique<tBoundAsset>(13, 0));
        const std::vector<uint8_t> cast = writer.mCastBytes();
        MakeFile("prog/scene.x5", std::string(cast.begin(), cast.end()));

        // The test font at the C runtime file root, where the text code looks for it.
        const std::vector<uint8_t> font = nFontGen::WriteGlyphFont(nFontTest::MakeFont(kStyle & 0xFFFFFF, 32, 126));
        MakeFolder("fonts/assets/fonts");
        MakeFile("fonts/mono8.fnt", std::string(font.begin(), font.end()));
        MakeFile(std::string("fonts/") + FontListPath(), "mono8.fnt\n");
        SetCRTFileRootForTesting(At("fonts"));
        ResetFontsArchiveForTesting();
    }
    void TearDown() override
    {
        GetFontStore().mClear();
        fStage.mRemoveChild(&fBackground, false);
        SetCurrentUIStage(nullptr);
        nGlueTest::RenewCastMgr();
        GlueScreenTest::TearDown();
    }
    void Frame() { nGlueTest::PresentFrame(fView); }

    tStageBase fStage;
    tVantorX5Glue fGlue;
    tD3DViewMgr* fView = nullptr;
    tFillObj fBackground{kBlue555};
    tTextEdit fField;
};

TEST_F(TextEditWindowTest, TypedTextAppearsInTheFocusedField)
{
    nTesting::tScreenshot shot;
    RunSteps({[&] {
                  nGlueTest::OpenGlueView(fGlue, fApp, fView);
                  ASSERT_FALSE(HasFatalFailure());
                  tTextRecord label;
                  label.fStyleWord = kStyle;
                  label.fColors[0] = tTextEdit::kDirect16 | kRed555;
                  fField.mSetLabel(label);
                  fStage.mAddChild(&fField);
                  fField.mSetBounds(kLeft, kTop, kLeft + 100, kTop + 20);
                  ASSERT_TRUE(fField.mSetFocus(&fField));
                  Frame();
                  nTesting::PushText(tApplication::GetMainWindow()->Id(), "Hi!");
              },
              [&] {
                  // The keys reach the queue as the window's events are handled; the frame
                  // after that types and draws them.
                  for (int frame = 0; frame < 5 && fField.mGetTextRef().mLength() < 3; ++frame)
                      Frame();
                  Frame();
                  ASSERT_TRUE(nTesting::TakeScreenshot(tApplication::GetMainWindow()->Id(), shot));
                  nTesting::SaveScreenshot(shot, "text_edit_typed");
                  fStage.mRemoveChild(&fField, false);
                  nGlueTest::CloseGlueView(fGlue, fView);
                  gCastMgr.mClose();
              }});

    ASSERT_EQ(fField.mGetTextRef().mLength(), 3);
    EXPECT_EQ(fField.mGetTextRef()[0], u'H');
    EXPECT_EQ(fField.mGetTextRef()[2], u'!');
    // Each glyph's ink column, then the caret's two lines after the third.
    const int32_t ink = kLeft + 3 + nFontTest::kInkColumn;
    const int32_t caret = kLeft + 3 * nFontTest::kWidth + 2;
    std::vector<int> columns;
    for (int32_t x = kLeft; x < kLeft + 40; ++x)
        if (shot.At(x, kTop + 3) == kRedOnScreen)
            columns.push_back(x);
    EXPECT_EQ(columns, (std::vector<int>{ink, ink + 5, ink + 10, caret, caret + 1}));
    EXPECT_EQ(shot.At(kLeft + 1, kTop + 3), kBlueOnScreen);
    EXPECT_EQ(shot.At(caret, kTop + 15), kRedOnScreen);
}

}  // namespace

}  // namespace nTextEditWindowTest
