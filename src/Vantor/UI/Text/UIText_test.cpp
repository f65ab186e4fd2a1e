/*
 * Tests the flag decoding, measuring and clipping of the text helpers, and the message box over a
 * scripted platform. The message box fixture installs a shower that records each request, gives a
 * chosen answer and moves a fake tick counter on by a minute. Buttons, texts, answers and the
 * frozen clock can so be checked without a real box or real waiting.
 */
#include "Vantor/UI/Text/UIText.h"

#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/UIMessageBox.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The fake clock in milliseconds, moved by hand in the tests and by the scripted box.
uint32_t gTick = 0;
uint32_t FakeTick()
{
    return gTick;
}

class tScriptedBoxes : public nPlatform::tMessageBoxShower {
public:
    int32_t Show(const nPlatform::tMessageBoxRequest& request) override
    {
        // Keeps a copy, because the caller's request is a local that is gone once ShowMessageBox
        // returns.
        fShown.push_back(request);
        gTick += 60000;  // a minute passes while the box is open
        return fAnswer;
    }
    int32_t fAnswer = nPlatform::kAnswerOk;
    std::vector<nPlatform::tMessageBoxRequest> fShown;
};

class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        nPlatform::SetMessageBoxShower(&fBoxes);
        // The start is not 0, so a UI time that merely followed the raw tick would read 540
        // instead of 40 in the clock test.
        gTick = 500;
        SetUITickSource(FakeTick);
        // Comes after the tick source is set, so that UI time 0 is tied to tick 500 of the fake
        // clock.
        SetUITime(0);
    }
    void TearDown() override
    {
        // fBoxes dies with the fixture, so the platform must not keep its address.
        nPlatform::SetMessageBoxShower(nullptr);
        SetUITickSource(nullptr);
    }
    tScriptedBoxes fBoxes;
};

}  // namespace

TEST(UIText, AlignmentCodesAndFontKeys)
{
    // The whole top byte is the code: 0x8100000A has code 0x81, which is above 4 and so means
    // left, not code 1 with a spare bit.
    const std::pair<uint32_t, int32_t> cases[] = {{0x01000000, 0}, {0x02000000, 1}, {0x03000000, 2}, {0x04000000, 3},
                                                  {0x05000000, 0}, {0x8100000A, 0}, {0x00000000, 0}};
    for (const auto& [flags, align] : cases)
        EXPECT_EQ(TextAlignOf(flags), align) << std::hex << flags;
    EXPECT_EQ(TextFontKey(0x8101010C), 0x01010Cu);
}

TEST(UIText, AnEmptyTextMeasuresZero)
{
    // Neither case needs a font file: the empty text ends the width loop at once and null returns
    // before a font is made.
    EXPECT_EQ(MeasureTextWidth(u"", 0x0101010C), 0);
    EXPECT_EQ(MeasureTextWidth(nullptr, 0x0101010C), 0);
}

TEST(UIText, ABoxOutsideTheSurfaceDrawsNothing)
{
    tSurface surface(0, 0, 16, 16, 32, 0, 0);
    const tRect16 box = MakeRect16(20, 20, 60, 40);
    EXPECT_FALSE(DrawTextInRect(&surface, &box, 0x7FFF, 0x0101010C, u"Hello", nullptr));
    EXPECT_FALSE(DrawTextInRectOffset(&surface, &box, 2, 2, 0x7FFF, 0x0101010C, u"Hello", nullptr));
    const tRect16 inside = MakeRect16(0, 0, 16, 16);
    // Right edges are exclusive, so a clip starting at x 16 only touches the 16 pixel wide surface
    // and leaves an empty area.
    const tRect16 clip = MakeRect16(16, 0, 20, 16);
    EXPECT_FALSE(DrawTextInRect(&surface, &inside, 0x7FFF, 0x0101010C, u"Hello", &clip));
    EXPECT_FALSE(DrawTextAt(&surface, 0, 0, 0x7FFF, 0x0101010C, u"Hello", &clip));
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(surface.mRow(y)[x], 0);
    tSurface empty;
    EXPECT_FALSE(DrawTextAt(&empty, 0, 0, 0x7FFF, 0x0101010C, u"Hello", nullptr));
    // True means there was an area to draw in, not that any ink was laid down.
    EXPECT_TRUE(DrawTextInRect(&surface, &inside, 0x7FFF, 0x0101010C, u"", nullptr));
}

TEST_F(MessageBoxTest, KindsGiveTheirButtonsAndIcons)
{
    using nPlatform::tMessageButtons;
    using nPlatform::tMessageIcon;
    const struct {
        int32_t fKind;
        tMessageButtons fButtons;
        tMessageIcon fIcon;
    } kinds[] = {{0, tMessageButtons::kOk, tMessageIcon::kWarning},
                 {1, tMessageButtons::kOkCancel, tMessageIcon::kWarning},
                 {2, tMessageButtons::kYesNo, tMessageIcon::kQuestion},
                 {3, tMessageButtons::kYesNoCancel, tMessageIcon::kQuestion},
                 {7, tMessageButtons::kOk, tMessageIcon::kWarning},
                 {-1, tMessageButtons::kOk, tMessageIcon::kWarning}};
    for (const auto& k : kinds) {
        fBoxes.fShown.clear();
        ShowMessageBox("Title", "Text \xE9", k.fKind);
        ASSERT_EQ(fBoxes.fShown.size(), 1u);
        EXPECT_EQ(fBoxes.fShown[0].fButtons, k.fButtons) << k.fKind;
        EXPECT_EQ(fBoxes.fShown[0].fIcon, k.fIcon) << k.fKind;
        EXPECT_EQ(fBoxes.fShown[0].fCaption, "Title");
        EXPECT_EQ(fBoxes.fShown[0].fText, "Text \xC3\xA9");  // Windows-1252 to UTF-8
    }
}

TEST_F(MessageBoxTest, AnswersAreNumberedOkCancelYesNo)
{
    const std::pair<int32_t, int32_t> answers[] = {{nPlatform::kAnswerOk, 0},
                                                   {nPlatform::kAnswerCancel, 1},
                                                   {nPlatform::kAnswerYes, 2},
                                                   {nPlatform::kAnswerNo, 3},
                                                   {nPlatform::kAnswerRetry, 0}};
    for (const auto& [platform, ours] : answers) {
        fBoxes.fAnswer = platform;
        EXPECT_EQ(ShowMessageBox(tString("T"), tString("M"), 3), ours);
    }
}

TEST_F(MessageBoxTest, TimeWhileTheBoxIsOpenIsNotCounted)
{
    // The 40 ticks before the box and the 2 after it count, while the 60000 that pass inside Show
    // do not, which makes 42.
    gTick += 40;
    EXPECT_EQ(GetUITime(), 40u);
    ShowMessageBox("T", "M", 0);
    EXPECT_FALSE(IsUITimeFrozen());
    EXPECT_EQ(GetUITime(), 40u);
    gTick += 2;
    EXPECT_EQ(GetUITime(), 42u);
}
