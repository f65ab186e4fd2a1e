// Input bytes as frames of the panel manager "PanelMgr" over the recording UI with fake
// panels in every place: each frame a few event records (a type from the manager's own
// or any word, a key, a list selection), now and then the lost link, a drafted notice or
// a scene to clear at the next click, then the frame's Update. The manager is entered
// as a single-player or an online campaign. Nothing may crash; the current tab is -1 or
// a tab with a panel. The save and load dialog works on a database in the fuzz folder.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "MetaClient/testing/RecordingPanels.h"
#include "app/GameStateMgr.h"
#include "common/Log/Log.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kTypes[] = {0x10000, 0x10001, 0x10003, 0x10004, 0x10005, 0x10006, 0x10007, 0x10008,
                               0x1000C, 0x10032, 0x10035, 0x202,   2,       256,     260,     0x1000F};

class tPlainState : public tGameState {
public:
    const char* GetName() const override { return "opener"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        nLog::tLog::Instance()->SetLogFile(false, "");
        nMetaClientTest::RegisterFakePanels();
        // The save and load dialog works on a campaign database in the fuzz folder.
        tVQXFileDatabaseMgr* databases = tVQXFileDatabaseMgr::Instance();
        databases->ScanDatabases(nFuzz::InFolder("db"));
        tCampaignInfo campaign;
        campaign.SetCampaignName("Fuzzed");
        databases->SetCurrentCampaignInfo(campaign);
        databases->CreateCampaignDatabase(campaign);
        return true;
    }();
    (void)once;
    nFuzz::tReader reader(data, size);
    nMetaClientTest::tRecordingClientUI ui;
    nMetaClient::SetClientUI(&ui);
    nMetaClientTest::tFakeServices services;
    nMetaClient::SetPanelMgrServices(&services);
    auto* character = new tClientCharacter;
    character->SetLogonName("alice");
    character->SetRace(reader.U8() % 20);
    ProgramPlayer().SetCharacter(character);
    tGameStateMgr::ResetForTesting();
    tPlainState opener;
    tGameStateMgr::SwitchState(&opener);
    GameInfo().SetGameType(reader.U8() % 2 == 0 ? 4 : 5);
    services.fMissionsOffered = reader.U8() % 2 == 1;
    gCampaignStartFlag = false;
    tPanelMgr& manager = tPanelMgr::Instance();
    tGameStateMgr::PushState(&manager);
    for (int frame = 0; frame < 64 && !reader.Empty() && tGameStateMgr::GetCurrentState() == &manager; ++frame) {
        const uint8_t events = reader.U8() % 6;
        for (uint8_t i = 0; i < events; ++i) {
            tGameEvent event;
            const uint8_t pick = reader.U8();
            event.fType = pick < 240 ? kTypes[pick % std::size(kTypes)] : reader.U32();
            event.fKey = static_cast<int32_t>(reader.U32() % 0x10010);
            ui.fValues[nMetaClientTest::tRecordingClientUI::Key("InitialMeta", "MetaMainNavigatorRadio")] =
                static_cast<int32_t>(reader.U8() % 9) - 1;
            ui.fSelected[static_cast<int32_t>(0x10009 + reader.U8() % 3)] = static_cast<int32_t>(reader.U8() % 4) - 1;
            tGameStateMgr::QueueEvent(event);
        }
        const uint8_t extra = reader.U8();
        if (extra == 1)
            manager.OnConnectionLost(0);
        else if (extra == 2)
            manager.PostDrafted();
        else if (extra == 3)
            manager.ClearSceneOnNextClick("X");
        manager.Update();
        const int32_t tab = manager.GetCurrentTab();
        if (tab != -1 && manager.GetTabPanel(tab) == nullptr)
            nFuzz::Fail("the current tab has no panel");
    }
    tPanelMgr::ResetInstance();
    nMetaClient::ResetClientGlobals();
    tGameStateMgr::ResetForTesting();
    nMetaClient::SetClientUI(nullptr);
    nMetaClient::SetPanelMgrServices(nullptr);
    ProgramPlayer().SetCharacter(nullptr);
    return 0;
}
