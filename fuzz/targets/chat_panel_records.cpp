// Input bytes as messages to the campaign client's chat panel (chat off), player list
// and help list on the bench's switch: each step a sender byte (this process, a server
// link, the clients alice and mallory), a panel byte, a code byte among the panel's codes
// and a body of raw bytes or of a notification event or a character answer filled from
// the input; or a frame of the lists, or a click on a row. Nothing may crash, a client's
// packet is refused, only this process starts a panel or asks the help list about an
// empire, and the player list never has more rows than entries.
#include "ClientLogOn.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientChat/MetaClientChatPanel.h"
#include "MetaClient/MetaClientChat/MetaClientChatPanelCreator.h"
#include "MetaClient/MetaClientHelpList/MetaClientHelpListPanel.h"
#include "MetaClient/MetaClientHelpList/MetaClientHelpListPanelCreator.h"
#include "MetaClient/MetaClientPlayerList/MetaClientPlayerListPanel.h"
#include "MetaClient/MetaClientPlayerList/MetaClientPlayerListPanelCreator.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "switch/testing/SwitchTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;
using tResponse = tGetClientCharacterRequest::tGetClientCharacterResponse;

struct tBench {
    tBench()
    {
        nMetaClient::SetClientUI(&fUI);
        nFuzz::LogOnAlice(tHexPoint(1, 1));
        fCharacters = &fBench.Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes());
        fMap = &fBench.Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
        fChat = &fBench.Fake(tAddressMgr::NameOf(tAddressMgr::kChat).GetBytes());
        fChatPanel = dynamic_cast<tMetaClientChatPanel*>(tMetaClientChatPanelCreator().CreateHandler());
        fPlayers = dynamic_cast<tMetaClientPlayerListPanel*>(tMetaClientPlayerListPanelCreator().CreateHandler());
        fHelp = dynamic_cast<tMetaClientHelpListPanel*>(tMetaClientHelpListPanelCreator().CreateHandler());
        if (fChatPanel == nullptr || fPlayers == nullptr || fHelp == nullptr)
            std::abort();
        fBench.Pump();
        fPlayers->Open();
    }
    nMetaClientTest::tRecordingClientUI fUI;
    nServerTest::tServerTestBench fBench;
    nServerTest::tFakeRelay* fCharacters = nullptr;
    nServerTest::tFakeRelay* fMap = nullptr;
    nServerTest::tFakeRelay* fChat = nullptr;
    tMetaClientChatPanel* fChatPanel = nullptr;
    tMetaClientPlayerListPanel* fPlayers = nullptr;
    tMetaClientHelpListPanel* fHelp = nullptr;
};

tBench& Bench()
{
    static tBench* bench = new tBench;
    return *bench;
}

std::string Body(nFuzz::tReader& reader)
{
    switch (reader.U8() % 3) {
    case 1:
        return nServerTest::BytesOfRecord(tNotifyEvent(reader.U8() % 2, reader.U8() % 3, reader.U32() % 8));
    case 2: {
        std::vector<tClientCharacter> characters(reader.U8() % 4);
        for (tClientCharacter& character : characters) {
            character.SetID(nDatabase::tID(reader.U32() % 8));
            character.SetCharacterName(reader.Text(12));
            character.SetRace(static_cast<int32_t>(reader.U8()) - 3);
        }
        return nServerTest::BytesOfRecord(tResponse(characters));
    }
    default:
        return reader.Text(64);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBench& bench = Bench();
    nFuzz::tReader reader(data, size);
    while (!reader.Empty()) {
        switch (reader.U8() % 4) {
        case 0: {
            const uint8_t sender = reader.U8() % 4;
            tMetaClientPanel* panels[] = {bench.fChatPanel, bench.fPlayers, bench.fHelp};
            tMetaClientPanel* panel = panels[reader.U8() % 3];
            const uint32_t code = reader.U8() % 5;
            const std::string body = Body(reader);
            const uint64_t refused = panel->RefusedCount();
            const size_t chatAsks = bench.fChat->Count();
            const size_t mapAsks = bench.fMap->Count();
            nDataStore::tBuffer buffer = nSwitchTest::BufferOf(body);
            nSwitch::tSwitch::Instance()->SendBuffer(*panel->GetAddress(), code, body.empty() ? nullptr : &buffer,
                                                     nServerTest::BenchOrigin(sender));
            bench.fBench.Pump();
            if (sender >= 2 && panel->RefusedCount() != refused + 1)
                nFuzz::Fail("a client's packet was taken");
            if (sender != 0 && (bench.fChat->Count() != chatAsks || bench.fMap->Count() != mapAsks))
                nFuzz::Fail("a peer's packet made a panel ask a server");
            break;
        }
        case 1: {
            tChatAwayChange change;
            change.fNick = reader.Text(12);
            change.fBitsToSet = reader.U8();
            change.fBitsToClear = reader.U8();
            tClientChatData::Instance().PushAwayChange(change);
            break;
        }
        case 2: {
            tGameEvent event;
            event.fType = tMetaClientPlayerListPanel::kListSelection;
            event.fData[0] = static_cast<uint32_t>(tMetaClientPlayerListPanel::kListBox);
            event.fData[1] = static_cast<uint32_t>(static_cast<int32_t>(reader.U8()) - 2);
            event.fData[2] = reader.U8() % 8;
            bench.fPlayers->HandleUIEvent(event);
            break;
        }
        default:
            bench.fPlayers->Poll();
            bench.fChatPanel->Poll();
            if (bench.fUI.fRows[tMetaClientPlayerListPanel::kListBox].size() > bench.fPlayers->GetEntries().size())
                nFuzz::Fail("more rows than entries");
            break;
        }
    }
    return 0;
}
