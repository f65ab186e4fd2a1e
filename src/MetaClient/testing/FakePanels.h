#pragma once
// Test support: a fixture that puts a recording UI and fakes in every place of the
// panel manager, a logged-on character and an empty event ring in place, and restores
// the places afterwards.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "MetaClient/PanelMgrSlots.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "MetaClient/testing/RecordingPanels.h"
#include "app/GameStateMgr.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nMetaClientTest {

// Over another fixture (a file tree with a cast, for example) when one is given.
template <class tBase = testing::Test>
class PanelMgrFixtureOn : public tBase {
protected:
    void SetUp() override
    {
        tBase::SetUp();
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
        tBase::TearDown();
    }

    static void LogOn(const std::string& logOn, int32_t race)
    {
        auto* character = new tClientCharacter;
        character->SetLogonName(logOn);
        character->SetRace(race);
        ProgramPlayer().SetCharacter(character);
    }

    static void RegisterFakes() { RegisterFakePanels(); }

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
    // A list's selection event as the list posts it: its object, the selected row.
    void PostSelection(int32_t list)
    {
        tGameEvent event;
        event.fType = tPanelMgr::kListSelection;
        event.fData[0] = tRecordingClientUI::ListObject(list);
        event.fData[1] = static_cast<uint32_t>(fUI.mListSelected(list));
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

using PanelMgrFixture = PanelMgrFixtureOn<>;

}  // namespace nMetaClientTest
