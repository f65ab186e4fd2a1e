// Input bytes as the servers' answers to the campaign client's player relay and as
// messages to its messenger relay, on the bench's switch: each step a leading byte
// choosing the code (one of the player relay's seven procedures, whose request the
// fake server receives and whose answer comes from the input, or the messenger's
// message), a sender (this process, a server link, the clients alice and mallory) and a
// body (raw bytes, or the answer's or message's record filled from the input). Nothing
// may crash, a client's packet is refused and starts nothing, and an answer that does
// not read stores nothing in the player record.
#include "ClientLogOn.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPositionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientMessenger/AsyncClientMessengerProcedures/AcceptMessage.h"
#include "MetaClient/MetaClientMessenger/MessengerRelayC.h"
#include "MetaClient/MetaClientMessenger/MessengerRelayCreator.h"
#include "MetaClient/MetaClientPlayer/AsyncClientPlayerProcedures/ClientPlayerProcedures.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayC.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayCCreator.h"
#include "MetaClient/PanelMgrServices.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "MetaClient/testing/RecordingPanels.h"
#include "network/VQXPlayer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;
using namespace nAsyncClientPlayerProcedures;
using nServerTest::BytesOfRecord;
using nServerTest::tFakeRelay;

// Owns everything one fuzzing process needs: the recording UI and panel services, the switch with
// fake character, ship and news servers, and the two relays under test. The constructor body works
// in order: the UI and services are set first, then alice is logged on, then the request handlers
// are put on the fakes, and only then are the relays created, so whatever a relay asks while
// starting already meets them.
struct tBench {
    tBench()
    {
        nMetaClient::SetClientUI(&fUI);
        nMetaClient::SetPanelMgrServices(&fServices);
        nFuzz::LogOnAlice(tHexPoint(1, 1));
        fCharacters = &fBench.Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes());
        fShips = &fBench.Fake(tAddressMgr::NameOf(tAddressMgr::kShip).GetBytes());
        fNews = &fBench.Fake(tAddressMgr::NameOf(tAddressMgr::kNews).GetBytes());
        for (tFakeRelay* fake : {fCharacters, fShips, fNews})
            fake->KeepReceived(false);
        // Only the last request of each server is kept.
        for (uint16_t code : {8, 16, 18, 19, 20, 21})
            fCharacters->OnMessage(code, [this](const nSwitchTest::tReceived& received) { fLastRequest = received; });
        // The ship server's handler writes the same fLastRequest as the character server's six, so
        // the loop finds the request in one place whichever server was asked.
        fShips->OnMessage(5, [this](const nSwitchTest::tReceived& received) { fLastRequest = received; });
        fPlayer = dynamic_cast<tPlayerRelayC*>(tPlayerRelayCCreator().CreateHandler());
        fMessenger = dynamic_cast<tMessengerRelayC*>(tMessengerRelayCreator().CreateHandler());
        // dynamic_cast gives null when a creator returns another handler type; stopping here keeps
        // a setup failure from showing up later as a finding about some input.
        if (fPlayer == nullptr || fMessenger == nullptr)
            std::abort();
        // Delivers what the setup left queued, so the first input does not start with leftover
        // traffic.
        fBench.Pump();
    }
    nMetaClientTest::tRecordingClientUI fUI;
    nMetaClientTest::tFakeServices fServices;
    nServerTest::tServerTestBench fBench;
    tFakeRelay* fCharacters = nullptr;
    tFakeRelay* fShips = nullptr;
    tFakeRelay* fNews = nullptr;
    tPlayerRelayC* fPlayer = nullptr;
    tMessengerRelayC* fMessenger = nullptr;
    nSwitchTest::tReceived fLastRequest;
};

// Built on the first call and never deleted, so the UI and services pointers set in the
// constructor stay valid until the process ends. State therefore carries over from one input to
// the next, and the checks compare with counts taken just before each step instead of fixed
// numbers.
tBench& Bench()
{
    static tBench* bench = new tBench;
    return *bench;
}

// IDs run only from 0 to 5, so one dock answer can easily hold two ships with the same ID. The
// value passed to SetBPV takes all 32 bits, negatives included: 0xFFFFFFFF becomes -1.
tShip Ship(nFuzz::tReader& reader)
{
    tShip ship;
    ship.SetID(nDatabase::tID(reader.U8() % 6));
    ship.SetName(reader.Text(8));
    ship.SetShipClassName(reader.Text(4));
    ship.SetBPV(static_cast<int32_t>(reader.U32()));
    return ship;
}

// The log-on name is fixed to the name the bench logged on with, while the ID varies from 0 to 2.
// Each coordinate is a byte less one, from -1 to 254, so positions just below zero come up as well
// as large ones.
tClientCharacter Character(nFuzz::tReader& reader)
{
    tClientCharacter character;
    character.SetID(nDatabase::tID(reader.U8() % 3));
    character.SetLogonName("alice");
    character.SetCharacterName(reader.Text(16));
    character.SetRank(static_cast<int32_t>(reader.U32()));
    character.SetCurrentPrestige(static_cast<int32_t>(reader.U32()));
    character.SetMedals(reader.U32());
    character.SetLocation(tHexPoint(static_cast<int32_t>(reader.U8()) - 1, static_cast<int32_t>(reader.U8()) - 1));
    return character;
}

// Takes the response by value and sets the result on that copy. The result byte is read after all
// the record's own fields; moving it would change what existing inputs mean.
template <class tResponse>
std::string WithResult(tResponse response, nFuzz::tReader& reader)
{
    response.SetResult(reader.U8() % 3);
    return BytesOfRecord(response);
}

// The record the code's answer (or, for the messenger, its message) is, filled from
// the input.
std::string Record(uint16_t code, nFuzz::tReader& reader)
{
    switch (code) {
    case kCharacterChange: {
        std::vector<tClientCharacter> characters;
        // At most three characters, and fewer when the input runs out first: a count byte of 7
        // asks for 3, but the loop stops as soon as the reader is empty.
        const size_t count = reader.U8() % 4;
        for (size_t i = 0; i < count && !reader.Empty(); ++i)
            characters.push_back(Character(reader));
        return WithResult(tGetClientCharacterRequest::tGetClientCharacterResponse(characters), reader);
    }
    case kPlayerTeleported: {
        tMetaMapHex hex;
        hex.SetX(static_cast<int32_t>(reader.U8()) - 1);
        hex.SetY(static_cast<int32_t>(reader.U8()) - 1);
        hex.SetTerrainType(reader.U8());
        // Unlike the hex's byte-sized coordinates, the destination takes any 32-bit values.
        const tHexPoint destination(static_cast<int32_t>(reader.U32()), static_cast<int32_t>(reader.U32()));
        return WithResult(tGetCharacterPositionRequest::tGetCharacterPositionResponse(hex, destination), reader);
    }
    case kGetSupplyDockInfo: {
        std::vector<tShip> ships;
        tRateMap repair;
        const size_t count = reader.U8() % 5;
        for (size_t i = 0; i < count && !reader.Empty(); ++i) {
            ships.push_back(Ship(reader));
            // The rate is keyed by ship ID, so a repeated ID overwrites the earlier rate: ships 2,
            // 2 and 4 give three ships but two rates.
            repair[ships.back().GetID()] = reader.F32();
        }
        return WithResult(tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse(tSupplyDockInfo(ships, repair, {}, {})),
                          reader);
    }
    case kCharacterPrestigeChanged:
        return WithResult(tPrestigeRequest::tGetCharacterPrestigeResponse(reader.U32()), reader);
    case kCharacterBidsChanged: {
        std::vector<nDatabase::tID> ids;
        const size_t count = reader.U8() % 8;
        // Runs to its count even when the input ends, which is bounded at seven IDs.
        for (size_t i = 0; i < count; ++i)
            ids.emplace_back(reader.U32());
        return WithResult(tBidsRequest::tGetCharacterOpenBidShipIDsResponse(ids), reader);
    }
    case kCharacterRankChanged:
        return WithResult(tRankRequest::tGetCharacterRankResponse(reader.U32()), reader);
    case kCharacterMedalsChanged:
        return WithResult(tMedalsRequest::tGetCharacterMedalsResponse(reader.U32()), reader);
    default: {
        // A first byte below 16, one value in sixteen, makes a long text of up to 2999 letters
        // from just two more bytes: 3500 gives 500. Otherwise the text comes from the input
        // itself, limited to 64.
        const std::string text = reader.U8() < 16 ? std::string(reader.U16() % 3000, 'x') : reader.Text(64);
        return BytesOfRecord(tRelayMessageRequest(tMetaMessage(text, nDatabase::tID(1), reader.U32())));
    }
    }
}

// Whether the bytes read as the code's answer.
bool Reads(uint16_t code, const std::string& bytes)
{
    using nServerTest::ReadRecord;
    switch (code) {
    case kCharacterChange: {
        tGetClientCharacterRequest::tGetClientCharacterResponse answer;
        return ReadRecord(bytes, answer);
    }
    case kPlayerTeleported: {
        tGetCharacterPositionRequest::tGetCharacterPositionResponse answer;
        return ReadRecord(bytes, answer);
    }
    case kGetSupplyDockInfo: {
        tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse answer;
        return ReadRecord(bytes, answer);
    }
    case kCharacterBidsChanged: {
        tBidsRequest::tGetCharacterOpenBidShipIDsResponse answer;
        return ReadRecord(bytes, answer);
    }
    // Prestige, rank and medals answers are each built from one 32-bit value and a result, and all
    // three are read here as a rank answer. That holds only while the three records share one
    // layout; a field added to one of them needs its own case. The messenger's code does not come
    // here, since the loop goes on before calling Reads.
    default: {
        tRankRequest::tGetCharacterRankResponse answer;
        return ReadRecord(bytes, answer);
    }
    }
}

// The player record as bytes: its character and its supply dock information.
std::string Stored()
{
    std::string bytes;
    {
        // The inner scope ends the character's handle before the supply dock's is taken, so this
        // function does not hold both at once.
        auto character = ProgramPlayer().GetLockedCharacter();
        bytes = BytesOfRecord(*character);
    }
    auto dock = ProgramPlayer().GetLockedSupplyDock();
    return bytes + BytesOfRecord(*dock);
}

// An empty body is sent as a null buffer, not as a buffer of length zero; the events that start
// procedures are sent this way.
void Inject(const nSwitch::tDataHandler& to, uint32_t id, const std::string& body, const nSwitch::tOrigin& origin)
{
    nDataStore::tBuffer buffer = nSwitchTest::BufferOf(body);
    nSwitch::tSwitch::Instance()->SendBuffer(*to.GetAddress(), id, body.empty() ? nullptr : &buffer, origin);
}

// The first pump delivers messages, the queue then runs work that was left for the main thread,
// and the second pump delivers what that work sent. Without the last one, a request sent from the
// queue could still be undelivered when the loop looks for it.
void Pump(tBench& bench)
{
    bench.fBench.Pump();
    nMetaClient::RunMainThreadQueue();
    bench.fBench.Pump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBench& bench = Bench();
    nFuzz::tReader reader(data, size);
    while (!reader.Empty()) {
        // The remainder picks one of eight consecutive codes: a byte of 11 gives kCharacterChange
        // + 3. A code past kCharacterMedalsChanged means the messenger, so the order and spacing
        // of these constants matter here.
        const uint16_t code = static_cast<uint16_t>(kCharacterChange + reader.U8() % 8);
        const uint8_t sender = reader.U8() % 4;
        const bool raw = (reader.U8() & 3) == 0;
        // Read before the sender is looked at, so a step takes its body bytes even when a client's
        // player event is refused and the body is never sent.
        const std::string body = raw ? reader.Text(96) : Record(code, reader);
        const nSwitch::tOrigin origin = nServerTest::BenchOrigin(sender);
        if (code > kCharacterMedalsChanged) {
            const uint64_t refused = bench.fMessenger->RefusedCount();
            Inject(*bench.fMessenger, nAsyncClientMessengerProcedures::kAcceptMessage, body, origin);
            Pump(bench);
            // One packet was sent, so exactly one refusal must be added.
            if (sender >= 2 && bench.fMessenger->RefusedCount() != refused + 1)
                nFuzz::Fail("a client's message was taken");
            continue;
        }
        const uint64_t refused = bench.fPlayer->RefusedCount();
        const size_t live = bench.fPlayer->ProcedureCount();
        // Cleared so that a request left from an earlier step cannot pass for the one this event
        // should cause.
        bench.fLastRequest = {};
        // The event that starts the procedure, from the sender; its answer from a server.
        Inject(*bench.fPlayer, code, "", origin);
        Pump(bench);
        if (sender >= 2) {
            if (bench.fPlayer->RefusedCount() != refused + 1 || bench.fPlayer->ProcedureCount() != live)
                nFuzz::Fail("a client's event was taken");
            continue;
        }
        // Whichever procedure ran, its request is read as a tRequestWithResponse, because only the
        // return message ID is needed to address the answer.
        nSwitch::tRequestWithResponse request;
        if (!nServerTest::ReadRecord(bench.fLastRequest.fBytes, request))
            nFuzz::Fail("the procedure asked no server");
        // Taken after the event has been pumped, so changes made by the event itself are not
        // blamed on the answer.
        const std::string before = Stored();
        // The answer comes from the server link even when this process sent the event.
        Inject(*bench.fPlayer, request.GetReturnMessageID(), body, nServerTest::BenchOrigin(1));
        Pump(bench);
        if (!Reads(code, body) && Stored() != before)
            nFuzz::Fail("an answer that does not read changed the player record");
        // The procedure must end whether or not its answer could be read; otherwise procedures
        // would pile up in the bench that all inputs share.
        if (bench.fPlayer->ProcedureCount() != live)
            nFuzz::Fail("an answered procedure is still alive");
    }
    return 0;
}
