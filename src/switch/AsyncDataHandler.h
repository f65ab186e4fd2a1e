#pragma once
// A data handler that runs procedures (tAsyncProcedure). A message ID carries the
// procedure ID in its high half and the code in its low half: procedure 0 makes a new
// procedure with the creator added under the code, any other ID reaches the procedure
// in that slot, whose current state must take the code.
//
// Slots are numbered from 1; an ended procedure's ID joins a queue of free IDs, and the
// one freed longest ago is taken again first. Each slot carries a generation, so a removal queued for an ID
// spares a newer procedure that took it. At most kMaxProcedures slots exist; a new
// procedure past them is refused with a report.
//
// A handler may have a procedure end when the message that made it throws
// (EndsProcedureOnThrow): the exception is reported and the procedure removed, so a
// request that cannot be read leaves nothing alive. A later message that throws ends
// nothing here (a procedure that wants that ends itself).
//
// Messages from a client link: they start a procedure only through a creator added as
// client-facing, and reach a live one only in a client-facing state and from the link
// and account that created it; each refusal is a Warning naming origin, object, code
// and reason, and nothing is touched.
//
// Locks: the creator list, adding to the slot list and the free-ID queue each have
// their own, held for short steps and never two at once; finding a slot takes no lock
// but the slot's own, which is held from finding it
// until its message is handled (and the procedure removed), so one procedure's
// messages never run at the same time, while different procedures may run in
// parallel on an unlimited pool.
#include "common/Debug/Exception.h"
#include "common/Thread/Optex.h"
#include "switch/AsyncProcedure.h"
#include "switch/DataHandler.h"
#include "switch/GrowOnlyTable.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace nSwitch {

class tAsyncDataHandler : public tDataHandler {
public:
    static constexpr int16_t kInvalidProcedureID = 0;
    static constexpr size_t kMaxProcedures = 32767;
    using tCreator = std::function<tRefPtr<tAsyncProcedure>()>;

    tAsyncDataHandler();
    ~tAsyncDataHandler() override;

    void RegisterCreators() override = 0;
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin) override;

    // Replaces any creator under the code; a negative code is reported and ignored.
    virtual void AddCreator(int16_t code, tCreator creator, eFacing facing = kServerFacing);
    // Removes the procedure on the pool, unless its slot was taken again meanwhile; a
    // removal that finds no procedure there is reported. The pool's refusal passes on;
    // a deletion of the handler requested meanwhile is then carried out here.
    virtual void QueueRemoveProcedure(int16_t procedureID);

    // Live procedures (slots in use).
    size_t ProcedureCount();

    class tImpl;

protected:
    // Whether a procedure whose first message throws ends (false here).
    virtual bool EndsProcedureOnThrow() const { return false; }

private:
    struct tCreatorEntry {
        int16_t fCode;
        tCreator fCreator;
        eFacing fFacing;
    };
    struct tSlot {
        explicit tSlot(uint32_t spinCount) : fLock(spinCount) {}
        tOptex fLock;
        // Changed under the slot's lock; counted without it.
        std::atomic<bool> fInUse{false};
        int16_t fID = 0;
        uint16_t fCode = 0;
        uint32_t fGeneration = 0;
        tRefPtr<tAsyncProcedure> fProcedure;
    };
    class tRemoveJob;

    void Dispatch(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin);
    // The slot of the ID, locked; null for ID 0 and (reported) beyond the list.
    tSlot* FindProcedure(uint16_t procedureID);
    // A new procedure from the creator under the message ID; null when refused.
    tRefPtr<tAsyncProcedure> Create(uint32_t messageID, const tOrigin& origin);
    // A slot for a new procedure, filled and locked; null (reported) when all are taken.
    tSlot* AddProcedure(uint16_t code, const tRefPtr<tAsyncProcedure>& procedure);
    // Takes a locked slot: ends its procedure, frees the ID, releases the slot.
    void RemoveProcedure(tSlot* slot);
    void RunRemoveProcedure(int16_t procedureID, uint32_t generation);
    void Refuse(const tOrigin& origin, uint32_t messageID, const char* reason);
    // Finishes the procedure the message made, when the handler asks for that.
    void EndFailedStart(tSlot* slot, bool created);

    tOptex fCreatorLock;
    std::vector<std::unique_ptr<tCreatorEntry>> fCreators;
    // Slots never move once made, so the lookup of every message takes no list lock;
    // adding one takes this.
    std::mutex fSlotAddLock;
    tGrowOnlyTable<tSlot, kMaxProcedures> fSlots;
    std::mutex fFreeLock;
    std::deque<int16_t> fFreeIDs;
};

// The handler's exception, for a message it cannot give to a procedure.
class tAsyncDataHandler::tImpl {
public:
    class tAsyncDataHandlerExcpetion : public nException::tBaseException {
    public:
        explicit tAsyncDataHandlerExcpetion(int line);
    };
};

}  // namespace nSwitch
