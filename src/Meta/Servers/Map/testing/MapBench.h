/*
 * Runs the real map server in a test against fakes whose answers come from one shared tMapStore. A
 * test writes the profile and map files and fills the store, then calls Launch, which builds the
 * bench, gives the fakes their answers and only then starts the server, so that its first requests
 * are met. After that Ask puts a request to the map relay and Answers reads what came back to the
 * asker. The fakes' handlers and the test both reach the store under its mutex, so a change made
 * in mid-test counts from the next request on.
 */
#pragma once
// Test support: the map server on the bench over fakes of the clock (registration
// answered), the database (campaign information, the stored map description, hexes
// and tension matrix kept in a store; moves answered by what a test sets), the
// character server (7 the store's characters, 8 the own-character check by account, 9
// and 10 for update, 12 the logged-on computer characters, 4 creations counted), the
// news and notification servers. The database also takes and stores hexes (42, 43),
// and reads (18, 23: all, by id, humans only), writes (24) and kills (25) characters. Maps are written in text
// form into the folder "maps" of the test folder, which "Assets/Paths/Maps" names.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetAllLoggedOnAICharactersForUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapWatchdog.h"
#include "Meta/Servers/Map/testing/MapTest.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerBenchTest.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nMapTest {

using nServerTest::ReadRecord;
using nServerTest::RecordsOf;
using nServerTest::tFakeClientRelay;
using nServerTest::tFakeRelay;
using nServerTest::tReceived;
using tMoveResponse = nStoredProcedureArguments::tMetaMapMoveRequest::tMetaMapMoveResponse;

// What the fake database and character server hold.
struct tMapStore {
    // Guards every other field, since the fakes' handlers and the test body may touch the store
    // from different threads. It is not recursive: code that holds it must not call a helper that
    // locks it again, such as PutCharacter.
    std::mutex fMutex;
    tCampaignInfo fInfo;
    tMetaMapDesc fDescription;
    std::vector<tMetaMapHex> fHexes;
    tPoliticalTensionMatrix fMatrix;
    std::map<uint32_t, tServCharacter> fCharacters;
    // The result to answer with, by message code; a code without an entry answers 0. Setting
    // fResults[43] = 5, for example, makes a hex update answer 5 and leaves the stored hexes as
    // they were.
    std::map<uint16_t, uint32_t> fResults;
    // The database's answers to a move (47) and its completion (48).
    std::function<tMoveResponse(const nStoredProcedureArguments::tMetaMapMoveRequest&)> fMove;
    // While one of these two functions is empty, its request gets no answer at all, which leaves
    // the move pending.
    std::function<tMoveResponse(const nStoredProcedureArguments::tMetaMapMoveRequest&)> fCompletion;

    // The caller must already hold fMutex; locking here would deadlock the handlers. Looking up
    // with find keeps a mere question from adding an entry.
    uint32_t Result(uint16_t code)
    {
        auto found = fResults.find(code);
        return found == fResults.end() ? 0 : found->second;
    }
};

// The character is marked as logged on, which is one of the two conditions for the logged-on
// computer characters' answer (12). The account is what the own-character answer (8) gives back as
// the logon name.
inline tServCharacter Character(uint32_t id, const std::string& account, const tHexPoint& location, int32_t empire)
{
    tServCharacter character;
    character.SetID(nDatabase::tID(id));
    character.SetWONLogon(account);
    character.SetLocation(location);
    character.SetPoliticalControl(empire);
    character.SetLoggedOn(true);
    return character;
}

class tMapBenchTest : public nServerTest::tServerBenchTest<tMapWatchdog> {
protected:
    using tStore = std::shared_ptr<tMapStore>;

    void SetUp() override
    {
        tServerBenchTest::SetUp();
        // The allowance is static in the controller class and so outlives any one server. It is
        // reset before and after each test, so that no test starts with what another has used up.
        tMapCtlrS::ResetRemovalAllowance();
    }
    void TearDown() override
    {
        tServerBenchTest::TearDown();
        tMapCtlrS::ResetRemovalAllowance();
    }

    // The profile: MetaMap.gf with more, Assets.gf naming the maps folder, the current
    // map and more files, HexValues.gf when given.
    void WriteProfile(const std::string& metaMap = "", const std::string& curMap = "Current.mvm",
                      const std::string& hexValues = "", const std::string& files = "")
    {
        // The extra texts are appended as they are, so each line in them must bring its own kEnd.
        // What is passed as files lands in the [Files] section behind CurMap; kShipTableLine is
        // such a line.
        fFolder.Write("Profiles/Test/MetaMap.gf", "Name = MetaMap" + kEnd + metaMap);
        fFolder.Write("Profiles/Test/Assets.gf", "Name = Assets" + kEnd + "[Paths]" + kEnd + "Maps = \"maps\\\"" +
                                                     kEnd + "[Files]" + kEnd + "CurMap = \"" + curMap + "\"" + kEnd +
                                                     files);
        // Without values no file is written, not even an empty one, so the profile has no
        // HexValues.gf unless an earlier call wrote it.
        if (!hexValues.empty())
            fFolder.Write("Profiles/Test/HexValues.gf", "Name = HexValues" + kEnd + hexValues);
    }
    // A map of width x 2 held by Draketh (race 0), with a homeworld at (0, 0).
    void WriteMap(const std::string& path, uint32_t width, uint32_t height = 2)
    {
        // Every cell starts in region 0 with 10 economic points; a width of 3 and the default
        // height give six of them. The product must be at least 1, because the first cell is then
        // made the homeworld (planet class 1 in MapFileText).
        std::vector<tFileCell> cells(size_t(width) * height, tFileCell{0, 10});
        cells[0].fPlanet = 1;
        fFolder.Write(path, MapFileText({"Draketh"}, width, height, cells));
    }
    // The three map names go in as one text parted by spaces, in the order early, mid, late. The
    // campaign answer (64) copies fInfo at each request, so the call also works after the launch,
    // for later requests.
    void SetEra(int32_t era, const std::string& early, const std::string& mid, const std::string& late)
    {
        std::scoped_lock lock(fStore->fMutex);
        fStore->fInfo.SetCampaignEra(era);
        fStore->fInfo.SetMapNamesFromText(early + " " + mid + " " + late);
    }

    // Only kPublished waits for the controller to finish its start-up. After kStarted or
    // kClockSilent the test goes on at once and must do its own waiting before it relies on the
    // map.
    enum eLaunch { kPublished, kStarted, kClockSilent };
    // The fakes and the launch; waits for the publication (kPublished), or not, or
    // leaves the clock's registration unanswered.
    void Launch(eLaunch launch = kPublished,
                nServerTest::tServerTestBench::ePool pool = nServerTest::tServerTestBench::kOneThread)
    {
        // The order matters: the fakes live in the bench, so it comes first, and all answers are
        // set before LaunchServer because the server may ask as soon as it runs.
        NewBench(pool);
        fClock = &Fake(tAddressMgr::kClock);
        if (launch != kClockSilent)
            nServerTest::AnswerRegistration(*fClock, tCurrentTime(0, 4, 60000, 2163, 0, 7, 20));
        fDatabase = &Fake(tAddressMgr::kDatabase);
        fCharacterServer = &Fake(tAddressMgr::kCharacter);
        fNews = &Fake(tAddressMgr::kNews);
        fNotify = &Fake(tAddressMgr::kNotify);
        AnswerDatabase();
        AnswerCharacters();
        LaunchServer();
        fAsker = &fBench->Fake("asker");
        if (launch == kPublished)
            fBench->WaitFor([this] { return Ctlr().IsInitFinished(); }, "the map server's start-up");
    }

    tFakeRelay& Fake(tAddressMgr::eServer server) { return fBench->Fake(tAddressMgr::NameOf(server).GetBytes()); }
    // The cast holds because tMapWatchdog::MakeHandler makes a tMapRelayS. This, Ctlr and Own need
    // a launched server.
    tMapRelayS& Relay() { return *static_cast<tMapRelayS*>(fWatchdog->GetRelay()); }
    tMapCtlrS& Ctlr() { return *Relay().GetMapCtlr(); }
    nSwitch::tAddress& Own() { return *Relay().GetAddress(); }
    // Goes through the address manager's lookup, whereas Own takes the address from the relay
    // object itself.
    tRefPtr<nSwitch::tAddress> ByName() { return tAddressMgr::Instance()->GetMapRelayAddress(); }

    // A request from the fake asker (a server) to the map relay's own address.
    void Ask(uint32_t id, nSwitch::tRequestWithResponse&& request, uint16_t returnCode = 1)
    {
        // The answer comes back to the asker under returnCode, so Answers must be called with the
        // same one. A test that sends two kinds of request can use 1 and 2 to read their answers
        // apart.
        request.SetReturn(fAsker->GetAddress(), returnCode);
        fBench->InjectRecord(Own(), id, request, nSwitch::tOrigin::Local());
        fBench->Pump();
    }
    template <class tResponse>
    std::vector<tResponse> Answers(uint16_t returnCode = 1)
    {
        // Pumping first lets answers still under way arrive. All records under the code are read
        // as tResponse, so one return code should serve one type of answer.
        fBench->Pump();
        return RecordsOf<tResponse>(*fAsker, returnCode);
    }

    void AnswerDatabase()
    {
        using namespace nStoredProcedureArguments;
        // Each handler captures its own copy of the shared pointer, not the fixture, so the store
        // lives as long as any handler does. Handlers that need only the return address answer
        // through the request they are given; those that need its fields read the full record from
        // the bytes, and leave an unreadable one unanswered.
        tStore store = fStore;
        fDatabase->AnswerWith(64, [store](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            std::scoped_lock lock(store->fMutex);
            tCampaignInfoRequest::tCampaignInfoResponse response;
            response.SetCampaignInfo(store->fInfo);
            response.SetResult(0);
            request.Respond(response);
        });
        fDatabase->AnswerWith(38, [store](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            std::scoped_lock lock(store->fMutex);
            tMetaMapDescRequest::tResponse response;
            response.SetDescription(store->fDescription);
            request.Respond(response);
        });
        fDatabase->AnswerWith(40, [store](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tMetaMapDescStore stored;
            if (!ReadRecord(received.fBytes, stored))
                return;
            std::scoped_lock lock(store->fMutex);
            // A result set for 40 keeps the old description. The answer shows this only by
            // carrying that description, as its own result is 0 either way.
            if (store->Result(40) == 0)
                store->fDescription = stored.GetDescription();
            tMetaMapDescStore::tMetaMapDescStoreResponse response(store->fDescription);
            response.SetResult(0);
            stored.Respond(response);
        });
        fDatabase->AnswerWith(41, [store](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tAllMetaMapHexesStore stored;
            if (!ReadRecord(received.fBytes, stored))
                return;
            std::scoped_lock lock(store->fMutex);
            // The hexes are kept whatever result is set for 41; the result changes only what the
            // server is told.
            store->fHexes = stored.GetHexes();
            tAllMetaMapHexesStore::tAllMetaMapHexesStoreResponse response;
            response.SetResult(store->Result(41));
            stored.Respond(response);
        });
        fDatabase->AnswerWith(39, [store](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            std::scoped_lock lock(store->fMutex);
            tAllMetaMapHexesRequest::tResponse response;
            response.SetHexes(store->fHexes);
            request.Respond(response);
        });
        // Both matrix requests get the stored matrix, but each looks up its result under its own
        // code, so a test can make 45 fail while 44 succeeds.
        for (uint16_t code : {44, 45})
            fDatabase->AnswerWith(code, [store, code](const nSwitch::tRequestWithResponse& request, const tReceived&) {
                std::scoped_lock lock(store->fMutex);
                tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response(store->fMatrix);
                response.SetResult(store->Result(code));
                request.Respond(response);
            });
        fDatabase->AnswerWith(46, [store](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tUpdatePoliticalTensionMatrixRequest stored;
            if (!ReadRecord(received.fBytes, stored))
                return;
            std::scoped_lock lock(store->fMutex);
            // A result other than 0 leaves the matrix unchanged, and the answer then carries the
            // old one. A successful update gets back the matrix it has just sent.
            const uint32_t result = store->Result(46);
            if (result == 0)
                store->fMatrix = stored.GetMatrix();
            tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse response(store->fMatrix);
            response.SetResult(result);
            stored.Respond(response);
        });
        fDatabase->AnswerWith(42, [store](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tMetaMapHexRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::scoped_lock lock(store->fMutex);
            tMetaMapHexRequest::tMetaMapHexResponse response;
            // Result 1 stands when no stored hex has the position asked for. A match replaces it
            // with the result set for 42, which is 0 by default.
            response.SetResult(1);
            for (const tMetaMapHex& hex : store->fHexes)
                if (hex.GetPosition() == request.GetPosition()) {
                    response.SetHex(hex);
                    response.SetResult(store->Result(42));
                }
            request.Respond(response);
        });
        fDatabase->AnswerWith(43, [store](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tMetaMapHexUpdateRequest request;
            // An update without hexes is dropped here, before front() is called on the vector. Of
            // several hexes only the first is applied and sent back.
            if (!ReadRecord(received.fBytes, request) || request.GetHexUpdateVector().empty())
                return;
            tMetaMapHex stored;
            request.GetHexUpdateVector().front().CopyTo(&stored);
            std::scoped_lock lock(store->fMutex);
            const uint32_t result = store->Result(43);
            tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse response;
            response.SetHex(stored);
            response.SetResult(result);
            // The answer has already been filled with the hex as sent, so it carries that even
            // when a failure result keeps the store unchanged. A position not in the store adds no
            // hex.
            for (tMetaMapHex& hex : store->fHexes)
                if (result == 0 && hex.GetPosition() == stored.GetPosition())
                    hex = stored;
            request.Respond(response);
        });
        for (uint16_t code : {18, 23})
            fDatabase->AnswerWith(code, [store, code](const nSwitch::tRequestWithResponse&, const tReceived& received) {
                tGetCharactersRequest request;
                if (!ReadRecord(received.fBytes, request))
                    return;
                std::scoped_lock lock(store->fMutex);
                std::vector<tServCharacter> found;
                // An empty ID list means all characters. With 3, 4 and 5 stored and only 5 not
                // human, asking for {3, 5} with humans only finds just 3. The map's order makes
                // the answer ascend by ID, and a failure result does not empty it.
                const std::vector<nDatabase::tID>& ids = request.GetCharacterIDs();
                for (const auto& [id, character] : store->fCharacters)
                    if ((ids.empty() || std::find(ids.begin(), ids.end(), nDatabase::tID(id)) != ids.end()) &&
                        (!request.GetHumansOnly() || character.IsHuman()))
                        found.push_back(character);
                tGetCharactersRequest::tGetCharactersResponse response(found);
                response.SetResult(store->Result(code));
                request.Respond(response);
            });
        fDatabase->AnswerWith(24, [store](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tUpdateCharactersRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::scoped_lock lock(store->fMutex);
            const uint32_t result = store->Result(24);
            // With result 0 each update replaces the character of its ID or adds a new one. With
            // any other result the updates are read but none is stored.
            for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
                tServCharacter character;
                update.CopyTo(&character);
                if (result == 0)
                    store->fCharacters[character.GetID().Get()] = character;
            }
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            response.SetResult(result);
            request.Respond(response);
        });
        fDatabase->AnswerWith(25, [store](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tKillCharactersRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::scoped_lock lock(store->fMutex);
            // Unknown IDs are passed over and the result stays 0. An empty list kills nobody here,
            // unlike the reads, where it stands for all characters.
            for (const nDatabase::tID& id : request.GetCharacterIDs())
                store->fCharacters.erase(id.Get());
            tKillCharactersRequest::tKillCharactersResponse response;
            response.SetResult(0);
            request.Respond(response);
        });
        for (uint16_t code : {47, 48})
            fDatabase->AnswerWith(code, [store, code](const nSwitch::tRequestWithResponse&, const tReceived& received) {
                tMetaMapMoveRequest move;
                if (!ReadRecord(received.fBytes, move))
                    return;
                // The function is copied under the lock and called after its release. A test's
                // answer may therefore lock the store itself, for instance to put a character at
                // its new hex, without a deadlock.
                std::function<tMoveResponse(const tMetaMapMoveRequest&)> answer;
                {
                    std::scoped_lock lock(store->fMutex);
                    answer = code == 47 ? store->fMove : store->fCompletion;
                }
                if (answer)
                    move.Respond(answer(move));
            });
    }

    void AnswerCharacters()
    {
        using namespace nStoredProcedureArguments;
        tStore store = fStore;
        // Shared by the answers to 7, 8 and 9. It returns copies, so the lock is held only for the
        // search and not while the response is built and sent.
        auto characters = [store](const std::vector<nDatabase::tID>& ids) {
            std::scoped_lock lock(store->fMutex);
            std::vector<tServCharacter> found;
            for (const auto& [id, character] : store->fCharacters)
                if (ids.empty() || std::find(ids.begin(), ids.end(), nDatabase::tID(id)) != ids.end())
                    found.push_back(character);
            return found;
        };
        // These answers ignore the request's humans-only flag and any result set in the store,
        // unlike the database's reads of characters.
        for (uint16_t code : {7, 9})
            fCharacterServer->AnswerWith(
                code, [characters](const nSwitch::tRequestWithResponse&, const tReceived& received) {
                    tGetCharactersRequest request;
                    if (!ReadRecord(received.fBytes, request))
                        return;
                    tGetCharactersRequest::tGetCharactersResponse response(characters(request.GetCharacterIDs()));
                    response.SetResult(0);
                    request.Respond(response);
                });
        fCharacterServer->AnswerWith(8, [characters](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tGetClientCharacterRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::vector<tClientCharacter> found;
            // The choice is by ID only. Just the ID and logon name are filled in, so the
            // comparison with an account is left to the asker; the other fields keep their
            // defaults.
            for (const tServCharacter& character : characters(request.GetCharacterIDs())) {
                tClientCharacter client;
                client.SetID(character.GetID());
                client.SetLogonName(character.GetWONLogon());
                found.push_back(client);
            }
            tGetClientCharacterRequest::tGetClientCharacterResponse response(found);
            response.SetResult(0);
            request.Respond(response);
        });
        fCharacterServer->AnswerWith(12, [store](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tGetAllLoggedOnAICharactersForUpdate request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::scoped_lock lock(store->fMutex);
            std::vector<tServCharacter> found;
            for (const auto& [id, character] : store->fCharacters)
                if (character.IsAI() && character.IsLoggedOn())
                    found.push_back(character);
            tGetAllLoggedOnAICharactersForUpdate::tGetAllLoggedOnAICharactersForUpdateResponse response(found);
            response.SetResult(0);
            request.Respond(response);
        });
        // The record is read for its return address alone. No character is added to the store, so
        // a test judges creations by the requests the fake has received.
        fCharacterServer->AnswerWith(4, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tCreateAICharactersRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            tCreateAICharactersRequest::tCreateAICharactersResponse response;
            response.SetResult(0);
            request.Respond(response);
        });
        fCharacterServer->AnswerWith(10, [store](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tUpdateCharactersRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::scoped_lock lock(store->fMutex);
            // The updates are stored even when a failure result is set for 10, whereas the
            // database's update (24) then stores nothing.
            for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
                tServCharacter character;
                update.CopyTo(&character);
                store->fCharacters[character.GetID().Get()] = character;
            }
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            response.SetResult(store->Result(10));
            request.Respond(response);
        });
    }

    // Replaces any stored character with the same ID. The caller must not hold the store's mutex.
    void PutCharacter(const tServCharacter& character)
    {
        std::scoped_lock lock(fStore->fMutex);
        fStore->fCharacters[character.GetID().Get()] = character;
    }
    tServCharacter StoredCharacter(uint32_t id)
    {
        std::scoped_lock lock(fStore->fMutex);
        // Meant for IDs that are in the store, since operator[] adds a default character for any
        // other. The test gets a copy, so changing it needs a PutCharacter to take effect.
        return fStore->fCharacters[id];
    }

    // The message codes the database received, in order.
    std::vector<uint16_t> DatabaseCodes() const
    {
        std::vector<uint16_t> codes;
        // The message code is the low 16 bits of the ID: 0x0003002F, for example, gives 0x2F,
        // which is 47, a move.
        for (const tReceived& received : fDatabase->Received())
            codes.push_back(static_cast<uint16_t>(received.fMessageID & 0xFFFF));
        return codes;
    }

    // Made with the fixture and not in Launch, so that a test can fill it before the server
    // starts.
    tStore fStore = std::make_shared<tMapStore>();
    // The fakes belong to the bench; these pointers are null until Launch sets them and are good
    // only while that bench lives.
    tFakeRelay* fClock = nullptr;
    tFakeRelay* fDatabase = nullptr;
    tFakeRelay* fCharacterServer = nullptr;
    tFakeRelay* fNews = nullptr;
    tFakeRelay* fNotify = nullptr;
    tFakeRelay* fAsker = nullptr;
};

}  // namespace nMapTest
