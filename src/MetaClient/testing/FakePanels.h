#pragma once
// Test support: recording fake panels and relays for the panel manager's places, and
// a fixture that puts a recording UI and fakes in every place, a logged-on character
// and an empty event ring in place, and restores the places afterwards.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "MetaClient/PanelMgrServices.h"
#include "MetaClient/PanelMgrSlots.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "app/GameStateMgr.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace nMetaClientTest {

// The calls of every fake, in order ("Show map", "~map", ...).
inline std::vector<std::string>& FakeLog()
{
    static std::vector<std::string> log;
    return log;
}

inline size_t CountIn(const std::vector<std::string>& log, const std::string& line)
{
    return static_cast<size_t>(std::count(log.begin(), log.end(), line));
}

class tRecordingPanel : public tMetaClientPanel {
public:
    explicit tRecordingPanel(std::string name) : fName(std::move(name)) { FakeLog().push_back("make " + fName); }
    ~tRecordingPanel() override { FakeLog().push_back("~" + fName); }
    void RegisterCreators() override {}
    void Show() override
    {
        tMetaClientPanel::Show();
        FakeLog().push_back("Show " + fName);
    }
    void Hide() override
    {
        tMetaClientPanel::Hide();
        FakeLog().push_back("Hide " + fName);
    }
    void Poll() override { FakeLog().push_back("Poll " + fName); }
    void HandleUIEvent(tGameEvent event) override
    {
        FakeLog().push_back("Event " + fName + " " + std::to_string(event.fType));
    }

    std::string fName;
};

class tRecordingRelay : public tRelay {
public:
    explicit tRecordingRelay(std::string name) : fName(std::move(name)) { FakeLog().push_back("make " + fName); }
    ~tRecordingRelay() override { FakeLog().push_back("~" + fName); }
    void RegisterCreators() override {}

    std::string fName;
};

// Mission seam with a switch for "missions offered".
class tFakeServices : public nMetaClient::tPanelMgrServices {
public:
    void UpdateMissionController() override { ++fUpdates; }
    void ReleaseMissionRelay() override { FakeLog().push_back("release mission relay"); }
    bool HasNoMissions(tMetaClientPanel*) override { return !fMissionsOffered; }
    void CloseGlobalMessageDialog() override { ++fDialogCloses; }
    void AddChatLine(const std::string& text, uint32_t value) override
    {
        fChat.push_back(text + " " + std::to_string(value));
    }

    bool fMissionsOffered = false;
    int fUpdates = 0;
    int fDialogCloses = 0;
    std::vector<std::string> fChat;
};

class tLoggingLogOnController : public tLogOnControllerBase {
public:
    ~tLoggingLogOnController() override { FakeLog().push_back("~log-on controller"); }
};

inline const char* const kTabNames[] = {"map", "missions", "news", "supply", "shipyard", "medals"};

class PanelMgrFixture : public testing::Test {
protected:
    void SetUp() override
    {
        fSavedSlots = nPanelMgrSlots::Slots();
        nPanelMgrSlots::Slots() = {};
        FakeLog().clear();
        nMetaClient::SetClientUI(&fUI);
        nMetaClient::SetPanelMgrServices(&fServices);
        tGameStateMgr::ResetForTesting();
        LogOn("alice", 3);
        RegisterFakes();
    }
    void TearDown() override
    {
        tPanelMgr::ResetInstance();
        nMetaClient::ResetClientGlobals();
        nMetaClient::SetClientUI(nullptr);
        nMetaClient::SetPanelMgrServices(nullptr);
        ProgramPlayer().SetCharacter(nullptr);
        GameInfo().SetGameType(0);
        tGameStateMgr::ResetForTesting();
        nPanelMgrSlots::Slots() = fSavedSlots;
    }

    static void LogOn(const std::string& logOn, int32_t race)
    {
        auto* character = new tClientCharacter;
        character->SetLogonName(logOn);
        character->SetRace(race);
        ProgramPlayer().SetCharacter(character);
    }

    void RegisterFakes(std::vector<int32_t> tabs = {0, 1, 2, 3, 4, 5})
    {
        nPanelMgrSlots::RegisterRelay(0, [] { return new tRecordingRelay("player relay"); });
        nPanelMgrSlots::RegisterRelay(1, [] { return new tRecordingRelay("messenger relay"); });
        nPanelMgrSlots::RegisterFixedPanel(0, [] { return new tRecordingPanel("player info"); });
        nPanelMgrSlots::RegisterFixedPanel(1, [] { return new tRecordingPanel("chat"); });
        nPanelMgrSlots::RegisterSideBarPanel(0, [] { return new tRecordingPanel("player list"); }, true);
        nPanelMgrSlots::RegisterSideBarPanel(1, [] { return new tRecordingPanel("help list"); }, false);
        for (int32_t tab : tabs)
            nPanelMgrSlots::RegisterTabPanel(tab, [tab] { return new tRecordingPanel(kTabNames[tab]); });
    }

    // The manager entered as the current state of a campaign of that game type.
    tPanelMgr& EnterAs(int32_t gameType)
    {
        GameInfo().SetGameType(gameType);
        tPanelMgr& manager = tPanelMgr::Instance();
        EXPECT_TRUE(tGameStateMgr::PushState(&manager));
        return manager;
    }

    static void Post(uint32_t type, int32_t key = -1)
    {
        tGameEvent event;
        event.fType = type;
        event.fKey = key;
        ASSERT_TRUE(tGameStateMgr::QueueEvent(event));
    }

    // The navigator's selection as a player makes it, then a frame.
    void ChooseTab(int32_t tab)
    {
        fUI.mSetTemplateControlValue(tPanelMgr::kFrameScene, tPanelMgr::kNavigatorRadio, tab + 1);
        Post(tPanelMgr::kNavigatorChanged);
        tPanelMgr::Instance().Update();
    }

    static std::string PanelName(tMetaClientPanel* panel)
    {
        auto* fake = dynamic_cast<tRecordingPanel*>(panel);
        return fake != nullptr ? fake->fName : "";
    }

    tRecordingClientUI fUI;
    tFakeServices fServices;
    nPanelMgrSlots::tSlots fSavedSlots;
};

}  // namespace nMetaClientTest
