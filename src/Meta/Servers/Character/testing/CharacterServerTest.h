/*
 * Plays the database for character server tests and starts the server against it. The store
 * registers one handler per procedure code on a fake relay; handlers and test calls meet in one
 * shared state guarded by its mutex. A test sets that state up, lets the server send its requests,
 * then reads back what was stored, killed or logged on. Log-ons and single reads can also be held
 * and released later, which lets a test fix the order in which answers reach the server. The
 * fixture puts the fakes in place before it launches the server, so its first requests already
 * find them.
 */
#pragma once
// The character server on the bench over a fake database: the database's character
// procedures over a list of records, and the fixture that starts the server with them.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterRankRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/Character/CharacterRelayS.h"
#include "Meta/Servers/Character/CharacterWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/FakeNotify.h"
#include "Meta/Servers/testing/ServerBenchTest.h"
#include "Meta/Servers/testing/ServerTestBench.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nServerTest {

using namespace nStoredProcedureArguments;

// The database's character procedures over a list of records: 19 every one, 18 and 23
// by ID, 20 the logged-on ones by ID, 15 and 16 log on and off by log-on name (15
// answers fLogOnResult when it is set), 24 stores, 25 kills, 34 the rank.
class tFakeCharacterStore {
public:
    // Each handler that needs the state captures its own shared pointer to it, never the store
    // itself, so a handler the relay still keeps has valid state even after the store is gone.
    explicit tFakeCharacterStore(tFakeRelay& database) : fState(std::make_shared<tState>())
    {
        std::shared_ptr<tState> state = fState;
        database.AnswerWith(19, [state](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tGetCharactersRequest request;
            // A record that does not read as the expected request gets no response at all; the
            // other handlers do the same.
            if (!ReadRecord(received.fBytes, request))
                return;
            std::scoped_lock lock(state->fMutex);
            tGetCharactersRequest::tGetCharactersResponse response(state->fCharacters);
            response.SetResult(0);
            request.Respond(response);
        });
        // One handler body serves the three codes; the captured code decides the log-on filter of
        // 20 and the holding of 18.
        for (uint16_t code : {18, 20, 23})
            database.AnswerWith(code, [state, code](const nSwitch::tRequestWithResponse&, const tReceived& received) {
                tGetCharactersRequest request;
                if (!ReadRecord(received.fBytes, request))
                    return;
                std::unique_lock lock(state->fMutex);
                std::vector<tServCharacter> found;
                // The request's IDs lead, so the answer follows their order: with 5 and 8 stored,
                // a request for 8, 99, 5 yields 8 then 5. An unknown ID is skipped without an
                // error, and the result is still 0.
                for (const nDatabase::tID& id : request.GetCharacterIDs())
                    for (const tServCharacter& character : state->fCharacters)
                        if (character.GetID() == id && (code != 20 || character.IsLoggedOn()))
                            found.push_back(character);
                tGetCharactersRequest::tGetCharactersResponse response(found);
                response.SetResult(0);
                const std::vector<nDatabase::tID>& ids = request.GetCharacterIDs();
                // The erase both tests the mark and uses it up, so one HoldRead holds one read. A
                // read of several IDs is neither held nor uses up a mark, since the size is tested
                // first.
                if (code == 18 && ids.size() == 1 && state->fHeldReads.erase(ids.front().Get()) == 1) {
                    // The answer is already built from the records as they are now; changes made
                    // before ReleaseRead do not show in it.
                    state->fKeptReads[ids.front().Get()] = [request, response]() mutable { request.Respond(response); };
                    return;
                }
                // The response is made from local copies, so the mutex can be let go before
                // responding.
                lock.unlock();
                request.Respond(response);
            });
        for (uint16_t code : {15, 16})
            database.AnswerWith(code, [state, code](const nSwitch::tRequestWithResponse&, const tReceived& received) {
                tCharacterRequest request;
                if (!ReadRecord(received.fBytes, request))
                    return;
                std::unique_lock lock(state->fMutex);
                // Only a log-on (15) can be held; an empty name means that none is.
                if (code == 15 && !state->fHeldLogOn.empty() &&
                    request.GetCharacter().GetLogonName() == state->fHeldLogOn) {
                    // The raw request is kept, not an answer. Unlike a held read, the log-on is
                    // decided at ReleaseLogOn, against the records as they are then.
                    state->fHeldLogOnBytes = received.fBytes;
                    return;
                }
                const tCharacterRequest::tCharacterResponse response = LogOnOrOff(*state, request, code == 15);
                lock.unlock();
                request.Respond(response);
            });
        database.AnswerWith(24, [state](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tUpdateCharactersRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::scoped_lock lock(state->fMutex);
            // Updates are only collected, across all requests. The records themselves stay as they
            // were, so a later read still returns the old values.
            for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates())
                state->fUpdated.push_back(update);
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            response.SetResult(0);
            request.Respond(response);
        });
        database.AnswerWith(25, [state](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tKillCharactersRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::scoped_lock lock(state->fMutex);
            // Replaces the list of the previous request, and is recorded even when the result set
            // by the test is not 0. The characters stay in the store.
            state->fKilled = request.GetCharacterIDs();
            tKillCharactersRequest::tKillCharactersResponse response;
            response.SetResult(state->fKillResult);
            request.Respond(response);
        });
        database.AnswerWith(34, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tGetCharacterRankRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            // The rank is made up from the ID, ten times its value, so a test can tell whose rank
            // it received: character 8 gets 80.
            tGetCharacterRankRequest::tGetCharacterRankResponse response(request.GetCharacterID().Get() * 10);
            response.SetResult(0);
            request.Respond(response);
        });
    }

    void Add(const tServCharacter& character)
    {
        std::scoped_lock lock(fState->fMutex);
        fState->fCharacters.push_back(character);
    }
    // Changes the record directly, with no request involved; an ID that is not stored changes
    // nothing.
    void SetLoggedOn(uint32_t id, bool on)
    {
        std::scoped_lock lock(fState->fMutex);
        for (tServCharacter& character : fState->fCharacters)
            if (character.GetID() == nDatabase::tID(id))
                character.SetLoggedOn(on);
    }
    // The database keeps the log-on of the account unanswered until ReleaseLogOn.
    void HoldLogOn(const std::string& account)
    {
        std::scoped_lock lock(fState->fMutex);
        fState->fHeldLogOn = account;
    }
    // True once the held request has arrived, not as soon as HoldLogOn is called, so a test can
    // wait on it before going on.
    bool LogOnHeld() const
    {
        std::scoped_lock lock(fState->fMutex);
        return !fState->fHeldLogOnBytes.empty();
    }
    // Answers the log-on kept (if any) and keeps no more.
    void ReleaseLogOn()
    {
        std::unique_lock lock(fState->fMutex);
        fState->fHeldLogOn.clear();
        tCharacterRequest request;
        // The exchange empties the kept bytes, so a request is answered once and LogOnHeld turns
        // false.
        if (!ReadRecord(std::exchange(fState->fHeldLogOnBytes, {}), request))
            return;
        const tCharacterRequest::tCharacterResponse response = LogOnOrOff(*fState, request, true);
        lock.unlock();
        request.Respond(response);
    }
    // The next read (18) of the character alone is answered as the database found it, but
    // only at ReleaseRead.
    void HoldRead(uint32_t id)
    {
        std::scoped_lock lock(fState->fMutex);
        fState->fHeldReads.insert(id);
    }
    // Counts the answers waiting for release, not the marks set by HoldRead that no read has met
    // yet.
    size_t ReadsKept() const
    {
        std::scoped_lock lock(fState->fMutex);
        return fState->fKeptReads.size();
    }
    // Does nothing when no answer is kept for the ID; a mark still waiting for its read stays set.
    void ReleaseRead(uint32_t id)
    {
        std::function<void()> answer;
        {
            std::scoped_lock lock(fState->fMutex);
            auto kept = fState->fKeptReads.find(id);
            if (kept == fState->fKeptReads.end())
                return;
            answer = std::move(kept->second);
            fState->fKeptReads.erase(kept);
        }
        // Run outside the block above, so the mutex is not held while the response goes out.
        answer();
    }
    // A set result replaces the computed one for log-ons of known accounts: 0 lets even a
    // logged-on character in, another value refuses. Without a value, the record's own state
    // decides again.
    void SetLogOnResult(std::optional<uint32_t> result)
    {
        std::scoped_lock lock(fState->fMutex);
        fState->fLogOnResult = result;
    }
    void SetKillResult(uint32_t result)
    {
        std::scoped_lock lock(fState->fMutex);
        fState->fKillResult = result;
    }
    std::vector<nDatabase::tID> Killed() const
    {
        std::scoped_lock lock(fState->fMutex);
        return fState->fKilled;
    }
    // The ID and log-on name of each record 24 stored, in order.
    std::vector<std::pair<uint32_t, std::string>> Updated() const
    {
        std::scoped_lock lock(fState->fMutex);
        std::vector<std::pair<uint32_t, std::string>> updated;
        // Each update is copied into a fresh character, so nothing carries over from one record to
        // the next.
        for (const nDatabase::tDatabaseObjectUpdate& update : fState->fUpdated) {
            tServCharacter character;
            update.CopyTo(&character);
            updated.emplace_back(character.GetID().Get(), character.GetWONLogon());
        }
        return updated;
    }
    // The records 24 stored, in order.
    std::vector<tServCharacter> Stored() const
    {
        std::scoped_lock lock(fState->fMutex);
        std::vector<tServCharacter> stored;
        for (const nDatabase::tDatabaseObjectUpdate& update : fState->fUpdated) {
            tServCharacter character;
            update.CopyTo(&character);
            stored.push_back(character);
        }
        return stored;
    }
    // The address of each answered log-on whose account was found, in order, refused ones
    // included; log-offs add none.
    std::vector<std::string> IPs() const
    {
        std::scoped_lock lock(fState->fMutex);
        return fState->fIPs;
    }

private:
    // Shared by the store and its handlers; fMutex guards every other field.
    struct tState {
        std::mutex fMutex;
        std::vector<tServCharacter> fCharacters;
        std::optional<uint32_t> fLogOnResult;
        std::vector<std::string> fIPs;
        uint32_t fKillResult = 0;
        std::vector<nDatabase::tID> fKilled;
        std::vector<nDatabase::tDatabaseObjectUpdate> fUpdated;
        std::string fHeldLogOn;
        std::string fHeldLogOnBytes;
        std::set<uint32_t> fHeldReads;
        // The finished answers of held reads by character ID, one per ID, each waiting to be run
        // by ReleaseRead.
        std::map<uint32_t, std::function<void()>> fKeptReads;
    };

    // Under the state's mutex.
    static tCharacterRequest::tCharacterResponse LogOnOrOff(tState& state, const tCharacterRequest& request, bool on)
    {
        tCharacterRequest::tCharacterResponse response;
        // Stands when no record has the log-on name.
        response.SetResult(8);
        for (tServCharacter& character : state.fCharacters)
            if (character.GetWONLogon() == request.GetCharacter().GetLogonName()) {
                // A request for the state the character is already in is refused: 10 for a log-on
                // while logged on, 9 for a log-off while logged off. A real change gives 0.
                response.SetResult(character.IsLoggedOn() == on ? (on ? 10 : 9) : 0);
                if (on && state.fLogOnResult)
                    response.SetResult(*state.fLogOnResult);
                // Only a result of 0 changes the record. The flag is set before the copy goes into
                // the response, so the server receives the new state.
                if (response.GetResult() == 0) {
                    character.SetLoggedOn(on);
                    response.SetCharacter(character);
                }
                if (on)
                    state.fIPs.push_back(request.GetCharacter().GetIPAddress());
            }
        return response;
    }

    std::shared_ptr<tState> fState;
};

// Makes a record with just an ID, a log-on name and a name derived from it: Character(8,
// "mallory") is called "Captain mallory". The rest stays as constructed.
inline tServCharacter Character(uint32_t id, const std::string& account)
{
    tServCharacter character;
    character.SetID(nDatabase::tID(id));
    character.SetWONLogon(account);
    character.SetCharacterName("Captain " + account);
    return character;
}

class tCharacterServerTest : public tServerBenchTest<tCharacterWatchdog> {
protected:
    // Launches the server over the fake database holding characters and waits for its name.
    void Start(const std::vector<tServCharacter>& characters = {})
    {
        Launch(characters);
        // The launch alone is not enough: the server's address is temporary at first, and tests
        // that send to it need the published one.
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the character server's publication");
    }
    // Launches the server; before is run once the store is there.
    void Launch(const std::vector<tServCharacter>& characters, const std::function<void()>& before = {})
    {
        // Comes first, since the fakes below are all obtained from this bench.
        NewBench();
        fDatabase = &fBench->Fake(" *~Server~* tDataBaseHandler");
        fTurns.emplace(*fDatabase, tCurrentTime());
        fStore.emplace(*fDatabase);
        for (const tServCharacter& character : characters)
            fStore->Add(character);
        // Runs with the records already added but the server not yet launched, so a hold or result
        // set here applies from the server's first request on.
        if (before)
            before();
        fClock = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
        fClock->AnswerResult(2, 0);
        fNotify = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kNotify).GetBytes());
        fMatcher = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMissionMatcher).GetBytes());
        // Last, so that the database, clock, notify and matcher relays are there when the server
        // starts.
        LaunchServer();
    }

    tCharacterRelayS& Relay() { return *static_cast<tCharacterRelayS*>(fWatchdog->GetRelay()); }
    tRefPtr<nSwitch::tAddress> Server() { return tAddressMgr::Instance()->GetCharacterRelayAddress(); }

    std::vector<std::pair<uint32_t, uint32_t>> Events() const { return NotifyEventsOf(*fNotify); }

    // These four are null until Launch sets them, and they point to relays obtained from the
    // current bench.
    tFakeRelay* fDatabase = nullptr;
    tFakeRelay* fClock = nullptr;
    tFakeRelay* fNotify = nullptr;
    tFakeRelay* fMatcher = nullptr;
    std::optional<tFakeTurns> fTurns;
    std::optional<tFakeCharacterStore> fStore;
};

}  // namespace nServerTest
