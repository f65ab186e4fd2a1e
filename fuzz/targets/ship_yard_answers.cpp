// Input bytes as the economy server's answers and character events to the campaign
// client's ship yard, and as supply dock information bodies into the supply dock panel:
// each step a kind byte, then a message to the ship yard (a sender: this process, a
// server link, the clients alice and mallory; a code 2, 4 or 5; a raw body, an auction
// list or a bid answer filled from the input), a supply dock information body (raw bytes
// read by its record's reader) stored in the player record and copied by the panel, a
// UI event to either panel, either shown or hidden, or a frame of both. Nothing may
// crash, a client's packet is refused, the rows follow the list and no more than three
// slots are built.
#include "ClientLogOn.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientShip/MetaClientShipPanel.h"
#include "MetaClient/MetaClientShip/MetaClientShipPanelCreator.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanel.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanelCreator.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "common/DataStore/Input.h"
#include "common/Debug/Exception.h"
#include "network/VQXPlayer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace nStoredProcedureArguments;

struct tBench {
    tBench()
    {
        nMetaClient::SetClientUI(&fUI);
        nFuzz::LogOnAlice(tHexPoint(1, 1));
        fYard = dynamic_cast<tMetaClientShipPanel*>(tMetaClientShipPanelCreator().CreateHandler());
        fDock = dynamic_cast<tMetaClientSupplyDockPanel*>(tMetaClientSupplyDockPanelCreator().CreateHandler());
        if (fYard == nullptr || fDock == nullptr)
            std::abort();
        fBench.Pump();
    }
    nMetaClientTest::tRecordingClientUI fUI;
    nServerTest::tServerTestBench fBench;
    tMetaClientShipPanel* fYard = nullptr;
    tMetaClientSupplyDockPanel* fDock = nullptr;
};

tBench& Bench()
{
    static tBench* bench = new tBench;
    return *bench;
}

tAuctionItem Item(nFuzz::tReader& reader)
{
    tAuctionItem item;
    item.SetID(nDatabase::tID(reader.U8() % 8));
    item.SetItemName(reader.Text(8));
    item.SetItemInfo(reader.U32());
    item.SetCurrentBid(reader.U32());
    item.SetBiddingHasBegun((reader.U8() & 1) != 0);
    item.SetBidOwnerID(nDatabase::tID(reader.U8() % 3));
    item.SetBidMaximum(reader.U32());
    item.SetTurnToClose(reader.U32());
    return item;
}

std::string Body(nFuzz::tReader& reader)
{
    using nServerTest::BytesOfRecord;
    switch (reader.U8() % 3) {
    case 1: {
        tGetAuctionShipsRequest::tGetAuctionShipsResponse response;
        const size_t count = reader.U16() % 600;
        for (size_t i = 0; i < count && !reader.Empty(); ++i) {
            const tAuctionItem item = Item(reader);
            response.GetAuctionItems()[item.GetID()] = item;
        }
        response.SetResult(reader.U8() % 2);
        return BytesOfRecord(response);
    }
    case 2: {
        const tAuctionItem item = Item(reader);
        const uint32_t result = reader.U8() % 2;
        return BytesOfRecord(tBidRequest::tBidResponse(result, &item, nDatabase::tID(1), 3, reader.U8() % 5));
    }
    default:
        return reader.Text(64);
    }
}

void StoreSupplyDockInfo(nFuzz::tReader& reader)
{
    const std::vector<uint8_t> bytes = reader.Bytes(reader.U16() % 2048);
    nDataStore::tBuffer buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    nDataStore::tInput input(&buffer);
    tSupplyDockInfo info;
    try {
        info.ReadBody(input);
    } catch (const nException::tBaseException&) {
        return;
    }
    *ProgramPlayer().GetLockedSupplyDock() = info;
}

tGameEvent Event(nFuzz::tReader& reader)
{
    tGameEvent event;
    const uint8_t pick = reader.U8();
    event.fType = pick < 200 ? 0x11000 + pick % 0x60 : pick < 230 ? 0x11400 + pick % 0x10 : 0x202;
    event.fData[0] = reader.U8() % 2 == 0 ? 0x11400 + reader.U8() % 8 : reader.U32();
    event.fData[1] = reader.U32();
    event.fData[2] = reader.U8() % 8;
    return event;
}

void Check(tBench& bench)
{
    if (bench.fDock->GetSlotCount() > tMetaClientSupplyDockPanel::kSlots)
        nFuzz::Fail("more slots than the dock shows");
    if (bench.fYard->GetSelectedRow() >= static_cast<int32_t>(bench.fYard->GetRowItemIDs().size()) &&
        !bench.fYard->GetRowItemIDs().empty())
        nFuzz::Fail("the selected row is past the rows");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBench& bench = Bench();
    nFuzz::tReader reader(data, size);
    while (!reader.Empty()) {
        switch (reader.U8() % 6) {
        case 0: {
            const uint8_t sender = reader.U8() % 4;
            static constexpr uint32_t kCodes[] = {2, 4, 5};
            const uint32_t id = kCodes[reader.U8() % 3];
            const std::string body = Body(reader);
            const uint64_t refused = bench.fYard->RefusedCount();
            nDataStore::tBuffer buffer = nSwitchTest::BufferOf(body);
            bench.fYard->HandleMessage(id, body.empty() ? nullptr : &buffer, nServerTest::BenchOrigin(sender));
            bench.fBench.Pump();
            if (sender >= 2 && bench.fYard->RefusedCount() != refused + 1)
                nFuzz::Fail("a client's packet was taken");
            break;
        }
        case 1:
            StoreSupplyDockInfo(reader);
            bench.fDock->OnShipsChanged();
            break;
        case 2: {
            const tGameEvent event = Event(reader);
            if ((reader.U8() & 1) != 0)
                bench.fYard->HandleUIEvent(event);
            else
                bench.fDock->HandleUIEvent(event);
            break;
        }
        case 3: {
            tMetaClientPanel* panel =
                (reader.U8() & 1) != 0 ? static_cast<tMetaClientPanel*>(bench.fYard) : bench.fDock;
            if (panel->IsOpen())
                panel->Close();
            else
                panel->Open();
            break;
        }
        case 4:
            bench.fUI.mListSelect(0x11400 + reader.U8() % 8, static_cast<int32_t>(reader.U16() % 8) - 1);
            break;
        default:
            bench.fYard->Poll();
            bench.fDock->Poll();
            break;
        }
        Check(bench);
    }
    return 0;
}
