// The database server on the bench over the fixture campaign, launched once for a fuzz
// target and kept to the end of the process: the switch outlives every input. Its
// campaign folder, a test folder, goes at exit.
#pragma once

#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "common/Log/Log.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace nFuzz {

struct tDatabaseFuzzServer {
    std::unique_ptr<nDatabaseServerTest::tDatabaseServerBench> fServer;
    nCampaignTest::tCampaignRecords fIds;
};

inline tDatabaseFuzzServer& DatabaseFuzzServer()
{
    static tDatabaseFuzzServer* server = [] {
        nLog::tLog::Instance()->SetLogFile(false, "");
        auto* made = new tDatabaseFuzzServer;
        made->fServer = std::make_unique<nDatabaseServerTest::tDatabaseServerBench>();
        if (!made->fServer->Launch()) {
            std::fprintf(stderr, "the database server did not start\n");
            std::abort();
        }
        made->fIds = made->fServer->AddFixture();
        return made;
    }();
    return *server;
}

}  // namespace nFuzz
