// The weapon buttons in a real window under the virtual display: castc compiles their
// window (testdata/ui/weapon_buttons.scene) and three weapon buttons, each fed a weapon of
// three barrels at half charge, draw their charge bands over the weapon's picture: all
// barrels shown charges the first two bands and draws the third empty, every other barrel
// charges the first and leaves the second as the picture of value 2, and no bars leave
// the picture. Each band is checked on the window read back (and kept as a PNG), and a
// second run in the process gives the same.
#include "QvTestPaths.h"
#include "ui/WeaponButtons.h"
#include "ui/testing/WidgetWindowTestSupport.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nWeaponButtonsWindowTest {

using nWidgetWindowTest::Near;

// The weapon picture's frames: 0 the charged picture, 1 the button's own, 2 the picture
// of value 2.
constexpr uint32_t kCharged = 0x0000FF;
constexpr uint32_t kEmpty = 0x00FF00;
constexpr uint32_t kValueTwo = 0xFF00FF;

// A button's display mode and the colours of its three bands (rows 5, 15 and 25 of the
// button, 40 x 30 at its left column).
struct tButtonCase {
    const char* fName;
    int32_t fLeft;
    int32_t fDisplayMode;
    std::array<uint32_t, 3> fBands;
};

constexpr tButtonCase kButtons[] = {
    {"weapon1", 20, 0, {kCharged, kCharged, kEmpty}},
    {"weapon2", 80, 2, {kCharged, kValueTwo, kEmpty}},
    {"weapon3", 140, 1, {kEmpty, kEmpty, kEmpty}},
};
constexpr int32_t kTop = 20;

tWeaponStat HalfCharged(int32_t displayMode)
{
    tWeaponStat stat;
    stat.fWeaponType = 20;
    stat.fState = 0;
    stat.fDisplayMode = displayMode;
    stat.fBarrelCount = 3;
    stat.fChargeFraction = 0.5f;
    stat.fFullCharge = 1.0f;
    for (float& charge : stat.fBarrelCharge)
        charge = 1.0f;
    return stat;
}

class WeaponButtonsWindow : public nWidgetWindowTest::WidgetWindowTest {
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        if (IsSkipped())
            return;
        CompileCast({std::string(QV_SOURCE_DIR) + "/testdata/ui/weapon_buttons.scene"});
    }
    void TearDown() override
    {
        SetCurrentUIStage(nullptr);
        WidgetWindowTest::TearDown();
    }

    // Whether each band of each button shows its colour.
    static std::vector<bool> Bands(const nTesting::tScreenshot& shot)
    {
        std::vector<bool> shown;
        for (const tButtonCase& button : kButtons)
            for (int32_t band = 0; band < 3; ++band)
                shown.push_back(Near(shot.At(button.fLeft + 5, kTop + 5 + band * 10),
                                     button.fBands[static_cast<std::size_t>(band)]));
        return shown;
    }

    std::vector<bool> RunOnce(const std::string& prefix)
    {
        std::vector<bool> seen;
        std::array<tValueWeaponStat, 3> stats;
        const tString picture("BARS");
        RunSteps({
            [&] {
                OpenView();
                ASSERT_NE(fStage.mShowScene("weapon_panel"), nullptr);
                SetCurrentUIStage(&fStage);
                for (std::size_t i = 0; i < stats.size(); ++i) {
                    auto* button = dynamic_cast<tWeaponButton*>(fStage.mFindControl("weapon_panel", kButtons[i].fName));
                    ASSERT_NE(button, nullptr) << kButtons[i].fName;
                    button->mSetPicture(&picture);
                    stats[i].mSet(HalfCharged(kButtons[i].fDisplayMode));
                    stats[i].mAttach(button);
                }
                Frame();
            },
            Until([&] { return Bands(Shot(prefix + "weapons")) == std::vector<bool>(9, true); }),
            [&] {
                seen = Bands(Shot(prefix + "weapons"));
                for (tValueWeaponStat& stat : stats)
                    stat.mDetachAll();
                fStage.mClearStage();
                SetCurrentUIStage(nullptr);
                CloseView();
            },
        });
        return seen;
    }
};

std::optional<std::vector<bool>>& FirstRun()
{
    static std::optional<std::vector<bool>> seen;
    return seen;
}

TEST_F(WeaponButtonsWindow, EachButtonShowsItsChargedBandsOverItsPicture)
{
    const std::vector<bool> seen = RunOnce("weapons_first_");
    for (const auto& box : fBoxes.fBoxes)
        ADD_FAILURE() << "message box: " << box.fText;
    EXPECT_EQ(seen, std::vector<bool>(9, true)) << "each band of each button in its colour";
    FirstRun() = seen;
}

TEST_F(WeaponButtonsWindow, ASecondRunInTheProcessSeesTheSame)
{
    const std::vector<bool> seen = RunOnce("weapons_second_");
    EXPECT_EQ(seen, std::vector<bool>(9, true));
    if (FirstRun()) {
        EXPECT_EQ(seen, *FirstRun());
    }
}

}  // namespace nWeaponButtonsWindowTest
