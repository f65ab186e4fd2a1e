// A help screen in a real window under the virtual display, built from a cast: a browser
// inside a scroll box, a slider bound to the box's vertical range and a text field. Input
// goes in as the window system's own mouse and text events; the glue queues it, the main
// stage hands it on in its frame, and the window is read back from the X server after
// each step.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Edit/TextEdit.h"
#include "Vantor/UI/Glue/GlueTestSupport.h"
#include "Vantor/UI/Glue/X5Glue.h"
#include "Vantor/UI/Html/Browser.h"
#include "Vantor/UI/Html/HtmlTestSupport.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Script/ScriptVariable.h"
#include "Vantor/UI/Scroll/ScrollBox.h"
#include "Vantor/UI/Scroll/Slider.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Stage/FillObj.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"
#include "platform/testing/WindowEventTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nHtmlTest;

constexpr uint16_t kGreen555 = 0x03E0;
constexpr uint16_t kRed555 = 0x7C00;
// The same through the 5-6-5 overlay on the screen.
constexpr uint32_t kTextOnScreen = 0x0000FF;
constexpr uint32_t kLinkOnScreen = 0xFF0000;
constexpr uint32_t kGreenOnScreen = 0x00FB00;
constexpr uint32_t kRedOnScreen = 0xFF0000;

constexpr int kBoxX = 20, kBoxY = 30, kBoxWidth = 200, kBoxHeight = 100;
constexpr int kSliderX = 230, kThumbSize = 8;
constexpr int kFieldX = 20, kFieldY = 160;
// The first page is 178 high: the box scrolls it by up to 78. Half of the 100-pixel
// track is 39, whose place on the track is 50 again, so the thumb stays where it is let go.
constexpr int kFirstMax = 78;
constexpr int kDrag = 50;
constexpr int kSlidValue = 39;
// Lines of 10, 12, 10 and 12 come before the next page's anchor.
constexpr int kAnchorTop = 44;

void CastPath(char* buffer)
{
    std::snprintf(buffer, kDefaultCastPathSize, "help.x5");
}

class HtmlWindowTest : public nGlueTest::GlueScreenTest {
protected:
    void SetUp() override
    {
        GlueScreenTest::SetUp();
        fApp.fWidth = 320;
        fApp.fHeight = 240;
        fApp.fOnKey = [this](int32_t code) { return fGlue.mPostKey(code); };
        fApp.fOnMouse = [this](int32_t x, int32_t y, uint32_t flags, int32_t button) {
            return fGlue.mPostMouse(x, y, flags, button);
        };
        WriteFonts(At("fonts"));
        SetCurrentUIStage(&fStage);
        SetDefaultCastPathSource(&CastPath);
        WriteCast();
        // The run makes the program folder the current folder.
        MakeFolder("prog/help");
        std::string index =
            "<h3 align=center>Help</h3><ul><li>one<li>two</ul><a href=\"next.html#part2\">next page</a>";
        for (int i = 0; i < 10; ++i)
            index += "<br>line";
        MakeFile("prog/help/index.html", Page(index));
        std::string next = "one<p>two<p><a name=\"part2\">Part two</a>";
        for (int i = 0; i < 20; ++i)
            next += "<br>more";
        MakeFile("prog/help/next.html", Page(next));
    }
    void TearDown() override
    {
        ClearGlobalObjectMap();
        SetCurrentUIStage(nullptr);
        GetFontStore().mClear();
        nGlueTest::RenewCastMgr();
        GlueScreenTest::TearDown();
    }
    // The screen: the page in a scroll box, a slider over the box's vertical range and a
    // field in the body font with red ink.
    void WriteCast()
    {
        tCastWriter writer;
        auto page = std::make_unique<tBrowserAsset>(12, 1);
        page->fName = "page";
        page->fWidth = kBoxWidth;
        page->fHeight = kBoxHeight;
        page->fText = "help/index.html";
        const uint32_t pageId = writer.mAdd(std::move(page));
        auto box = std::make_unique<tScrollBoxAsset>(15, 1);
        box->fName = "helpbox";
        box->fPoint = tPoint16{kBoxWidth, kBoxHeight};
        box->fWordB = pageId;
        writer.mAdd(std::move(box));

        tUISpriteImage image;
        image.fWidth = kThumbSize;
        image.fHeight = kThumbSize;
        image.fPixels.assign(kThumbSize * kThumbSize, kRed555);
        auto knob = std::make_unique<tBmpAsset>(1, 1);
        knob->fName = "knob";
        const uint32_t knobId = writer.mAddItem(std::move(knob), WriteUISprite(image));
        auto slider = std::make_unique<tSliderAsset>(11, 1);
        slider->fName = "helpslider";
        slider->fPoint = tPoint16{kThumbSize, kBoxHeight};
        slider->fWord = knobId;
        slider->fText = "helpbox.vertical";
        writer.mAdd(std::move(slider));

        auto field = std::make_unique<tTextEditAsset>(9, 1);
        field->fName = "field";
        field->fPoint = tPoint16{120, 20};
        field->fTextRecord.fStyleWord = kBodyKey & 0xFF;  // the body font once defaults apply
        field->fTextRecord.fColors[0] = tTextEdit::kDirect16 | kRed555;
        for (uint32_t& colour : field->fColours.fColours)
            colour = tTextEdit::kUseDefault;
        field->fWord = 20;
        writer.mAdd(std::move(field));
        const std::vector<uint8_t> bytes = writer.mCastBytes();
        MakeFile("prog/help.x5", std::string(bytes.begin(), bytes.end()));
    }
    template <class T>
    T* Create(const char* name, int32_t x, int32_t y)
    {
        const uint32_t id = FindRegisteredObject(tString(name));
        EXPECT_NE(id, 0u) << name;
        auto* object = dynamic_cast<T*>(fStage.mCreateObject(id, &fStage, x, y, 10));
        EXPECT_NE(object, nullptr) << name;
        if (object != nullptr)
            TakeMouse(*object);
        return object;
    }
    // Scripts normally let objects see the mouse; here the whole screen does.
    static void TakeMouse(tObjBase& object)
    {
        object.mSetState(object.mGetState() | tObjBase::kMouse);
        for (tObjBase* child = object.mGetFirstChild(); child != nullptr; child = child->mGetNext())
            TakeMouse(*child);
    }
    void Frame() { nGlueTest::PresentFrame(fView); }
    nTesting::tScreenshot Shot(const char* name)
    {
        nTesting::tScreenshot shot;
        EXPECT_TRUE(nTesting::TakeScreenshot(tApplication::GetMainWindow()->Id(), shot));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }
    static uint32_t WindowId() { return tApplication::GetMainWindow()->Id(); }
    // The top of the first line of the page that answers, or -1.
    template <class tTest>
    static int LineTop(const tDrawHTML& page, tTest test, const tTextLine** found)
    {
        int top = 0;
        for (const auto& line : page.mGetLines()) {
            if (const auto* text = dynamic_cast<const tTextLine*>(line.get()); text != nullptr && test(*text)) {
                *found = text;
                return top;
            }
            top += line->fHeight;
        }
        return -1;
    }

    twDebugPart fDebug;  // the trace channel prints through it
    tMainStage fStage;
    tVantorX5Glue fGlue;
    tD3DViewMgr* fView = nullptr;
    tFillObj fBackground{kGreen555};
    tScrollBox* fBox = nullptr;
    tSlider* fSlider = nullptr;
    tTextEdit* fField = nullptr;
    tBrowser* fBrowser = nullptr;
};

TEST_F(HtmlWindowTest, AHelpPageScrollsWithItsSliderOpensItsLinkAtTheAnchorAndTakesTypedText)
{
    nTesting::tScreenshot before, slid, after, typed;
    const tTextLine* heading = nullptr;
    const tTextLine* bullet = nullptr;
    const tTextLine* link = nullptr;
    int headingTop = -1, bulletTop = -1, linkTop = -1;
    int bulletAscent = 0, linkAscent = 0;  // kept: the click replaces the page
    int firstMax = 0, nextMax = 0;
    std::string typedText;
    RunSteps({[&] {
                  nGlueTest::OpenGlueView(fGlue, fApp, fView);
                  ASSERT_FALSE(HasFatalFailure());
                  fBackground.mSetBounds(0, 0, fApp.fWidth, fApp.fHeight);
                  fBackground.mSetDepth(1000);
                  fStage.mAddChild(&fBackground);
                  fBox = Create<tScrollBox>("helpbox", kBoxX, kBoxY);
                  fSlider = Create<tSlider>("helpslider", kSliderX, kBoxY);
                  fField = Create<tTextEdit>("field", kFieldX, kFieldY);
                  ASSERT_TRUE(fBox != nullptr && fSlider != nullptr && fField != nullptr);
                  fBrowser = dynamic_cast<tBrowser*>(fBox->mGetFirstChild());
                  ASSERT_NE(fBrowser, nullptr);
                  ASSERT_NE(fBrowser->mGetContent(), nullptr);
                  ASSERT_TRUE(fField->mSetFocus(fField));

                  const tDrawHTML& page = *fBrowser->mGetContent();
                  headingTop = LineTop(
                      page, [](const tTextLine& l) { return l.fFormat.fAlign == 1 && l.fWidth == 40; }, &heading);
                  bulletTop = LineTop(
                      page, [](const tTextLine& l) { return l.fListNumber == -1; }, &bullet);
                  linkTop = LineTop(
                      page, [](const tTextLine& l) { return l.fWidth == 90; }, &link);
                  ASSERT_GE(headingTop, 0);
                  ASSERT_GE(bulletTop, 0);
                  ASSERT_GE(linkTop, 0);
                  bulletAscent = bullet->fAscent;
                  linkAscent = link->fAscent;
                  firstMax = fBrowser->mGetContentHeight() - kBoxHeight;
                  ASSERT_EQ(firstMax, kFirstMax);
                  EXPECT_EQ(fSlider->mGetMax(), firstMax);
                  Frame();
                  before = Shot("html_help_page");

                  // The thumb dragged down the track.
                  const int x = kSliderX + kThumbSize / 2, y = kBoxY + kThumbSize / 2;
                  nTesting::PushMouseMove(WindowId(), x, y);
                  nTesting::PushMouseButton(WindowId(), x, y, 1, true);
                  nTesting::PushMouseMove(WindowId(), x, y + kDrag, nPlatform::kHeldLeft);
                  nTesting::PushMouseButton(WindowId(), x, y + kDrag, 1, false);
              },
              [&] {
                  Frame();
                  EXPECT_EQ(fSlider->GetValue(), kSlidValue);
                  EXPECT_EQ(fBox->mGetOffset(), (tPoint16{0, static_cast<int16_t>(-kSlidValue)}));
                  EXPECT_EQ(fBrowser->mGetBounds().fTop, kBoxY - kSlidValue);
                  slid = Shot("html_help_page_slid");

                  // A click on the link where the scrolled page shows it.
                  const int x = kBoxX + 5, y = kBoxY + linkTop - kSlidValue + 5;
                  nTesting::PushMouseMove(WindowId(), x, y);
                  nTesting::PushMouseButton(WindowId(), x, y, 1, true);
                  nTesting::PushMouseButton(WindowId(), x, y, 1, false);
              },
              [&] {
                  Frame();
                  // The same browser shows the next page.
                  EXPECT_EQ(fBrowser, dynamic_cast<tBrowser*>(fBox->mGetFirstChild()));
                  nextMax = fBrowser->mGetContentHeight() - kBoxHeight;
                  EXPECT_EQ(fBrowser->mGetBounds().fTop, kBoxY - kAnchorTop);
                  after = Shot("html_help_next_page");
                  nTesting::PushText(WindowId(), "Hi!");
              },
              [&] {
                  for (int frame = 0; frame < 5 && fField->mGetTextRef().mLength() < 3; ++frame)
                      Frame();
                  Frame();
                  typed = Shot("html_help_typed");
                  typedText = Narrow(fField->mGetTextRef());

                  fStage.mRemoveChild(&fBackground, false);
                  DeleteChildren(&fStage);
                  fStage.mDeletePending();
                  nGlueTest::CloseGlueView(fGlue, fView);
                  gCastMgr.mClose();
              }});
    ASSERT_NE(heading, nullptr);
    ASSERT_EQ(firstMax, kFirstMax);

    // "Help" centred: 40 wide in 200 starts at 80; each glyph inks its column 2.
    EXPECT_EQ(before.At(kBoxX + 80 + kInkColumn, kBoxY + headingTop + 1), kTextOnScreen);
    EXPECT_EQ(before.At(kBoxX + 80 + kInkColumn - 1, kBoxY + headingTop + 1), kGreenOnScreen);
    // The bullet's square centre, 10 left of the indented text.
    const int bulletY = kBoxY + bulletTop + bulletAscent - bulletAscent / 3;
    EXPECT_EQ(before.At(kBoxX + 50 - 10, bulletY), kTextOnScreen);
    EXPECT_EQ(before.At(kBoxX + 50 - 13, bulletY), kGreenOnScreen);
    // The link's underline one row below its baseline, under all of its 90 pixels.
    const int underline = kBoxY + linkTop + linkAscent + 1;
    EXPECT_EQ(before.At(kBoxX, underline), kLinkOnScreen);
    EXPECT_EQ(before.At(kBoxX + 89, underline), kLinkOnScreen);
    EXPECT_EQ(before.At(kBoxX + kInkColumn, kBoxY + linkTop + 1), kLinkOnScreen);
    // The thumb at the top of its track; the page's lines below the box are cut off.
    EXPECT_EQ(before.At(kSliderX, kBoxY), kRedOnScreen);
    EXPECT_EQ(before.At(kSliderX, kBoxY + kThumbSize), kGreenOnScreen);
    for (int x = kBoxX; x < kBoxX + kBoxWidth; ++x)
        ASSERT_EQ(before.At(x, kBoxY + kBoxHeight + 1), kGreenOnScreen) << x;

    // The slider moved the page up by its value, and its thumb down by the drag.
    EXPECT_EQ(slid.At(kBoxX, underline - kSlidValue), kLinkOnScreen);
    EXPECT_EQ(slid.At(kBoxX + 50 - 10, bulletY - kSlidValue), kTextOnScreen);
    // The heading went above the box, where nothing of the page shows.
    for (int y = 0; y < kBoxY; ++y)
        for (int x = kBoxX; x < kBoxX + kBoxWidth; ++x)
            ASSERT_EQ(slid.At(x, y), kGreenOnScreen) << x << "," << y;
    EXPECT_EQ(slid.At(kSliderX, kBoxY + kDrag), kRedOnScreen);
    EXPECT_EQ(slid.At(kSliderX, kBoxY + kDrag - 1), kGreenOnScreen);

    // After the click the anchor's line "Part two" is at the box's top, nothing above it,
    // and the slider shows the new position.
    EXPECT_EQ(after.At(kBoxX + kInkColumn, kBoxY + 1), kTextOnScreen);
    EXPECT_EQ(after.At(kBoxX + kInkColumn, kBoxY - 2), kGreenOnScreen);
    ASSERT_GT(nextMax, kAnchorTop);
    const int thumbTop = kBoxY + kBoxHeight * kAnchorTop / nextMax;
    EXPECT_EQ(after.At(kSliderX, thumbTop), kRedOnScreen);
    EXPECT_EQ(after.At(kSliderX, thumbTop - 1), kGreenOnScreen);

    // The typed glyphs in the field's ink, 10 pixels apart, after its 3-pixel margin.
    ASSERT_EQ(typedText, "Hi!");
    std::vector<int> columns;
    for (int x = kFieldX; x < kFieldX + 30; ++x)
        if (typed.At(x, kFieldY + 4) == kRedOnScreen)
            columns.push_back(x);
    const int ink = kFieldX + 3 + kInkColumn;
    EXPECT_EQ(columns, (std::vector<int>{ink, ink + kCharWidth, ink + 2 * kCharWidth}));
    // The page is unchanged by the keys.
    EXPECT_EQ(typed.At(kBoxX + kInkColumn, kBoxY + 1), kTextOnScreen);
}

}  // namespace
