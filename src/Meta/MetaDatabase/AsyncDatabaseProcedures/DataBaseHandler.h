#pragma once
// The database server's relay: it owns the in-memory campaign database (made in its
// constructor, deleted in its destructor) and turns each request into the database
// procedure of its id (the procedure table). IsReady starts the relay and answers
// false: procedure 0 (tInit) publishes the name as its last step.
//
// Every creator is server-facing: a client origin is refused by the dispatch with a
// Warning and nothing is created. Campaign information written back becomes the
// description the next save writes ("camp.info"), and goes to the server manager,
// without its password, only while the manager is published.
//
// The relay installs the process's commit gate (tCommitGate) over its database's
// journal: what the procedures answer or tell other servers after a change is sent
// once the change is committed. The gate is closed (what it holds committed and sent)
// before the database goes.
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "Meta/Servers/Relay.h"

#include <memory>

class tServerWatchdog;

namespace nAsyncDatabaseProcedure {
class tCommitGate;
}

class tDataBaseHandler : public tRelay {
    QV_CLASS_KEY(tDataBaseHandler, ".?AVtDataBaseHandler@@")

public:
    // The watchdog (may be null) is told when the database could not start.
    explicit tDataBaseHandler(tServerWatchdog* watchdog = nullptr);
    ~tDataBaseHandler() override;

    bool IsReady() override { return StartAndWait(); }
    void RegisterCreators() override;

    nAsyncDatabaseProcedure::tAsyncDatabaseSingle* GetBackend() { return fBackend.get(); }
    tServerWatchdog* GetWatchdog() { return fWatchdog; }

    // Campaign information to the server manager, password cleared, when it is published.
    static void SendCampaignInfo(const tCampaignInfo& info);

private:
    tServerWatchdog* fWatchdog;
    std::unique_ptr<nAsyncDatabaseProcedure::tAsyncDatabaseSingle> fBackend;
    std::shared_ptr<nAsyncDatabaseProcedure::tCommitGate> fGate;
};
