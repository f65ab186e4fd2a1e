#pragma once
// Test support: the fixture campaign in an open in-memory campaign database, without
// a save (the manager's database is taken over). Not used by the programs.
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "Meta/MetaDatabase/Single/testing/CampaignFixture.h"
#include "common/Database/Database.h"

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace nCampaignTest {

class tOpenCampaign {
public:
    explicit tOpenCampaign(const tCampaignSettings& settings = tCampaignSettings()) : fFolder(settings)
    {
        tVQXFileDatabaseMgr* manager = tVQXFileDatabaseMgr::Instance();
        manager->ScanDatabases(fFolder / "db");
        tCampaignInfo campaign;
        campaign.SetCampaignName("Alpha");
        campaign.SetCampaignEra(settings.fEra);
        manager->CreateCampaignDatabase(campaign);
        fDatabase = std::make_unique<nAsyncDatabaseProcedure::tAsyncDatabaseSingle>();
        fRecords = AddCampaign(*fDatabase);
    }
    ~tOpenCampaign()
    {
        fDatabase.reset();
        tVQXFileDatabaseMgr::ResetInstance();
    }
    tOpenCampaign(const tOpenCampaign&) = delete;
    tOpenCampaign& operator=(const tOpenCampaign&) = delete;

    nAsyncDatabaseProcedure::tAsyncDatabaseSingle& Database() { return *fDatabase; }
    nDatabase::tDatabase& Records() { return *fDatabase->GetDatabase(); }
    const tCampaignRecords& Ids() const { return fRecords; }
    tCampaignFolder& Folder() { return fFolder; }

private:
    tCampaignFolder fFolder;
    std::unique_ptr<nAsyncDatabaseProcedure::tAsyncDatabaseSingle> fDatabase;
    tCampaignRecords fRecords;
};

// The IDs of records, in their order.
template <class T>
nAsyncDatabaseProcedure::tIDList IDs(const std::vector<T>& records)
{
    nAsyncDatabaseProcedure::tIDList ids;
    for (const T& record : records)
        ids.push_back(record.GetID());
    return ids;
}

// A named check on an open campaign, one case of a table.
struct tCampaignCase {
    const char* fName;
    std::function<void(tOpenCampaign&)> fCheck;
};

inline void PrintTo(const tCampaignCase& c, std::ostream* out)
{
    *out << c.fName;
}

}  // namespace nCampaignTest
