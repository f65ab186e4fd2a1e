#pragma once
// Test support: the fixture of the briefing and debriefing screens: the front end's
// test set-up (recording screens, fake aftermath, fake real-time clock, a network
// control over a counting transport), a recording client UI, the fake campaign parts,
// a stepped clock for the briefing and the player's settings file.
#include "MetaClient/testing/RecordingClientUI.h"
#include "states/campaign/ContinueCampaign.h"
#include "states/campaign/RunCampaign.h"
#include "states/campaign/testing/DebugKeysFixture.h"
#include "states/campaign/testing/FakeCampaignBattle.h"
#include "states/testing/ScreenTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace nCampaignTest {

class CampaignBattleTest : public nScreenTest::ScreenTest {
protected:
    using tRunCampaign = tState_Namespace_RunCampaign::tState_RunCampaign;
    using tContCampaign = tState_Namespace_ContCampaign::tState_ContCampaign;

    void SetUp() override
    {
        ScreenTest::SetUp();
        fIni.emplace("CampaignBattleTest");
        ASSERT_TRUE(fIni->IsOpen());
        nMetaClient::SetClientUI(&fClientUI);
        SetCampaignBattle(&fBattle);
        SetSndMgr(&fSound);
        tRunCampaign::ResetForTesting();
        Briefing().SetClock(&fClock);
        Debriefing().SetClock(&fClock);
        Debriefing().ResetMusicForTesting();
        fClock.fMillis = 50000;
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMap));
        fLog.clear();
    }
    void TearDown() override
    {
        tGameStateMgr::ClearStateStack();
        Debriefing().ResetMusicForTesting();
        Briefing().SetClock(nullptr);
        Debriefing().SetClock(nullptr);
        tRunCampaign::ResetForTesting();
        SetCampaignBattle(nullptr);
        nMetaClient::SetClientUI(nullptr);
        fIni.reset();
        ScreenTest::TearDown();
    }

    static tRunCampaign& Briefing() { return tRunCampaign::Instance(); }
    static tContCampaign& Debriefing() { return tContCampaign::Instance(); }
    void OpenBriefing() { ASSERT_TRUE(fMap.PushIfCurrent(tRunCampaign::kName)); }
    // The briefing's two frames before it takes input.
    void PassStartFrames()
    {
        Frame();
        Frame();
    }
    void Step(uint32_t millis) { fClock.fMillis += millis; }
    bool MenuDoneAvailable()
    {
        const auto found = fClientUI.fAvailableIds.find(static_cast<int32_t>(tRunCampaign::kMenuDone));
        return found != fClientUI.fAvailableIds.end() && found->second;
    }

    std::optional<tDebugKeysIni> fIni;
    nMetaClientTest::tRecordingClientUI fClientUI;
    tFakeCampaignBattle fBattle{fScreenNetControl};
    nScreenTest::tMusicSndMgr fSound;
    tSteppedClock fClock;
    std::vector<std::string> fLog;
    nShellTest::tRecordingState fMap{"PanelMgr", &fLog};
    nShellTest::tRecordingState fMainMenu{"SelectGame", &fLog};
};

}  // namespace nCampaignTest
