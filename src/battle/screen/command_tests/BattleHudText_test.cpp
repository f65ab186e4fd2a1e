// What the world's ships show their player while the battle screen runs: a warning of a
// ship system of the player's ship lands in the upper message log with its string-table
// text, through the log's repeat filter on game time; another ship's shows nothing; the
// entities' own head-up texts and plain lines land there too; leaving the screen gives
// the world its own head-up output back.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "app/GameStateMgr.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "fx/hud/ScrollText.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nBattleHudTextTest {

namespace {

using nShipTest::tFlightWorld;

constexpr const char* kTable = "strings.txt";
constexpr int32_t kOther = tFlightWorld::kLocalID + 1;

// The lines a log takes, as "<text> <colour or default>".
class tRecordingLog : public tScrollText_VQX {
public:
    void mAddLine(const char* text, const uint32_t* colour) override
    {
        fLines.push_back(std::string(text) + " " + Colour(colour));
    }
    void mAddLine(const char16_t* text, const uint32_t* colour) override
    {
        std::string narrow;
        for (const char16_t* c = text; *c != 0; ++c)
            narrow += static_cast<char>(*c);
        fLines.push_back(narrow + " " + Colour(colour));
    }
    static std::string Colour(const uint32_t* colour)
    {
        if (colour == nullptr)
            return "default";
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", *colour);
        return hex;
    }
    std::vector<std::string> fLines;
};

double gGameSeconds = 0;
double GameSeconds()
{
    return gGameSeconds;
}

class BattleHudText : public nBattleKit::tBattleKit {
protected:
    void SetUp() override
    {
        tBattleKit::SetUp();
        SetCRTFileRootForTesting(fFolder.Path());
        nTestFiles::WriteUtf16(fFolder / kTable, u"|MineStatus|No mines left\n||Mine not ready yet\n"
                                                 u"|NoLockOn|No sensor lock-on\n"
                                                 u"|WeaselWarning|Slow down\n||The weasel is off\n"
                                                 u"|DustCldWarning|Entering a dust cloud\n");
        fSandbox.emplace();
        fStrings.emplace();
        tPart::mSelectAll();
        tPart::mStartAll();
        ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile(kTable, false));
        fTopBefore = gScrollTextTop;
        gScrollTextTop = &fLog;
        gGameSeconds = 0;
        SetScrollTextGameClock(&GameSeconds);
        ForgetLastScrollMessage();

        fShip = fWorld.AddShip(tFlightWorld::kLocalID, {0, 0, 0});
        fOther = fWorld.AddShip(kOther, {100, 0, 0});
        ASSERT_TRUE(fWorld.fManager.SetPlayersShip(tFlightWorld::kLocalID));
        fServices.fEntityMgr = &fWorld.fManager;
        fServices.fGameRunning = true;
        fServices.fRealTexts = true;
        EnterBattle();
        Frame();
    }
    void TearDown() override
    {
        tBattleKit::TearDown();
        gScrollTextTop = fTopBefore;
        SetScrollTextGameClock(nullptr);
        ForgetLastScrollMessage();
        tPart::mStopAll();
        fStrings.reset();
        fSandbox.reset();
        SetCRTFileRootForTesting("");
    }

    // A weapons officer of the ship's own set (its world's services), with no bombs.
    std::unique_ptr<tWeaponsOfficerSystem> OfficerOf(tEntityShip& ship)
    {
        return std::make_unique<tWeaponsOfficerSystem>(tEntityShipTestAccess::Systems(ship), nullptr, nullptr, 1);
    }
    tShipPresentation& PresentationOf(tEntityShip& ship)
    {
        return tEntityShipTestAccess::Systems(ship)->GetServices().Presentation();
    }

    nPlatform::tTestFolder fFolder;
    std::optional<tPart::tRegistrySandbox> fSandbox;
    std::optional<tgStrManager> fStrings;
    tRecordingLog fLog;
    tScrollText_Base* fTopBefore = nullptr;
    tFlightWorld fWorld;
    tEntityShip* fShip = nullptr;
    tEntityShip* fOther = nullptr;
};

TEST_F(BattleHudText, TheWeaponsOfficersMineWarningOfThePlayersShipLandsInTheUpperLog)
{
    OfficerOf(*fShip)->RequestLayMine(false);
    EXPECT_EQ(fLog.fLines, std::vector<std::string>{"No mines left default"});
    fLog.fLines.clear();
    OfficerOf(*fOther)->RequestLayMine(false);
    EXPECT_TRUE(fLog.fLines.empty()) << "another ship's officer warns nobody here";
}

// The repeat filter of the message's seconds runs on game time; a variant is a message of
// its own; a plain line and the entities' head-up texts and messages go as they are.
TEST_F(BattleHudText, TheMessagesPassTheLogsRepeatFilterOnGameTime)
{
    tShipPresentation& presentation = PresentationOf(*fShip);
    presentation.ShowHudScrollText("NoLockOn", "", 0.25f);
    presentation.ShowHudScrollText("NoLockOn", "", 0.25f);
    gGameSeconds = 0.2;
    presentation.ShowHudScrollText("NoLockOn", "", 0.25f);
    gGameSeconds = 0.3;
    presentation.ShowHudScrollText("NoLockOn", "", 0.25f);
    presentation.ShowScrollingMessage("MineStatus", 1, 0.25f);
    presentation.ShowScrollingMessage("MineStatus", 0, 0.25f);
    presentation.ShowPlainScrollText("...");
    tEntityHudText* hud = fWorld.fManager.Services().fHudText;
    ASSERT_NE(hud, &fWorld.fHud);
    hud->ShowMessage("WeaselWarning", 1, 0xFFFF0000u, 0.25f);
    hud->ShowText("DustCldWarning");
    EXPECT_EQ(fLog.fLines,
              (std::vector<std::string>{"No sensor lock-on default", "No sensor lock-on default",
                                        "Mine not ready yet default", "No mines left default", "... default",
                                        "The weasel is off FFFF0000", "Entering a dust cloud default"}));
}

TEST_F(BattleHudText, LeavingTheBattleScreenGivesTheWorldItsOwnOutputBack)
{
    EXPECT_NE(fWorld.fManager.Services().fHudText, &fWorld.fHud);
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    EXPECT_EQ(fWorld.fManager.Services().fHudText, &fWorld.fHud);
    OfficerOf(*fShip)->RequestLayMine(false);
    EXPECT_TRUE(fLog.fLines.empty());
    ASSERT_EQ(fWorld.fHud.fKeyed.size(), 1u);
    EXPECT_EQ(fWorld.fHud.fKeyed[0].fKey, "MineStatus");
}

}  // namespace

}  // namespace nBattleHudTextTest
