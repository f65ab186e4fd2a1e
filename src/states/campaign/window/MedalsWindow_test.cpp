// The medals screen in a real window under the virtual display, over the sample cast's
// scene text (the shared images and the medals screen's scenes): a player of rank 3 with
// a tutorial medal and destroyed dreadnoughts sees the first four rank medals lit and the
// last two dark, and the dreadnoughts' total written in its cell. Each point is checked on
// the window read back, kept as a PNG.
#include "QvTestPaths.h"
#include "app/GameStateMgr.h"
#include "missions/NameLists.h"
#include "network/VQXPlayer.h"
#include "states/campaign/Medals.h"
#include "states/campaign/testing/MedalsPlayer.h"
#include "ui/testing/WidgetWindowTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace nMedalsWindowTest {

using nTesting::tScreenshot;
using nWidgetWindowTest::Near;
using tState_Namespace_Medals::tState_Medals;

// The radio images' faces: on green, off grey.
constexpr uint32_t kOn = 0x20C040, kOff = 0x606060;

// The face of rank medal i: the rank row's place at (20, 60), the medal at (90 + 34 i, 4),
// its 16 x 16 image's middle.
bool MedalIs(const tScreenshot& shot, int32_t i, uint32_t colour)
{
    return Near(shot.At(20 + 90 + 34 * i + 8, 60 + 4 + 8), colour);
}

// Some text drawn in the dreadnoughts' destroyed cell (the totals' place at (330, 60),
// the cell at (44, 24), 58 x 20): pixels far lighter than the backdrop.
bool TotalWritten(const tScreenshot& shot)
{
    int light = 0;
    for (int32_t y = 84; y < 104; ++y)
        for (int32_t x = 374; x < 432; ++x)
            light += ((shot.At(x, y) >> 8) & 0xFF) > 0xA0 ? 1 : 0;
    return light > 4;
}

class MedalsWindow : public nWidgetWindowTest::WidgetWindowTest {
protected:
    MedalsWindow()
    {
        fStage.fWidth = 640;
        fStage.fHeight = 480;
    }
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        if (IsSkipped())
            return;
        const std::string scenes = std::string(QV_SOURCE_DIR) + "/data/src/scenes/";
        CompileCast({scenes + "shared.scene", scenes + "campaign/look.scene", scenes + "campaign/Medals.scene"});
        fSavedWorld = nCampaignTest::StartMedalsPlayer();
        tVQXPlayer& player = ProgramPlayer();
        player.SetCareerPrestige(ProgramNameLists().GetRankThreshold(0, 3));
        player.SetMissionStatus(0, 2, 1);
        player.AddCareerTotal(0, 11, 2);
        player.AddCareerTotal(0, 12, 3);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            ProgramPlayer().ClearCareerTotals();
            ProgramPlayer().SetWorld(fSavedWorld);
        }
        SetCurrentUIStage(nullptr);
        WidgetWindowTest::TearDown();
    }

    tState_Medals& fState = tState_Medals::Instance();
    tVQXPlayerWorld fSavedWorld;
};

TEST_F(MedalsWindow, RankThreeLightsTheFirstFourRankMedalsAndTheTotalIsWritten)
{
    bool entered = false;
    tScreenshot shot;
    RunSteps({
        [&] {
            OpenView();
            SetCurrentUIStage(&fStage);
            ASSERT_TRUE(fState.Enter());
            entered = true;
            ASSERT_EQ(ProgramPlayer().GetRankLevel(), 3);
            Frame();
        },
        Until(
            [&] {
                fState.Update();
                Frame();
                shot = Shot("MedalsWindow_rank3");
                return MedalIs(shot, 0, kOn) && MedalIs(shot, 3, kOn) && MedalIs(shot, 4, kOff) &&
                       MedalIs(shot, 5, kOff) && TotalWritten(shot);
            },
            "the rank medals and the total"),
        [&] {
            for (int32_t i = 0; i < 6; ++i)
                EXPECT_TRUE(MedalIs(shot, i, i <= 3 ? kOn : kOff)) << i;
            EXPECT_TRUE(TotalWritten(shot));
            if (entered)
                fState.Exit();
            CloseView();
        },
    });
}

}  // namespace nMedalsWindowTest
