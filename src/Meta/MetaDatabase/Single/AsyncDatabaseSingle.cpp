/*
 * Opens the campaign database, saves it as turns pass, and supplies the small helpers through
 * which slots end a hold. The constructor takes over the manager's current database or opens one
 * itself; LockCurrentTurn then saves at some turn breaks, and the destructor saves where asked and
 * closes. If opening fails, fDatabase can stay null, and the slots shown use it unchecked, so ask
 * IsOpen before calling them.
 */
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"

#include "Meta/MetaDatabase/CampaignTemplate.h"
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/MetaDatabase/Single/HoldGuard.h"
#include "common/DataStore/GenericFile.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Database/Database.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "platform/FileNames.h"

#include <atomic>
#include <exception>

namespace nAsyncDatabaseProcedure {

namespace {

// Turn breaks seen by this process; the clock's turn cycle calls one at a time.
std::atomic<uint32_t> gTurnBreaks{0};
// Atomic, so one thread may set it while another is at a turn break.
std::atomic<tAsyncDatabaseSingle::tTurnSaveObserver> gTurnSaveObserver{nullptr};

}  // namespace

uint32_t tAsyncDatabaseSingle::GetTurnBreakCount()
{
    return gTurnBreaks;
}

// Starts the period without saves again: the next three turn breaks will not save.
void tAsyncDatabaseSingle::ResetTurnBreakCount()
{
    gTurnBreaks = 0;
}

void tAsyncDatabaseSingle::SetTurnSaveObserver(tTurnSaveObserver observer)
{
    gTurnSaveObserver = observer;
}

tAsyncDatabaseSingle::tAsyncDatabaseSingle()
{
    tServerSettings* settings = tServerSettings::Instance();
    int32_t english = 1;
    settings->GetInt("Language/Settings/English", &english);
    if (english == 0)
        fAutoSaveName = kGermanAutoSaveName;
    // A database found here was opened by someone else, so fOwnsDatabase stays false and the
    // destructor closes it without saving.
    fDatabase = tVQXFileDatabaseMgr::Instance()->GetCurrentDatabase();
    if (fDatabase == nullptr)
        OpenOrCreateDatabase();
    settings->GetInt("Database/FileDB/AutoSaveFrequency", &fAutoSaveFrequency);
    settings->GetInt("Database/FileDB/AutoSaveOnExit", &fAutoSaveOnExit);
}

tAsyncDatabaseSingle::~tAsyncDatabaseSingle()
{
    // The save has to come before the close below, which ends access to the records.
    if (fOwnsDatabase && fAutoSaveOnExit != 0 && fDatabase != nullptr)
        AutoSave();
    tVQXFileDatabaseMgr::Instance()->CloseDatabase();
}

void tAsyncDatabaseSingle::OpenOrCreateDatabase()
{
    fOwnsDatabase = true;
    tServerSettings* settings = tServerSettings::Instance();
    tVQXFileDatabaseMgr* manager = tVQXFileDatabaseMgr::Instance();
    std::string root;
    settings->GetString("Database/FileDB/Path", &root);
    // The working copy lives in the root, whose files a create or open deletes: never
    // the current folder by default.
    if (root.empty()) {
        fOpenFailure = "The campaign database has no folder (\"Database/FileDB/Path\")";
        nLog::ErrorStream << fOpenFailure << nLog::EndMessage;
        return;
    }
    try {
        int32_t journal = 1;
        // The journal choice must reach the manager before a database is opened or created, and
        // the resume test below reads it back.
        settings->GetInt("Database/FileDB/Journal", &journal);
        manager->SetJournal(journal != 0);
        manager->ScanDatabases(root);
        for (nDatabase::tFileDatabaseMgr::tDatabaseInfo* save : manager->GetDatabases(true))
            if (save->fName == fAutoSaveName) {
                // The working copy holds every change since that save.
                if (manager->GetJournal() && manager->HasWorkingJournal())
                    manager->ResumeDatabase(*save);
                else
                    manager->OpenDatabase(*save);
                fDatabase = manager->GetCurrentDatabase();
                return;
            }
        std::string folder;
        std::string file;
        settings->GetString("Assets/Paths/Campaigns", &folder);
        settings->GetString("ServerSetup/Settings/CampaignFile", &file);
        // The two settings are joined with nothing between them, so the folder must bring its own
        // separator.
        const std::string path = nPlatform::ResolveFileName(folder + file);
        tGFSection campaignTemplate;
        if (!nCampaignTemplate::ReadTemplateFile(path, &campaignTemplate)) {
            fOpenFailure = "The campaign template \"" + path + "\" cannot be read";
            nLog::ErrorStream << fOpenFailure << nLog::EndMessage;
            return;
        }
        // The first save follows at once, so that the next start finds the campaign by name
        // instead of building it anew from the template.
        manager->CreateCampaignDatabase(tCampaignInfo(campaignTemplate));
        manager->SaveDatabase(fAutoSaveName);
    } catch (const std::exception& failure) {
        fOpenFailure = std::string("The campaign database could not be opened: ") + failure.what();
        nLog::ErrorStream << fOpenFailure << nLog::EndMessage;
    }
    // Also reached after a caught failure: IsOpen then depends on what the manager still has, not
    // on whether fOpenFailure is set.
    fDatabase = manager->GetCurrentDatabase();
}

void tAsyncDatabaseSingle::AutoSave()
{
    // Nothing derived from std::exception may leave here, because the destructor calls this and an
    // exception escaping it would end the process.
    try {
        tVQXFileDatabaseMgr::Instance()->SaveDatabase(fAutoSaveName);
    } catch (const std::exception& failure) {
        nLog::ErrorStream << "The campaign could not be saved as \"" << fAutoSaveName << "\": " << failure.what()
                          << nLog::EndMessage;
    }
}

void tAsyncDatabaseSingle::WriteBack(const nDatabase::tDatabaseObject& record)
{
    fDatabase->Update(nDatabase::tDatabaseObjectUpdate(&record), true);
}

void tAsyncDatabaseSingle::Remove(nDatabase::tDatabaseObject& record)
{
    fDatabase->Delete(&record);
}

void tAsyncDatabaseSingle::Release(nDatabase::tDatabaseObject& record)
{
    fDatabase->Unlock(&record);
}

void tAsyncDatabaseSingle::LockCurrentTurn(tCampaignInfo& info)
{
    std::vector<tCampaignInfo> infos;
    GetCampaignInfo(infos, false);
    QV_VALIDATE_TEXT(!infos.empty(), "DBcampaignInfo");
    if (infos.empty())
        return;
    {
        // The caller gets one record, so the guard takes the others from index 1 on and releases
        // them when this block ends. Of three records, 1 and 2 are released and 0 stays held.
        tHoldGuard extra(*fDatabase);
        extra.HoldAll(infos, 1);
    }
    info = infos.front();
    // The first three breaks find 0, 1 and 2 and leave; the fourth finds 3 and goes on, and the
    // count stays at 3.
    if (gTurnBreaks < kTurnBreaksWithoutSave) {
        ++gTurnBreaks;
        return;
    }
    // The test for a positive frequency comes first, as it also keeps zero out of the remainder.
    // With a frequency of 5, turns 10 and 15 save and turn 11 does not. The caller has not written
    // its changes back yet, so the save shows the campaign information as it was before them.
    if (fAutoSaveFrequency > 0 && info.GetCurrentTime().GetTurn() % fAutoSaveFrequency == 0) {
        AutoSave();
        if (const tTurnSaveObserver observer = gTurnSaveObserver)
            observer();
    }
}

}  // namespace nAsyncDatabaseProcedure
