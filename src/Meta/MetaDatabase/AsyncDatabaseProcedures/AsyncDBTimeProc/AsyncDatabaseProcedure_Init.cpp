/*
 * Prepares the campaign record when the database server starts and only then publishes the relay.
 * The constructor registers Run as step 0; Run checks that the backend is open, reads or creates
 * the record, refreshes it from the template and the settings, and writes it back. If the backend
 * is not open it logs the reason, passes it to the watchdog and stops before anything is
 * published.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/DataBaseHandler.h"
#include "Meta/MetaDatabase/CampaignTemplate.h"
#include "Meta/Servers/ServerWatchdog.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "platform/FileNames.h"

#include <string>
#include <vector>

namespace nAsyncDatabaseProcedure {

tInit::tInit(tAsyncDatabase* database, tDataBaseHandler* relay) : tAsyncDatabaseProcedure(database), fRelay(relay)
{
    QV_VALIDATE_TEXT_AT(relay != nullptr, "relay", kSource, kRelayLine);
    AddStep(0, [this](const nDataStore::tBuffer*) { Run(); });
    Next();
}

tInit::~tInit() = default;

void tInit::Run()
{
    // Called ahead of the checks so that it happens on the early returns too.
    Next();
    if (fRelay == nullptr || fpAsyncDatabase == nullptr)
        return;
    tAsyncDatabaseSingle* backend = fRelay->GetBackend();
    if (backend == nullptr || !backend->IsOpen()) {
        // The general text below serves both a missing backend and one that gives no reason for
        // its failure.
        std::string reason = backend != nullptr ? backend->GetOpenFailure() : std::string();
        if (reason.empty())
            reason = "the campaign database is not open";
        nLog::ErrorStream << "Database server not started: " << reason << nLog::EndMessage;
        if (fRelay->GetWatchdog() != nullptr)
            fRelay->GetWatchdog()->SetStartFailure(reason);
        return;
    }

    std::vector<tCampaignInfo> infos;
    fpAsyncDatabase->GetCampaignInfo(infos, false);
    // The records stay held until the update further down hands back the first and GiveBackHolds
    // returns the rest.
    HoldAll(infos);

    tServerSettings* settings = tServerSettings::Instance();
    std::string folder;
    std::string file;
    settings->GetString("Assets/Paths/Campaigns", &folder);
    const bool hasTemplate = settings->GetString("ServerSetup/Settings/CampaignFile", &file);
    tGFSection campaignTemplate;
    // A template that does not open reads as an empty one.
    if (hasTemplate)
        nCampaignTemplate::ReadTemplateFile(nPlatform::ResolveFileName(folder + file), &campaignTemplate);

    if (infos.empty()) {
        // Without a template setting the section is empty, and the record is built from that.
        tCampaignInfo built(campaignTemplate);
        fpAsyncDatabase->AddCampaignInfo(&built);
        infos.clear();
        // The new record is read back so that the steps below work on the stored one and hold it
        // like a record that existed before.
        fpAsyncDatabase->GetCampaignInfo(infos, false);
        HoldAll(infos);
    }
    // Only the first record is the campaign's; any other is given back unchanged.
    tCampaignInfo current = infos.empty() ? tCampaignInfo() : infos.front();
    // This also runs for a record that already existed, so a changed description in the template
    // takes effect at the next start.
    if (hasTemplate)
        current.SetDescriptionFromTemplate(campaignTemplate);
    int32_t playersMax = 0;
    int32_t loggedOnMax = 0;
    settings->GetInt("Character/General/PlayersMax", &playersMax);
    settings->GetInt("Character/General/PlayersLoggedOnMax", &loggedOnMax);
    // Both maxima overwrite the stored values at every start, so the settings win over the
    // database.
    current.SetPlayersMax(playersMax);
    current.SetPlayersLoggedOnMax(loggedOnMax);
    if (!infos.empty()) {
        // The ID is read before the update gets the record by pointer, so Handed names the record
        // that was held.
        const nDatabase::tID id = current.GetID();
        fpAsyncDatabase->UpdateCampaignInfo(&current);
        Handed(id);
        GiveBackHolds();
    }

    tCampaignInfo turn;
    fpAsyncDatabase->GetCurrentTurn(turn);
    // This comes last so that the relay is not published before the campaign record has been
    // written.
    fRelay->Register();
}

}  // namespace nAsyncDatabaseProcedure
