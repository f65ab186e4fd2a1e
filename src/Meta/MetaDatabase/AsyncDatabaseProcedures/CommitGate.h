#pragma once
// What the database server sends after a change waits until the change is on disk. While
// the database's journal holds changes not yet committed, every message sent through the
// gate is held (in the order sent), and one commit pass is queued on the thread pool: it
// commits the journal once and then sends all it holds. Messages held while a pass runs
// wait for it and go with the next. So the answers of all the requests that one pool pass
// runs cost one flush of the journal, and none is sent before what it answers is kept.
// Without a journal, or with nothing to commit, a message goes at once. When the commit
// fails the database is saved whole instead; should that fail too, the messages go all
// the same (both failures are logged as Errors): the changes stay in memory and in the
// journal's queue for the next commit or save.
//
// One gate is installed per process (the database server's); while none is, SendThrough
// sends at once.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Streamable.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace nDatabase {
class tDatabaseJournal;
}

namespace nAsyncDatabaseProcedure {

class tCommitGate : public std::enable_shared_from_this<tCommitGate> {
public:
    // The journal of the open database, or null.
    using tJournalSource = std::function<nDatabase::tDatabaseJournal*()>;
    // Saves the database whole; false when it could not.
    using tWholeSave = std::function<bool()>;

    tCommitGate(tJournalSource journal, tWholeSave save);
    ~tCommitGate();

    // Sends now or holds the message for the next commit pass; nothing for no address.
    void Send(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID, const nDataStore::tStreamable& object);
    // Commits and sends what is held, then passes everything on at once from now on (the
    // database is going).
    void Close();
    std::size_t HeldCount() const;

    static void Install(const std::shared_ptr<tCommitGate>& gate);
    // Uninstalls the gate when it is the one installed.
    static void Uninstall(const tCommitGate* gate);
    static std::shared_ptr<tCommitGate> Installed();
    // Through the installed gate, or at once.
    static void SendThrough(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID,
                            const nDataStore::tStreamable& object);

    tCommitGate(const tCommitGate&) = delete;
    tCommitGate& operator=(const tCommitGate&) = delete;

private:
    struct tHeld {
        tRefPtr<nSwitch::tAddress> fTo;
        uint32_t fMessageID = 0;
        nDataStore::tBuffer fData;
    };
    class tPassJob;

    void QueuePass();
    // Commit and send until nothing is held; with fPassLock held.
    void RunPasses();
    void RunPass();

    // Held while a pass commits and sends (and by Close), before fLock.
    std::mutex fPassLock;
    mutable std::mutex fLock;
    tJournalSource fJournal;
    tWholeSave fSave;
    std::vector<tHeld> fHeld;
    // A pass is queued or running: later messages wait for it.
    bool fQueued = false;
};

}  // namespace nAsyncDatabaseProcedure
