// Input bytes as requests to the map server's ids 0 to 29 on the bench, over a stored
// 10 x 8 map and fakes of the clock, the database, the character server, the news and
// the notification servers. A byte picks the id, one the sender (this process, a
// server link, alice or mallory as clients), one the form (the bytes as they are, or a
// well-formed request of the id with the rest XORed over its bytes), one its variant.
// Nothing may crash; no client's packet changes the grid or the tension matrix, stores
// anything through the database or the character server, or moves a character other
// than its own. After any input but a server's own take for update (11, 20) nothing is
// left held at the fake database; every hex's current victory points stay within 0 and
// its base points; the creation queue stays within what the census limits allow.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetAllLoggedOnAICharactersForUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MoveAIRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestBaseTransitionVictoryPointAdjustment.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestChangeHexAttribute.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/TakeCensusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;
using nServerTest::tFakeRelay;
using nServerTest::tReceived;
using tMoveResponse = tMetaMapMoveRequest::tMetaMapMoveResponse;

// The characters of the two clients: sender 2 may move only 100 and sender 3 only 101, which the
// last check of the entry point relies on.
constexpr uint32_t kAlice = 100;
constexpr uint32_t kMallory = 101;
// The map description and StoredGrid both use these, so the size the server is told and the 80
// hexes it gets agree.
constexpr uint32_t kWidth = 10;
constexpr uint32_t kHeight = 8;

// The traffic of the current input.
size_t gStores = 0;
// Characters named in the move requests (code 47) that reached the fake database, in order of
// arrival.
std::vector<uint32_t> gMoved;
// Hexes handed out for update by code 42 and not yet written back by code 43. Being a set, it
// counts a hex taken twice once, and one update releases it.
std::set<std::pair<int32_t, int32_t>> gHeldHexes;
// Set when the matrix is taken with code 45 and cleared when it is written back with code 46.
bool gMatrixHeld = false;
// The most the census creates per empire, and the adjustments of one census (every
// empire, then the Marauth and the monsters).
constexpr size_t kAIsPerEmpire = 4;
// With four creations for each adjustment this gives the 76 the queue length is held to after
// every input.
constexpr size_t kAdjustments = 19;

// Computer characters of empires 0 to 2 on the grid, one of them standing for a base.
std::vector<tServCharacter> Characters()
{
    // Ids 200 to 205 with empires 2, 0, 1, 2, 0, 1, all on the diagonal: 200 and 204 share hex (0,
    // 0), 201 and 205 share (1, 1). Several characters in one hex and in each empire give the
    // census something to count.
    std::vector<tServCharacter> characters;
    for (uint32_t id = 200; id < 206; ++id) {
        tServCharacter character(true);
        character.SetID(nDatabase::tID(id));
        character.SetRace(int32_t(id % 3));
        character.SetPoliticalControl(int32_t(id % 3));
        character.SetLocation(tHexPoint(int32_t(id % 4), int32_t(id % 4)));
        character.SetFlags(tServCharacter::kAI | tServCharacter::kLoggedOn | (id == 205 ? tServCharacter::kBaseAI : 0));
        tShip ship;
        ship.SetID(nDatabase::tID(id + 1000));
        // Spreads the values from 50 to 290: 203 % 7 is 0 and gives 50, 202 % 7 is 6 and gives
        // 290.
        ship.SetBPV(int32_t(50 + id % 7 * 40));
        ship.SetClassType(16);
        character.AddShipToCache(ship);
        characters.push_back(character);
    }
    return characters;
}

// Answers a code with all six computer characters, whatever the request asks for. The record is
// decoded first because the reply goes out through the decoded request; one that does not decode
// gets no reply.
template <class tRequest, class tResponse>
void AnswerCharacterList(tFakeRelay& fake, uint16_t code)
{
    fake.AnswerWith(code, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tRequest request;
        if (!nServerTest::ReadRecord(received.fBytes, request))
            return;
        tResponse response(Characters());
        response.SetResult(0);
        request.Respond(response);
    });
}

// Builds the same grid on every call, row by row, so hex (3, 2) is at index 23, with control 2, 3
// economic points and a victory base of 103. Updates sent to the fake are not kept here: a later
// take hands out the starting values again.
std::vector<tMetaMapHex> StoredGrid()
{
    std::vector<tMetaMapHex> hexes;
    for (uint32_t row = 0; row < kHeight; ++row)
        for (uint32_t column = 0; column < kWidth; ++column) {
            tMetaMapHex hex;
            hex.SetPosition(tHexPoint(int32_t(column), int32_t(row)));
            hex.SetPoliticalControl((column + row) % 3);
            hex.SetPlanetType(column == row ? 1 : 0);
            hex.SetBaseEconomicPoints(column);
            hex.SetBaseVictoryPoints(100 + column);
            // Below the smallest base of 100, so the grid starts inside the bound that is checked
            // after each input.
            hex.SetCurrentVictoryPoints(60);
            hexes.push_back(hex);
        }
    return hexes;
}

// Gives the fake database its two roles: AnswerWith supplies the replies the server waits for,
// OnMessage records the traffic that the entry point judges. Some codes, such as 43 and 46, have
// both, so a change to one role must leave the other in place.
void AnswerDatabase(tFakeRelay& database)
{
    database.AnswerWith(64, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tCampaignInfoRequest::tCampaignInfoResponse response;
        response.SetResult(0);
        request.Respond(response);
    });
    database.AnswerWith(38, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tMetaMapDescRequest::tResponse response;
        response.SetDescription(tMetaMapDesc(kWidth, kHeight, true));
        request.Respond(response);
    });
    database.AnswerWith(39, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tAllMetaMapHexesRequest::tResponse response;
        response.SetHexes(StoredGrid());
        request.Respond(response);
    });
    // The plain read (44) and the take for update (45) give the same matrix of one row; they
    // differ only in that 45 also marks the matrix as held.
    for (uint16_t code : {44, 45})
        database.AnswerWith(code, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tPoliticalTensionMatrix matrix;
            matrix.GetRows().emplace_back(0);
            tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response(matrix);
            response.SetResult(0);
            request.Respond(response);
        });
    // The database codes that count as storing: the hex update, the matrix update and 24. A
    // client's input must leave this count at 0.
    for (uint16_t code : {43, 46, 24})
        database.OnMessage(code, [](const tReceived&) { ++gStores; });
    database.OnMessage(45, [](const tReceived&) { gMatrixHeld = true; });
    database.OnMessage(46, [](const tReceived&) { gMatrixHeld = false; });
    database.AnswerWith(46, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tUpdatePoliticalTensionMatrixRequest request;
        if (!nServerTest::ReadRecord(received.fBytes, request))
            return;
        // Sends the matrix back as it came, so the server sees its own update confirmed.
        tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse response(request.GetMatrix());
        response.SetResult(0);
        request.Respond(response);
    });
    database.AnswerWith(42, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tMetaMapHexRequest request;
        if (!nServerTest::ReadRecord(received.fBytes, request))
            return;
        const tHexPoint at = request.GetPosition();
        tMetaMapHexRequest::tMetaMapHexResponse response;
        // The result stays 1 for a position outside the grid, such as (-1, 0), and nothing is
        // marked as held then; only a hex that is found sets 0 and is held until its update.
        response.SetResult(1);
        for (const tMetaMapHex& hex : StoredGrid())
            if (hex.GetPosition() == at) {
                response.SetHex(hex);
                response.SetResult(0);
                gHeldHexes.emplace(at.GetColumn(), at.GetRow());
            }
        request.Respond(response);
    });
    // The write-back that ends a take. Only the first hex of the update is looked at; a record
    // that does not decode or has no hex gets no reply and releases nothing. Erasing a hex that
    // was never taken does no harm.
    database.AnswerWith(43, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tMetaMapHexUpdateRequest request;
        if (!nServerTest::ReadRecord(received.fBytes, request) || request.GetHexUpdateVector().empty())
            return;
        tMetaMapHex stored;
        request.GetHexUpdateVector().front().CopyTo(&stored);
        gHeldHexes.erase({stored.GetPosition().GetColumn(), stored.GetPosition().GetRow()});
        tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse response;
        response.SetHex(stored);
        response.SetResult(0);
        request.Respond(response);
    });
    AnswerCharacterList<tGetCharactersRequest, tGetCharactersRequest::tGetCharactersResponse>(database, 18);
    AnswerCharacterList<tGetCharactersRequest, tGetCharactersRequest::tGetCharactersResponse>(database, 23);
    database.AnswerResult(24, 0);
    database.AnswerResult(25, 0);
    // Both codes decode the same move record, but only 47 counts as a move and answers 2, while 48
    // answers 0. The code is captured by value because the handler runs long after the loop
    // variable is gone.
    for (uint16_t code : {47, 48})
        database.AnswerWith(code, [code](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tMetaMapMoveRequest move;
            if (!nServerTest::ReadRecord(received.fBytes, move))
                return;
            if (code == 47)
                gMoved.push_back(move.GetCharacterID().Get());
            tMoveResponse answer(move.GetCharacterID(), move.GetDestination(), 0, "alice");
            answer.SetResult(code == 47 ? 2 : 0);
            move.Respond(answer);
        });
}

// The character server's side: look-ups answered from the ids asked for, one store code that is
// counted, and the list of computer characters.
void AnswerCharacters(tFakeRelay& characters)
{
    characters.AnswerWith(8, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tGetClientCharacterRequest request;
        if (!nServerTest::ReadRecord(received.fBytes, request))
            return;
        std::vector<tClientCharacter> found;
        // Only the two clients' characters exist here. Any other id, such as the 102 that
        // WellFormed can name, is left out, so the list may be empty while the result is still 0.
        for (const nDatabase::tID& id : request.GetCharacterIDs())
            if (id.Get() == kAlice || id.Get() == kMallory) {
                tClientCharacter character;
                character.SetID(id);
                character.SetLogonName(id.Get() == kAlice ? "alice" : "mallory");
                found.push_back(character);
            }
        tGetClientCharacterRequest::tGetClientCharacterResponse response(found);
        response.SetResult(0);
        request.Respond(response);
    });
    for (uint16_t code : {7, 9})
        characters.AnswerWith(code, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tGetCharactersRequest request;
            if (!nServerTest::ReadRecord(received.fBytes, request))
                return;
            tGetCharactersRequest::tGetCharactersResponse response;
            // Every id asked for is given a character, placed in row 2 at column id % 10: 100
            // stands at (0, 2), 101 at (1, 2). Moves and look-ups thus start from a place inside
            // the grid.
            for (const nDatabase::tID& id : request.GetCharacterIDs()) {
                tServCharacter character;
                character.SetID(id);
                character.SetLocation(tHexPoint(int32_t(id.Get() % kWidth), 2));
                response.GetCharacters().push_back(character);
            }
            response.SetResult(0);
            request.Respond(response);
        });
    // Counted with the database's stores, so a client that causes a write through either server is
    // noticed.
    characters.OnMessage(10, [](const tReceived&) { ++gStores; });
    characters.AnswerResult(10, 0);
    characters.AnswerResult(4, 0);
    AnswerCharacterList<tGetAllLoggedOnAICharactersForUpdate,
                        tGetAllLoggedOnAICharactersForUpdate::tGetAllLoggedOnAICharactersForUpdateResponse>(characters,
                                                                                                            12);
}

// A running map server with its surroundings: a folder of settings, the bench with the fake
// servers, and the watchdog that owns the relay under test. The constructor returns only when the
// server has finished its start, so an input can be injected at once.
struct tMap {
    tMap()
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        // MaxAIsPerEmpire must stay equal to kAIsPerEmpire above, or the bound on the creation
        // queue no longer matches the settings the server runs with.
        fFolder.Write("Profiles/Fuzz/MetaMap.gf", "Name = MetaMap\r\n[RandomNews]\r\nInterval = 0\r\n[Census]\r\n"
                                                  "MaxAIsPerEmpire = 4\r\n[Battle]\r\n"
                                                  "MinVictoryPointsForPlayerVictory = 0.5\r\n"
                                                  "HexHealthResetRatio = 0.75\r\n");
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        // The fakes and their answers are set up before the launch below, so what the server asks
        // while starting meets a reply.
        tFakeRelay& clock = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
        nServerTest::AnswerRegistration(clock, tCurrentTime(4, 4, 60000, 2163, 0, 7, 20));
        tFakeRelay& database = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kDatabase).GetBytes());
        AnswerDatabase(database);
        tFakeRelay& characters = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes());
        AnswerCharacters(characters);
        fAsker = &fBench->Fake("asker");
        for (tAddressMgr::eServer server : {tAddressMgr::kNews, tAddressMgr::kNotify})
            fBench->Fake(tAddressMgr::NameOf(server).GetBytes()).KeepReceived(false);
        // The fakes live as long as the process; keeping every message they receive would let
        // memory grow from input to input.
        for (tFakeRelay* fake : {&clock, &database, &characters, fAsker})
            fake->KeepReceived(false);
        // The settings files are named by relative paths, so the process stands in the test folder
        // while the profile is selected and the server starts. The old directory is put back
        // afterwards, as the change affects the whole process.
        const std::filesystem::path started = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        // The settings are a single shared instance; it is reset first so that the profile is read
        // from this folder and not from an earlier state.
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Fuzz");
        fWatchdog = std::make_unique<tMapWatchdog>();
        fWatchdog->Launch();
        fBench->WaitFor([this] { return Ctlr().IsInitFinished(); }, "the map server's start");
        std::filesystem::current_path(started);
    }
    tMapRelayS& Relay() { return *static_cast<tMapRelayS*>(fWatchdog->GetRelay()); }
    tMapCtlrS& Ctlr() { return *Relay().GetMapCtlr(); }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    std::unique_ptr<tMapWatchdog> fWatchdog;
    tFakeRelay* fAsker = nullptr;
};

// The server is built on the first call and its grid, matrix and queue carry over to later inputs.
// The checks therefore compare with a snapshot taken just before the input, not with StoredGrid.
tMap& Map()
{
    // Kept to the end of the process: the switch outlives every input.
    static tMap* map = new tMap;
    return *map;
}

// Builds the record that belongs to an id, with the kind byte spread over its fields so that one
// byte reaches many cases. Ids without a case, such as 0, 4 or 29, give an empty string. The
// asker's address goes into the requests that carry one, so replies have somewhere to go.
std::string WellFormed(uint32_t id, uint8_t kind, const tRefPtr<nSwitch::tAddress>& asker)
{
    // Column -1 to 10 and row -1 to 8, one step past each edge of the 10 x 8 grid. Kind 0 gives
    // (-1, -1), kind 0x12 gives (5, 0).
    const tHexPoint hex(kind % 12 - 1, (kind >> 4) % 10 - 1);
    // 100, 101 or 102: alice's, mallory's, or a character that belongs to neither client.
    const nDatabase::tID character(kAlice + kind % 3);
    switch (id) {
    case 1:
        return nServerTest::BytesOfRecord(tTurnAnnouncement(tCurrentTime(kind % 16, 4, 60000, 2163, 0, 7, 20), false));
    case 2:
        return nServerTest::BytesOfRecord(tMetaMapSizeRequest(asker, 1));
    case 3:
        // Odd kinds ask with a row of -1, even kinds with the row worked out above.
        return nServerTest::BytesOfRecord(tMetaMapDataRequest(asker, 1, int8_t(hex.GetColumn()),
                                                              (kind & 1) != 0 ? int8_t(-1) : int8_t(hex.GetRow())));
    case 5: {
        // Odd kinds ask as far from the grid as the record can.
        const uint32_t far = (kind & 1) != 0 ? 0x80000000u : 0u;
        return nServerTest::BytesOfRecord(
            tMetaMapHexTerrainRequest(asker, 1, far + kind % kWidth, far + kind % kHeight, character));
    }
    case 6:
        return nServerTest::BytesOfRecord(tMetaMapMoveRequest(asker, 1, character, hex, 0));
    case 7:
        // The name follows the parity of the kind and the character its remainder by 3, so the two
        // can disagree: kind 3 gives character 100 with the name "mallory".
        return nServerTest::BytesOfRecord(tMoveResponse(character, hex, 0, kind % 2 == 0 ? "alice" : "mallory"));
    case 10:
    case 11:
        return nServerTest::BytesOfRecord(tMetaMapHexRequest(asker, 1, hex));
    case 12: {
        tMetaMapHex changed;
        changed.SetPosition(hex);
        changed.SetPoliticalControl(kind % 17);
        return nServerTest::BytesOfRecord(tMetaMapHexUpdateRequest(asker, 1, changed));
    }
    case 13:
        return nServerTest::BytesOfRecord(tRequestChangeHexAttribute(
            2 + kind % 3, kind % 3, tRequestChangeHexAttribute::tPlayLoad(kind * 7u, (kind >> 2) % 3, kind % 4), hex));
    case 14:
        // The second value is a single bit from 1 to 32, never a mixture.
        return nServerTest::BytesOfRecord(
            tRequestBaseTransitionVictoryPointAdjustment(hex, 1u << (kind % 6), kind % 4, (kind >> 3) % 3));
    case 15:
        // Both limits run from -1 to 3, so a census is also asked for with negative and zero
        // limits.
        return nServerTest::BytesOfRecord(tTakeCensusRequest(asker, 1, kind % 5 - 1, (kind >> 3) % 5 - 1));
    case 16:
        return nServerTest::BytesOfRecord(tMoveAIRequest(asker, 1));
    case 18:
        // Remainder and quotient by 17 give every kind its own pair: 0 gives (0, 0), 255 gives (0,
        // 15). The second value never reaches 16.
        return nServerTest::BytesOfRecord(tGetPoliticalTensionRequest(asker, 1, kind % 17, kind / 17));
    case 23:
        return nServerTest::BytesOfRecord(
            tProcessBattleRequest(asker, 1, hex, kind % 6, (kind >> 3) % 17, 15, (kind & 0x80) != 0));
    case 19:
    case 20:
        return nServerTest::BytesOfRecord(tGetPoliticalTensionMatrixRequest(asker, 1));
    case 21:
        return nServerTest::BytesOfRecord(tUpdatePoliticalTensionMatrixRequest(asker, 1, tPoliticalTensionMatrix()));
    default:
        return {};
    }
}

}  // namespace

// Turns four leading bytes and the rest into one request, snapshots the server, injects the
// request, pumps the bench and then judges state and traffic. The bounds on holds, victory points
// and the queue apply to every sender; the stricter checks apply to clients alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tMap& map = Map();
    nFuzz::tReader reader(data, size);
    // The four bytes are read in both forms, so the rest starts at the same place. The bytes 36,
    // 6, 1, 18 mean id 6 from alice, well formed, moving character 100 to hex (5, 0).
    const uint32_t id = reader.U8() % 30;
    const uint8_t sender = reader.U8() % 4;
    const bool wellFormed = (reader.U8() & 1) != 0;
    const uint8_t kind = reader.U8();
    const std::string rest = reader.Rest();

    const nSwitch::tOrigin origin = nServerTest::BenchOrigin(sender);
    // Senders 0 and 1 are this process and a server link, which may change the map; 2 and 3 are
    // alice and mallory.
    const bool client = sender >= 2;

    const std::string payload =
        nFuzz::XorOver(wellFormed ? WellFormed(id, kind, map.fAsker->GetAddress()) : std::string(), rest);
    // A copy, not a reference, since the server changes its own grid while the bench is pumped.
    const std::vector<tMetaMapHex> grid = map.Ctlr().GetHexes();
    const size_t rows = map.Ctlr().GetPoliticalTensionMatrix().GetRows().size();
    // Cleared right before the injection, so traffic from the server's start or an earlier input
    // is not blamed on this one.
    gStores = 0;
    gMoved.clear();
    gHeldHexes.clear();
    gMatrixHeld = false;
    map.fBench->Inject(*map.Relay().GetAddress(), id, payload, origin);
    // One request can lead to calls to the fakes, their replies and further steps; several rounds
    // let such a chain run on before the state is checked.
    for (int round = 0; round < 8; ++round)
        map.fBench->Pump();

    // With 11 and 20 the sender itself takes the record and may hold it past the end of the input.
    // Any other id must give back what it took, even when the request fails halfway.
    if (id != 11 && id != 20 && (!gHeldHexes.empty() || gMatrixHeld))
        nFuzz::Fail("a record taken for update was left held");
    for (const tMetaMapHex& hex : map.Ctlr().GetHexes())
        if (hex.GetCurrentVictoryPoints() > hex.GetBaseVictoryPoints())
            nFuzz::Fail("a hex's victory points exceed its base");
    // The census replaces the queue: within its limits for each adjustment (the request's
    // own limit or the setting's 3), and the per-empire target of 4.
    if (map.Ctlr().GetAICreationQueueLength() > kAdjustments * kAIsPerEmpire)
        nFuzz::Fail("the census queued more creations than its limits allow");

    if (client) {
        const std::vector<tMetaMapHex> after = map.Ctlr().GetHexes();
        bool same = after.size() == grid.size();
        // The sizes are compared first and the loop stops at the first difference, so after[i] is
        // never read past its end. Political control and base economic points are the fields
        // compared.
        for (size_t i = 0; same && i < grid.size(); ++i)
            same = after[i].GetPoliticalControl() == grid[i].GetPoliticalControl() &&
                   after[i].GetBaseEconomicPoints() == grid[i].GetBaseEconomicPoints();
        if (!same)
            nFuzz::Fail("a client's packet changed the grid");
        if (map.Ctlr().GetPoliticalTensionMatrix().GetRows().size() != rows)
            nFuzz::Fail("a client's packet changed the tension matrix");
        if (gStores != 0)
            nFuzz::Fail("a client's packet stored something");
        // An input that moves nobody passes. For sender 2 each recorded move must name 100, for
        // sender 3 it must name 101, whatever character the packet claimed.
        for (uint32_t moved : gMoved)
            if (moved != (sender == 2 ? kAlice : kMallory))
                nFuzz::Fail("a client's packet moved another's character");
    }
    return 0;
}
