// Input bytes as messages to the campaign client's mission relay on the bench's switch,
// with the mission controller and the mission panel (tab 1 of the panel manager, entered
// over the recording UI) behind it: each step a sender (this process, a server link, the
// clients alice and mallory), an id 2 to 7 (or any other), and a body of raw bytes or a
// push, go-play request, campaign event or offer filled from the input; or a frame of
// the controller's check and the main thread's queue, a state change, or a Play or
// Forfeit press on the panel. Nothing may crash, a client's packet is refused and
// changes no state, the controller stays in its states 0 to 3 and the panel's entries
// are filled from the front.
#include "ClientLogOn.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanelCreator.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "MetaClient/MetaClientMission/MissionRelayC.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrSlots.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "app/GameStateMgr.h"
#include "missions/GameInfo.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;

struct tBench {
    tBench()
    {
        nFuzz::LogOnAlice(tHexPoint(1, 1));
        nMetaClient::SetClientUI(&fUI);
        // The mission panel alone on the manager's places; it makes the relay.
        nPanelMgrSlots::Slots() = {};
        nPanelMgrSlots::RegisterTabPanel(tMetaClientMissionPanel::kTab, [] {
            return dynamic_cast<tMetaClientMissionPanel*>(tMetaClientMissionPanelCreator().CreateHandler());
        });
        GameInfo().SetGameType(5);
        if (!tGameStateMgr::PushState(&tPanelMgr::Instance()))
            std::abort();
        fPanel = tMetaClientMissionPanel::Find();
        fRelay = tMissionCtrlC::Instance().GetRelay();
        if (fPanel == nullptr || fRelay == nullptr)
            std::abort();
        fBench.Pump();
        // The manager's panel and the controller's relay go before the switch does.
        std::atexit([] {
            tPanelMgr::ResetInstance();
            tMissionCtrlC::ResetInstance();
        });
    }
    nServerTest::tServerTestBench fBench;
    nMetaClientTest::tRecordingClientUI fUI;
    tMetaClientMissionPanel* fPanel = nullptr;
    tMissionRelayC* fRelay = nullptr;
};

tBench& Bench()
{
    static tBench* bench = new tBench;
    return *bench;
}

tMatchedMission Mission(nFuzz::tReader& reader)
{
    tMatchedMission mission;
    mission.fMissionName = reader.Text(16);
    mission.fHex = tHexPoint(static_cast<int32_t>(reader.U32()), static_cast<int32_t>(reader.U32()));
    mission.fValueE = static_cast<int32_t>(reader.U32());
    const size_t teams = reader.U8() % 5;
    for (size_t t = 0; t < teams && !reader.Empty(); ++t) {
        tPlayingTeamInfo team;
        team.fName = reader.Text(8);
        team.fCharacter = nDatabase::tID(reader.U8() % 3);
        team.fSlotIndex = static_cast<int32_t>(reader.U8() % 8);
        team.fSlotKind = static_cast<int32_t>(reader.U8() % 5);
        team.fIsComputer = (reader.U8() & 1) != 0;
        const size_t ships = reader.U8() % 12;
        for (size_t s = 0; s < ships; ++s) {
            tShip ship;
            ship.SetID(nDatabase::tID(reader.U32()));
            ship.SetShipClassName(reader.Text(8));
            team.fShips.push_back(ship);
        }
        mission.fPlayingTeams.push_back(team);
    }
    return mission;
}

std::string Body(nFuzz::tReader& reader, const tRefPtr<nSwitch::tAddress>& answerTo)
{
    using nServerTest::BytesOfRecord;
    switch (reader.U8() % 5) {
    case 1: {
        const tRefPtr<nSwitch::tAddress> to = (reader.U8() & 1) != 0 ? answerTo : tRefPtr<nSwitch::tAddress>();
        return BytesOfRecord(tPushMatchedMission(to, reader.U8(), Mission(reader), reader.U32()));
    }
    case 2: {
        std::vector<nDatabase::tID> ids;
        const size_t count = reader.U8() % 4;
        for (size_t i = 0; i < count; ++i)
            ids.emplace_back(reader.U8() % 3);
        return BytesOfRecord(tReadyToPlayRequest(tRefPtr<nSwitch::tAddress>(), 0, reader.U8() % 3, ids));
    }
    case 3:
        return BytesOfRecord(tDisplayCampaignEvent(reader.U8() % 10, reader.U8() % 11));
    case 4: {
        tChooseMissionRequest::tSelections selections;
        const size_t count = reader.U8() % 10;
        for (size_t i = 0; i < count; ++i)
            selections.emplace_back(reader.Text(40), (reader.U8() & 1) != 0);
        const tRefPtr<nSwitch::tAddress> to = (reader.U8() & 1) != 0 ? answerTo : tRefPtr<nSwitch::tAddress>();
        return BytesOfRecord(tChooseMissionRequest(to, reader.U8(), selections, reader.U32(), (reader.U8() & 1) != 0));
    }
    default:
        return reader.Text(64);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBench& bench = Bench();
    tMissionRelayC& relay = *bench.fRelay;
    tMissionCtrlC& ctrl = tMissionCtrlC::Instance();
    nFuzz::tReader reader(data, size);
    while (!reader.Empty()) {
        switch (reader.U8() % 5) {
        case 0:
        case 1: {
            const uint8_t sender = reader.U8() % 4;
            const uint8_t pick = reader.U8();
            const uint32_t id = pick < 240 ? 2 + pick % 6 : reader.U32();
            const std::string body = Body(reader, relay.GetAddress());
            const uint64_t refused = relay.RefusedCount();
            const int32_t state = ctrl.GetState();
            nDataStore::tBuffer buffer = nSwitchTest::BufferOf(body);
            relay.HandleMessage(id, body.empty() ? nullptr : &buffer, nServerTest::BenchOrigin(sender));
            bench.fBench.Pump();
            if (sender >= 2 && (relay.RefusedCount() != refused + 1 || ctrl.GetState() != state))
                nFuzz::Fail("a client's packet was taken");
            break;
        }
        case 2:
            GameInfo().SetGameType(4 + reader.U8() % 2);
            ctrl.CheckMissionStart();
            nMetaClient::RunMainThreadQueue();
            break;
        case 3:
            ctrl.SetState(static_cast<int32_t>(reader.U8() % 4));
            break;
        default: {
            tGameEvent event;
            event.fType = tMetaClientMissionPanel::kFirstPlay + reader.U8() % 24;
            bench.fPanel->HandleUIEvent(event);
            bench.fBench.Pump();
            nMetaClient::RunMainThreadQueue();
            break;
        }
        }
        if (ctrl.GetState() < 0 || ctrl.GetState() > 3)
            nFuzz::Fail("the controller left its states");
        bool gap = false;
        for (const auto& entry : bench.fPanel->GetEntries()) {
            if (entry.fText.empty())
                gap = true;
            else if (gap)
                nFuzz::Fail("an entry after an empty one");
        }
    }
    return 0;
}
