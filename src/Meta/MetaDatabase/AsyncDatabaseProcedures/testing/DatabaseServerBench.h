#pragma once
// Test support: the database server on the server bench over the tiny campaign of the
// campaign fixture. Launch starts it through its watchdog and runs the pool until its
// name is published (or the start failed); AddFixture fills it with the fixture's
// records. Requests go from the fake relay "Asker", which records the answers.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/DatabaseWatchdog.h"
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/MetaDatabase/Single/testing/CampaignFixture.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/Database/Database.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace nDatabaseServerTest {

using nServerTest::tReceived;

class tDatabaseServerBench {
public:
    explicit tDatabaseServerBench(const nCampaignTest::tCampaignSettings& settings = nCampaignTest::tCampaignSettings(),
                                  nServerTest::tServerTestBench::ePool pool = nServerTest::tServerTestBench::kOneThread)
        : fFolder(settings),
          fBench(std::make_unique<nServerTest::tServerTestBench>(pool)),
          fAsker(&fBench->Fake("Asker"))
    {
    }
    ~tDatabaseServerBench()
    {
        fWatchdog.reset();
        fBench.reset();
        tVQXFileDatabaseMgr::ResetInstance();
    }
    tDatabaseServerBench(const tDatabaseServerBench&) = delete;
    tDatabaseServerBench& operator=(const tDatabaseServerBench&) = delete;

    // Makes the relay; its first procedure waits in the pool.
    void Start()
    {
        fWatchdog = std::make_unique<tDatabaseWatchdog>();
        fWatchdog->Launch();
    }
    // Starts the server; true once it is published, false when its start failed.
    bool Launch()
    {
        Start();
        fBench->WaitFor([this] { return IsPublished() || !fWatchdog->GetStartFailure().empty(); },
                        "the database's start");
        return IsPublished();
    }
    bool IsPublished() { return !Address()->IsTemporary(); }

    nCampaignTest::tCampaignRecords AddFixture() { return nCampaignTest::AddCampaign(*Backend()); }

    tDataBaseHandler* Handler() { return static_cast<tDataBaseHandler*>(fWatchdog->GetRelay()); }
    nAsyncDatabaseProcedure::tAsyncDatabaseSingle* Backend() { return Handler()->GetBackend(); }
    nDatabase::tDatabase& Records() { return *Backend()->GetDatabase(); }
    tDatabaseWatchdog& Watchdog() { return *fWatchdog; }
    tRefPtr<nSwitch::tAddress> Address() { return tAddressMgr::Instance()->GetDataBaseHandlerAddress(); }
    nServerTest::tServerTestBench& Bench() { return *fBench; }
    nServerTest::tFakeRelay& Asker() { return *fAsker; }
    tRefPtr<nSwitch::tAddress> AskerAddress() { return fAsker->GetAddress(); }
    nCampaignTest::tCampaignFolder& Folder() { return fFolder; }

    // A settings file of the profile (empty text: none), and the settings reloaded.
    void WriteProfile(const std::string& file, const std::string& text)
    {
        const std::filesystem::path path = fFolder / ("Profiles/" + file);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        if (!text.empty())
            std::ofstream(path, std::ios::binary) << text;
        tServerSettings::Instance()->SelectProfile("");
    }
    // The stored campaign information records.
    std::vector<tCampaignInfo> CampaignInfos()
    {
        std::vector<tCampaignInfo> infos;
        Backend()->GetCampaignInfo(infos, true);
        return infos;
    }

    // The request to the server under the id, from a server origin.
    void Send(uint32_t id, const nDataStore::tStreamable& request,
              const nSwitch::tOrigin& origin = nSwitch::tOrigin::Local())
    {
        fBench->InjectRecord(*Handler()->GetAddress(), id, request, origin);
    }
    void Pump() { fBench->Pump(); }
    // Pumps until the asker holds count answers.
    void WaitForAnswers(size_t count)
    {
        fBench->WaitFor([&] { return fAsker->Count() >= count; }, "the database's answers");
    }
    // Sends, waits for the one answer and reads it.
    bool Ask(uint32_t id, const nDataStore::tStreamable& request, nDataStore::tStreamable& answer)
    {
        const size_t before = fAsker->Count();
        Send(id, request);
        WaitForAnswers(before + 1);
        return nServerTest::ReadRecord(fAsker->Received().back().fBytes, answer);
    }
    // Whether no record is held.
    bool NothingHeld() { return Records().LockRecordCount() == 0; }

private:
    nCampaignTest::tCampaignFolder fFolder;
    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    nServerTest::tFakeRelay* fAsker;
    std::unique_ptr<tDatabaseWatchdog> fWatchdog;
};

}  // namespace nDatabaseServerTest
