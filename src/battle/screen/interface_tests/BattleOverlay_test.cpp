/*
 * Checks the overlay as a whole: which steps one frame runs and in what order, how settings are
 * cached, and what the network graph and the marines text draw. The fixture installs fake services
 * and a locked 16-bit surface; a test changes the fake's figures, calls the overlay, then compares
 * the call log and single pixels. Settings and the icon sheet outlive a test, so both are reset
 * around each one. The last test leaves the fixture aside and runs the real services on a string
 * table loaded from a temporary folder.
 */
#include "battle/screen/BattleOverlay.h"

#include "CORE/vxr3d/glsurface/GLPixFmt.h"
#include "CORE/vxr3d/glsurface/testing/GuardedSurface.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "app/INIMgr.h"
#include "battle/screen/OffscreenIconSheet.h"
#include "battle/screen/interface_tests/FakeOverlayServices.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nBattleOverlayTest {

using namespace tState_Namespace_Tactical;
using nOverlayTest::tFakeOverlayServices;
using nSurfaceTest::tGuardedSurface;

class BattleOverlayTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetOverlaySettingsForTesting();
        SetOverlayServices(&fServices);
        ASSERT_TRUE(fSurface->mLock());
        fFrame.fViewport = {0, 0, 800, 600};
    }
    // The icon sheet is released here because a draw call, or the test itself, may have loaded it,
    // and the next test would otherwise find it filled.
    void TearDown() override
    {
        fSurface->mUnlock();
        SetOverlayServices(nullptr);
        ResetOverlaySettingsForTesting();
        OffscreenIconSheet().Release();
    }
    // Writes and opens an INI file, then makes it the services' settings. It has to run before the
    // first read of a setting, because later changes to the file's values are not seen.
    void Settings(const std::string& text)
    {
        fFolder.Write("VQX.INI", text);
        ASSERT_NE(fIni.mOpen((fFolder / "VQX.INI").c_str()), nullptr);
        fServices.fSettings = &fIni;
    }
    // Counts the pixels of exactly this value over the whole 800 by 600 surface; comparing the
    // count for 0 with 480000 tells whether anything was drawn.
    int Count(uint16_t value)
    {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                n += fSurface.mPixel(x, y) == value;
        return n;
    }
    std::vector<std::string> Texts() const { return fServices.Texts(); }

    nPlatform::tTestFolder fFolder;
    tINIMgr fIni;
    tFakeOverlayServices fServices;
    tGuardedSurface fSurface{800, 600, 1600};
    tOverlayFrame fFrame;
    tBattleOverlay fOverlay;
};

TEST_F(BattleOverlayTest, TheStepsRunInOrderAndTheHazeOnlyOnSoftwareViews)
{
    struct tCase {
        bool fHasView;
        uint32_t fCaps;
        bool fNebula;
        bool fShip;
        int32_t fHudMode;
        std::vector<std::string> fLog;
        bool fHaze;
    };
    // The haze question is not even asked on a view with caps 32, although the nebula is on, while
    // caps 1 still asks it. The HUD texts need both a player's ship and a HUD mode other than 0,
    // and the scroll texts close each of these frames.
    const tCase kCases[] = {
        {false, 0, true, true, 1, {"nebula?", "hud texts", "scroll texts"}, true},
        {true, 32, true, true, 1, {"hud texts", "scroll texts"}, false},
        {true, 1, false, false, 1, {"nebula?", "scroll texts"}, false},
        {true, 0, true, true, 0, {"nebula?", "scroll texts"}, true},
    };
    for (const tCase& c : kCases) {
        // Log and surface carry over between cases, so both are emptied; a haze left from the
        // first case would otherwise spoil the second.
        fServices.fLog.clear();
        fSurface->mFillRect(0, nullptr);
        fFrame.fHasView = c.fHasView;
        fFrame.fCaps = c.fCaps;
        fServices.fNebula = c.fNebula;
        fFrame.fHasPlayerShip = c.fShip;
        fFrame.fHudMode = c.fHudMode;
        fFrame.fHasLook = true;
        fFrame.fLook = tVector3(0.0f, 10.0f, -10.0f);
        // The horizon's image lies on row 100.
        fFrame.fScreen = tMatrix4({1, 0, 0, 0, 0, 100, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0});
        fOverlay.Draw(*fSurface.mGet(), fFrame);
        EXPECT_EQ(fServices.fLog, c.fLog);
        EXPECT_EQ(Count(0) < 800 * 600, c.fHaze);
        // The haze lights only part of each row, in a pattern that changes with the row. Column 1
        // is among the lit pixels of even rows when the pattern starts unset, so it is the one to
        // look at on row 100.
        EXPECT_EQ(fSurface.mPixel(1, 100), c.fHaze ? 0xFFFF : 0);
    }
}

TEST_F(BattleOverlayTest, TheSheetLoadsAgainAfterReactivationAndAlwaysHasItsColours)
{
    fOverlay.Draw(*fSurface.mGet(), fFrame);
    // The overlay's own flag says that loading was tried, not that an image was found: it is true
    // here while the sheet itself reports no image. This keeps a missing file from being tried
    // again every frame.
    EXPECT_TRUE(fOverlay.IsSheetLoaded());
    EXPECT_FALSE(OffscreenIconSheet().IsLoaded()) << "no image in the test's folder";
    EXPECT_EQ(OffscreenIconSheet().fColour1, 0xFFE0u);
    EXPECT_EQ(OffscreenIconSheet().fColour2, 0xF800u);
    EXPECT_EQ(OffscreenIconSheet().fColour3, 0x07E0u);
    fOverlay.OnViewReset();
    EXPECT_TRUE(fOverlay.IsSheetLoaded()) << "released, loaded again only after a reactivation";
    // Only this call clears the flag; the next Draw then loads the sheet once more.
    fOverlay.OnReactivated();
    EXPECT_FALSE(fOverlay.IsSheetLoaded());
    fOverlay.Draw(*fSurface.mGet(), fFrame);
    EXPECT_TRUE(fOverlay.IsSheetLoaded());
}

TEST_F(BattleOverlayTest, SettingsAreReadOnceAndFlagsBecomeOne)
{
    Settings("[Debug]\nNetTraffic=2\nVollyInfo=5\n[Models]\nDisplayScale=0\n");
    // The traffic setting keeps its number because it selects a level of detail, whereas the
    // volley setting is a flag and 5 becomes 1. A key missing from the file, such as the net time,
    // reads as 0.
    EXPECT_EQ(OverlaySetting(tOverlaySetting::kNetTraffic, &fIni), 2);
    EXPECT_EQ(OverlaySetting(tOverlaySetting::kVollyInfo, &fIni), 1);
    EXPECT_EQ(OverlaySetting(tOverlaySetting::kDisplayScale, &fIni), 0);
    EXPECT_EQ(OverlaySetting(tOverlaySetting::kNetTime, &fIni), 0);
    fIni.mSetInt("Debug", "NetTraffic", 0);
    EXPECT_EQ(OverlaySetting(tOverlaySetting::kNetTraffic, &fIni), 2) << "kept for the process";
    // This setting has not been read before in the test, so nothing is cached for it, and without
    // a settings object the answer is 0.
    EXPECT_EQ(OverlaySetting(tOverlaySetting::kMarinesDisplay, nullptr), 0);
}

TEST_F(BattleOverlayTest, TrafficBarsNumbersAndPeaks)
{
    // The graph is called directly rather than through Draw, so nobody else loads the sheet whose
    // colours the bars use.
    OffscreenIconSheet().Load(*fSurface.mGet());
    const uint16_t yellow = 0xFFE0, green = 0x07E0, white = 0xFFFF;
    fServices.fReceived = 600;
    fServices.fLag = 480;
    fOverlay.DrawNetTrafficGraph(*fSurface.mGet(), fFrame.fViewport, 1);
    EXPECT_TRUE(Texts().empty());
    // 600 received bytes are cut to 560, so the bar that begins at row 32 has its last lit row at
    // 32 + 560 = 592.
    EXPECT_EQ(fOverlay.GetPeaks()[0], 560u);
    EXPECT_EQ(fSurface.mPixel(796, 592), yellow);
    EXPECT_EQ(fSurface.mPixel(796, 593), 0) << "limited to 560";
    EXPECT_EQ(fSurface.mPixel(786, 32 + 280), green);
    EXPECT_EQ(fSurface.mPixel(786, 32 + 281), 0);
    // One above the 480 of the first call, where the lag bar was still green; now it is white.
    fServices.fLag = 481;
    fServices.fSent = 7;
    fOverlay.DrawNetTrafficGraph(*fSurface.mGet(), fFrame.fViewport, 2);
    EXPECT_EQ(fSurface.mPixel(786, 100), white);
    // Level 2 adds the numbers. A three-digit one is 18 wide and would run from 785 to 803, so it
    // is moved left to 782 to end at 800; the single digit fits and stays at 785.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"text '600' 782,530 FFFF00", "text '7' 785,540 FF0000",
                                                 "text '481' 782,550 00FF00"}));
    // The peaks fall on the eleventh tick (the first call ticked once already).
    for (int tick = 2; tick <= 10; ++tick) {
        // The fake clock moves only when told to, so each step of 1.5 million microseconds yields
        // exactly one tick. The second call above came at an unchanged time and did not tick.
        fServices.fNow += 1.5e6;
        fOverlay.DrawNetTrafficGraph(*fSurface.mGet(), fFrame.fViewport, 1);
        EXPECT_EQ(fOverlay.GetPeaks()[0], 560u) << tick;
    }
    fServices.fNow += 1.5e6;
    fOverlay.DrawNetTrafficGraph(*fSurface.mGet(), fFrame.fViewport, 1);
    // The peak drops to 0 although the fake still reports 600 received bytes.
    EXPECT_EQ(fOverlay.GetPeaks()[0], 0u);
    EXPECT_TRUE(fSurface.mCheck());
}

TEST_F(BattleOverlayTest, NoSessionDrawsNoTraffic)
{
    // Without a session even level 2, which otherwise adds numbers, draws neither bars nor texts.
    fServices.fSessions = 0;
    fServices.fReceived = 50;
    fOverlay.DrawNetTrafficGraph(*fSurface.mGet(), fFrame.fViewport, 2);
    EXPECT_EQ(Count(0), 800 * 600);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(BattleOverlayTest, TheMarinesTextIsKeptInTheViewport)
{
    Settings("[Debug]\nMarinesDisplay=1\n");
    fFrame.fViewport = {0, 0, 640, 480};
    fOverlay.Draw(*fSurface.mGet(), fFrame);
    fServices.fMarines = 70000;
    fOverlay.DrawMarines(*fSurface.mGet(), fFrame.fViewport);
    // Only the low 16 bits of the count are shown: 70000 - 65536 = 4464. The text is 10 high, so
    // it stands at row 470 to end at the viewport's bottom, 480.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"text 'Marines = 0' 220,470 FFFF00", "text 'Marines = 4464' 220,470 FFFF00"}));
}

}  // namespace nBattleOverlayTest

namespace nBattleOverlayTest {

TEST(OverlayServices, HudTextsAreTheVariantsOfTheStringTable)
{
    nPlatform::tTestFolder temp;
    SetCRTFileRootForTesting(temp.Path());
    // The second line leaves the key empty and so adds another variant to HUDText: "@" is variant
    // 0 and "Kestrel wing" variant 1.
    nTestFiles::WriteUtf16(temp / "strings.txt", u"|HUDText|@\n||Kestrel wing\n");
    tPart::tRegistrySandbox sandbox;
    {
        // The parts must be selected and started before the file is loaded, and stopped before
        // this scope destroys the string manager. The sandbox and the folder are declared outside,
        // so they outlast it.
        tgStrManager part;
        tPart::mSelectAll();
        tPart::mStartAll();
        ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile("strings.txt", false));
        tOverlayServices services;
        EXPECT_EQ(services.mHudText(0), "@");
        EXPECT_EQ(services.mHudText(1), "Kestrel wing");
        tPart::mStopAll();
    }
    SetCRTFileRootForTesting("");
}

}  // namespace nBattleOverlayTest
