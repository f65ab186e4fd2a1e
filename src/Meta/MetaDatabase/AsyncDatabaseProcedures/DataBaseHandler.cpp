/*
 * Ties the campaign database to the relay that serves it. The constructor makes the backend and
 * installs a commit gate that reaches the journal, or a whole save, through two lambdas; the
 * creators then hand the same backend to each procedure they make.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/DataBaseHandler.h"

#include "Meta/MetaDatabase/AsyncDatabaseProcedures/CommitGate.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/ProcedureTable.h"
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/Servers/AddressMgr.h"
#include "common/Database/Database.h"
#include "common/Log/LogStream.h"
#include "switch/SwitchAccess.h"

#include <exception>

tDataBaseHandler::tDataBaseHandler(tServerWatchdog* watchdog)
    : fWatchdog(watchdog),
      fBackend(std::make_unique<nAsyncDatabaseProcedure::tAsyncDatabaseSingle>())
{
    // Each change of the campaign information is what the next save writes in "camp.info"
    // beside the records, and goes to the server manager.
    fBackend->SetCampaignInfoListener([](const tCampaignInfo& info) {
        tVQXFileDatabaseMgr::Instance()->SetCurrentCampaignInfo(info);
        SendCampaignInfo(info);
    });
    // The lambdas hold a plain pointer, so they may run only while fBackend lives; the
    // destructor's order keeps to that.
    nAsyncDatabaseProcedure::tAsyncDatabaseSingle* backend = fBackend.get();
    fGate = std::make_shared<nAsyncDatabaseProcedure::tCommitGate>(
        [backend]() -> nDatabase::tDatabaseJournal* {
            nDatabase::tDatabase* database = backend->GetDatabase();
            return database != nullptr ? database->GetJournal() : nullptr;
        },
        [backend] {
            // A failed save is logged and reported to the gate as false, so the exception does not
            // pass through it.
            try {
                backend->GetDatabase()->Save();
                return true;
            } catch (const std::exception& failure) {
                nLog::ErrorStream << "The campaign database could not be saved whole: " << failure.what()
                                  << nLog::EndMessage;
                return false;
            }
        });
    nAsyncDatabaseProcedure::tCommitGate::Install(fGate);
}

tDataBaseHandler::~tDataBaseHandler()
{
    nAsyncDatabaseProcedure::tCommitGate::Uninstall(fGate.get());
    // Closing may still call the lambdas above, so the backend is deleted after it.
    fGate->Close();
    tOptexLock lock(&fLock);
    fBackend.reset();
}

void tDataBaseHandler::RegisterCreators()
{
    tOptexLock lock(&fLock);
    for (const nAsyncDatabaseProcedure::tProcedureEntry& entry : nAsyncDatabaseProcedure::ProcedureTable())
        AddCreator(entry.fID, [this, make = entry.fMake] { return make(fBackend.get(), this); });
}

void tDataBaseHandler::SendCampaignInfo(const tCampaignInfo& info)
{
    const tRefPtr<nSwitch::tAddress> manager = tAddressMgr::Instance()->GetServerManagerAddress();
    if (!manager.IsValid() || manager->IsTemporary())
        return;
    // The password is cleared on a copy; the caller's information keeps it.
    tCampaignInfo copy(info);
    copy.ClearServerPassword();
    nSwitch::tSwitchAccess::Get().Send(*manager, 0, copy);
}
