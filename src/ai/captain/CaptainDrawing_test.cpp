#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"
#include "ai/captain/AICaptain.h"
#include "ai/data/AIData.h"
#include "ai/manager/AIManager.h"
#include "ai/paths/FlightPathCache.h"
#include "ai/paths/PathDrawing.h"
#include "ai/paths/RelativeFlightPath.h"
#include "ai/testing/AIPeerTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace nAI {
namespace {

// World units drawn at a thousandth, so that the whole overlay lies inside the view.
constexpr float kScale = 0.001f;

// Turns the AI's debug switches off again however the test ends.
struct tSwitchesReset {
    tAIManager& fAI;
    ~tSwitchesReset() { fAI.MutableDebugSwitches() = tAIDebugSwitches{}; }
};

class CaptainDrawingTest : public ::testing::Test, public nAITest::tAIPeer {
protected:
    void SetUp() override
    {
        fShip = &AddShip(kTeamA, {0, 0, 0});
        fOther = &AddShip(kTeamB, {150, 0, 0});
        ASSERT_TRUE(fAI->CreateCaptain(fShip));
        fCaptain = CaptainOf(*fShip);
        ASSERT_NE(fCaptain, nullptr);
        // The ship flies straight on at 30 past the other, which stands.
        tFlightPathStore* store = fAI->FlightPaths().Store(fShip->fID, true);
        ASSERT_NE(store, nullptr);
        auto own = std::make_unique<tShipFlightPath>(fShip->fID, 0, kManoeuvreStraight, 1.0f);
        own->Build(tPathStart{{0, 0, 0}, 0, 30.0f, 0, 0});
        tShipFlightPath stands(fOther->fID, 0, kManoeuvreKeepTurn, 1.0f);
        stands.Build(tPathStart{{150, 0, 0}, 0, 0.0f, 0, 0});
        tAIData* other = fAI->GetAIData(fOther->fID, false);
        ASSERT_NE(other, nullptr);
        tRelativeBlock& block = store->fRelative[other->GetSlot()];
        block.fEntity = fOther->fID;
        for (uint32_t m = kManoeuvreToTarget; m <= kManoeuvreKeepTurn; ++m) {
            auto relative = std::make_unique<tRealitiveFlightPath>(1.0f, fOther->fID, fShip->fID, 0, m);
            relative->Merge(stands, *own);
            block.fPaths[m] = std::move(relative);
        }
        fOwnSegments = own->GetSegmentCount();
        fRelativeSegments = block.fPaths[kManoeuvreStraight]->GetSegmentCount();
        store->fOwn[kManoeuvreStraight] = std::move(own);
        // Drawn with the ship moved on by 100: the relative paths follow it.
        fShip->SetPosition({100, 0, 0});
        fView.mOpen(640, 480);
        tMatrix4 scale(1);
        scale.mScale(kScale, kScale, kScale);
        fView.mSetObjectMatrix(&scale);
    }
    void Draw()
    {
        fView.mForget();
        fCaptain->Draw(&fView);
    }

    tEntity* fShip = nullptr;
    tEntity* fOther = nullptr;
    tAICaptain* fCaptain = nullptr;
    int32_t fOwnSegments = 0;
    int32_t fRelativeSegments = 0;
    tRecordingView3D fView;
};

void ExpectColour(const std::vector<tViewVertex>& line, const tPathColour& colour)
{
    for (const tViewVertex& v : line) {
        EXPECT_EQ(v.fRed, colour.fRed);
        EXPECT_EQ(v.fGreen, colour.fGreen);
        EXPECT_EQ(v.fBlue, colour.fBlue);
    }
}

TEST_F(CaptainDrawingTest, TheOverlayDrawsOnlyWhileItsSwitchesAreOn)
{
    ASSERT_EQ(fOwnSegments, 5);  // 30 a second cut into 0.2 s pieces
    ASSERT_GT(fRelativeSegments, 0);
    // Off after Init: nothing, whatever the drawing settings.
    EXPECT_FALSE(fAI->DebugDrawing());
    Draw();
    EXPECT_TRUE(fView.fLines.empty());

    const tSwitchesReset reset{*fAI};
    tAIDebugSwitches& switches = fAI->MutableDebugSwitches();
    switches.fPaths = true;
    switches.fRelativePaths = true;
    switches.fDrawing.fPathMask = kPathBitStraight | kPathBitPresent;
    switches.fDrawing.fRelativeMode = 2;
    EXPECT_TRUE(fAI->DebugDrawing());
    Draw();  // the captain's own switch is still off
    EXPECT_TRUE(fView.fLines.empty());

    switches.fCaptain = true;
    Draw();
    ASSERT_EQ(fView.fLines.size(), static_cast<size_t>(fOwnSegments + fRelativeSegments));
    // The own path in world coordinates, green: 6 units a piece from the origin.
    for (int32_t k = 0; k < fOwnSegments; ++k) {
        ExpectColour(fView.fLines[k], PathColour(kManoeuvreStraight));
        EXPECT_NEAR(fView.fLines[k][0].fX, 6.0f * k * kScale, 1e-6f) << k;
        EXPECT_NEAR(fView.fLines[k][1].fX, 6.0f * (k + 1) * kScale, 1e-6f) << k;
        EXPECT_NEAR(fView.fLines[k][0].fY, 0.0f, 1e-6f) << k;
    }
    // The relative path of the straight manoeuvre alone, half green, in the ship's frame:
    // the other ship's 150 ahead starts 250 out from the origin.
    for (size_t k = fOwnSegments; k < fView.fLines.size(); ++k)
        ExpectColour(fView.fLines[k], RelativeColour(kManoeuvreStraight));
    EXPECT_NEAR(fView.fLines[fOwnSegments][0].fX, 250.0f * kScale, 1e-5f);

    // Every relative manoeuvre, with the facing markers of the own path.
    switches.fDrawing.fRelativeMode = kRelativeModeAll;
    switches.fDrawing.fMarkers = true;
    Draw();
    EXPECT_EQ(fView.fLines.size(), static_cast<size_t>(3 * fOwnSegments + 5 * fRelativeSegments));
    // Another variant's bit only: the own path goes.
    switches.fDrawing.fPathMask = kPathBitStraight | kPathBitFaster;
    switches.fRelativePaths = false;
    Draw();
    EXPECT_TRUE(fView.fLines.empty());
}

// The offensive officer's overlay: drawn by the captain while the offensive switch is on,
// whatever the path switches.
TEST_F(CaptainDrawingTest, TheOffenceDrawsOnlyWhileTheOffensiveSwitchIsOn)
{
    fCrew.Take();
    Draw();
    EXPECT_TRUE(fCrew.Take().empty());
    const tSwitchesReset reset{*fAI};
    tAIDebugSwitches& switches = fAI->MutableDebugSwitches();
    switches.fCaptain = true;
    switches.fPaths = true;
    Draw();
    EXPECT_TRUE(fCrew.Take().empty());
    switches.fOffensive = true;
    Draw();
    EXPECT_EQ(fCrew.Take(), std::vector<std::string>{"offence draw"});
    fCaptain->Draw(nullptr);
    EXPECT_TRUE(fCrew.Take().empty());
}

TEST_F(CaptainDrawingTest, InitTurnsEverySwitchOff)
{
    {
        const tSwitchesReset reset{*fAI};
        fAI->MutableDebugSwitches().fCaptain = true;
        fAI->MutableDebugSwitches().fOffensive = true;
        EXPECT_TRUE(fAI->DebugDrawing());
        fAI->Init();
        EXPECT_FALSE(fAI->DebugDrawing());
        EXPECT_EQ(fAI->DebugSwitches().fDrawing.fPathMask, 0u);
    }
    EXPECT_FALSE(fAI->DebugDrawing());
}

}  // namespace
}  // namespace nAI
