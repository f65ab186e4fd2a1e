/*
 * Runs each step of a database procedure so that the records it has locked are released if it
 * throws, and sends answers through the commit gate. AddStep wraps the step in a lock holder
 * worked out from the message's origin. The step notes its locks in fHeld through Hold and strikes
 * them off with Handed; what is still listed when an exception leaves the step is unlocked by
 * GiveBackHolds. Unlocking needs an object database behind the backend, which Records looks up;
 * without one it does nothing.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBProcedure.h"

#include "Meta/MetaDatabase/AsyncDatabaseProcedures/CommitGate.h"
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Database/Database.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/SwitchAccess.h"

#include <algorithm>

namespace nAsyncDatabaseProcedure {

namespace {

constexpr const char* kSource = "AsyncDBProcedure";
constexpr int kDatabaseLine = 25;

// One holder for every request of this process, one for each link.
uint64_t HolderOf(const nSwitch::tOrigin& origin)
{
    // Link holders start at 2, so none of them can meet the local holder 1. A kind k over link 5
    // gives k * 2^32 + 7: the kind fills the upper half, and the 32-bit cast keeps the link ID out
    // of it.
    if (origin.fKind == nSwitch::tOrigin::kLocal)
        return 1;
    return 2 + ((uint64_t{origin.fKind} << 32) | static_cast<uint32_t>(origin.fLinkSwitchID));
}

}  // namespace

tAsyncDatabaseProcedure::tAsyncDatabaseProcedure(tAsyncDatabase* database) : fpAsyncDatabase(database)
{
    QV_VALIDATE_TEXT_AT(database != nullptr, "fpAsyncDatabase", kSource, kDatabaseLine);
}

tAsyncDatabaseProcedure::~tAsyncDatabaseProcedure() = default;

void tAsyncDatabaseProcedure::AddStep(uint16_t code, tStep step)
{
    AddState(code, [this, step = std::move(step)](const nDataStore::tBuffer* data) {
        // The holds a step takes are its link's: an asker's later request over the same
        // link is never made to wait behind a waiter for what the asker holds.
        const nDatabase::tDatabase::tHolderScope holder(HolderOf(GetMessageOrigin()));
        try {
            step(data);
        } catch (...) {
            // The holder scope lies outside the try, so these unlocks still run under the step's
            // own holder.
            GiveBackHolds();
            Finish();
            throw;
        }
    });
}

void tAsyncDatabaseProcedure::ReadRequest(const nDataStore::tBuffer* data, nDataStore::tStreamable& request)
{
    ReadProcedureRecord(data, request);
}

bool tAsyncDatabaseProcedure::Answer(const nSwitch::tRequestWithResponse& request,
                                     const nDataStore::tStreamable& response)
{
    const tRefPtr<nSwitch::tAddress> to = request.GetReturnAddress();
    if (!to.IsValid())
        return false;
    tCommitGate::SendThrough(to, request.GetReturnMessageID(), response);
    return true;
}

void tAsyncDatabaseProcedure::AnswerHolding(const nSwitch::tRequestWithResponse& request,
                                            const nDataStore::tStreamable& response)
{
    // The list is cleared only after Answer returns true. If Answer throws, the records are still
    // listed and the wrapper in AddStep unlocks them.
    if (Answer(request, response))
        HandedAll();
    else
        GiveBackHolds();
}

void tAsyncDatabaseProcedure::AnswerIfWanted(const nSwitch::tRequestWithResponse& request,
                                             const nDataStore::tStreamable& response)
{
    if (request.WantsResponse())
        Answer(request, response);
}

void tAsyncDatabaseProcedure::Hold(const nDatabase::tID& id)
{
    fHeld.push_back(id);
}

void tAsyncDatabaseProcedure::Handed(const nDatabase::tID& id)
{
    // Strikes off every entry equal to the ID; an ID that is not listed changes nothing.
    fHeld.erase(std::remove(fHeld.begin(), fHeld.end(), id), fHeld.end());
}

nDatabase::tDatabase* tAsyncDatabaseProcedure::Records() const
{
    // A null backend and a backend of another type both give null here, and the callers then leave
    // the locks alone.
    auto* single = dynamic_cast<tAsyncDatabaseSingle*>(fpAsyncDatabase);
    return single != nullptr ? single->GetDatabase() : nullptr;
}

void tAsyncDatabaseProcedure::GiveBackHolds() noexcept
{
    nDatabase::tDatabase* records = Records();
    std::vector<nDatabase::tID> held;
    // The list is emptied before any unlock, so a second call finds nothing to unlock twice. Each
    // unlock has its own try, so one failure does not keep the other records locked.
    held.swap(fHeld);
    if (records == nullptr)
        return;
    for (const nDatabase::tID& id : held) {
        try {
            records->UnlockByID(id);
        } catch (...) {
            nLog::ErrorStream << "A record held by a failed database procedure could not be given back"
                              << nLog::EndMessage;
        }
    }
}

void tAsyncDatabaseProcedure::GiveBack(const nDatabase::tDatabaseObjectUpdate& update) noexcept
{
    nDatabase::tDatabase* records = Records();
    if (records == nullptr || update.GetDatabaseLockID() == 0)
        return;
    try {
        nDatabase::tDatabaseObject* object = records->Find(update.GetDatabaseID());
        // The lock IDs must agree: an update carrying lock 7 leaves a record now locked under 9 to
        // its present holder.
        if (object != nullptr && object->GetLockID() == update.GetDatabaseLockID())
            records->UnlockByID(update.GetDatabaseID());
    } catch (...) {
        nLog::ErrorStream << "A record named by an update could not be given back" << nLog::EndMessage;
    }
}

}  // namespace nAsyncDatabaseProcedure
