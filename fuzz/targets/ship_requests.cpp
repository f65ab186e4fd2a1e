// Input bytes as requests to the ship server's ids 0 to 9 on the bench, over fakes of
// the clock, the database, the character server and the map. A byte picks the id, one
// the sender (this process, a server link, alice or mallory as clients on the servers'
// own switch, alice on another switch), one the form (the bytes as they are, or a
// well-formed request of the id with the rest XORed over its bytes), one the character
// it names, one its ships, and one how the fakes answer (the character server's result,
// list and log-on names; the database's ships; the map's status). Nothing may crash, a
// client on another switch never gets an answer, and no database request made for a
// client names a ship of another character.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "Meta/Servers/Ship/ShipWatchdog.h"
#include "Meta/Servers/Ship/testing/ShipServerFakes.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;
using nServerTest::ReadRecord;
using nServerTest::tReceived;

const tCurrentTime kTime(4, 4, 60000, 2163, 0, 7, 20);

// How the fakes answer the current input.
struct tAnswers {
    // 0 as known; 1 result 2; 2 no character; 3 under another log-on name; 4 twice.
    uint8_t fCharacters = 0;
    // 0 every ship asked; 1 none; 2 the first only.
    uint8_t fShips = 0;
    float fStatus = 1.0f;
};
tAnswers gAnswers;
// The database's ship requests of the current input (it keeps no other).
std::vector<tReceived> gDatabaseRequests;

// alice, bob, mallory and carol; ship 999 is no one's.
const nShipTest::tDockCharacters kKnown = {
    {7, {"alice", {101, 102}}}, {8, {"bob", {}}}, {9, {"mallory", {201}}}, {10, {"carol", {301, 302}}}};
const uint32_t kCharacters[] = {7, 8, 9, 10, 11, 0};
const uint32_t kShips[] = {101, 102, 201, 301, 302, 999, 0, 101};

void AnswerCharacters(nServerTest::tFakeRelay& characters)
{
    nShipTest::AnswerRequest<tGetClientCharacterRequest>(characters, 8, [](const tGetClientCharacterRequest& request) {
        std::vector<tClientCharacter> found;
        for (const nDatabase::tID& id : request.GetCharacterIDs()) {
            const auto known = kKnown.find(id.Get());
            if (known == kKnown.end() || gAnswers.fCharacters == 2)
                continue;
            found.push_back(nShipTest::DockCharacter(
                id, gAnswers.fCharacters == 3 ? "someone" : known->second.fLogonName, known->second.fShips));
            if (gAnswers.fCharacters == 4)
                found.push_back(found.back());
        }
        return tGetClientCharacterRequest::tGetClientCharacterResponse(found);
    });
    nShipTest::AnswerRequest<tGetCharactersRequest>(characters, 9, [](const tGetCharactersRequest& request) {
        std::vector<tServCharacter> found;
        for (const nDatabase::tID& id : request.GetCharacterIDs()) {
            tServCharacter character;
            character.SetID(id);
            if (gAnswers.fCharacters != 2)
                found.push_back(character);
        }
        return tGetCharactersRequest::tGetCharactersResponse(found);
    });
    nShipTest::AnswerRequest<tUpdateCharactersRequest>(characters, 10, [](const tUpdateCharactersRequest&) {
        return tUpdateCharactersRequest::tUpdateCharactersResponse();
    });
}

// The supply dock's database answers, but procedure 5 as the input asks.
void AnswerDatabase(nServerTest::tFakeRelay& database)
{
    AnswerCampaignDifficulty(database, 1);
    nShipTest::AnswerSupplyDock(database);
    nShipTest::AnswerStoreShips(database, 500);
    database.KeepReceived(false);
    for (uint16_t code : {5, 9, 10, 12})
        database.OnMessage(code, [](const tReceived& received) { gDatabaseRequests.push_back(received); });
    nShipTest::AnswerRequest<tGetShipsRequest>(database, 5, [](const tGetShipsRequest& request) {
        tGetShipsRequest::tGetShipsResponse response;
        if (gAnswers.fShips != 1)
            response.GetShips() = nShipTest::DockShips(request.GetShipIDs());
        if (gAnswers.fShips == 2 && response.GetShips().size() > 1)
            response.GetShips().resize(1);
        return response;
    });
}

// The asker of the well-formed requests: it only counts what it is sent (keeping
// nothing, so that an input leaves nothing allocated behind).
class tAsker : public nSwitch::tDataHandler {
public:
    tAsker()
    {
        SetUniqueName(nSwitchTest::NameOf("ship asker"));
        nSwitch::tSwitchAccess::Get().RegisterLocalObject(this);
        Register();
    }
    void HandleMessage(uint32_t, const nDataStore::tBuffer*, const nSwitch::tOrigin&) override { ++fCount; }

    size_t fCount = 0;
};

struct tShipServer {
    tShipServer()
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("CommonSettings.gf", "ProfilesPath = Common\r\n");
        fFolder.Write("Common/ShipNames.gf", "Name = ShipNames\r\n[Vehlani]\r\na = \"Vehlani1\"\r\n");
        fFolder.Write("Data/Ships.txt", nSpecTableTest::Table({nSpecTableTest::ShipLine({{3, "FF"}, {4, "FRIGATE"}}),
                                                               nSpecTableTest::ShipLine({{3, "XC"}, {7, "1"}})}));
        fFolder.Write("Data/Fighters.txt", nSpecTableTest::kHeaders);
        fFolder.Write(
            "Profiles/Fuzz/Assets.gf",
            "Name = Assets\r\n[Files]\r\nShipSpecs = \"Data/Ships.txt\"\r\nFighterSpecs = \"Data/Fighters.txt\"\r\n");
        fFolder.Write("Profiles/Fuzz/Economy.gf",
                      "Name = Economy\r\n[Cost/Difficulty]\r\n1 = 1.5\r\n[Cost/Ship/SupplyDock]\r\nRepair = 0.5\r\n");
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        AnswerRegistration(Fake(tAddressMgr::kClock), kTime);
        fDatabase = &fBench->Fake(" *~Server~* tDataBaseHandler");
        AnswerDatabase(*fDatabase);
        AnswerCharacters(Fake(tAddressMgr::kCharacter));
        Fake(tAddressMgr::kMap).AnswerWith(17, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tEconomicStatusRequest::tEconomicStatusResponse response(tEmpireEconomicStatus(0, 10, gAnswers.fStatus),
                                                                     100, 8);
            response.SetResult(0);
            request.Respond(response);
        });
        // What the fakes are sent is not kept: an input leaves nothing behind.
        for (const tAddressMgr::eServer server : {tAddressMgr::kClock, tAddressMgr::kCharacter, tAddressMgr::kMap,
                                                  tAddressMgr::kNews, tAddressMgr::kNotify})
            Fake(server).KeepReceived(false);
        fAsker = new tAsker;
        Launch();
    }

    // The fake of the server, made the first time.
    nServerTest::tFakeRelay& Fake(tAddressMgr::eServer server)
    {
        nServerTest::tFakeRelay*& fake = fFakes[server];
        if (fake == nullptr)
            fake = &fBench->Fake(tAddressMgr::NameOf(server).GetBytes());
        return *fake;
    }

    // A new server over the folder's settings and tables, read while it is the working
    // folder (not afterwards: libFuzzer writes its findings to the one it started in).
    void Launch()
    {
        if (fWatchdog) {
            fWatchdog->BeginShutdown();
            fBench->WaitFor([this] { return fWatchdog->IsShutDown(); }, "the ship server's end");
        }
        const std::filesystem::path started = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        tServerSettings::ResetInstance();
        tCommonSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Fuzz");
        fWatchdog = std::make_unique<tShipWatchdog>();
        fWatchdog->Launch();
        fBench->WaitFor([] { return !tAddressMgr::Instance()->GetShipRelayAddress()->IsTemporary(); },
                        "the ship server's start");
        std::filesystem::current_path(started);
    }
    nSwitch::tAsyncDataHandler& Relay() { return *static_cast<nSwitch::tAsyncDataHandler*>(fWatchdog->GetRelay()); }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    std::map<tAddressMgr::eServer, nServerTest::tFakeRelay*> fFakes;
    nServerTest::tFakeRelay* fDatabase = nullptr;
    // Kept to the end of the process, as the switch is.
    tAsker* fAsker = nullptr;
    std::unique_ptr<tShipWatchdog> fWatchdog;
};

tShipServer& Server()
{
    // Kept to the end of the process: the switch outlives every input.
    static tShipServer* server = new tShipServer;
    return *server;
}

// A request its procedure does not read leaves that procedure waiting for good (the
// framework's way); a server holding many is started again.
constexpr size_t kMostLeft = 512;

std::vector<nDatabase::tID> ShipList(uint8_t bits, uint8_t kind)
{
    std::vector<nDatabase::tID> ids;
    for (uint32_t i = 0; i < 8; ++i)
        if ((bits & (1u << i)) != 0)
            ids.emplace_back(kShips[i]);
    // Now and then more than a client may list.
    if ((kind & 0x80) != 0)
        ids.resize(65, nDatabase::tID(101 + kind % 2));
    return ids;
}

std::string WellFormed(uint32_t id, const tRefPtr<nSwitch::tAddress>& asker, const nDatabase::tID& character,
                       const std::vector<nDatabase::tID>& ships, uint8_t kind)
{
    const nDatabase::tID ship = ships.empty() ? nDatabase::tID() : ships.front();
    switch (id) {
    case 1:
        return nServerTest::BytesOfRecord(tTurnAnnouncement(tCurrentTime(kind % 16, 4, 60000, 2163, 0, 7, 20), true));
    case 2: {
        std::vector<tMetaSpecLoader::tCreateShipParams> params(
            kind % 4, tMetaSpecLoader::tCreateShipParams(0, 200, 3 + kind % 5, 7, kind % 4, 0));
        return nServerTest::BytesOfRecord(tCreateShipsRequest(asker, id, kind % 18u, params, character));
    }
    case 3:
        return nServerTest::BytesOfRecord(tGetShipsRequest(asker, id, ships));
    case 4:
        return nServerTest::BytesOfRecord(tSellShipRequest(asker, (kind & 1) != 0 ? id : 0, ship, character));
    case 5:
        return nServerTest::BytesOfRecord(tGetSupplyDockInfoRequest(asker, id, character));
    case 6: {
        tRateMap rates;
        for (const nDatabase::tID& each : ships)
            rates[each] = 0.0;
        return nServerTest::BytesOfRecord(tRepairShipsRequest(asker, id, character, ships, rates));
    }
    case 7: {
        // The names and stores of every ship of the table, listed or not.
        tShipNameMap names;
        tStoresStateMap stores;
        for (uint32_t each : kShips) {
            names[nDatabase::tID(each)] = "Renamed";
            stores[nDatabase::tID(each)] = tStoresState();
        }
        return nServerTest::BytesOfRecord(tTransactionUpdateStoresRequest(asker, id, character, ships, names, stores));
    }
    case 8:
        return nServerTest::BytesOfRecord(
            tRequestAssignShip(asker, id, character, 50, 150 + kind, kind % 18u, uint8_t(kind & 1)));
    case 9:
        return nServerTest::BytesOfRecord(tScrapShipsRequest(asker, id));
    default:
        return {};
    }
}

// The ships a database request of the code names; false when it does not read.
bool NamedShips(const tReceived& received, std::vector<nDatabase::tID>& ships)
{
    const auto keys = [&ships](const auto& map) {
        for (const auto& entry : map)
            ships.push_back(entry.first);
    };
    switch (received.fMessageID & 0xFFFF) {
    case 5: {
        tGetShipsRequest request;
        if (!ReadRecord(received.fBytes, request))
            return false;
        ships = request.GetShipIDs();
        return true;
    }
    case 9: {
        tRepairShipsRequest request;
        if (!ReadRecord(received.fBytes, request))
            return false;
        ships = request.GetShipIDs();
        keys(request.GetRepairRates());
        return true;
    }
    case 10: {
        tTransactionUpdateStoresRequest request;
        if (!ReadRecord(received.fBytes, request))
            return false;
        ships = request.GetShipIDs();
        keys(request.GetShipNames());
        keys(request.GetStoresStates());
        keys(request.GetItemRateMap());
        return true;
    }
    case 12: {
        tSellShipRequest request;
        if (!ReadRecord(received.fBytes, request))
            return false;
        ships.push_back(request.GetShipID());
        keys(request.GetTradeInRates());
        keys(request.GetRepairRates());
        keys(request.GetItemRateMap());
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tShipServer& server = Server();
    nFuzz::tReader reader(data, size);
    const uint32_t id = reader.U8() % 10;
    const uint8_t sender = reader.U8() % 5;
    const bool wellFormed = (reader.U8() & 1) != 0;
    const uint8_t kind = reader.U8();
    const uint8_t shipBits = reader.U8();
    const uint8_t answers = reader.U8();
    const std::string rest = reader.Rest();
    gAnswers.fCharacters = answers % 5;
    gAnswers.fShips = (answers / 5) % 3;
    gAnswers.fStatus = float(answers % 7) / 3.0f;

    const int32_t own = nSwitch::tSwitch::Instance()->GetSwitchID();
    nSwitch::tOrigin origin = nSwitch::tOrigin::Local();
    if (sender == 1)
        origin = nSwitch::tOrigin::Server(1);
    else if (sender == 2)
        origin = nSwitch::tOrigin::Client(own, "alice");
    else if (sender == 3)
        origin = nSwitch::tOrigin::Client(own, "mallory");
    else if (sender == 4)
        origin = nSwitch::tOrigin::Client(own + 5, "alice");
    const bool client = sender >= 2;

    const nDatabase::tID character(kCharacters[kind % 6]);
    const std::string payload = nFuzz::XorOver(
        wellFormed ? WellFormed(id, server.fAsker->GetAddress(), character, ShipList(shipBits, kind), kind)
                   : std::string(),
        rest);

    const size_t answered = server.fAsker->fCount;
    gDatabaseRequests.clear();
    const size_t left = server.Relay().ProcedureCount();
    server.fBench->Inject(*tAddressMgr::Instance()->GetShipRelayAddress(), id, payload, origin);
    // Each answer of a fake is a packet of its own: the procedures end in a few rounds
    // (all but one that waits for good).
    for (int round = 0; round < 16; ++round) {
        server.fBench->Pump();
        if (server.Relay().ProcedureCount() <= left)
            break;
    }

    if (sender == 4 && server.fAsker->fCount != answered)
        nFuzz::Fail("a client on another switch was answered on this one");
    if (client) {
        std::set<uint32_t> owned;
        for (const auto& [characterID, known] : kKnown)
            if (known.fLogonName == origin.fAccount)
                owned.insert(known.fShips.begin(), known.fShips.end());
        for (const tReceived& received : gDatabaseRequests) {
            std::vector<nDatabase::tID> ships;
            if (!NamedShips(received, ships))
                continue;
            for (const nDatabase::tID& ship : ships)
                if (owned.count(ship.Get()) == 0)
                    nFuzz::Fail("a client's request named a ship of another character to the database");
        }
    }
    if (server.Relay().ProcedureCount() > kMostLeft)
        server.Launch();
    return 0;
}
