#pragma once
// Base of every database procedure: the backend it works on, its steps and how a step
// reads its request and answers.
//
// A procedure adds its steps with AddStep (the first one's code is the procedure's id)
// and calls Next once. A step reads its request with ReadRequest, calls Next, works on
// fpAsyncDatabase and answers with Answer (or AnswerIfWanted). Records a step holds for
// update are listed with Hold and crossed off with Handed once written back, unlocked
// or removed, or handed to the asker with AnswerHolding; a step that throws gives back every record still listed,
// finishes the procedure and lets the exception go, so that the dispatch reports it and removes the procedure.
#include "Meta/MetaDatabase/Single/AsyncDatabase.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/ID.h"
#include "switch/AsyncProcedure.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace nDatabase {
class tDatabase;
}

namespace nAsyncDatabaseProcedure {

class tAsyncDatabaseProcedure : public nSwitch::tAsyncProcedure {
public:
    using tStep = std::function<void(const nDataStore::tBuffer*)>;

    // A null backend is reported ("fpAsyncDatabase").
    explicit tAsyncDatabaseProcedure(tAsyncDatabase* database);
    ~tAsyncDatabaseProcedure() override;

protected:
    void AddStep(uint16_t code, tStep step);
    // The single-step form: the request read, Next, then the work on it.
    template <class tRequest, class tWork>
    void AddRequestStep(uint16_t code, tWork work)
    {
        AddStep(code, [this, work = std::move(work)](const nDataStore::tBuffer* data) {
            tRequest request;
            ReadRequest(data, request);
            Next();
            work(request);
        });
    }

    // Throws when the payload is missing or does not read.
    static void ReadRequest(const nDataStore::tBuffer* data, nDataStore::tStreamable& request);
    // To the request's return address under its return message ID, once the changes
    // made so far are committed (tCommitGate); a request without one is reported there
    // and nothing is sent (false).
    static bool Answer(const nSwitch::tRequestWithResponse& request, const nDataStore::tStreamable& response);
    // Answers a step whose listed holds are the asker's from now on; when no answer can
    // be sent nobody could give them back, so they are given back here.
    void AnswerHolding(const nSwitch::tRequestWithResponse& request, const nDataStore::tStreamable& response);
    // Only when the request wants an answer.
    static void AnswerIfWanted(const nSwitch::tRequestWithResponse& request, const nDataStore::tStreamable& response);

    void Hold(const nDatabase::tID& id);
    template <class T>
    void HoldAll(const std::vector<T>& records)
    {
        for (const T& record : records)
            Hold(record.GetID());
    }
    void Handed(const nDatabase::tID& id);
    void HandedAll() { fHeld.clear(); }
    const std::vector<nDatabase::tID>& GetHeld() const { return fHeld; }
    // Unlocks every record still listed.
    void GiveBackHolds() noexcept;
    // Unlocks the record the update names, only while it is held under the update's lock.
    void GiveBack(const nDatabase::tDatabaseObjectUpdate& update) noexcept;

    tAsyncDatabase* fpAsyncDatabase;

private:
    // The records of the backend, when it keeps them in an object database.
    nDatabase::tDatabase* Records() const;

    std::vector<nDatabase::tID> fHeld;
};

}  // namespace nAsyncDatabaseProcedure
