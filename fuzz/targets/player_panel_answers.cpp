// Input bytes as the clock's answers and turn breaks to the campaign client's player
// information panel, and as medal words to the medals tab: each step a kind byte, then a
// message to the information panel (a sender: this process, a server link, the clients
// alice and mallory; a code 0 or 1, or the start-up's answer to its registration; a body
// of raw bytes, a turn announcement or a registration answer filled from the input), a
// character (prestige, rank, name, medal word and up to five ships filled from the
// input), either panel shown or hidden, or a frame of the information panel. Nothing may
// crash, a client's packet is refused, a body that does not read stores no time, and at
// most three health scenes are shown.
#include "ClientLogOn.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientMedals/MedalsPanel.h"
#include "MetaClient/MetaClientMedals/MedalsPanelCreator.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanel.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanelCreator.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "network/VQXPlayer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace nStoredProcedureArguments;
using tRegistrationAnswer = tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse;

struct tBench {
    tBench()
    {
        nMetaClient::SetClientUI(&fUI);
        nFuzz::LogOnAlice(tHexPoint(1, 1));
        nServerTest::tFakeRelay& clock = fBench.Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
        fInfo = dynamic_cast<tPlayerInfoPanel*>(tPlayerInfoPanelCreator().CreateHandler());
        fMedals = dynamic_cast<tMedalsPanel*>(tMedalsPanelCreator().CreateHandler());
        if (fInfo == nullptr || fMedals == nullptr)
            std::abort();
        fBench.Pump();
        tRegisterForTurnBreakRequest registration;
        if (clock.Count() != 1 || !nServerTest::ReadRecord(clock.Received().front().fBytes, registration))
            std::abort();
        fStartUp = registration.GetReturnAddress();
        fStartUpAnswer = registration.GetReturnMessageID();
    }
    nMetaClientTest::tRecordingClientUI fUI;
    nServerTest::tServerTestBench fBench;
    tPlayerInfoPanel* fInfo = nullptr;
    tMedalsPanel* fMedals = nullptr;
    tRefPtr<nSwitch::tAddress> fStartUp;
    uint32_t fStartUpAnswer = 0;
};

tBench& Bench()
{
    static tBench* bench = new tBench;
    return *bench;
}

tCurrentTime Time(nFuzz::tReader& reader)
{
    const auto turn = static_cast<int32_t>(reader.U32());
    return tCurrentTime(turn, reader.U8(), reader.U32(), reader.U16(), reader.U8(), reader.U8(), reader.U8());
}

std::string Body(nFuzz::tReader& reader)
{
    using nServerTest::BytesOfRecord;
    switch (reader.U8() % 3) {
    case 1:
        return BytesOfRecord(tTurnAnnouncement(Time(reader), (reader.U8() & 1) != 0));
    case 2: {
        tRegistrationAnswer answer;
        answer.SetTime(Time(reader));
        answer.SetResult(reader.U8() % 2);
        return BytesOfRecord(answer);
    }
    default:
        return reader.Text(64);
    }
}

// Whether the body reads as what the message's procedure reads.
bool Reads(const std::string& body, bool registration)
{
    if (registration) {
        tRegistrationAnswer answer;
        return nServerTest::ReadRecord(body, answer);
    }
    tTurnAnnouncement announcement;
    return nServerTest::ReadRecord(body, announcement);
}

void SetCharacter(nFuzz::tReader& reader)
{
    tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
    character->SetCurrentPrestige(static_cast<int32_t>(reader.U32()));
    character->SetRank(static_cast<int32_t>(reader.U8()) - 2);
    character->SetCharacterName(reader.Text(16));
    character->SetMedals(reader.U32());
    tClientCharacter::tShipList ships(reader.U8() % 6);
    for (tServCharacter::tShipCache& ship : ships) {
        ship.SetClassType(reader.U32() % 24);
        ship.SetName(reader.Text(12));
        ship.SetHealth(reader.F32());
    }
    *character->GetShipCache() = ships;
}

void CheckScenes(tBench& bench)
{
    size_t revealed = 0;
    for (const std::string& line : bench.fUI.fLog)
        revealed += line.rfind("reveal Ship", 0) == 0 ? 1 : 0;
    if (revealed > tPlayerInfoPanel::kShownShips)
        nFuzz::Fail("more health scenes shown than ships listed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBench& bench = Bench();
    nFuzz::tReader reader(data, size);
    while (!reader.Empty()) {
        switch (reader.U8() % 5) {
        case 0: {
            const uint8_t sender = reader.U8() % 4;
            const uint8_t pick = reader.U8() % 3;
            const bool registration = pick == 2;
            const std::string body = Body(reader);
            const tCurrentTime before = bench.fInfo->GetCurrentTime();
            const uint64_t refused = bench.fInfo->RefusedCount();
            nDataStore::tBuffer buffer = nSwitchTest::BufferOf(body);
            const nSwitch::tAddress& to = registration && bench.fStartUp ? *bench.fStartUp : *bench.fInfo->GetAddress();
            const uint32_t id = registration ? bench.fStartUpAnswer : pick;
            nSwitch::tSwitch::Instance()->SendBuffer(to, id, body.empty() ? nullptr : &buffer,
                                                     nServerTest::BenchOrigin(sender));
            bench.fBench.Pump();
            if (sender >= 2 && bench.fInfo->RefusedCount() != refused + 1)
                nFuzz::Fail("a client's packet was taken");
            if ((sender >= 2 || !Reads(body, registration)) && !(bench.fInfo->GetCurrentTime() == before))
                nFuzz::Fail("a time was stored from a refused or unread body");
            break;
        }
        case 1:
            SetCharacter(reader);
            break;
        case 2: {
            tMetaClientPanel* panel =
                (reader.U8() & 1) != 0 ? static_cast<tMetaClientPanel*>(bench.fInfo) : bench.fMedals;
            if (panel->IsOpen())
                panel->Close();
            else
                panel->Open();
            break;
        }
        case 3:
            bench.fUI.fMissing.clear();
            if ((reader.U8() & 1) != 0)
                bench.fUI.fMissing.insert("Ship" + std::to_string(1 + reader.U8() % 3) + "Health");
            break;
        default:
            bench.fUI.fLog.clear();
            bench.fInfo->Poll();
            CheckScenes(bench);
            break;
        }
    }
    return 0;
}
