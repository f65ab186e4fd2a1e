// Input bytes as requests to the character server's ids 0 to 21 and the economy
// server's 0 to 3, both over the database server on the bench with the fixture
// campaign. Stand-ins answer for the map (start hex, hex, economic status, nearest
// base), the ship server (ship grant, ship creation) and the matcher. A byte picks the
// id, one the sender (this process, a server link, the fixture's Ann or Fay as clients
// on the servers' own switch, Ann on another switch), one the form (the bytes as they
// are, or a well-formed request of the id with the rest XORed over its bytes) and one
// the character it names. Timers are run out on the bench's clock. Nothing may crash,
// a client on another switch never gets an answer here, and no client changes the
// record of a fixture character other than its own (but the refund of a leader its
// bid outbids).
#include "DatabaseFuzzServer.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/AwardMedal.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetAllLoggedOnAICharactersForUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterMedalsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterOpenBidShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPositionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPrestigeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterRankRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetFleetDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/MoveToNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetStartLocationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Character/CharacterWatchdog.h"
#include "Meta/Servers/Economy/EconomyWatchdog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;
using nFuzz::tDatabaseFuzzServer;

const tCurrentTime kTime(0, 50, 60000, 2163, 0, 0, 0);

struct tServers {
    explicit tServers(tDatabaseFuzzServer& s)
    {
        nServerTest::tServerTestBench& bench = s.fServer->Bench();
        bench.Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes())
            .AnswerWith(2, [](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
                tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse registered(kTime);
                registered.SetResult(0);
                request.Respond(registered);
            });
        bench.Fake(tAddressMgr::NameOf(tAddressMgr::kNotify).GetBytes());
        bench.Fake(tAddressMgr::NameOf(tAddressMgr::kMissionMatcher).GetBytes());
        nServerTest::tFakeRelay& map = bench.Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
        map.AnswerWith(9, [](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
            tGetStartLocationRequest::tGetStartLocationResponse start(tHexPoint(2, 3));
            start.SetResult(0);
            request.Respond(start);
        });
        map.AnswerWith(10, [](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
            tMetaMapHexRequest::tMetaMapHexResponse hex;
            hex.SetResult(0);
            request.Respond(hex);
        });
        map.AnswerWith(17, [](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
            tEconomicStatusRequest::tEconomicStatusResponse status;
            status.SetResult(1);
            request.Respond(status);
        });
        map.AnswerWith(25, [](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
            tGetNearestBaseRequest::tGetNearestBaseResponse base(tHexPoint(1, 1));
            base.SetResult(0);
            request.Respond(base);
        });
        nServerTest::tFakeRelay& ship = bench.Fake(tAddressMgr::NameOf(tAddressMgr::kShip).GetBytes());
        ship.AnswerResult(8, 0);
        ship.AnswerWith(2, [](const nSwitch::tRequestWithResponse&, const nServerTest::tReceived& received) {
            tCreateShipsRequest request;
            if (!nServerTest::ReadRecord(received.fBytes, request))
                return;
            tCreateShipsRequest::tCreateShipsResponse made(request, {});
            made.SetResult(0);
            request.Respond(made);
        });
        // Ann and Fay log on below, through their clients.
        for (const nDatabase::tID& id : {s.fIds.fOnLine, s.fIds.fNoShips}) {
            tServCharacter held;
            s.fServer->Backend()->GetCharacter(id, &held, false);
            held.SetLoggedOn(false);
            s.fServer->Backend()->UpdateCharacter(held);
        }
        std::vector<tCampaignInfo> campaigns;
        s.fServer->Backend()->GetCampaignInfo(campaigns, false);
        for (tCampaignInfo& campaign : campaigns) {
            campaign.SetPlayersLoggedOnMax(100);
            s.fServer->Backend()->UpdateCampaignInfo(&campaign);
        }
        fCharacter.Launch();
        fEconomy.Launch();
        bench.WaitFor(
            [] {
                return !tAddressMgr::Instance()->GetCharacterRelayAddress()->IsTemporary() &&
                       !tAddressMgr::Instance()->GetAddress(tAddressMgr::kEconomy)->IsTemporary();
            },
            "the character and economy servers' start");
        // Ann's and Fay's clients come on line, so that the servers know their characters.
        nServerTest::tFakeClientRelay& ann = bench.FakeClient("Ann", tCharacterCtlrS::kLogOnRelayName);
        nServerTest::tFakeClientRelay& fay = bench.FakeClient("Fay", tCharacterCtlrS::kLogOnRelayName);
        bench.WaitFor([&] { return ann.Count(2) == 1 && fay.Count(2) == 1; }, "Ann's and Fay's log-ons");
    }

    tCharacterWatchdog fCharacter;
    tEconomyWatchdog fEconomy;
};

tServers& Servers(tDatabaseFuzzServer& s)
{
    // Kept to the end of the process, as the database server is.
    static tServers* servers = new tServers(s);
    return *servers;
}

// The id on the character server (0 to 21) or the economy server (22 to 25: 0 to 3).
constexpr uint32_t kIds = 26;

std::string WellFormed(uint32_t id, const tRefPtr<nSwitch::tAddress>& asker, const nDatabase::tID& named,
                       const std::string& account, uint8_t kind, tDatabaseFuzzServer& s)
{
    switch (id) {
    case 0:
        return {};
    case 1:
        return nServerTest::BytesOfRecord(tTurnAnnouncement(kTime, true));
    case 2:
        return nServerTest::BytesOfRecord(tCharacterRequest(asker, 2, account, "", "secret", ""));
    case 3:
        return nServerTest::BytesOfRecord(
            tCharacterRequest(asker, 3, account, "Captain" + std::to_string(kind), "secret", kind % 13u, false));
    case 4: {
        std::vector<tAICharacterParameters> parameters;
        for (uint8_t i = 0; i < kind % 3; ++i)
            parameters.emplace_back(uint32_t(kind % 13), tHexPoint(i, 2), 2, 5, tStrength(), 1, 0, false, false);
        return nServerTest::BytesOfRecord(tCreateAICharactersRequest(asker, 4, parameters));
    }
    case 5:
    case 6:
        return nServerTest::BytesOfRecord(tCharacterRequest(asker, id, account, "", "", ""));
    case 7:
    case 9:
        return nServerTest::BytesOfRecord(tGetCharactersRequest(asker, id, named, (kind & 1) != 0));
    case 8:
        return nServerTest::BytesOfRecord(
            tGetClientCharacterRequest(asker, 8, std::vector<nDatabase::tID>(1 + kind % 3, named), (kind & 4) != 0));
    case 10: {
        tServCharacter character;
        s.fServer->Backend()->GetCharacter(named, &character, true);
        character.SetRank(kind);
        return nServerTest::BytesOfRecord(tUpdateCharactersRequest(asker, 10, character));
    }
    case 11:
        return nServerTest::BytesOfRecord(tKillCharactersRequest(asker, 11, named));
    case 12:
        return nServerTest::BytesOfRecord(tGetAllLoggedOnAICharactersForUpdate(asker, 12));
    case 13:
        return nServerTest::BytesOfRecord(tAwardMedal(named, kind));
    case 14:
        return nServerTest::BytesOfRecord(tMoveToNearestBaseRequest(named));
    case 15:
        return nServerTest::BytesOfRecord(tGetFleetDataRequest(asker, id, named));
    case 16:
        return nServerTest::BytesOfRecord(tGetCharacterPositionRequest(asker, id, named));
    case 17:
        return nServerTest::BytesOfRecord(tGetCharacterShipIDsRequest(asker, id, named));
    case 18:
        return nServerTest::BytesOfRecord(tGetCharacterPrestigeRequest(asker, id, named));
    case 19:
        return nServerTest::BytesOfRecord(tGetCharacterOpenBidShipIDsRequest(asker, id, named));
    case 20:
        return nServerTest::BytesOfRecord(tGetCharacterRankRequest(asker, id, named));
    case 21:
        return nServerTest::BytesOfRecord(tGetCharacterMedalsRequest(asker, id, named));
    case 22:
        return {};
    case 23:
        return nServerTest::BytesOfRecord(tTurnAnnouncement(kTime, true));
    case 24:
        return nServerTest::BytesOfRecord(tGetAuctionShipsRequest(asker, 2, named, 1.0f, {1.0f, 0.5f}));
    case 25: {
        const nDatabase::tID ships[3] = {s.fIds.fAuctionShip, s.fIds.fEmpire1Ship, s.fIds.fOwnedShip};
        return nServerTest::BytesOfRecord(
            tBidRequest(asker, 3, ships[kind % 3], named, 0, 10u + kind, 1.0, {1.0f, 2.0f}));
    }
    default:
        return {};
    }
}

// Every fixture character's stored bytes by ID, with its log-on name.
std::map<uint32_t, std::pair<std::string, std::string>> Records(tDatabaseFuzzServer& s)
{
    std::map<uint32_t, std::pair<std::string, std::string>> records;
    for (const nDatabase::tID& id :
         {s.fIds.fOnLine, s.fIds.fAway, s.fIds.fComputer, s.fIds.fBase, s.fIds.fDead, s.fIds.fNoShips}) {
        tServCharacter character;
        s.fServer->Backend()->GetCharacter(id, &character, true);
        // A copy of a character takes the time of the copy as its last log-on, so a
        // record read and written back by any server carries a new time.
        character.SetLastLoggedOn(0);
        records[id.Get()] = {character.GetWONLogon(), nServerTest::BytesOfRecord(character)};
    }
    return records;
}

// Unlocks every held record of class T: a read for update hands its holds to the asker,
// which here never writes them back.
template <class T>
void GiveBack(tDatabaseFuzzServer& s)
{
    std::vector<T> all;
    s.fServer->Records().SelectByIDs(std::vector<nDatabase::tID>(), all);
    for (const T& record : all)
        if (nDatabase::tDatabaseObject* stored = s.fServer->Records().Find(record.GetID());
            stored != nullptr && stored->IsLocked())
            s.fServer->Records().UnlockByID(record.GetID());
}

size_t LiveProcedures(tServers& servers)
{
    size_t count = 0;
    for (nSwitch::tAsyncDataHandler* relay : {static_cast<nSwitch::tAsyncDataHandler*>(servers.fCharacter.GetRelay()),
                                              static_cast<nSwitch::tAsyncDataHandler*>(servers.fEconomy.GetRelay())})
        count += relay != nullptr ? relay->ProcedureCount() : 0;
    return count;
}

// Pumps, running out the waits of the servers (an IP query, a ship grant) and the
// database's retries on the bench's clock.
void RunOut(tServers& servers, tDatabaseFuzzServer& s)
{
    s.fServer->Pump();
    for (int step = 0; step < 40 && LiveProcedures(servers) + s.fServer->Handler()->ProcedureCount() != 0; ++step) {
        s.fServer->Bench().Clock().Advance(1000);
        s.fServer->Pump();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tDatabaseFuzzServer& s = nFuzz::DatabaseFuzzServer();
    tServers& servers = Servers(s);
    nFuzz::tReader reader(data, size);
    const uint32_t id = reader.U8() % kIds;
    const uint8_t sender = reader.U8() % 5;
    const bool wellFormed = (reader.U8() & 1) != 0;
    const uint8_t kind = reader.U8();
    const std::string rest = reader.Rest();

    const nDatabase::tID characters[6] = {s.fIds.fOnLine,   s.fIds.fNoShips, s.fIds.fAway,
                                          s.fIds.fComputer, s.fIds.fBase,    s.fIds.fDead};
    const nDatabase::tID named = characters[(kind >> 3) % 6];
    nSwitch::tOrigin origin = nSwitch::tOrigin::Local();
    std::string account = "Ann";
    if (sender == 1)
        origin = nSwitch::tOrigin::Server(1);
    else if (sender == 2)
        origin = nSwitch::tOrigin::Client(0, "Ann");
    else if (sender == 3)
        origin = nSwitch::tOrigin::Client(0, account = "Fay");
    else if (sender == 4)
        origin = nSwitch::tOrigin::Client(5, "Ann");
    const bool client = sender >= 2;

    const std::string payload = nFuzz::XorOver(
        wellFormed ? WellFormed(id, s.fServer->AskerAddress(), named, account, kind, s) : std::string(), rest);

    // What an earlier input left running ends first.
    RunOut(servers, s);
    const auto before = Records(s);
    // An admitted bid refunds the leader it outbids: that character's record may change.
    std::set<uint32_t> leaders;
    if (id == 25) {
        std::vector<tAuctionItem> items;
        s.fServer->Records().SelectByIDs(std::vector<nDatabase::tID>(), items);
        for (const tAuctionItem& item : items)
            leaders.insert(item.GetBidOwnerID().Get());
    }
    const size_t answers = s.fServer->Asker().Count();
    const tRefPtr<nSwitch::tAddress> server = id < 22 ? tAddressMgr::Instance()->GetCharacterRelayAddress()
                                                      : tAddressMgr::Instance()->GetAddress(tAddressMgr::kEconomy);
    s.fServer->Bench().Inject(*server, id < 22 ? id : id - 22, payload, origin);
    RunOut(servers, s);
    GiveBack<tServCharacter>(s);
    GiveBack<tShip>(s);
    GiveBack<tAuctionItem>(s);
    if (sender == 4 && s.fServer->Asker().Count() != answers) {
        std::fprintf(stderr, "a client on another switch was answered on this one\n");
        std::abort();
    }
    if (client) {
        const std::string own = sender == 3 ? "Fay" : "Ann";
        for (const auto& [characterID, record] : Records(s)) {
            const auto found = before.find(characterID);
            if (found != before.end() && found->second.first != own && leaders.count(characterID) == 0 &&
                found->second.second != record.second) {
                std::fprintf(stderr, "a client changed character %u\n", characterID);
                std::abort();
            }
        }
    }
    return 0;
}
