// Input bytes as requests to the mission matcher's ids 0 to 5 on the bench, over fakes of
// the clock, the database, the map and the character server. A byte picks the id, one
// the sender (this process, a server link, alice or mallory as clients), one the form
// (the bytes as they are, or a well-formed request of the id with the rest XORed over its
// bytes), one how many characters the database answers as logged on; then come the
// fakes' answers to a match (and to a choice, whose prepared missions are the match's):
// the results, the character (alice's) with its flags, place, empire and ships, the
// characters near, the hex's empire and a tension. Nothing may crash, a client's packet
// never reaches the database (but alice's choice for her own character), a turn break
// sends at most four events per logged-on character, no offer reaches a relay but the
// matched character's (mallory's never), and no more matches live than the cap allows.
// A forfeit is charged to the character server and the database, which answer with the
// results of the match's slots: a client's forfeit is fetched only for its own character
// (mallory's never), no report reaches the score server but after a forfeit was stored,
// and whatever was fetched for update is written back.
// Ids 6 and 7 play alice's choice of a prepared profile (her team, a best-candidate team
// bob, 101, scores for, an optional team) up to bob's draft (6) or, bob having accepted
// and alice reported ready, up to bob's play response (7), and send the input as that
// answer, from this process, a server link, alice, bob or mallory: a client's answer
// that is not bob's for his own character reaches neither the database nor the
// characters and sends no final play message; the choice is then ended, holding nothing.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetLoggedOnCharacterIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNearbyLoggedOnCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetPreparedMissionsIDRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/AddPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ExistPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskDetermineMissionList.h"
#include "Meta/Servers/Mission/MissionMatcherWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/DataStore/SettingsInstances.h"
#include "missions/records/ScriptApi.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;
using nServerTest::tReceived;

const tCurrentTime kTime(4, 4, 60000, 2163, 0, 7, 20);

// The logged-on characters the database answers for the current input.
size_t gLoggedOn = 0;
// The database requests of the current input.
size_t gDatabaseRequests = 0;
// What the fakes answer to a match, taken from the current input.
struct tAnswers {
    uint8_t fResults[8] = {};
    uint32_t fFlags = 0;
    int8_t fColumn = 0;
    int8_t fRow = 0;
    uint8_t fEmpire = 0;
    uint8_t fShips = 0;
    uint8_t fNearby = 0;
    uint32_t fNearbyFlags = 0;
    uint8_t fHexEmpire = 0;
    float fTension = 0.0f;
    bool fExists = false;
};
tAnswers gAnswers;
// Offers sent to a relay other than the matched character's, and offers in all.
size_t gStrayOffers = 0;
size_t gOffers = 0;
// The forfeit's traffic of the current input: characters fetched for update (and of
// them the ones not alice's own character 100), characters stored, ship fetches that
// hold ships, ship stores, reports.
size_t gCharacterFetches = 0;
size_t gForeignFetches = 0;
size_t gCharactersHeld = 0;
size_t gCharacterStores = 0;
size_t gShipsHeld = 0;
size_t gShipStores = 0;
size_t gReports = 0;
// The choice's fixture (ids 6 and 7): the prepared profile is answered, and where the
// draft and the matched missions want their answers; what the choice sent meanwhile.
bool gChoiceFixture = false;
struct tReturn {
    tRefPtr<nSwitch::tAddress> fAddress;
    uint32_t fMessageID = 0;
};
tReturn gDraft;
tReturn gHosted;
tReturn gJoined;
size_t gChoiceFetches = 0;
size_t gFinals = 0;
constexpr uint32_t kAliceID = 100;
constexpr uint16_t kFinalPlay = 13;
constexpr uint32_t kBobID = 101;

// The result a fake gives to the answer of the slot: mostly 0, else what the input says.
uint32_t Result(size_t slot)
{
    const uint8_t value = gAnswers.fResults[slot];
    return value < 160 ? 0u : value % 5u;
}

tServCharacter Character(uint32_t id, uint32_t flags)
{
    tServCharacter character;
    character.SetID(nDatabase::tID(id));
    character.SetWONLogon(id == kAliceID ? "alice" : id == kBobID ? "bob" : "bot" + std::to_string(id));
    character.SetCharacterName("c" + std::to_string(id));
    character.SetLocation(tHexPoint(gAnswers.fColumn, gAnswers.fRow));
    character.SetPoliticalControl(gAnswers.fEmpire % 17);
    character.SetFlags(flags);
    for (uint8_t i = 0; i < gAnswers.fShips % 3; ++i) {
        tServCharacter::tShipCache ship;
        ship.SetID(nDatabase::tID(1000u * id + i));
        ship.SetBPV(100u * i);
        character.GetShipCache()->push_back(ship);
    }
    return character;
}

tTeamInfo ChoiceTeam(int32_t kind, int32_t slot, uint32_t relation, float aiChance)
{
    tTeamInfo team;
    team.fSlot.fSlotKind = kind;
    team.fSlot.fSlotIndex = slot;
    team.fValueA = static_cast<int32_t>(relation);
    team.fValueB = 0xFFFF;
    team.fFactor = aiChance;
    team.fName = "team" + std::to_string(slot);
    return team;
}

// Alice's stored choice: one profile of Met_A, alice's team, bob's best-candidate team
// and an optional team no computer takes; alice and bob the humans near.
tPreparedMissions ChoiceProfile()
{
    using namespace nAsynchMissionProcedures;
    tPreparedMissions prepared;
    prepared.SetCharacterID(nDatabase::tID(kAliceID));
    prepared.SetX(gAnswers.fColumn);
    prepared.SetY(gAnswers.fRow);
    tMissionProfile profile;
    profile.fInfo.fName = "Met_A";
    profile.fInfo.fTeamVector = {ChoiceTeam(kTeamKindPrimary, 0, kTeamRelationOwnEmpire, 0.0f),
                                 ChoiceTeam(kTeamKindBestCandidate, 1, kTeamRelationAnyRace, 0.0f),
                                 ChoiceTeam(kTeamKindOptional, 2, kTeamRelationEnemyOf, 0.0f)};
    profile.fInfo.fTeamVector[1].fScores.emplace_back(1000u, nDatabase::tID(kBobID));
    prepared.GetMissionProfiles().push_back(profile);
    prepared.GetNearbyHumanIDs() = {nDatabase::tID(kAliceID), nDatabase::tID(kBobID)};
    return prepared;
}

void AnswerMatches(nServerTest::tFakeRelay& database, nServerTest::tFakeRelay& map)
{
    database.AnswerWith(51, [](const nSwitch::tRequestWithResponse& request, const tReceived& received) {
        tAddPreparedMissionRequest asked;
        nServerTest::ReadRecord(received.fBytes, asked);
        tAddPreparedMissionRequest::tAddPreparedMissionResponse response;
        response.SetResult(Result(0));
        response.GetPreparedMissions() = asked.GetPreparedMissions();
        response.GetPreparedMissions().SetID(nDatabase::tID(500));
        request.Respond(response);
    });
    database.AnswerWith(18, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tGetCharactersRequest::tGetCharactersResponse response;
        if (gChoiceFixture) {
            // The humans near alice, logged on and free.
            const uint32_t free = tServCharacter::kLoggedOn | tServCharacter::kAvailable;
            response.SetCharacters({Character(kAliceID, free), Character(kBobID, free)});
        } else if ((gAnswers.fResults[7] & 0x40) == 0) {
            response.SetCharacters({Character(100, gAnswers.fFlags)});
        }
        response.SetResult(Result(1));
        request.Respond(response);
    });
    database.AnswerWith(22, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        std::vector<tServCharacter> near;
        for (uint8_t i = 0; i < gAnswers.fNearby % 6; ++i)
            near.push_back(Character(101u + i, gAnswers.fNearbyFlags >> (i * 4)));
        tGetNearbyLoggedOnCharactersRequest::tGetNearbyLoggedOnCharactersRequestResponse response(near);
        response.SetForeignCount(gAnswers.fNearby / 6);
        response.SetResult(Result(2));
        request.Respond(response);
    });
    database.AnswerWith(53, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tGetPreparedMissionRequest::tGetPreparedMissionResponse response;
        if (gChoiceFixture)
            response.GetPreparedMissions() = ChoiceProfile();
        response.GetPreparedMissions().SetID(nDatabase::tID(500));
        response.SetResult(Result(3));
        request.Respond(response);
    });
    database.AnswerWith(52, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        nSwitch::tResponse response;
        response.SetResult(Result(4));
        request.Respond(response);
    });
    database.AnswerWith(36, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tSetPreparedMissionsIDRequest::tSetPreparedMissionsIDResponse response;
        response.SetPreparedMissionsID(nDatabase::tID(400));
        response.SetResult(Result(5));
        request.Respond(response);
    });
    database.AnswerWith(50, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tExistPreparedMissionRequest::tExistPreparedMissionResponse response;
        response.SetExists(gAnswers.fExists);
        response.SetResult(Result(6));
        request.Respond(response);
    });
    map.AnswerWith(5, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tMetaMapHexTerrainRequest::tResponse response;
        response.GetHex().SetPoliticalControl(gAnswers.fHexEmpire % 17);
        tPoliticalTensionMatrix::tPoliticalTensionVector row(gAnswers.fEmpire % 17);
        row.GetEntries().emplace_back(gAnswers.fHexEmpire % 17, 0, gAnswers.fTension);
        response.GetTension().GetRows().push_back(row);
        request.Respond(response);
    });
}

constexpr uint32_t kForfeitFetchAnswer = 5;

// The character server's own-character check (alice owns 100, bob 101), its fetch for
// update and its update; the database's ship fetch for update and ship update.
void AnswerForfeits(nServerTest::tFakeRelay& characters, nServerTest::tFakeRelay& database)
{
    using nServerTest::AnswerRequest;
    AnswerRequest<tGetClientCharacterRequest>(characters, 8, [](const tGetClientCharacterRequest& request) {
        std::vector<tClientCharacter> found;
        for (const nDatabase::tID& id : request.GetCharacterIDs())
            if (id.Get() == kAliceID || id.Get() == kBobID) {
                tClientCharacter character;
                character.SetID(id);
                character.SetLogonName(id.Get() == kAliceID ? "alice" : "bob");
                found.push_back(character);
            }
        return tGetClientCharacterRequest::tGetClientCharacterResponse(found);
    });
    AnswerRequest<tGetCharactersRequest>(
        characters, 9,
        [](const tGetCharactersRequest& request) {
            // The forfeit reads its answer at code 5, the choice at 10.
            const bool forfeit = (request.GetReturnMessageID() & 0xFFFF) == kForfeitFetchAnswer;
            ++(forfeit ? gCharacterFetches : gChoiceFetches);
            tGetCharactersRequest::tGetCharactersResponse response;
            for (const nDatabase::tID& id : request.GetCharacterIDs()) {
                gForeignFetches += id.Get() == 100 || !forfeit ? 0 : 1;
                if ((gAnswers.fResults[7] & 0x20) == 0 || !forfeit)
                    response.GetCharacters().push_back(Character(id.Get(), gAnswers.fFlags));
            }
            if (Result(1) == 0 && forfeit)
                gCharactersHeld += response.GetCharacters().size();
            return response;
        },
        [] { return Result(1); });
    AnswerRequest<tUpdateCharactersRequest>(
        characters, 10,
        [](const tUpdateCharactersRequest& request) {
            gCharacterStores += request.GetUpdates().size();
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
                tServCharacter character;
                update.CopyTo(&character);
                if ((gAnswers.fResults[7] & 0x10) == 0)
                    response.GetCharacterIDs().push_back(character.GetID());
                if ((gAnswers.fResults[7] & 0x08) == 0)
                    response.GetCharacters().push_back(character);
            }
            return response;
        },
        [] { return Result(4); });
    AnswerRequest<tGetShipsRequest>(
        database, 6,
        [](const tGetShipsRequest& request) {
            tGetShipsRequest::tGetShipsResponse response;
            for (const nDatabase::tID& id : request.GetShipIDs()) {
                tShip ship;
                ship.SetID(id);
                response.GetShips().push_back(ship);
            }
            gShipsHeld += Result(5) == 0 || !response.GetShips().empty() ? 1 : 0;
            return response;
        },
        [] { return Result(5); });
    AnswerRequest<tUpdateShipsRequest>(
        database, 7,
        [](const tUpdateShipsRequest& request) {
            ++gShipStores;
            return tUpdateShipsRequest::tUpdateShipsResponse(request);
        },
        [] { return Result(6); });
}

tMissionDescription Mission(const std::string& name, int32_t flags)
{
    tMissionDescription mission;
    nScriptApi::SetInterfaceVersion(mission, kScriptInterfaceVersion);
    mission.fTitle = name;
    nScriptApi::HexRelation(mission) = 1;
    nScriptApi::MissionFlags(mission) = flags;
    tTeamSpec team;
    team.fName = name + " team";
    team.fTeamValue = 1.0f;
    team.fPlayerCount = 2;
    nScriptApi::SetRaceMask(team, 0xFFFF);
    mission.AddTeam(team);
    return mission;
}

struct tMatcher {
    tMatcher()
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Profiles/Fuzz/MissionMatching.gf",
                      "Name = MissionMatching\r\n[Turnbreak]\r\nTurnBreakRatio = 9.0\r\n"
                      "[ScreenForMatch]\r\nChanceTurnBreak = 101\r\nChanceMove = 50\r\n"
                      "[SetupProtocol]\r\nResponseWait = 600000\r\nReadyWait = 600000\r\n"
                      "[MissionProfiles]\r\nMove = 2\r\nTurnBreak = 3\r\n[MissionScoring]\r\n"
                      "ByMainCharacter = 1.0\r\n[PoliticsScoring]\r\nLookingForOwnHexInEnemy = 1000\r\n");
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        nServerTest::tFakeRelay& clock = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
        AnswerRegistration(clock, kTime);
        clock.KeepReceived(false);
        nServerTest::tFakeRelay& database = fBench->Fake(" *~Server~* tDataBaseHandler");
        AnswerCampaignDifficulty(database, 1);
        database.KeepReceived(false);
        for (uint16_t code : {21, 28, 36, 50, 51, 52, 53, 54})
            database.OnMessage(code, [](const tReceived&) { ++gDatabaseRequests; });
        nServerTest::tFakeRelay& map = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
        map.KeepReceived(false);
        AnswerMatches(database, map);
        nServerTest::tFakeRelay& characters = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes());
        characters.KeepReceived(false);
        AnswerForfeits(characters, database);
        nServerTest::tFakeRelay& score = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kDataValidator).GetBytes());
        score.KeepReceived(false);
        score.OnMessage(2, [](const tReceived&) { ++gReports; });
        for (const char* account : {"alice", "mallory"}) {
            nServerTest::tFakeClientRelay& client = fBench->FakeClient(account, "MissionRelayNameC");
            client.KeepReceived(false);
            const bool matched = std::string(account) == "alice";
            client.OnMessage(4, [matched](const tReceived&) {
                ++gOffers;
                gStrayOffers += matched ? 0 : 1;
            });
            client.OnMessage(kFinalPlay, [](const tReceived&) { ++gFinals; });
            fClients.push_back(&client);
        }
        ChoiceFakes();
        database.AnswerWith(21, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            std::vector<nDatabase::tID> ids;
            for (size_t i = 0; i < gLoggedOn; ++i)
                ids.emplace_back(static_cast<uint32_t>(100 + i));
            tGetLoggedOnCharacterIDsRequest::tGetLoggedOnCharacterIDsRequestResponse response;
            response.SetCharacterIDs(ids);
            response.SetResult(0);
            request.Respond(response);
        });
        Launch();
    }

    // A new matcher over the folder's settings, read while it is the working folder.
    void Launch()
    {
        if (fWatchdog) {
            fWatchdog->BeginShutdown();
            fBench->WaitFor([this] { return fWatchdog->IsShutDown(); }, "the matcher's end");
        }
        const std::filesystem::path started = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Fuzz");
        fWatchdog = std::make_unique<tMissionMatcherWatchdog>();
        fWatchdog->Launch();
        fBench->WaitFor([] { return !tAddressMgr::Instance()->GetMissionMatcherRelayAddress()->IsTemporary(); },
                        "the matcher's start");
        std::filesystem::current_path(started);
        tMissionMatcherCtlrS& controller = *Relay().GetController();
        controller.AddMissionSpec(Mission("Met_A", 0), 1);
        controller.AddMissionSpec(Mission("Met_B", 1), 2);
        controller.AddMissionSpec(Mission("Met_C", 0), 3);
        controller.SetRandom([this] { return static_cast<int32_t>(fDraws.U16() & 0x7FFF); });
    }
    tMissionMatcherRelayS& Relay() { return *static_cast<tMissionMatcherRelayS*>(fWatchdog->GetRelay()); }

    // Bob's client (the draft, his matched mission), the ship server's fetch, and where
    // alice's matched mission wants its answer.
    void ChoiceFakes()
    {
        using nServerTest::AnswerRequest;
        nServerTest::tFakeClientRelay& bob = fBench->FakeClient("bob", "MissionRelayNameC");
        bob.KeepReceived(false);
        bob.OnMessage(4, [](const tReceived& received) { gDraft = ReturnOf(received); });
        bob.OnMessage(3, [](const tReceived& received) { gJoined = ReturnOf(received); });
        bob.OnMessage(kFinalPlay, [](const tReceived&) { ++gFinals; });
        fClients.push_back(&bob);
        fClients.front()->OnMessage(2, [](const tReceived& received) { gHosted = ReturnOf(received); });
        nServerTest::tFakeRelay& ships = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kShip).GetBytes());
        ships.KeepReceived(false);
        AnswerRequest<tGetShipsRequest>(ships, 3, [](const tGetShipsRequest& request) {
            ++gChoiceFetches;
            tGetShipsRequest::tGetShipsResponse response;
            for (const nDatabase::tID& id : request.GetShipIDs()) {
                tShip ship;
                ship.SetID(id);
                ship.SetOwner(nDatabase::tID(id.Get() / 1000));
                response.GetShips().push_back(ship);
            }
            return response;
        });
    }
    static tReturn ReturnOf(const tReceived& received)
    {
        nSwitch::tRequestWithResponse request;
        if (!nServerTest::ReadRecord(received.fBytes, request))
            return {};
        return {request.GetReturnAddress(), request.GetReturnMessageID()};
    }
    nServerTest::tFakeClientRelay& Client(const char* account)
    {
        for (nServerTest::tFakeClientRelay* client : fClients)
            if (client->GetAccount() == account)
                return *client;
        return *fClients.front();
    }
    std::vector<nServerTest::tFakeClientRelay*> fClients;

    // The draws of the current input.
    nFuzz::tReader fDraws{nullptr, 0};

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    std::unique_ptr<tMissionMatcherWatchdog> fWatchdog;
};

tMatcher& Matcher()
{
    // Kept to the end of the process: the switch outlives every input.
    static tMatcher* matcher = new tMatcher;
    return *matcher;
}

// A request its procedure does not read leaves that procedure waiting for good (the
// framework's way); a matcher holding many is started again.
constexpr size_t kMostLeft = 512;

std::string WellFormed(uint32_t id, uint8_t kind)
{
    switch (id) {
    case 1:
        return nServerTest::BytesOfRecord(tTurnAnnouncement(tCurrentTime(kind % 16, 4, 60000, 2163, 0, 7, 20), true));
    case 2:
        return nServerTest::BytesOfRecord(tMissionMatchEvent(nDatabase::tID(100u + kind % 8), kind % 9u));
    case 3:
        return nServerTest::BytesOfRecord(tChooseMissionRequest::tChooseMissionResponse(
            static_cast<int32_t>(kind % 4) - 2, nDatabase::tID(100u + kind % 8), (kind & 0x80) == 0));
    case 4:
        return nServerTest::BytesOfRecord(tForfeitEvent(nDatabase::tID(100u + kind % 8), kind % 5, -1));
    case 5:
        return nServerTest::BytesOfRecord(tClearMissionEvent(nDatabase::tID(100u + kind % 8)));
    default:
        return {};
    }
}

using tChoice = tChooseMissionRequest::tChooseMissionResponse;

void PumpUntil(nServerTest::tServerTestBench& bench, const std::function<bool()>& done)
{
    for (int round = 0; round < 64 && !done(); ++round)
        bench.Pump();
}

// Alice's choice played up to bob's draft (id 6) or his play response (7), then the
// input as that answer from the sender (this process, a server link, alice, bob,
// mallory); the checks of a client's answer, then the choice ended.
void ChoiceStage(tMatcher& matcher, uint32_t id, uint8_t sender, bool wellFormed, uint8_t kind, const std::string& rest,
                 size_t left)
{
    nServerTest::tServerTestBench& bench = *matcher.fBench;
    // Procedures left waiting by earlier inputs may fill alice's link to its cap.
    if (left != 0) {
        matcher.Launch();
        left = 0;
    }
    gChoiceFixture = true;
    gDraft = gHosted = gJoined = {};
    nServerTest::tFakeClientRelay& alice = matcher.Client("alice");
    nServerTest::tFakeClientRelay& bob = matcher.Client("bob");
    alice.SendRecord(*tAddressMgr::Instance()->GetMissionMatcherRelayAddress(), 3,
                     tChoice(0, nDatabase::tID(kAliceID), true));
    PumpUntil(bench, [] { return gDraft.fAddress.IsValid(); });
    if (!gDraft.fAddress.IsValid())
        nFuzz::Fail("alice's choice did not draft bob");
    tReturn at = gDraft;
    const nDatabase::tID named(kAliceID + (kind >> 3) % 3u);
    std::string record =
        nServerTest::BytesOfRecord(tChoice(static_cast<int32_t>((kind >> 5) % 4u) - 2, named, (kind & 4) == 0));
    if (id == 7) {
        bob.SendRecord(*gDraft.fAddress, gDraft.fMessageID, tChoice(0, nDatabase::tID(kBobID), true));
        PumpUntil(bench, [] { return gHosted.fAddress.IsValid() && gJoined.fAddress.IsValid(); });
        if (!gHosted.fAddress.IsValid() || !gJoined.fAddress.IsValid())
            nFuzz::Fail("bob's acceptance brought no matched missions");
        alice.SendRecord(
            *gHosted.fAddress, gHosted.fMessageID,
            tPushMatchedMission::tResponse(alice.GetAddress(), kFinalPlay, true, nDatabase::tID(kAliceID)));
        bench.Pump();
        at = gJoined;
        record = nServerTest::BytesOfRecord(tPushMatchedMission::tResponse(bob.GetAddress(), kFinalPlay, true, named));
    }
    const int32_t own = nSwitch::tSwitch::Instance()->GetSwitchID();
    const char* const accounts[] = {"alice", "bob", "mallory"};
    const bool client = sender % 5 >= 2;
    const nSwitch::tOrigin origin = sender % 5 == 0   ? nSwitch::tOrigin::Local()
                                    : sender % 5 == 1 ? nSwitch::tOrigin::Server(1)
                                                      : nSwitch::tOrigin::Client(own, accounts[sender % 5 - 2]);
    const std::string payload = nFuzz::XorOver(wellFormed ? record : std::string(), rest);
    // Whether the payload reads as an answer naming bob's character.
    bool namesBob = false;
    if (id == 6) {
        tChoice answer;
        namesBob = nServerTest::ReadRecord(payload, answer) && answer.GetCharacterID().Get() == kBobID;
    } else {
        tPushMatchedMission::tResponse answer;
        namesBob = nServerTest::ReadRecord(payload, answer) && answer.GetCharacterID().Get() == kBobID;
    }

    gDatabaseRequests = gChoiceFetches = gFinals = 0;
    gCharacterFetches = gCharacterStores = 0;
    bench.Inject(*at.fAddress, at.fMessageID, payload, origin);
    for (int round = 0; round < 16; ++round)
        bench.Pump();
    if (client && !(sender % 5 == 3 && namesBob) &&
        (gDatabaseRequests != 0 || gChoiceFetches != 0 || gCharacterFetches != 0 || gCharacterStores != 0 ||
         gFinals != 0))
        nFuzz::Fail("a client's answer that is not bob's own changed something");

    matcher.Relay().QueueRemoveProcedure(static_cast<int16_t>(at.fMessageID >> 16));
    PumpUntil(bench, [&] { return matcher.Relay().ProcedureCount() <= left; });
    if (matcher.Relay().ProcedureCount() > left)
        nFuzz::Fail("the ended choice left procedures behind");
    gChoiceFixture = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tMatcher& matcher = Matcher();
    nFuzz::tReader reader(data, size);
    const uint32_t id = reader.U8() % 8;
    // The answers to the choice (ids 6 and 7) are also sent as bob's.
    const uint8_t senderByte = reader.U8();
    const uint8_t sender = senderByte % 4;
    const bool wellFormed = (reader.U8() & 1) != 0;
    const uint8_t kind = reader.U8();
    gLoggedOn = reader.U8() % 40;
    for (uint8_t& result : gAnswers.fResults)
        result = reader.U8();
    gAnswers.fFlags = reader.U32();
    gAnswers.fColumn = static_cast<int8_t>(reader.U8() % 8) - 1;
    gAnswers.fRow = static_cast<int8_t>(reader.U8() % 8) - 1;
    gAnswers.fEmpire = reader.U8();
    gAnswers.fShips = reader.U8();
    gAnswers.fNearby = reader.U8();
    gAnswers.fNearbyFlags = reader.U32();
    gAnswers.fHexEmpire = reader.U8();
    gAnswers.fTension = static_cast<float>(static_cast<int8_t>(reader.U8())) / 64.0f;
    gAnswers.fExists = (reader.U8() & 1) != 0;
    const std::vector<uint8_t> draws = reader.Bytes(16);
    matcher.fDraws = nFuzz::tReader(draws.data(), draws.size());
    const std::string rest = reader.Rest();

    const int32_t own = nSwitch::tSwitch::Instance()->GetSwitchID();
    nSwitch::tOrigin origin = nSwitch::tOrigin::Local();
    if (sender == 1)
        origin = nSwitch::tOrigin::Server(1);
    else if (sender == 2)
        origin = nSwitch::tOrigin::Client(own, "alice");
    else if (sender == 3)
        origin = nSwitch::tOrigin::Client(own, "mallory");

    if (id >= 6) {
        ChoiceStage(matcher, id, senderByte, wellFormed, kind, rest, matcher.Relay().ProcedureCount());
        return 0;
    }
    const std::string payload = nFuzz::XorOver(wellFormed ? WellFormed(id, kind) : std::string(), rest);

    gDatabaseRequests = 0;
    gOffers = 0;
    gStrayOffers = 0;
    gCharacterFetches = gForeignFetches = gCharactersHeld = gCharacterStores = 0;
    gShipsHeld = gShipStores = gReports = 0;
    const size_t left = matcher.Relay().ProcedureCount();
    matcher.fBench->Inject(*tAddressMgr::Instance()->GetMissionMatcherRelayAddress(), id, payload, origin);
    for (int round = 0; round < 16; ++round) {
        matcher.fBench->Pump();
        if (matcher.Relay().ProcedureCount() <= left)
            break;
    }

    // Only alice's choice for her own character may go on to the database.
    if ((sender == 3 || (sender == 2 && id != 3)) && gDatabaseRequests != 0)
        nFuzz::Fail("a client's packet reached the database");
    // One offer at most per match: the event's own and four per logged-on character.
    if (gOffers > 4 * gLoggedOn + (id == 2 ? 1 : 0))
        nFuzz::Fail("more offers than matches");
    if (gStrayOffers != 0)
        nFuzz::Fail("an offer reached another relay than the matched character's");
    if (sender == 3 && gCharacterFetches != 0)
        nFuzz::Fail("mallory's forfeit fetched a character");
    if (sender == 2 && gForeignFetches != 0)
        nFuzz::Fail("a client's forfeit fetched another's character");
    if (gReports > gCharacterStores || gReports > gShipStores)
        nFuzz::Fail("a forfeit was reported before it was stored");
    if (gCharacterStores < gCharactersHeld)
        nFuzz::Fail("a character fetched for update was not written back");
    if (gShipStores < gShipsHeld)
        nFuzz::Fail("ships fetched for update were not written back");
    if (matcher.Relay().LiveMatchCount() > tMissionMatcherRelayS::kMaxLiveMatches)
        nFuzz::Fail("more matches live than the cap");
    if (matcher.Relay().ProcedureCount() > kMostLeft)
        matcher.Launch();
    return 0;
}
