// Input bytes as messages to the campaign client's map panel on the bench's switch:
// each a sender byte (this process, a server link, the clients alice and mallory), a
// procedure id and code, and a body that is either raw bytes or one of the records
// the panel reads (map size, whole map or one hex of any size and position, hex
// notices, move answers, fleet lists, tension answers, log-on information) filled
// from the input. Nothing may crash or write outside the hex table, the table always
// matches the map's size, and a client's packet is refused and changes nothing.
#include "ClientLogOn.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetFleetDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/LogonInformationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanelCreator.h"
#include "common/Log/Log.h"
#include "network/VQXPlayer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;

// Holds the switch and the map panel under test. The panel is created after alice is logged on,
// and its startup messages are pumped before the map gets its first size.
struct tBench {
    tBench()
    {
        nFuzz::LogOnAlice(tHexPoint(1, 1));
        fPanel = dynamic_cast<tMetaClientMapPanel*>(tMetaClientMapPanelCreator().CreateHandler());
        if (fPanel == nullptr)
            std::abort();
        fBench.Pump();
        // Setting width and height alone does not fill the hex table; BuildHexSprites brings it in
        // line with 3 x 2 = 6 cells, the match that the loop checks after each message.
        fPanel->SetMapWidth(3);
        fPanel->SetMapHeight(2);
        fPanel->BuildHexSprites();
    }
    nServerTest::tServerTestBench fBench;
    tMetaClientMapPanel* fPanel = nullptr;
};

// One bench serves all inputs and is never deleted, so the map size and icons left by one message
// are the starting point of the next, even across inputs.
tBench& Bench()
{
    static tBench* bench = new tBench;
    return *bench;
}

// Coordinates run from -2 to 253, so a hex can lie before the map's first cell or far past its
// last. Terrain takes any 32-bit value, while planet and starbase types are only 0 or 1.
tMetaMapHex Hex(nFuzz::tReader& reader)
{
    tMetaMapHex hex;
    hex.SetX(static_cast<int32_t>(reader.U8()) - 2);
    hex.SetY(static_cast<int32_t>(reader.U8()) - 2);
    hex.SetPoliticalControl(reader.U8());
    hex.SetTerrainType(reader.U32());
    hex.SetPlanetType(reader.U8() & 1);
    hex.SetStarbaseType(reader.U8() & 1);
    hex.SetCurrentVictoryPoints(reader.U8());
    hex.SetCurrentEconomicPoints(reader.U8());
    hex.SetCurrentSpeedPoints(reader.F32());
    return hex;
}

// The body of one message.
std::string Body(nFuzz::tReader& reader)
{
    using nServerTest::BytesOfRecord;
    // Nine choices, of which 0 has no case of its own and falls to the raw bytes in the default.
    switch (reader.U8() % 9) {
    case 1:
        // Each side can be as large as 65535, far more than the whole-map answer below ever
        // describes.
        return BytesOfRecord(tMetaMapSizeRequest::tResponse(reader.U16(), reader.U16()));
    // Sides from 0 to 5 give at most 25 hexes; if either is 0 the answer carries a size but no
    // hex.
    case 2: {
        const uint32_t width = reader.U8() % 6;
        const uint32_t height = reader.U8() % 6;
        tMetaMapDataRequest::tResponse response(width, height, true);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                tMetaMapHex hex = Hex(reader);
                // Replaces the position Hex read from the input, so the answer names each cell
                // exactly once, row by row. The bytes for the dropped position are still used up.
                hex.SetX(static_cast<int32_t>(x));
                hex.SetY(static_cast<int32_t>(y));
                response.AddHex(hex, 100, 100);
            }
        return BytesOfRecord(response);
    }
    // A single hex keeps the position from the input, so it can miss the map: on a map 3 wide, an
    // x byte of 5 gives 3, one past the last column, and a byte of 0 gives -2.
    case 3: {
        tMetaMapDataRequest::tResponse response(true);
        response.AddHex(Hex(reader), 100, 100);
        return BytesOfRecord(response);
    }
    case 4:
        return BytesOfRecord(tNotifyEvent(reader.U32(), reader.U8(), reader.U32()));
    case 5: {
        // The casts to int8_t make coordinates from -128 to 127, so a byte of 255 means -1.
        tMetaMapMoveRequest::tMetaMapMoveResponse response(
            nDatabase::tID(reader.U8() % 3),
            tHexPoint(static_cast<int8_t>(reader.U8()), static_cast<int8_t>(reader.U8())), reader.U32(),
            reader.Text(8));
        response.SetResult(reader.U8() % 8);
        return BytesOfRecord(response);
    }
    case 6: {
        tGetFleetDataRequest::tGetFleetDataResponse response;
        response.SetResult(reader.U8() % 2);
        const size_t count = reader.U8() % 8;
        // Goes on to its count when the input runs out, which is at most seven icons.
        for (size_t i = 0; i < count; ++i)
            response.GetIcons().emplace_back(
                nDatabase::tID(reader.U8()), nDatabase::tID(reader.U8()),
                tHexPoint(static_cast<int8_t>(reader.U8()), static_cast<int8_t>(reader.U8())), reader.U32(),
                (reader.U8() & 1) != 0, reader.U8());
        return BytesOfRecord(response);
    }
    case 7: {
        tGetPoliticalTensionRequest::tGetPoliticalTensionResponse response;
        // The result stays 0 and only the text varies.
        response.SetResult(0);
        response.GetText() = reader.Text(16);
        return BytesOfRecord(response);
    }
    case 8:
        return BytesOfRecord(tLogonInformationRequest(reader.U8() % 5));
    default:
        return reader.Text(64);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBench& bench = Bench();
    tMetaClientMapPanel& panel = *bench.fPanel;
    nFuzz::tReader reader(data, size);
    while (!reader.Empty()) {
        const uint8_t sender = reader.U8() % 4;
        const uint32_t procedure = reader.U8() % 4;
        // The procedure sits in the upper 16 bits and the code in the lower: procedure 2 with code
        // 5 gives 131077. Codes go up to 11.
        const uint32_t id = (procedure << 16) | (reader.U8() % 12);
        const std::string body = Body(reader);
        // These values are taken right before the message, because the panel keeps its state
        // between steps.
        const uint64_t refused = panel.RefusedCount();
        const size_t icons = panel.GetIcons().size();
        const size_t overlays = panel.GetOverlays().size();
        const tMetaClientMapPanel::tHexList hexes = panel.GetHexSprites();
        nDataStore::tBuffer buffer = nSwitchTest::BufferOf(body);
        // The message goes straight to the panel instead of through the switch; the pump then
        // delivers what the panel sent in reply, and the main-thread queue runs the work left for
        // it.
        panel.HandleMessage(id, body.empty() ? nullptr : &buffer, nServerTest::BenchOrigin(sender));
        bench.fBench.Pump();
        nMetaClient::RunMainThreadQueue();
        if (sender >= 2) {
            // Exactly one refusal per client packet, whatever its id or body.
            if (panel.RefusedCount() != refused + 1)
                nFuzz::Fail("a client's packet was not refused");
            if (panel.GetIcons().size() != icons || panel.GetOverlays().size() != overlays ||
                panel.GetHexSprites().size() != hexes.size())
                nFuzz::Fail("a client's packet changed the map");
        }
        // Both sides are widened before multiplying, since two sides of 65535 give 4294836225,
        // more than a 32-bit int holds. The check applies to every sender, so a size message must
        // leave the table rebuilt by the end of its step.
        const size_t cells = static_cast<size_t>(panel.GetMapWidth()) * static_cast<size_t>(panel.GetMapHeight());
        if (panel.GetHexSprites().size() != cells)
            nFuzz::Fail("the hex table does not match the map's size");
        tMetaClientMapPanel::tHexList drawn;
        tMetaClientMapPanel::tIconList drawnIcons;
        // The collected lists are thrown away; the calls are made so that the drawing code walks
        // the hexes and icons in whatever state the message left them.
        panel.CollectHexSprites(tMetaClientMapPanel::ViewRect(), drawn);
        panel.CollectIconSprites(tMetaClientMapPanel::ViewRect(), drawnIcons);
    }
    return 0;
}
