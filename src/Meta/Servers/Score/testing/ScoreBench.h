/*
 * Runs the score server against fakes whose answers come from state the test holds: the character
 * store, the tension matrix and the owner value. The answer lambdas share that state through
 * shared pointers, so a test can change it before or after the launch and the next request sees
 * the change. Start comes first in a test, as it makes the bench and the fakes, registers the
 * character and map answers, and only then launches the server and waits for its publication.
 * Before Start the fake pointers are null and there is no relay to reach.
 */
#pragma once
// Test support: the score server on the bench over fakes of the clock, the character
// server (its characters kept in a store: 8 the logged-on ones by account, 9 those
// asked for, 10 stores every update it is sent and answers the stored ones), the map
// server (19 the tension matrix, 10 and 11 the hex at the asked position with the
// owner set and starbase type 8, 12 and 23 answered with result 0, 14 kept), the database, the ship server,
// the mission matcher, the news, messenger and notification servers. A test sets a
// fake's result for a code to make it fail.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/Servers/Score/testing/ScoreServerTest.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/FakeNotify.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nScoreTest {

using nServerTest::AnswerRequest;
using nServerTest::ReadRecord;
using nServerTest::RecordsOf;
using nServerTest::tFakeClientRelay;
using nServerTest::tFakeRelay;
using nServerTest::tReceived;

// Characters by ID, shared with the fakes' answers.
class tCharacterStore {
public:
    // A second Put of the same ID replaces the whole character, which is how an update sent by the
    // server overwrites the one a test stored.
    void Put(const tServCharacter& character)
    {
        std::scoped_lock lock(fMutex);
        fCharacters[character.GetID().Get()] = character;
    }
    // Returns a copy made under the lock. An unknown ID gives a default-built character, so a
    // caller that must tell the two apart asks Has first.
    tServCharacter Get(uint32_t id) const
    {
        std::scoped_lock lock(fMutex);
        auto found = fCharacters.find(id);
        return found == fCharacters.end() ? tServCharacter() : found->second;
    }
    bool Has(uint32_t id) const
    {
        std::scoped_lock lock(fMutex);
        return fCharacters.count(id) != 0;
    }
    // Result codes the fakes answer with, by code (0 when not set).
    void SetResult(uint16_t code, uint32_t result)
    {
        std::scoped_lock lock(fMutex);
        fResults[code] = result;
    }
    uint32_t Result(uint16_t code) const
    {
        std::scoped_lock lock(fMutex);
        auto found = fResults.find(code);
        return found == fResults.end() ? 0 : found->second;
    }

private:
    // Guards both maps; mutable so that the const readers can lock it too.
    mutable std::mutex fMutex;
    std::map<uint32_t, tServCharacter> fCharacters;
    std::map<uint16_t, uint32_t> fResults;
};

class tScoreBenchTest : public tScoreTest<> {
protected:
    using tStore = std::shared_ptr<tCharacterStore>;

    // The profile with more appended, the fakes, the launch and the publication.
    void Start(const std::string& more = "", const std::string& metaMap = "",
               nServerTest::tServerTestBench::ePool pool = nServerTest::tServerTestBench::kOneThread)
    {
        // The profile files are written before the bench and the server are made, so the settings
        // are in place when they are read.
        WriteProfile(ScoreProfile(more), metaMap);
        NewBench(pool);
        fClock = &Fake(tAddressMgr::kClock);
        // A fixed time is given as the answer to registration, so each run starts from the same
        // clock values.
        nServerTest::AnswerRegistration(*fClock, tCurrentTime(0, 4, 60000, 2163, 0, 7, 20));
        fCharacterServer = &Fake(tAddressMgr::kCharacter);
        fMap = &Fake(tAddressMgr::kMap);
        fDatabase = &Fake(tAddressMgr::kDatabase);
        fShips = &Fake(tAddressMgr::kShip);
        fMatcher = &Fake(tAddressMgr::kMissionMatcher);
        fNews = &Fake(tAddressMgr::kNews);
        fMessenger = &Fake(tAddressMgr::kMessenger);
        fNotify = &Fake(tAddressMgr::kNotify);
        // The answers are registered before the launch, so a request the server makes while it
        // starts already finds them.
        AnswerCharacters();
        AnswerMap();
        LaunchServer();
        // The wait ends when the server's address is no longer temporary, so a test can send to
        // Server() as soon as Start returns.
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the score server's publication");
    }

    // The name comes from the address manager, so a fake takes the same name under which the
    // server is looked up.
    tFakeRelay& Fake(tAddressMgr::eServer server) { return fBench->Fake(tAddressMgr::NameOf(server).GetBytes()); }

    void AnswerCharacters()
    {
        using namespace nStoredProcedureArguments;
        // The lambdas capture this copy of the shared pointer and not the test object, so the
        // store lives as long as an answer refers to it.
        tStore store = fStore;
        AnswerRequest<tGetClientCharacterRequest>(
            *fCharacterServer, 8, [store](const tGetClientCharacterRequest& request) {
                std::vector<tClientCharacter> found;
                for (const nDatabase::tID& id : request.GetCharacterIDs()) {
                    // Unknown IDs are left out without an error: three IDs asked for with one
                    // unknown give two characters. Has and Get lock separately, which works
                    // because nothing removes a character from the store.
                    if (!store->Has(id.Get()))
                        continue;
                    tClientCharacter character;
                    character.SetID(id);
                    character.SetLogonName(store->Get(id.Get()).GetWONLogon());
                    found.push_back(character);
                }
                return tGetClientCharacterRequest::tGetClientCharacterResponse(found);
            });
        // The second lambda reads the result when it is called, so SetResult(9, 1) made after the
        // launch still takes effect.
        AnswerRequest<tGetCharactersRequest>(
            *fCharacterServer, 9,
            [store](const tGetCharactersRequest& request) {
                tGetCharactersRequest::tGetCharactersResponse response;
                std::vector<tServCharacter> found;
                for (const nDatabase::tID& id : request.GetCharacterIDs())
                    if (store->Has(id.Get()))
                        found.push_back(store->Get(id.Get()));
                response.SetCharacters(found);
                return response;
            },
            [store] { return store->Result(9); });
        AnswerRequest<tUpdateCharactersRequest>(
            *fCharacterServer, 10,
            [store](const tUpdateCharactersRequest& request) {
                tUpdateCharactersRequest::tUpdateCharactersResponse response;
                std::vector<tServCharacter> characters;
                for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
                    // The update is copied onto a default-built character and not onto the stored
                    // one; Put then replaces the entry, so nothing of the earlier character is
                    // merged in.
                    tServCharacter character;
                    update.CopyTo(&character);
                    // With a result other than 0 set for code 10 the store keeps its old
                    // characters, so a test can check that a failed update changed nothing. The
                    // answer still lists the updated ones.
                    if (store->Result(10) == 0)
                        store->Put(character);
                    response.GetCharacterIDs().push_back(character.GetID());
                    characters.push_back(character);
                }
                response.SetCharacters(characters);
                return response;
            },
            [store] { return store->Result(10); });
    }

    void AnswerMap()
    {
        using namespace nStoredProcedureArguments;
        tStore store = fStore;
        std::shared_ptr<tPoliticalTensionMatrix> matrix = fMatrix;
        std::shared_ptr<uint32_t> owner = fOwner;
        AnswerRequest<tGetPoliticalTensionMatrixRequest>(*fMap, 19, [matrix](const tGetPoliticalTensionMatrixRequest&) {
            tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response;
            // The matrix is copied at each request, so a change made through fMatrix shows in the
            // next answer.
            response.GetMatrix() = *matrix;
            return response;
        });
        // Both codes get the same answer, and each lambda holds its own copy of the shared owner
        // pointer.
        for (uint16_t code : {10, 11})
            AnswerRequest<tMetaMapHexRequest>(*fMap, code, [owner](const tMetaMapHexRequest& request) {
                tMetaMapHex hex;
                // The ID is 100 whatever position is asked for, so tests tell hexes apart by
                // position and not by ID.
                hex.SetID(nDatabase::tID(100));
                hex.SetPosition(request.GetPosition());
                hex.SetPoliticalControl(*owner);
                hex.SetStarbaseType(8);
                tMetaMapHexRequest::tMetaMapHexResponse response;
                response.GetHex() = hex;
                return response;
            });
        AnswerRequest<tMetaMapHexUpdateRequest>(
            *fMap, 12,
            [](const tMetaMapHexUpdateRequest& request) {
                tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse response;
                // An empty update list leaves the answer's hex default-built, as front() may not
                // be called on an empty vector. Of several updates only the first is answered.
                if (!request.GetHexUpdateVector().empty())
                    request.GetHexUpdateVector().front().CopyTo(&response.GetHex());
                return response;
            },
            [store] { return store->Result(12); });
        // This answer is a bare response with a result and no record, so it is sent here through
        // Respond.
        fMap->AnswerWith(23, [store](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            nSwitch::tResponse response;
            response.SetResult(store->Result(23));
            request.Respond(response);
        });
    }

    // The cast is unchecked: call it only after Start, when the watchdog holds a relay.
    tDataValidatorS& Relay() { return *static_cast<tDataValidatorS*>(fWatchdog->GetRelay()); }
    // Looked up at each call, so the wait in Start sees the address change on publication.
    tRefPtr<nSwitch::tAddress> Server() { return tAddressMgr::Instance()->GetDataValidatorAddress(); }
    std::vector<std::pair<uint32_t, uint32_t>> NotifyEvents() const { return nServerTest::NotifyEventsOf(*fNotify); }

    // The store, the matrix and the owner exist before Start, so a test can fill them ahead of the
    // launch.
    tStore fStore = std::make_shared<tCharacterStore>();
    std::shared_ptr<tPoliticalTensionMatrix> fMatrix = std::make_shared<tPoliticalTensionMatrix>();
    std::shared_ptr<uint32_t> fOwner = std::make_shared<uint32_t>(15);
    // The bench hands the fakes out by reference; these pointers own nothing and are set in Start.
    tFakeRelay* fClock = nullptr;
    tFakeRelay* fCharacterServer = nullptr;
    tFakeRelay* fMap = nullptr;
    tFakeRelay* fDatabase = nullptr;
    tFakeRelay* fShips = nullptr;
    tFakeRelay* fMatcher = nullptr;
    tFakeRelay* fNews = nullptr;
    tFakeRelay* fMessenger = nullptr;
    tFakeRelay* fNotify = nullptr;
};

}  // namespace nScoreTest
