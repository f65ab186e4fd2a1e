/*
 * Takes messages for a set of procedures and keeps each live procedure in a numbered slot. The
 * high half of a message ID names the slot; 0 there asks for a new procedure from the creator
 * registered for the low half. Dispatch holds the slot's lock from lookup to end, and hands a slot
 * whose procedure has died to RemoveProcedure, which leaves the lock and puts the ID back on the
 * free list. A removal requested from elsewhere comes as a pool job through RunRemoveProcedure,
 * and the slot's generation tells that job whether its procedure still sits there.
 */
#include "switch/AsyncDataHandler.h"

#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/OwnedJob.h"
#include "switch/SwitchThreadState.h"

#include <utility>

namespace nSwitch {

namespace {

constexpr const char* kHandlerSource = "AsyncDataHandler";
constexpr int kNoCreatorLine = 405;
constexpr int kNothingMadeLine = 409;
constexpr int kSlotInUseLine = 424;
constexpr int kFullLine = 416;
constexpr int kIndexLine = 520;
constexpr int kRemoveLine = 541;
constexpr const char* kCaughtHeading = "Exception caught in tAsyncDataHandler, and was thrown out";

}  // namespace

tAsyncDataHandler::tImpl::tAsyncDataHandlerExcpetion::tAsyncDataHandlerExcpetion(int line)
    : tBaseException("tAsyncDataHandlerExcpetion", kHandlerSource, line)
{
}

// A removal asked from outside a state callback. It counts as a packet of the handler,
// so the handler outlives it.
class tAsyncDataHandler::tRemoveJob : public tOwnedJob {
public:
    tRemoveJob(tAsyncDataHandler* handler, int16_t procedureID, uint32_t generation)
        : fHandler(handler),
          fProcedureID(procedureID),
          fGeneration(generation)
    {
    }

protected:
    void Run() override
    {
        // A destructor does this, so the packet ends even when the removal throws. It may delete
        // the handler, so nothing in Run may use the handler afterwards.
        struct tSettle {
            tAsyncDataHandler* fHandler;
            ~tSettle()
            {
                if (fHandler->EndPacket())
                    delete fHandler;
            }
        } settle{fHandler};
        fHandler->RunRemoveProcedure(fProcedureID, fGeneration);
    }

private:
    tAsyncDataHandler* fHandler;
    int16_t fProcedureID;
    uint32_t fGeneration;
};

tAsyncDataHandler::tAsyncDataHandler() : fCreatorLock(tSwitchThreadState::Instance()->GetValue()) {}

tAsyncDataHandler::~tAsyncDataHandler()
{
    // Procedures still held are released without their end hook.
    std::vector<tRefPtr<tAsyncProcedure>> released;
    {
        for (size_t i = 0; i < fSlots.Size(); ++i) {
            tSlot* slot = fSlots.At(i);
            tOptexLock lock(&slot->fLock);
            if (slot->fProcedure.IsValid()) {
                slot->fProcedure->StopResume();
                released.push_back(std::move(slot->fProcedure));
            }
            slot->fInUse = false;
            slot->fID = 0;
        }
    }
    released.clear();
}

void tAsyncDataHandler::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin)
{
    Dispatch(messageID, data, origin);
}

void tAsyncDataHandler::AddCreator(int16_t code, tCreator creator, eFacing facing)
{
    QV_VALIDATE_TEXT_AT(code >= 0, "code >= 0", kHandlerSource, kNoCreatorLine);
    if (code < 0)
        return;
    tOptexLock lock(&fCreatorLock);
    const auto index = static_cast<size_t>(code);
    // The code is the index: code 5 in an empty table makes six entries, with 0 to 4 null, and
    // Create treats a null one as unknown. A second creator for a code replaces the first.
    if (fCreators.size() < index + 1)
        fCreators.resize(index + 1);
    fCreators[index] = std::make_unique<tCreatorEntry>(tCreatorEntry{code, std::move(creator), facing});
}

void tAsyncDataHandler::QueueRemoveProcedure(int16_t procedureID)
{
    // Queued even for an ID without a slot: the removal reports what it does not find.
    // The slot is looked at directly here, so the job's lookup is the one that reports.
    uint32_t generation = 0;
    if (procedureID != kInvalidProcedureID) {
        if (tSlot* slot = fSlots.At(static_cast<uint16_t>(procedureID) - 1u)) {
            tOptexLock lock(&slot->fLock);
            // Noted now because the job runs later. If the slot is reused in between, its
            // generation has gone up and the job leaves the new procedure alone.
            generation = slot->fGeneration;
        }
    }
    // The job's raw pointer is good only while this packet counts. When none can begin, the
    // request is dropped.
    if (!BeginPacket())
        return;
    try {
        tOwnedJob::Queue(new tRemoveJob(this, procedureID, generation));
    } catch (...) {
        // A deletion requested meanwhile waits for this packet: it is the last one.
        if (EndPacket())
            delete this;
        throw;
    }
}

size_t tAsyncDataHandler::ProcedureCount()
{
    size_t count = 0;
    for (size_t i = 0; i < fSlots.Size(); ++i)
        count += fSlots.At(i)->fInUse ? 1 : 0;
    return count;
}

void tAsyncDataHandler::Refuse(const tOrigin& origin, uint32_t messageID, const char* reason)
{
    // This only logs; the caller drops the message. In hex the two halves can be read apart:
    // 0x30005 is procedure 3, code 5.
    nLog::GeneralStream << nLog::Warning << "Message from " << origin << " to " << GetUniqueName() << " code 0x"
                        << std::hex << messageID << std::dec << " refused: " << reason << nLog::EndMessage;
}

// Returns the slot with its lock entered; the caller must leave it or pass it to RemoveProcedure.
// The slot may be free, so callers check its contents. ID 0 gives null without a report, an ID
// past the end gives null with one. ID 1 is index 0.
tAsyncDataHandler::tSlot* tAsyncDataHandler::FindProcedure(uint16_t procedureID)
{
    if (procedureID == 0)
        return nullptr;
    tSlot* slot = fSlots.At(procedureID - 1u);
    QV_VALIDATE_TEXT_AT(slot != nullptr, "index < size", kHandlerSource, kIndexLine);
    if (slot == nullptr)
        return nullptr;
    slot->fLock.Enter();
    return slot;
}

tRefPtr<tAsyncProcedure> tAsyncDataHandler::Create(uint32_t messageID, const tOrigin& origin)
{
    tRefPtr<tAsyncProcedure> procedure;
    {
        tOptexLock lock(&fCreatorLock);
        if (messageID >= fCreators.size() || !fCreators[messageID])
            throw tImpl::tAsyncDataHandlerExcpetion(kNoCreatorLine);
        const tCreatorEntry& entry = *fCreators[messageID];
        // Checked before the creator runs, so a refused client causes no procedure to be made. The
        // empty handle makes Dispatch return quietly, whereas the exceptions here get reported.
        if (origin.fKind == tOrigin::kClient && entry.fFacing != kClientFacing) {
            Refuse(origin, messageID, "the procedure is not started by clients");
            return {};
        }
        if (entry.fCreator)
            procedure = entry.fCreator();
    }
    if (!procedure.IsValid())
        throw tImpl::tAsyncDataHandlerExcpetion(kNothingMadeLine);
    return procedure;
}

tAsyncDataHandler::tSlot* tAsyncDataHandler::AddProcedure(uint16_t code, const tRefPtr<tAsyncProcedure>& procedure)
{
    int16_t id = kInvalidProcedureID;
    {
        std::scoped_lock free(fFreeLock);
        if (!fFreeIDs.empty()) {
            // IDs come off the front and go back at the end, so the one freed longest ago is used
            // first.
            id = fFreeIDs.front();
            fFreeIDs.pop_front();
        }
    }
    if (id == kInvalidProcedureID) {
        std::scoped_lock add(fSlotAddLock);
        QV_VALIDATE_TEXT_AT(fSlots.Size() < kMaxProcedures, "fProcedures.size() < kMaxProcedures", kHandlerSource,
                            kFullLine);
        if (fSlots.Append(fCreatorLock.GetSpinCount()) == nullptr)
            return nullptr;
        // Still under fSlotAddLock, so the size is the one this very append gave: the first slot
        // gets ID 1.
        id = static_cast<int16_t>(fSlots.Size());
    }
    tSlot* slot = FindProcedure(static_cast<uint16_t>(id));
    if (slot->fInUse) {
        // Left here because Dispatch has not received the slot yet and could not leave it.
        slot->fLock.Leave();
        throw tImpl::tAsyncDataHandlerExcpetion(kSlotInUseLine);
    }
    slot->fInUse = true;
    slot->fID = id;
    slot->fCode = code;
    ++slot->fGeneration;
    slot->fProcedure = procedure;
    return slot;
}

// Takes over a slot lock that the caller holds and leaves it on both paths. OnEnd runs outside the
// lock, and the ID is freed only after it, so no new procedure moves in while the old one ends.
void tAsyncDataHandler::RemoveProcedure(tSlot* slot)
{
    if (slot->fID == 0) {
        slot->fLock.Leave();
        return;
    }
    // Cleared before the slot is released, so that no second removal finds it.
    tRefPtr<tAsyncProcedure> procedure(std::move(slot->fProcedure));
    const int16_t id = slot->fID;
    slot->fInUse = false;
    slot->fID = 0;
    slot->fLock.Leave();
    if (procedure.IsValid()) {
        procedure->StopResume();
        // Dead from here on, as after its own end (the base's, whatever a class adds to
        // it): whoever still holds it, a relay's count of a link's procedures among them,
        // no longer counts it live.
        procedure->tAsyncProcedure::Finish();
        try {
            procedure->OnEnd();
        } catch (const nException::tBaseException& exception) {
            exception.Report(kCaughtHeading);
        }
    }
    std::scoped_lock free(fFreeLock);
    fFreeIDs.push_back(id);
}

void tAsyncDataHandler::RunRemoveProcedure(int16_t procedureID, uint32_t generation)
{
    tSlot* slot = FindProcedure(static_cast<uint16_t>(procedureID));
    // Three outcomes: an empty or unknown slot is reported, a reused one is left alone without a
    // report, and only a procedure of the same generation is removed.
    const bool same = slot != nullptr && slot->fInUse && slot->fGeneration == generation;
    QV_VALIDATE_TEXT_AT(slot != nullptr && slot->fInUse, "pProcedure", kHandlerSource, kRemoveLine);
    if (slot == nullptr)
        return;
    if (same)
        RemoveProcedure(slot);
    else
        slot->fLock.Leave();
}

void tAsyncDataHandler::EndFailedStart(tSlot* slot, bool created)
{
    // Only the request that made the procedure can end it this way; a throw from a later message
    // does not finish it here. Once it is dead, Dispatch removes it.
    if (created && slot != nullptr && slot->fProcedure.IsValid() && EndsProcedureOnThrow())
        slot->fProcedure->Finish();
}

void tAsyncDataHandler::Dispatch(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin)
{
    const auto procedureID = static_cast<uint16_t>(messageID >> 16);
    const auto code = static_cast<int16_t>(messageID & 0xFFFFu);
    tSlot* slot = nullptr;
    // Whether this message made the procedure (its request).
    bool created = false;
    if (procedureID != 0) {
        slot = FindProcedure(procedureID);
        if (slot == nullptr)
            return;
        if (!slot->fProcedure.IsValid()) {
            slot->fLock.Leave();
            return;
        }
        if (slot->fProcedure->IsDead()) {
            nLog::ErrorStream << "Packet came in for Async, after Async died" << nLog::EndMessage;
            slot->fLock.Leave();
            return;
        }
        if (origin.fKind == tOrigin::kClient && !slot->fProcedure->AcceptsClient(origin)) {
            Refuse(origin, messageID, "the procedure does not wait for this client");
            slot->fLock.Leave();
            return;
        }
    }
    try {
        if (slot == nullptr) {
            tRefPtr<tAsyncProcedure> procedure = Create(messageID, origin);
            if (!procedure.IsValid())
                return;
            slot = AddProcedure(static_cast<uint16_t>(code), procedure);
            if (slot == nullptr)
                return;
            procedure->SetCreatorOrigin(origin);
            procedure->SetOwner(GetAddress(), slot->fID);
            // Set before OnStart, so that a throw from there counts as a failed start.
            created = true;
            procedure->OnStart();
        }
        if (slot->fProcedure.IsValid()) {
            slot->fProcedure->SetMessageOrigin(origin);
            slot->fProcedure->HandleData(code, data);
        }
    } catch (const nException::tBaseException& exception) {
        // The exception stops here, and control goes on to the code below, which removes a dead
        // procedure or leaves the lock. The slot is still null when Create or AddProcedure threw.
        exception.Report(kCaughtHeading);
        nLog::ErrorStream << nLog::EndMessage;
        EndFailedStart(slot, created);
    } catch (...) {
        EndFailedStart(slot, created);
        // The same release as at the end of the method, needed here because the rethrow skips that
        // part.
        if (slot != nullptr && slot->fProcedure.IsValid() && slot->fProcedure->IsDead())
            RemoveProcedure(slot);
        else if (slot != nullptr)
            slot->fLock.Leave();
        throw;
    }
    if (slot == nullptr)
        return;
    if (slot->fProcedure.IsValid() && slot->fProcedure->IsDead())
        RemoveProcedure(slot);
    else
        slot->fLock.Leave();
}

}  // namespace nSwitch
