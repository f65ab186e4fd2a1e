/*
 * Checks how one display is picked from a list of candidates and how a window is then moved onto
 * it. The first tests hand PickWindowedDisplay made-up candidates and a fake dialog, then compare
 * the returned list position and the number of times the dialog was shown. The DisplayChoiceSystem
 * tests ask the real window system instead and are skipped without a display.
 */
#include "Hullforge/app/DisplayChoice.h"

#include "platform/VideoDisplays.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Records what the dialog was asked and answers a fixed id.
struct FakeDialog {
    int32_t fAnswer = -1;
    int32_t fShown = 0;
    std::string fTitle;
    std::vector<tDisplayButton> fButtons;

    // The returned function holds a pointer to this object, so the FakeDialog must outlive it.
    // fAnswer is read when the function is called, not when it is made.
    tDisplayDialog mFunction()
    {
        return [this](const std::string& title, const std::vector<tDisplayButton>& buttons) {
            ++fShown;
            fTitle = title;
            fButtons = buttons;
            return fAnswer;
        };
    }
};

tDisplayCandidate Display(const char* name, bool hardware, bool desktop = true)
{
    return {name, hardware, desktop};
}

TEST(DisplayChoice, ASingleDisplayIsTakenWithoutADialog)
{
    FakeDialog dialog;
    EXPECT_EQ(PickWindowedDisplay({Display("one", false)}, dialog.mFunction()), 0);
    EXPECT_EQ(PickWindowedDisplay({Display("one", true)}, dialog.mFunction()), 0);
    EXPECT_EQ(dialog.fShown, 0);
}

TEST(DisplayChoice, TheOnlyDisplayOfTheFirstPassIsTakenWithoutADialog)
{
    FakeDialog dialog;
    EXPECT_EQ(PickWindowedDisplay({Display("soft", false), Display("hard", true)}, dialog.mFunction()), 1);
    EXPECT_EQ(dialog.fShown, 0);
    // Being the single candidate is not enough: one that cannot render on the desktop is left out,
    // and -1 says that nothing qualified.
    EXPECT_EQ(PickWindowedDisplay({Display("off desk", true, false)}, dialog.mFunction()), -1);
}

TEST(DisplayChoice, SeveralQualifyingAreOfferedWithTheirPositions)
{
    FakeDialog dialog;
    // A button's id is 10000 plus the position in the whole list, so 10002 answers position 2,
    // display C, although C is the second button.
    dialog.fAnswer = 10002;
    const std::vector<tDisplayCandidate> list = {Display("A", true), Display("B", false), Display("C", true)};
    EXPECT_EQ(PickWindowedDisplay(list, dialog.mFunction()), 2);
    EXPECT_EQ(dialog.fShown, 1);
    EXPECT_EQ(dialog.fTitle, "Choose a Display");
    ASSERT_EQ(dialog.fButtons.size(), 2u);
    EXPECT_EQ(dialog.fButtons[0].fId, 10000);
    EXPECT_EQ(dialog.fButtons[0].fText, "A");
    EXPECT_EQ(dialog.fButtons[1].fId, 10002);  // B filtered out but counted
    EXPECT_EQ(dialog.fButtons[1].fText, "C");
}

TEST(DisplayChoice, EveryFailureOfTheDialogGivesTheFirstDisplay)
{
    const std::vector<tDisplayCandidate> list = {Display("A", true), Display("B", true), Display("C", true)};
    // Three displays make 10000 to 10002 the valid ids. These answers lie below that range (-1, 0,
    // 9999) or above it (10003 is one past the end), and each must fall back to position 0.
    for (int32_t answer : {-1, 0, 9999, 10003, 20000}) {
        SCOPED_TRACE(answer);
        FakeDialog dialog;
        dialog.fAnswer = answer;
        EXPECT_EQ(PickWindowedDisplay(list, dialog.mFunction()), 0);
        EXPECT_EQ(dialog.fShown, 1);
    }
    EXPECT_EQ(ChooseDisplayDialog(list, nullptr, nullptr), 0);
}

}  // namespace

namespace {

TEST(DisplayChoiceSystem, TheVirtualDisplayIsTheOneCandidateAndTheRendererDecidesHardware)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    const std::vector<tDisplayCandidate> software = SystemDisplayCandidates("llvmpipe (LLVM 15.0.6, 256 bits)");
    ASSERT_FALSE(software.empty());
    EXPECT_FALSE(software[0].fHardware);
    EXPECT_TRUE(software[0].fCanRenderOnDesktop);
    EXPECT_TRUE(SystemDisplayCandidates("AMD Radeon RX 6600")[0].fHardware);
    EXPECT_FALSE(SystemDisplayCandidates("")[0].fHardware) << "no GL context: no hardware";
    // One display of the virtual server: taken without a dialog.
    FakeDialog dialog;
    EXPECT_EQ(PickWindowedDisplay(software, dialog.mFunction()), 0);
    EXPECT_EQ(dialog.fShown, 0);
}

}  // namespace

namespace {

// The viewer's window goes to the chosen display only when it lies on another one;
// with a server of two screens it is moved to the middle of the second.
TEST(DisplayChoiceSystem, TheWindowMovesToTheChosenDisplayOnlyFromAnotherOne)
{
    if (!std::getenv("DISPLAY") || !nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "no display";
    // Declared before the window, so it is destroyed after it and the lock covers the window's
    // whole life.
    const nTesting::tDisplayLock lock;
    nPlatform::tWindowSpec spec;
    spec.fTitle = "Display choice test";
    spec.fWidth = 320;
    spec.fHeight = 200;
    nPlatform::tWindow window;
    ASSERT_TRUE(window.Create(spec)) << nPlatform::WindowErrorText();
    const std::vector<nPlatform::tVideoDisplay> displays = nPlatform::ListVideoDisplays();
    ASSERT_FALSE(displays.empty());
    EXPECT_EQ(window.DisplayIndex(), 0);
    int32_t x = -1, y = -1;
    // None of these may move the window: it already lies on 0, while -1 and the display count fall
    // just outside the valid indexes.
    for (const int32_t display : {0, -1, static_cast<int32_t>(displays.size())}) {
        SCOPED_TRACE(display);
        EXPECT_FALSE(PlaceWindowOnDisplay(&window, display));
        ASSERT_TRUE(window.GetPosition(x, y));
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
    EXPECT_FALSE(PlaceWindowOnDisplay(nullptr, 0));
    if (displays.size() < 2)
        return;
    const nPlatform::tVideoDisplay& second = displays[1];
    EXPECT_TRUE(PlaceWindowOnDisplay(&window, 1));
    ASSERT_TRUE(window.GetPosition(x, y));
    // Centred within the second display: one of 1024 by 768 at (1024, 0) would give x = 1024 +
    // (1024 - 320) / 2 = 1376 and y = 0 + (768 - 200) / 2 = 284.
    EXPECT_EQ(x, second.fX + (second.fWidth - 320) / 2);
    EXPECT_EQ(y, second.fY + (second.fHeight - 200) / 2);
}

}  // namespace
