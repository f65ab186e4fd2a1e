/*
 * Delays outgoing messages until the journal entries they depend on are committed. Send either
 * passes a message on or adds it to fHeld, and the first one held queues a tPassJob; that job
 * takes the whole batch, commits and sends it, and repeats until nothing is left. fLock guards the
 * batch, the flag and the journal source, while fPassLock lets one pass run at a time and is taken
 * first.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/CommitGate.h"

#include "common/Database/DatabaseJournal.h"
#include "common/Log/LogStream.h"
#include "switch/OwnedJob.h"
#include "switch/RecordBuffer.h"
#include "switch/SwitchAccess.h"

#include <exception>
#include <utility>

namespace nAsyncDatabaseProcedure {

namespace {

std::mutex gInstalledLock;
// Shared, so a sender that has fetched the gate can finish with it after it is uninstalled.
std::shared_ptr<tCommitGate> gInstalled;

}  // namespace

// The job owns a share of the gate, so the gate outlives a pass that is still waiting in the pool.
class tCommitGate::tPassJob : public nSwitch::tOwnedJob {
public:
    explicit tPassJob(std::shared_ptr<tCommitGate> gate) : fGate(std::move(gate)) {}

protected:
    void Run() override { fGate->RunPass(); }

private:
    std::shared_ptr<tCommitGate> fGate;
};

tCommitGate::tCommitGate(tJournalSource journal, tWholeSave save) : fJournal(std::move(journal)), fSave(std::move(save))
{
}

tCommitGate::~tCommitGate() = default;

void tCommitGate::Send(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID, const nDataStore::tStreamable& object)
{
    if (!to.IsValid())
        return;
    // The choice is made under fLock and carried out after its release. QueuePass may run the pass
    // on this very thread, which locks fLock again and would deadlock if it were still held.
    bool now = false;
    bool queue = false;
    {
        std::lock_guard<std::mutex> lock(fLock);
        nDatabase::tDatabaseJournal* journal = fJournal ? fJournal() : nullptr;
        // The test of fQueued keeps the order: a message with nothing pending would otherwise
        // overtake those already waiting.
        if (journal == nullptr || (!fQueued && !journal->HasPending())) {
            now = true;
        } else {
            // The object is streamed now, so the caller may change or destroy it as soon as Send
            // returns.
            fHeld.push_back({to, messageID, nSwitch::StreamedBuffer(object)});
            // Only the message that finds no pass queued starts one; three messages in a row lead
            // to one job.
            queue = !fQueued;
            fQueued = true;
        }
    }
    if (now)
        nSwitch::tSwitchAccess::Get().Send(*to, messageID, object);
    else if (queue)
        QueuePass();
}

void tCommitGate::QueuePass()
{
    try {
        nSwitch::tOwnedJob::Queue(new tPassJob(shared_from_this()));
    } catch (const std::exception& failure) {
        // The pool is gone: the pass runs here.
        nLog::ErrorStream << "The database's commit pass could not be queued, it runs at once: " << failure.what()
                          << nLog::EndMessage;
        RunPass();
    }
}

void tCommitGate::RunPass()
{
    std::lock_guard<std::mutex> pass(fPassLock);
    RunPasses();
}

// Suppose A and B are held. The first round swaps them out, commits and sends them; C, arriving
// meanwhile, sees fQueued still set and is just added. The second round takes C, and the third
// finds nothing and ends the pass.
void tCommitGate::RunPasses()
{
    for (;;) {
        std::vector<tHeld> held;
        nDatabase::tDatabaseJournal* journal = nullptr;
        {
            std::lock_guard<std::mutex> lock(fLock);
            if (fHeld.empty()) {
                // Cleared under the same lock as the empty check. Otherwise a message could be
                // added in between, see a pass still marked as queued, and be left with none to
                // send it.
                fQueued = false;
                return;
            }
            // Taking the batch out lets the commit and the sends run without fLock, so other
            // threads can go on adding messages during the disk write.
            held.swap(fHeld);
            journal = fJournal ? fJournal() : nullptr;
        }
        // Every change that a held message answers was appended before it was held.
        if (journal != nullptr && !journal->Commit() && !(fSave && fSave()))
            nLog::ErrorStream << "The database's changes could not be put on disk; " << held.size()
                              << " answers go out all the same" << nLog::EndMessage;
        for (const tHeld& message : held)
            nSwitch::tSwitchAccess::Get().SendBuffer(*message.fTo, message.fMessageID, &message.fData);
    }
}

void tCommitGate::Close()
{
    // Waits for a running pass to finish before sending what is left.
    std::lock_guard<std::mutex> pass(fPassLock);
    RunPasses();
    std::lock_guard<std::mutex> lock(fLock);
    // With an empty source Send finds no journal, which is its case for sending at once.
    fJournal = nullptr;
}

// A batch that a pass has already taken out is not counted, even while its commit is still
// running.
std::size_t tCommitGate::HeldCount() const
{
    std::lock_guard<std::mutex> lock(fLock);
    return fHeld.size();
}

void tCommitGate::Install(const std::shared_ptr<tCommitGate>& gate)
{
    std::lock_guard<std::mutex> lock(gInstalledLock);
    gInstalled = gate;
}

void tCommitGate::Uninstall(const tCommitGate* gate)
{
    std::lock_guard<std::mutex> lock(gInstalledLock);
    // The comparison keeps a gate that is going away from removing another one installed after it.
    if (gInstalled.get() == gate)
        gInstalled.reset();
}

std::shared_ptr<tCommitGate> tCommitGate::Installed()
{
    std::lock_guard<std::mutex> lock(gInstalledLock);
    return gInstalled;
}

void tCommitGate::SendThrough(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID,
                              const nDataStore::tStreamable& object)
{
    // The local pointer keeps the gate alive for the whole call. The address is checked only in
    // the other branch because Send checks it itself.
    if (const std::shared_ptr<tCommitGate> gate = Installed())
        gate->Send(to, messageID, object);
    else if (to.IsValid())
        nSwitch::tSwitchAccess::Get().Send(*to, messageID, object);
}

}  // namespace nAsyncDatabaseProcedure
