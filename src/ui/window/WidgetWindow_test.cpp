// The game widgets in a real window under the virtual display: castc compiles the test
// panel (testdata/ui/widgets.scene), the game stage shows it, and the X server's own
// pointer drags the sound-volume thumb, clicks the game-speed track, presses the push
// toggle twice and picks a radio item. Each point is checked on the window read back
// (and kept as a PNG), and a second run in the process gives the same.
#include "QvTestPaths.h"
#include "platform/testing/ForeignWindowTestSupport.h"
#include "ui/DragBar.h"
#include "ui/Flasher.h"
#include "ui/SettingBars.h"
#include "ui/UIControlHelpers.h"
#include "ui/testing/WidgetWindowTestSupport.h"
#include "values/MinMaxFloat.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using nTesting::tScreenshot;

// The panel's places (testdata/ui/widgets.scene).
constexpr int32_t kVolumeX = 20, kVolumeY = 20;
constexpr int32_t kSpeedX = 20, kSpeedY = 60;
constexpr int32_t kGaugeX = 160, kGaugeY = 20, kGaugeHeight = 100;
constexpr int32_t kTextX = 200, kTextY = 20, kTextW = 60, kTextH = 16;
constexpr int32_t kToggleX = 20, kToggleY = 100;
constexpr int32_t kItemY = 160;
constexpr int32_t kThumbW = 8, kThumbH = 12;

// Looser than Near: red above 150 with green and blue below 60 is enough, so 0xA00000 (red 160)
// counts as fill although Near would not match it to 0xFF0000.
bool Reddish(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) > 150 && ((rgb >> 8) & 0xFF) < 60 && (rgb & 0xFF) < 60;
}
// Each of the three colour channels may be off by up to 8: 0xF70000 matches 0xFF0000, 0xF60000 (9
// off) does not. Bits above the low 24 are ignored. The casts to int come before the subtraction
// because an unsigned difference would wrap instead of going negative.
bool Near(uint32_t pixel, uint32_t rgb)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 8)
            return false;
    return true;
}
constexpr uint32_t kThumbRed = 0xFF0000;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kCyan = 0x00FFFF;
constexpr uint32_t kGrey = 0x606060;

// Rows of the gauge's column that hold the fill.
int32_t FilledRows(const tScreenshot& shot)
{
    int32_t rows = 0;
    // Samples one column, 10 pixels in from the gauge's left edge. The count says how many rows
    // are red, not where they lie.
    for (int32_t y = kGaugeY; y < kGaugeY + kGaugeHeight; ++y)
        rows += Reddish(shot.At(kGaugeX + 10, y)) ? 1 : 0;
    return rows;
}

int32_t WhitePixels(const tScreenshot& shot, int32_t x0, int32_t y0, int32_t w, int32_t h)
{
    int32_t n = 0;
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            n += Near(shot.At(x, y), 0xFFFFFF) ? 1 : 0;
    return n;
}

// What one run saw.
struct tSeen {
    // The starting values all fail ExpectThePanelWasDriven, so a step that does not run shows up
    // as a failed check.
    int32_t fVolume = -1;
    bool fThumbMoved = false;
    float fGameSpeed = 0.0f;
    bool fSpeedThumbOnStep6 = false;
    int32_t fGaugeRows = 0;
    bool fGaugeTopRowEmpty = false;
    int32_t fTextPixels = 0;
    bool fToggleThird = false;
    bool fItemMarked = false;
    bool fOtherItemsOff = false;

    // Compares all ten fields exactly, so the second run must repeat even the text's pixel count,
    // which is otherwise held only to a lower bound.
    bool operator==(const tSeen&) const = default;
};

class WidgetWindow : public nWidgetWindowTest::WidgetWindowTest {
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it is asked for
        // here before the scene is compiled.
        if (IsSkipped())
            return;
        CompileCast({std::string(QV_SOURCE_DIR) + "/testdata/ui/widgets.scene"});
    }

    // The steps share the locals by reference, so those are declared before RunSteps and outlive
    // it. An ASSERT inside a lambda leaves that lambda, not RunOnce. An Until stands between an
    // input and the reading of its effect, since the pointer's events arrive through the X server.
    tSeen RunOnce(const std::string& prefix)
    {
        tSeen seen;
        tMinMaxFloat level;
        // The range goes first: with the default maximum of 1, a value of 25 would be capped to 1.
        // On a gauge 100 pixels high, 0 to 100 makes one row per unit.
        level.mSetRange(0.0f, 100.0f);
        level.mSetValue(25.0f);
        tDragBar* volume = nullptr;
        tDragBar* speed = nullptr;
        tObjBase* toggle = nullptr;
        uint64_t window = 0;
        RunSteps({
            [&] {
                OpenView();
                RegisterDesireValues();
                // The level is a local of RunOnce, so the last step has to take the name back
                // before the function returns.
                UISetNamedObject(&level, "TestLevel");
                ASSERT_NE(fStage.mShowScene("panel"), nullptr);
                // The cast gives null both for a control that is missing and for one of another
                // type; the asserts below catch either.
                volume = dynamic_cast<tDragBar*>(fStage.mFindControl("panel", "volume"));
                speed = dynamic_cast<tDragBar*>(fStage.mFindControl("panel", "speed"));
                toggle = fStage.mFindControl("panel", "toggle");
                ASSERT_NE(volume, nullptr);
                ASSERT_NE(speed, nullptr);
                ASSERT_NE(toggle, nullptr);
                window = nTesting::X11WindowOf(tApplication::GetMainWindow()->Id());
                ASSERT_NE(window, 0u);
                Frame();
            },
            Until(
                [&] {
                    const tScreenshot shot = Shot(prefix + "start");
                    return Near(shot.At(kVolumeX + 2, kVolumeY + 2), kThumbRed);
                },
                "the panel shown"),
            [&] {
                // Grabs the thumb at its centre, (24, 26), and pulls it 75 pixels right to x = 99;
                // the wait that follows expects one unit of volume per pixel.
                const int32_t y = kVolumeY + kThumbH / 2;
                ASSERT_TRUE(fInput.mDrag(window, kVolumeX + kThumbW / 2, y, kVolumeX + kThumbW / 2 + 75, y));
            },
            Until([&] { return fSound.fSound == 75; }, "the volume dragged to 75"),
            [&] {
                const tScreenshot shot = Shot(prefix + "volume");
                seen.fVolume = fSound.fSound;
                // The red must be at the new place (x = 97) and gone from the old one (x = 22), so
                // a thumb drawn at both places fails.
                seen.fThumbMoved = Near(shot.At(kVolumeX + 75 + 2, kVolumeY + 2), kThumbRed) &&
                                   !Near(shot.At(kVolumeX + 2, kVolumeY + 2), kThumbRed);
                // Step 6.4 of 1 to 11 on the 100-pixel track.
                ASSERT_TRUE(fInput.mClick(window, kSpeedX + 54, kSpeedY + kThumbH / 2));
            },
            Until([&] { return speed->mGetFloatValue() != 1.0f; }, "the game speed clicked"),
            [&] {
                // The wait watched the control's value, not the window, so a frame comes before
                // the pixels are read.
                Frame();
                const tScreenshot shot = Shot(prefix + "speed");
                seen.fGameSpeed = speed->mGetFloatValue();
                // Step 6 lies (6 - 1) * 10 = 50 pixels along the track.
                seen.fSpeedThumbOnStep6 = Near(shot.At(kSpeedX + 50 + 2, kSpeedY + 2), kThumbRed);
                seen.fGaugeRows = FilledRows(shot);
                // The gauge covers rows 20 to 119, so a fill of 25 takes rows 95 to 119; row 94,
                // read here, is the first one above it.
                seen.fGaugeTopRowEmpty = !Reddish(shot.At(kGaugeX + 10, kGaugeY + kGaugeHeight - 26));
                seen.fTextPixels = WhitePixels(shot, kTextX, kTextY, kTextW, kTextH);
                ASSERT_TRUE(fInput.mClick(window, kToggleX + 1, kToggleY + 1));
            },
            Until([&] { return toggle->GetValue() == 1; }, "the toggle's first press"),
            // Far enough from the first press not to make a double click.
            [&] { ASSERT_TRUE(fInput.mClick(window, kToggleX + 29, kToggleY + 19)); },
            Until([&] { return toggle->GetValue() == 2; }, "the toggle's second press"),
            [&] {
                Frame();
                const tScreenshot shot = Shot(prefix + "toggle");
                // The value counts from 0, so 2 after two presses stands for the third sprite.
                seen.fToggleThird = Near(shot.At(kToggleX + 5, kToggleY + 5), kMagenta);
                ASSERT_TRUE(fInput.mClick(window, 60, kItemY + 10));
            },
            Until(
                [&] {
                    const tScreenshot shot = Shot(prefix + "radio");
                    return Near(shot.At(55, kItemY + 5), kCyan);
                },
                "the radio item marked"),
            [&] {
                const tScreenshot shot = Shot(prefix + "radio");
                seen.fItemMarked = Near(shot.At(55, kItemY + 5), kCyan);
                // The samples lie 30 pixels apart, one to each side of the item clicked: marking
                // it must leave both neighbours grey.
                seen.fOtherItemsOff = Near(shot.At(25, kItemY + 5), kGrey) && Near(shot.At(85, kItemY + 5), kGrey);
                // The stage is cleared while the level and its name still exist; only then is the
                // name taken back.
                fStage.mClearStage();
                UITakeNamedObject("TestLevel", false);
                CloseView();
            },
        });
        return seen;
    }
};

void ExpectThePanelWasDriven(const tSeen& seen)
{
    EXPECT_EQ(seen.fVolume, 75) << "the sound manager has the dragged volume";
    EXPECT_TRUE(seen.fThumbMoved);
    EXPECT_EQ(seen.fGameSpeed, 6.0f) << "a click at step 6.4 rests on 6";
    EXPECT_TRUE(seen.fSpeedThumbOnStep6);
    EXPECT_EQ(seen.fGaugeRows, 25) << "TestLevel 25 fills the bottom 25 rows";
    EXPECT_TRUE(seen.fGaugeTopRowEmpty);
    EXPECT_GT(seen.fTextPixels, 20) << "the static text shows its value";
    EXPECT_TRUE(seen.fToggleThird) << "two presses bring the toggle to its third sprite";
    EXPECT_TRUE(seen.fItemMarked);
    EXPECT_TRUE(seen.fOtherItemsOff);
}

// What the first test of the suite saw, for the second (both run in one process).
std::optional<tSeen>& FirstRun()
{
    // GoogleTest builds a new fixture object for each test, so what the second test compares with
    // has to live outside the fixture.
    static std::optional<tSeen> seen;
    return seen;
}

TEST_F(WidgetWindow, ThePointerDrivesThePanelsBarsButtonsAndRadio)
{
    const tSeen seen = RunOnce("widgets_first_");
    for (const auto& box : fBoxes.fBoxes)
        ADD_FAILURE() << "message box: " << box.fText;
    ExpectThePanelWasDriven(seen);
    // The checks above do not end the test when they fail, so a run with wrong results is stored
    // as well.
    FirstRun() = seen;
}

TEST_F(WidgetWindow, ASecondRunInTheProcessSeesTheSame)
{
    const tSeen seen = RunOnce("widgets_second_");
    ExpectThePanelWasDriven(seen);
    // Empty when the second test runs alone, for example under a filter; then just the fixed
    // expectations apply.
    if (FirstRun()) {
        EXPECT_EQ(seen, *FirstRun());
    }
}

}  // namespace
