// Input bytes as requests to the score server's ids 0 to 5 on the bench, over fakes of
// the clock, the character server, the database, the ship server, the map server and the
// mission matcher. A byte picks the id, one the sender (this process, a server link,
// alice or mallory as clients), one the form (the bytes as they are, or a well-formed
// request of the id with the rest XORed over its bytes), one its variant; then come
// the fakes' results and the state flags of the characters they hand out (alice 100,
// bob 102 and a computer character 103 are in the campaign; mallory 101 is logged on
// but fought in no battle). Nothing may crash; a client's packet to 0, 1, 3, 4 or 5
// sends nothing; a client's report out of the report ranges or naming another's
// character fetches nothing; whatever was fetched for update is written back.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RequestPostMissionTeamUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/KillShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Score/DataWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;
using nServerTest::AnswerRequest;
using nServerTest::tFakeRelay;
using nServerTest::tReceived;

// Character ids run from 100 to 103, and an id's distance from this one picks its byte of gFlags
// in Character().
constexpr uint32_t kAlice = 100;
constexpr uint32_t kMallory = 101;

// What the fakes answer for the current input.
uint8_t gResults[8] = {};
// Character() shifts this word right by 8 bits for each id above 100, so 100 starts at bit 0 and
// 103 at bit 24.
uint32_t gFlags = 0;
// The traffic of the current input.
size_t gSent = 0;
size_t gCharacterFetches = 0;
// Ids asked of the character server that differ from gReporter, counted per id even when no such
// character is handed out.
size_t gForeignFetches = 0;
// Characters the fakes put into fetch answers, from the character server and the database alike.
// gCharacterStores counts the updates that come back, and the end of each input compares the two.
size_t gCharactersHeld = 0;
size_t gCharacterStores = 0;
// The character id the current payload names as its reporter, or 0 when the payload does not read
// as a report.
uint32_t gReporter = 0;

// Maps a slot byte to a result code from 0 to 4, weighted towards 0 so that many inputs get past
// the first answer: 100 gives 0, 163 gives 3 and 165 gives 0 again.
uint32_t Result(size_t slot)
{
    const uint8_t value = gResults[slot];
    return value < 160 ? 0u : value % 5u;
}

// Builds the same character for an id throughout one input, because everything comes from the id,
// gFlags and slots 6 and 7. A fetch from the character server and one from the database therefore
// agree.
tServCharacter Character(uint32_t id)
{
    const bool ai = id == 103;
    tServCharacter character(ai);
    character.SetID(nDatabase::tID(id));
    character.SetWONLogon(id == kAlice ? "alice" : id == kMallory ? "mallory" : "bob");
    character.SetCharacterName("c" + std::to_string(id));
    // The first coordinate runs from -1 to 4, so a negative position is among the cases.
    character.SetLocation(tHexPoint(static_cast<int32_t>(gResults[6] % 6) - 1, 3));
    character.SetPoliticalControl(gResults[7] % 17);
    const uint32_t flags = gFlags >> ((id - kAlice) * 8);
    // The mask keeps bits 1 to 10, which reach into the next character's byte: with gFlags 0x300,
    // alice gets 0x300 and mallory, shifted by 8, gets 0x2. The computer flag for 103 and
    // mallory's availability are added whatever the input says.
    character.SetFlags((flags & 0x7FE) | (ai ? tServCharacter::kAI : 0) |
                       (id == kMallory ? tServCharacter::kAvailable : 0));
    // The shift keeps the value from going negative: alice can reach 0x0FFFFFFF, while 103 has one
    // byte left and reaches 15 at most.
    character.SetLifetimePrestige(static_cast<int32_t>(flags >> 4));
    return character;
}

// Adds every arrival of this code at the fake to gSent, whether or not the fake also has an answer
// for it.
void Count(tFakeRelay& fake, uint16_t code)
{
    fake.OnMessage(code, [](const tReceived&) { ++gSent; });
}

// Codes 13 and 14 are counted here but get no answer from this function. Fetches (9) and stores
// (10) also feed the counters behind the write-back check.
void AnswerCharacters(tFakeRelay& characters)
{
    for (uint16_t code : {8, 9, 10, 11, 13, 14})
        Count(characters, code);
    // Ids other than alice's and mallory's are left out, so the answer can be shorter than the
    // request or empty.
    AnswerRequest<tGetClientCharacterRequest>(characters, 8, [](const tGetClientCharacterRequest& request) {
        std::vector<tClientCharacter> found;
        for (const nDatabase::tID& id : request.GetCharacterIDs())
            if (id.Get() == kAlice || id.Get() == kMallory) {
                tClientCharacter character;
                character.SetID(id);
                character.SetLogonName(id.Get() == kAlice ? "alice" : "mallory");
                found.push_back(character);
            }
        return tGetClientCharacterRequest::tGetClientCharacterResponse(found);
    });
    AnswerRequest<tGetCharactersRequest>(
        characters, 9,
        [](const tGetCharactersRequest& request) {
            ++gCharacterFetches;
            tGetCharactersRequest::tGetCharactersResponse response;
            for (const nDatabase::tID& id : request.GetCharacterIDs()) {
                // Counted before the id is looked up, so asking for an unknown character is still
                // a foreign fetch.
                gForeignFetches += id.Get() == gReporter ? 0 : 1;
                // Bit 0x20 of slot 0 empties the answer independently of the result code: the byte
                // 32 gives result 0 with no characters, a success that found nobody.
                if (id.Get() >= kAlice && id.Get() <= 103 && (gResults[0] & 0x20) == 0)
                    response.GetCharacters().push_back(Character(id.Get()));
            }
            gCharactersHeld += response.GetCharacters().size();
            return response;
        },
        [] { return Result(0); });
    AnswerRequest<tUpdateCharactersRequest>(
        characters, 10,
        [](const tUpdateCharactersRequest& request) {
            gCharacterStores += request.GetUpdates().size();
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
                // The update is applied to a blank character to recover the id and the fields to
                // echo back.
                tServCharacter character;
                update.CopyTo(&character);
                response.GetCharacterIDs().push_back(character.GetID());
                response.GetCharacters().push_back(character);
            }
            return response;
        },
        [] { return Result(1); });
}

// Spreads one byte over the ship's fields. Kind 23 (0x17) gives flags 3, class 15, a BPV of 120
// and, as bit 0x10 is set, its single excess damage box.
tShip Ship(uint32_t id, uint8_t kind)
{
    tShip ship;
    ship.SetID(nDatabase::tID(id));
    ship.SetFlags(kind % 4);
    ship.SetClassType(13 + kind % 7);
    ship.SetBPV(40 * (kind % 5));
    ship.GetDamageState().fSystemMaximum[tDamageState::kExcessDamage] = 1;
    ship.GetDamageState().fSystemBoxes[tDamageState::kExcessDamage] = (kind & 0x10) != 0 ? 1 : 0;
    return ship;
}

// Code 65 is counted but not answered here. Character fetches and stores through the database go
// into the same held and stored totals as those through the character server.
void AnswerDatabase(tFakeRelay& database)
{
    for (uint16_t code : {6, 7, 11, 23, 24, 25, 65})
        Count(database, code);
    AnswerRequest<tGetShipsRequest>(
        database, 6,
        [](const tGetShipsRequest& request) {
            tGetShipsRequest::tGetShipsResponse response;
            // Each ship of one answer gets the next kind, so ships asked for together differ; the
            // byte wraps from 255 to 0.
            uint8_t kind = gResults[2];
            for (const nDatabase::tID& id : request.GetShipIDs())
                response.GetShips().push_back(Ship(id.Get(), kind++));
            return response;
        },
        [] { return Result(2); });
    AnswerRequest<tUpdateShipsRequest>(
        database, 7,
        [](const tUpdateShipsRequest& request) { return tUpdateShipsRequest::tUpdateShipsResponse(request); },
        [] { return Result(3); });
    AnswerRequest<tKillShipsRequest>(database, 11,
                                     [](const tKillShipsRequest&) { return tKillShipsRequest::tKillShipsResponse(); });
    AnswerRequest<tKillCharactersRequest>(database, 25, [](const tKillCharactersRequest& request) {
        return tKillCharactersRequest::tKillCharactersResponse(request.GetCharacterIDs());
    });
    AnswerRequest<tGetCharactersRequest>(
        database, 23,
        [](const tGetCharactersRequest& request) {
            tGetCharactersRequest::tGetCharactersResponse response;
            // Slot 4 decides how often the whole list is repeated: 3 gives nothing, 4 each
            // character once, and 5 each one twice. Every copy counts as held.
            for (size_t i = 0; i < gResults[4] % 3u; ++i)
                for (const nDatabase::tID& id : request.GetCharacterIDs())
                    response.GetCharacters().push_back(Character(id.Get()));
            gCharactersHeld += response.GetCharacters().size();
            return response;
        },
        [] { return Result(4); });
    // Unlike the character server's answer, this one carries no characters back; only the number
    // of updates is recorded.
    AnswerRequest<tUpdateCharactersRequest>(
        database, 24,
        [](const tUpdateCharactersRequest& request) {
            gCharacterStores += request.GetUpdates().size();
            return tUpdateCharactersRequest::tUpdateCharactersResponse();
        },
        [] { return Result(5); });
}

// Slot 7 sets the control value of hexes and characters as well as the number of the one tension
// row, so these agree within an input. Code 14 is counted without an answer.
void AnswerMap(tFakeRelay& map)
{
    for (uint16_t code : {10, 11, 12, 14, 19, 23})
        Count(map, code);
    AnswerRequest<tGetPoliticalTensionMatrixRequest>(map, 19, [](const tGetPoliticalTensionMatrixRequest&) {
        tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response;
        tPoliticalTensionMatrix::tPoliticalTensionVector row(gResults[7] % 17);
        // The byte becomes a value from 0 to just under 2, with 128 giving exactly 1.0.
        row.GetEntries().emplace_back(gResults[6] % 17, 0, static_cast<float>(gResults[5]) / 128.0f);
        response.GetMatrix().GetRows().push_back(row);
        return response;
    });
    // Both codes get the same hex: id 7 at whatever position was asked for.
    for (uint16_t code : {10, 11})
        AnswerRequest<tMetaMapHexRequest>(map, code, [](const tMetaMapHexRequest& request) {
            tMetaMapHexRequest::tMetaMapHexResponse response;
            response.GetHex().SetID(nDatabase::tID(7));
            response.GetHex().SetPosition(request.GetPosition());
            response.GetHex().SetPoliticalControl(gResults[7] % 17);
            return response;
        });
    AnswerRequest<tMetaMapHexUpdateRequest>(
        map, 12, [](const tMetaMapHexUpdateRequest&) { return tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse(); },
        [] { return Result(6); });
    // This answer is a bare response holding just the result code of slot 7.
    map.AnswerWith(23, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        nSwitch::tResponse response;
        response.SetResult(Result(7));
        request.Respond(response);
    });
}

// One score server with its bench of fakes, reused from input to input. The constructor writes the
// settings, registers the fakes and then calls Launch(), which can be called again later to
// replace the server while the bench and fakes stay.
struct tScore {
    tScore()
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Profiles/Fuzz/Score.gf",
                      "Name = Score\r\n[Rank]\r\nEnsign = 0\r\nLieutenant = 100\r\nCaptain = 600\r\n"
                      "[RankNames]\r\nLieutenant = \"Lieutenant\"\r\nCaptain = \"Captain\"\r\n"
                      "[RankBonusPrestige]\r\nCaptain = 75\r\n[VictoryLevels]\r\nLoss = 0.0\r\nDraw = 0.5\r\n"
                      "Win = 1.0\r\n[Rating]\r\nFermiTemp = 400.0\r\nMaximumGain = 32\r\n");
        fFolder.Write("Profiles/Fuzz/Ship.gf", "Name = Ship\r\n[AssignShips]\r\nNumberOfShipsReplaced = 3\r\n");
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        tFakeRelay& clock = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
        nServerTest::AnswerRegistration(clock, tCurrentTime(4, 4, 60000, 2163, 0, 7, 20));
        for (uint16_t code : {3, 5})
            Count(clock, code);
        tFakeRelay& characters = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes());
        AnswerCharacters(characters);
        tFakeRelay& database = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kDatabase).GetBytes());
        AnswerDatabase(database);
        tFakeRelay& map = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
        AnswerMap(map);
        tFakeRelay& ships = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kShip).GetBytes());
        Count(ships, 8);
        // Slot 3 also gives the result of ship updates in the database, so the two fail or succeed
        // together.
        ships.AnswerWith(8, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tRequestAssignShip::tRequestAssignShipResponse response;
            response.SetResult(Result(3));
            request.Respond(response);
        });
        // These servers are given no answers; their messages with codes 2 to 5 just count as
        // traffic.
        for (tAddressMgr::eServer server :
             {tAddressMgr::kMissionMatcher, tAddressMgr::kNews, tAddressMgr::kMessenger, tAddressMgr::kNotify}) {
            tFakeRelay& fake = fBench->Fake(tAddressMgr::NameOf(server).GetBytes());
            for (uint16_t code : {2, 3, 4, 5})
                Count(fake, code);
        }
        // The bench lives through the whole run, so received messages are not kept, or they would
        // pile up from input to input.
        for (tFakeRelay* fake : {&clock, &characters, &database, &map, &ships})
            fake->KeepReceived(false);
        // Comes last because the server's start needs the settings files on disk and the fakes in
        // place to answer it.
        Launch();
    }

    // A new score server over the folder's settings, read while it is the working folder.
    void Launch()
    {
        // An old server must have finished shutting down before its object is replaced below.
        if (fWatchdog) {
            fWatchdog->BeginShutdown();
            fBench->WaitFor([this] { return fWatchdog->IsShutDown(); }, "the score server's end");
        }
        // The profile path in the settings is relative, so the working folder is switched for the
        // start and put back after the wait, once the server is up.
        const std::filesystem::path started = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        // Drops the settings held so far, so that the profile is selected on an instance made in
        // this folder.
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Fuzz");
        fWatchdog = std::make_unique<tDataWatchdog>();
        fWatchdog->Launch();
        // A lasting address marks the end of the start. Inputs are injected to this address, so
        // none may be sent before.
        fBench->WaitFor([] { return !tAddressMgr::Instance()->GetDataValidatorAddress()->IsTemporary(); },
                        "the score server's start");
        std::filesystem::current_path(started);
    }
    // The cast is unchecked and relies on the watchdog's relay being a tDataValidatorS.
    tDataValidatorS& Relay() { return *static_cast<tDataValidatorS*>(fWatchdog->GetRelay()); }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    std::unique_ptr<tDataWatchdog> fWatchdog;
};

tScore& Score()
{
    // Kept to the end of the process: the switch outlives every input.
    static tScore* score = new tScore;
    return *score;
}

// How many unfinished procedures may remain in the server after an input: 512 are tolerated, 513
// lead to a new launch.
constexpr size_t kMostLeft = 512;

// Derives a team from one byte, mixing ordinary and extreme values. Kind 67 (0x43) gives team 1,
// victory level 1, prestige 20000, next mission score -1, fValueJ 1072 and fValueK 0. Without bit
// 0x40 the prestige is three times the kind, at most 573.
tTeamMissionCompleteResults Team(uint32_t id, uint8_t kind)
{
    tTeamMissionCompleteResults team;
    team.fTeam = kind % 3;
    team.fCharacter = nDatabase::tID(id);
    // Ship ids follow from the character, 1100 and 2100 for alice, so teams of different
    // characters share no ship.
    team.fShips = {Ship(1000 + id, kind), Ship(2000 + id, static_cast<uint8_t>(kind >> 1))};
    team.fVictoryLevel = kind % 6;
    team.fPrestige = (kind & 0x40) != 0 ? 20000 : kind * 3;
    team.fNextMissionScore = kind % 4 == 3 ? -1 : kind % 4;
    team.fValueJ = kind << 4;
    team.fValueK = kind % 3 == 0 ? 2 : 0;
    return team;
}

// Builds the bytes of a valid request for an id, its fields varied by kind. Id 0 has no form here
// and gives an empty string, so its payload comes from the input's remaining bytes alone.
std::string WellFormed(uint32_t id, uint8_t kind)
{
    switch (id) {
    case 1:
        return nServerTest::BytesOfRecord(tTurnAnnouncement(tCurrentTime(kind % 16, 4, 60000, 2163, 0, 7, 20), true));
    case 2: {
        // The low two bits pick the reporter and the next two the number of teams, counted up from
        // alice. Kind 0x86 gives reporter 102 with teams for 100 and 101, so a report need not
        // hold its reporter's own team.
        const uint32_t reporter = kAlice + kind % 4;
        tMissionCompleteResults results;
        results.fHex = tHexPoint(kind % 5, 2);
        for (uint32_t character = kAlice; character < kAlice + 1 + (kind >> 2) % 4; ++character)
            results.fTeamMissionCompleteResults.push_back(Team(character, static_cast<uint8_t>(kind + character)));
        tReadyToPlayRequest::tResponse report(results, nDatabase::tID(reporter), "c", (kind & 0x80) != 0);
        // Set again after construction, so the record carries exactly these teams whatever the
        // constructor does with its argument.
        report.GetMissionCompleteResults() = results;
        return nServerTest::BytesOfRecord(report);
    }
    case 3:
        // The low two bits pick the character and also the number of ships: kind 2 gives character
        // 102 with two identical ships of id 3000, and kind 0 gives no ships.
        return nServerTest::BytesOfRecord(tRequestPostMissionTeamUpdate(
            nDatabase::tID(kAlice + kind % 4), (kind & 1) != 0, std::vector<tShip>(kind % 4, Ship(3000, kind)),
            tCompressedPosition(kind % 3, 1), 0xFFFFFFFFu));
    case 4:
        return nServerTest::BytesOfRecord(
            tRequestPlaceBase(nDatabase::tID(kAlice + kind % 4), nDatabase::tID(3000), 1u << (kind % 5)));
    case 5:
        // An even kind puts the largest 32-bit value in the first coordinate, an odd one an
        // ordinary 2.
        return nServerTest::BytesOfRecord(
            tRequestRemoveBase(tCompressedPosition(kind % 2 == 0 ? 0xFFFFFFFFu : 2u, 3), 2, kind % 17));
    default:
        return {};
    }
}

}  // namespace

// Plays one input against the long-lived server: decode the choices, work out from the payload
// what may happen, inject it, pump, then compare the counters. Procedures left over from earlier
// inputs can still be present, so progress is measured against a count taken beforehand.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tScore& score = Score();
    nFuzz::tReader reader(data, size);
    // The reads up to gFlags take a fixed 16-byte head: four choices, eight results and a 32-bit
    // word. Changing their order or size changes what every stored input means.
    const uint32_t id = reader.U8() % 6;
    const uint8_t sender = reader.U8() % 4;
    const bool wellFormed = (reader.U8() & 1) != 0;
    const uint8_t kind = reader.U8();
    for (uint8_t& result : gResults)
        result = reader.U8();
    gFlags = reader.U32();
    const std::string rest = reader.Rest();

    const int32_t own = nSwitch::tSwitch::Instance()->GetSwitchID();
    nSwitch::tOrigin origin = nSwitch::tOrigin::Local();
    if (sender == 1)
        origin = nSwitch::tOrigin::Server(1);
    else if (sender == 2)
        origin = nSwitch::tOrigin::Client(own, "alice");
    else if (sender == 3)
        origin = nSwitch::tOrigin::Client(own, "mallory");
    const bool client = sender >= 2;

    // In the raw form the base is empty and the payload is the rest itself; in the well-formed
    // one, an empty rest leaves the request intact.
    const std::string payload = nFuzz::XorOver(wellFormed ? WellFormed(id, kind) : std::string(), rest);
    // What a client's report may fetch: only its own character, and only in range.
    tReadyToPlayRequest::tResponse report;
    // The payload is decoded here separately from the server, so the checks below know what the
    // report says. Other ids are not read as reports and leave it at its defaults.
    const bool reads = id == 2 && nServerTest::ReadRecord(payload, report);
    bool inRanges = reads;
    // One team out of range spoils the whole report, while a report without teams counts as in
    // range.
    if (reads)
        for (const tTeamMissionCompleteResults& team : report.GetMissionCompleteResults().fTeamMissionCompleteResults)
            inRanges = inRanges && team.IsInReportRanges();
    // Means something for clients only; each check that uses it tests for a client first.
    const uint32_t ownCharacter = sender == 2 ? kAlice : kMallory;
    gReporter = reads ? report.GetCharacterID().Get() : 0;

    // Cleared just before the injection, so messages from a launch or an earlier input are not
    // charged to this one.
    gSent = gCharacterFetches = gForeignFetches = gCharactersHeld = gCharacterStores = 0;
    const size_t left = score.Relay().ProcedureCount();
    score.fBench->Inject(*tAddressMgr::Instance()->GetDataValidatorAddress(), id, payload, origin);
    // Pumps at least once and stops when the procedure count is back at its starting level. The
    // limit of 16 rounds ends the wait when a procedure stays open, for instance on a message no
    // fake answers.
    for (int round = 0; round < 16; ++round) {
        score.fBench->Pump();
        if (score.Relay().ProcedureCount() <= left)
            break;
    }

    if (client && id != 2 && gSent != 0)
        nFuzz::Fail("a client's packet to a server-facing id was handled");
    // A payload that does not read leaves inRanges false, so it too must fetch nothing.
    if (client && id == 2 && (!inRanges || gReporter != ownCharacter) && gCharacterFetches != 0)
        nFuzz::Fail("a client's refused report fetched characters");
    // A report claiming the host is exempt, since it may speak for other characters' teams.
    if (client && gForeignFetches != 0 && !report.GetWasHost())
        nFuzz::Fail("a client's own report fetched another's character");
    // Holds for every sender. Extra stores are allowed; with two characters handed out, a single
    // update fails.
    if (gCharacterStores < gCharactersHeld)
        nFuzz::Fail("a character fetched for update was not written back");
    // Done after the checks, so the traffic of the restart cannot affect this input's verdict.
    if (score.Relay().ProcedureCount() > kMostLeft)
        score.Launch();
    return 0;
}
