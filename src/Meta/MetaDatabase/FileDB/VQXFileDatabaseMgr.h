#pragma once
// The campaign's file database manager: the common manager with, beside every save,
// the campaign's description in "camp.info", a list of the saves' descriptions that
// runs parallel to the list of saves, the folder version rules ("2.0.0.2" for a save
// without "version.info": records read without headers) and the save description
// "db.info" in its current layout and its older one (which carried the campaign and is
// rewritten on the first scan). One instance per process.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "common/Database/FileDatabaseMgr.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class tVQXFileDatabaseMgr : public nDatabase::tFileDatabaseMgr {
public:
    // "db.info": version 1 is the base's name and date; version 0 held the date and the
    // campaign, whose name is the save's. The added members are never written.
    class tVQXDatabaseInfo : public tDatabaseInfo {
        QV_CLASS_KEY(tVQXDatabaseInfo, ".?AVtVQXDatabaseInfo@tVQXFileDatabaseMgr@@")

        tVQXDatabaseInfo() = default;
        ~tVQXDatabaseInfo() override;

        // Throws nException::tBaseException "Unsupported version" for a version but 0 or 1.
        void ReadBody(nDataStore::tInput& input) override;

        bool fHasCampaignInfo = false;
        tCampaignInfo fCampaignInfo;
    };

    static constexpr const char* kVersionText = "2.6.6.0";
    static constexpr const char* kHeaderlessVersion = "2.0.0.2";
    static constexpr const char* kCampaignInfoFileName = "camp.info";

    static tVQXFileDatabaseMgr* Instance();
    static void ResetInstance();

    tVQXFileDatabaseMgr();
    ~tVQXFileDatabaseMgr() override;

    void ScanDatabases(const std::string& folder) override;
    // Campaigns are made only by CreateCampaignDatabase: throws "Should not get here".
    nDatabase::tDatabase* CreateDatabase(const tDatabaseInfo& info) override;
    nDatabase::tDatabase* OpenDatabase(const tDatabaseInfo& info) override;
    // The save's version rules and campaign description, as OpenDatabase takes them.
    nDatabase::tDatabase* ResumeDatabase(const tDatabaseInfo& info) override;
    // Nothing while another save runs.
    void SaveDatabase(const std::string& name) override;
    std::string ReadVersionInfo(const std::string& folder) override;
    void AddDatabaseFolder(const std::string& folder) override;
    // False for a missing or unreadable "db.info", also of an unknown version (logged).
    bool ReadDatabaseInfo(const std::string& folder, tDatabaseInfo& out) override;
    void WriteSaveFiles(const std::string& folder) override;

    // A new current database named after the campaign, holding it as a record.
    nDatabase::tDatabase* CreateCampaignDatabase(const tCampaignInfo& campaign);
    tCampaignInfo GetCurrentCampaignInfo() const;
    // Index of a listed save; another reports "dbInfoIndex < fCampaignList.size()" and
    // answers a default description.
    tCampaignInfo GetCampaignInfo(std::size_t dbInfoIndex) const;
    const std::vector<tCampaignInfo>& GetCampaignList() const { return fCampaignList; }
    // False, out unchanged, when the folder's "camp.info" cannot be read.
    bool ReadCampaignInfo(tCampaignInfo& out, const std::string& folder);
    void WriteCampaignInfo(const tCampaignInfo& info, const std::string& folder);

    // The description that the next save writes (the campaign screens and the database
    // server set it, as the campaign changes).
    void SetCurrentCampaignInfo(const tCampaignInfo& info);

private:
    // Opens through the base's step with the save's version rules, then takes the save's
    // campaign description.
    template <class tOpen>
    nDatabase::tDatabase* OpenListed(const tDatabaseInfo& info, tOpen open);

    // The description is set by the database's procedures and written by a save on a
    // pool thread.
    mutable std::mutex fCampaignInfoLock;
    tCampaignInfo fCampaignInfo;
    std::vector<tCampaignInfo> fCampaignList;
    // Saves come from a pool thread and from the database's destructor.
    std::atomic<bool> fSaving{false};
};
