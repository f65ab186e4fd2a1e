// The help window and a hot-key row in a real window under the virtual display: the
// sample's second help page shown at (10, 50) on the 320 x 240 stage is drawn in its
// bevelled frame from x = 0 and closed by a click; a hot-key row's button clicked by the
// X server's pointer fills its key label dark grey. Each point is kept as a PNG, and a
// second run in the process sees the same.
#include "ui/HelpWindow.h"

#include "QvTestPaths.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/UI/Html/HtmlTestSupport.h"
#include "Vantor/UI/Text/testing/FontSourceTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ForeignWindowTestSupport.h"
#include "ui/HotkeyWidgets.h"
#include "ui/testing/WidgetWindowTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nHelpWindowWindowTest {

using nTesting::tScreenshot;

// The 15-bit colours as the window gives them back: each channel within 8.
using nWidgetWindowTest::Near;
// Colours are 0xRRGGBB and are compared through Near, since a 15-bit window cannot give back all
// 24 bits exactly.
constexpr uint32_t kLightGrey = 0xC0C0C0, kWhite = 0xFFFFFF, kDarkGrey = 0x808080, kBlack = 0;
// Level 7 of a 15-bit colour's 31, moved up three bits: 7 * 8 = 56 = 0x38 in each channel.
constexpr uint32_t kMark = 0x383838;
// The button's dark blue.
bool Bluish(uint32_t rgb)
{
    // Blue is the low byte and red bits 16 to 23; green is not looked at. White fails on its red
    // of 255, and the entry's mark on its blue of 56.
    return (rgb & 0xFF) > 100 && ((rgb >> 16) & 0xFF) < 60;
}

// What one run saw. The defaults are failing values, so a step that never ran cannot pass, and the
// defaulted comparison sets two runs against each other field by field.
struct tSeen {
    bool fFrameFromLeft = false;
    bool fRings = false;
    bool fClosed = false;
    bool fEntryPicked = false;
    bool fEntryFilled = false;
    bool fButtonAround = false;

    bool operator==(const tSeen&) const = default;
};

class HelpWindowWindow : public nWidgetWindowTest::WidgetWindowTest {
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        // A skip in the base SetUp leaves only that function, so it has to be asked for again here
        // before any file is made.
        if (IsSkipped())
            return;
        CompileCast({std::string(QV_SOURCE_DIR) + "/testdata/ui/hotkeys.scene"});
        nFontTest::UseTestFontSource();
        nHtmlTest::WriteFonts(At("prog"));
        MakeFolder("prog/assets/help");
        const std::vector<uint8_t> page =
            nPlatform::ReadFileAsBytes(std::string(QV_SOURCE_DIR) + "/data/src/help/controls.htm");
        // A fatal failure in SetUp keeps the test body from running, so an empty page is reported
        // here and not as a window that looks wrong.
        ASSERT_FALSE(page.empty());
        MakeFile("prog/assets/help/controls.htm", std::string(page.begin(), page.end()));
    }
    void TearDown() override
    {
        // TearDown also runs after a skip or a failed SetUp. The font store is not a member of the
        // fixture, so it is cleared here for the next test.
        GetFontStore().mClear();
        WidgetWindowTest::TearDown();
    }

    // The steps share these locals by reference, and the first one fills in the pointers and the
    // window. ASSERT needs a function returning void, so it stands in the lambdas and leaves just
    // the lambda it is in.
    tSeen RunOnce(const std::string& prefix)
    {
        tSeen seen;
        uint64_t window = 0;
        tHKEntry* entry = nullptr;
        tHKButton* button = nullptr;
        tHelpWinMgr_Base* help = HelpWinMgr();
        tRect16 frame;
        RunSteps({
            [&] {
                OpenView();
                ASSERT_TRUE(help->mInit());
                ASSERT_NE(fStage.mShowScene("hotkeys"), nullptr);
                entry = dynamic_cast<tHKEntry*>(fStage.mFindControl("hotkeys", "key"));
                button = dynamic_cast<tHKButton*>(fStage.mFindControl("hotkeys", "pick"));
                ASSERT_NE(entry, nullptr);
                ASSERT_NE(button, nullptr);
                entry->mSetText(tString("CNTRL"));
                window = nTesting::X11WindowOf(tApplication::GetMainWindow()->Id());
                ASSERT_NE(window, 0u);
                ASSERT_TRUE(help->mShowPage("controls.htm", 10, 50));
                // Read once the page is shown and kept by value, because the later steps still
                // need the frame's top after the window has closed.
                frame = static_cast<tHelpWinMgr_VQX*>(help)->mGetFrame()->mGetBounds();
                Frame();
            },
            Until([&] { return Near(Shot(prefix + "page").At(7, frame.fTop + 20), kWhite); }),
            [&] {
                const tScreenshot shot = Shot(prefix + "page");
                const int32_t y = frame.fTop + 20;
                seen.fFrameFromLeft = frame.fLeft == 0 && frame.fRight == 316;
                // One row of pixels is read from both sides. The left edge starts light (x = 0, 1,
                // 2) and ends dark (5, 6); the right edge has black outermost at 315, the last of
                // the 316 columns, then dark grey at 314.
                seen.fRings = Near(shot.At(0, y), kLightGrey) && Near(shot.At(1, y), kWhite) &&
                              Near(shot.At(2, y), kLightGrey) && Near(shot.At(5, y), kDarkGrey) &&
                              Near(shot.At(6, y), kBlack) && Near(shot.At(315, y), kBlack) &&
                              Near(shot.At(314, y), kDarkGrey) && Near(shot.At(310, y), kWhite);
                ASSERT_TRUE(fInput.mClick(window, 150, frame.fTop + 10));
            },
            Until([&] { return !help->mIsOpen(); }),
            [&] {
                Frame();
                const tScreenshot shot = Shot(prefix + "closed");
                // The same point was light grey in the open frame's outermost ring, so another
                // colour there shows that the frame has gone from the window too.
                seen.fClosed = !Near(shot.At(0, frame.fTop + 20), kLightGrey);
                ASSERT_TRUE(fInput.mClick(window, 110, 195));
            },
            Until([&] { return entry->mIsSelected(); }),
            [&] {
                Frame();
                const tScreenshot shot = Shot(prefix + "hotkey");
                seen.fEntryPicked = button->mGetEntry() == entry && EditedHotkeyEntry() == entry;
                // Past the key's five block glyphs, and at the label's last row.
                seen.fEntryFilled = Near(shot.At(80, 185), kMark) && Near(shot.At(88, 192), kMark);
                seen.fButtonAround = Bluish(shot.At(25, 172)) && Bluish(shot.At(110, 198));
                // The controls were found through the stage, so everything read from them is taken
                // before the stage is cleared. The shutdown pairs with the mInit of the first
                // step, which the second run calls again.
                help->mShutdown();
                fStage.mClearStage();
                CloseView();
            },
        });
        return seen;
    }
};

void ExpectTheWindowAndRowWork(const tSeen& seen)
{
    EXPECT_TRUE(seen.fFrameFromLeft) << "316 pixels from x = 0";
    EXPECT_TRUE(seen.fRings) << "the bevel's colours from the outside in";
    EXPECT_TRUE(seen.fClosed) << "a click closes the window";
    EXPECT_TRUE(seen.fEntryPicked);
    EXPECT_TRUE(seen.fEntryFilled) << "the marked entry is filled (7, 7, 7)";
    EXPECT_TRUE(seen.fButtonAround);
}

// Each test gets a new fixture, so the first result is kept in a static. It stays empty when the
// second test is run alone.
std::optional<tSeen>& FirstRun()
{
    static std::optional<tSeen> seen;
    return seen;
}

TEST_F(HelpWindowWindow, AHelpPageShowsInItsFrameAndAHotKeyButtonMarksItsEntry)
{
    const tSeen seen = RunOnce("help_first_");
    ExpectTheWindowAndRowWork(seen);
    FirstRun() = seen;
}

TEST_F(HelpWindowWindow, ASecondRunInTheProcessSeesTheSame)
{
    const tSeen seen = RunOnce("help_second_");
    ExpectTheWindowAndRowWork(seen);
    if (FirstRun())
        EXPECT_EQ(seen, *FirstRun());
}

}  // namespace nHelpWindowWindowTest
