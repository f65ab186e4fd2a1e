// Input bytes as requests to the database server on the bench over the fixture
// campaign: a byte picks the id (0 to 66), one the sender (this process, a server link,
// a client), one the form (the bytes as they are, or a well-formed request of the id
// from the asker with the rest of the input XORed over its bytes). Nothing may crash;
// afterwards every held record is named in something the server sent for that input
// (its ID among the bytes, wherever they went), and the holds are given back before
// the next input.
#include "DatabaseFuzzServer.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/AddPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ExistPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/KillPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/UpdatePreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/KillNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/GetNotifies.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "switch/SwitchThreadState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;

// Forwards to the process's switch and keeps the bytes of every object sent.
class tSendTap : public nSwitch::tSwitchAccess {
public:
    tSendTap() : fNext(nSwitch::tSwitchAccess::Installed()) { nSwitch::tSwitchAccess::Install(this); }

    using tSwitchAccess::Send;
    using tSwitchAccess::SendBuffer;
    void Send(const nSwitch::tAddress& to, uint32_t messageID, const nDataStore::tStreamable& object,
              const nSwitch::tOrigin& origin) override
    {
        fSent += nServerTest::BytesOfRecord(object);
        fNext->Send(to, messageID, object, origin);
    }
    void SendBuffer(const nSwitch::tAddress& to, uint32_t messageID, const nDataStore::tBuffer* data,
                    const nSwitch::tOrigin& origin) override
    {
        fNext->SendBuffer(to, messageID, data, origin);
    }
    tRefPtr<nSwitch::tAddress> RegisterLocalObject(nSwitch::tDataHandler* handler) override
    {
        return fNext->RegisterLocalObject(handler);
    }
    void PublishHandler(const nSwitch::tUniqueName& name, nSwitch::tDataHandler* handler) override
    {
        fNext->PublishHandler(name, handler);
    }
    void ObjectClosed(nSwitch::tDataHandler* handler) override { fNext->ObjectClosed(handler); }
    tRefPtr<nSwitch::tAddress> FindAddress(const nSwitch::tUniqueName& name) override
    {
        return fNext->FindAddress(name);
    }

    // What was sent since the last call (one pumping thread: no lock).
    std::string Take() { return std::exchange(fSent, std::string()); }

private:
    nSwitch::tSwitchAccess* fNext;
    std::string fSent;
};

// The tap goes in after the fixture is made, so it sees only what inputs cause.
tSendTap& Tap()
{
    static tSendTap* tap = (nFuzz::DatabaseFuzzServer(), new tSendTap);
    return *tap;
}

// The bytes of a well-formed request of the id, asked by the asker.
std::string WellFormed(uint32_t id, nFuzz::tDatabaseFuzzServer& s)
{
    const tRefPtr<nSwitch::tAddress> asker = s.fServer->AskerAddress();
    tPreparedMissions missions;
    missions.SetCharacterID(s.fIds.fOnLine);
    tNewsStory story("Fuzzed", 0, 1, 1, 0);
    const tNotify notify(kNotifyShips, 1, 3, nSwitch::tUniqueName("Fuzz", "Server"), 4);
    switch (id) {
    case 2:
    case 3:
        return nServerTest::BytesOfRecord(tTurnRequest(asker, id));
    case 4:
        return nServerTest::BytesOfRecord(tTurnRequest(asker, id, s.fServer->CampaignInfos().at(0)));
    case 50:
        return nServerTest::BytesOfRecord(tExistPreparedMissionRequest(asker, id, s.fIds.fOnLine, true));
    case 51:
        return nServerTest::BytesOfRecord(tAddPreparedMissionRequest(asker, id, missions, false));
    case 52:
        return nServerTest::BytesOfRecord(tUpdatePreparedMissionRequest(asker, id, missions));
    case 53:
        return nServerTest::BytesOfRecord(tGetPreparedMissionRequest(asker, id, s.fIds.fOnLine, true));
    case 54:
        return nServerTest::BytesOfRecord(tKillPreparedMissionRequest(asker, id, s.fIds.fOnLine, true));
    case 59:
        return nServerTest::BytesOfRecord(tRegisterForNotify(notify, asker, id));
    case 60:
        return nServerTest::BytesOfRecord(tGetNotifies(asker, id));
    case 61:
        return nServerTest::BytesOfRecord(tReportNewsRequest(story, asker, id));
    case 62:
        return nServerTest::BytesOfRecord(tGetNewsRequest(asker, id, nDatabase::tID(0xFFFFFFFFu)));
    case 63:
        return nServerTest::BytesOfRecord(tKillNewsRequest(tNewsStory::tDetailTime(150, 0)));
    case 64:
        return nServerTest::BytesOfRecord(tCampaignInfoRequest(asker, id));
    default:
        return {};
    }
}

// The IDs of the records of class T that are held.
template <class T>
void AddHeld(nDatabase::tDatabase& records, std::vector<nDatabase::tID>& held)
{
    nAsyncDatabaseProcedure::tRecordQuery<T> every;
    std::vector<T> all;
    records.Select(every.Get(), all);
    for (const T& record : all)
        if (nDatabase::tDatabaseObject* stored = records.Find(record.GetID()); stored != nullptr && stored->IsLocked())
            held.push_back(record.GetID());
}

std::vector<nDatabase::tID> Held(nDatabase::tDatabase& records)
{
    std::vector<nDatabase::tID> held;
    AddHeld<tServCharacter>(records, held);
    AddHeld<tShip>(records, held);
    AddHeld<tAuctionItem>(records, held);
    AddHeld<tMetaMapHex>(records, held);
    AddHeld<tMetaMapDesc>(records, held);
    AddHeld<tPoliticalTensionMatrix>(records, held);
    AddHeld<tCampaignInfo>(records, held);
    AddHeld<tNotify>(records, held);
    AddHeld<tNewsStory>(records, held);
    AddHeld<tPreparedMissions>(records, held);
    return held;
}

bool Names(const std::string& bytes, const nDatabase::tID& id)
{
    const uint32_t value = id.Get();
    const char le[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                        char((value >> 24) & 0xFF)};
    return bytes.find(std::string(le, 4)) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tDatabaseFuzzServer& s = nFuzz::DatabaseFuzzServer();
    tSendTap& tap = Tap();
    nFuzz::tReader reader(data, size);
    const uint32_t id = reader.U8() % 67;
    const uint8_t sender = reader.U8() % 3;
    const bool wellFormed = (reader.U8() & 1) != 0;
    const std::string rest = reader.Rest();
    const std::string payload = nFuzz::XorOver(wellFormed ? WellFormed(id, s) : std::string(), rest);
    nSwitch::tOrigin origin = nSwitch::tOrigin::Local();
    if (sender == 1)
        origin = nSwitch::tOrigin::Server(1);
    else if (sender == 2)
        origin = nSwitch::tOrigin::Client(5, "mallory");
    // Procedure 0 is the relay's own start: the ids reach new procedures only.
    const size_t before = s.fServer->Asker().Count();
    tap.Take();
    s.fServer->Bench().Inject(*s.fServer->Handler()->GetAddress(), id, payload, origin);
    s.fServer->Pump();
    const std::string answers = tap.Take();
    if (sender == 2 && s.fServer->Asker().Count() != before) {
        std::fprintf(stderr, "a client's request was answered\n");
        std::abort();
    }
    nDatabase::tDatabase& records = s.fServer->Records();
    for (const nDatabase::tID& held : Held(records)) {
        if (!Names(answers, held)) {
            std::fprintf(stderr, "record %u is held and named in no answer\n", held.Get());
            std::abort();
        }
        records.UnlockByID(held);
    }
    return 0;
}
