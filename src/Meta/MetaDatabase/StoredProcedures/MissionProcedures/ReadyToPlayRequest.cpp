/*
 * Streams the start signal with its character ids, and the mission-complete report that a client
 * sends later. The request puts the base header before its own fields and fills in what an older
 * layout lacks. The report is narrowed to the reporter's own teams when it is constructed, so
 * WriteBody can stream its members as they are.
 */
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

#include <algorithm>
#include <optional>

namespace nStoredProcedureArguments {

tReadyToPlayRequest::tResponse::tResponse() : tStreamable(kVersion) {}

tReadyToPlayRequest::tResponse::tResponse(const tMissionCompleteResults& results, const nDatabase::tID& characterID,
                                          const std::string& characterName, bool wasHost)
    : tStreamable(kVersion),
      fCharacterID(characterID),
      fCharacterName(characterName),
      fWasHost(wasHost),
      fMissionCompleteResults(results)
{
    // Runs after the initializer list because it depends on the host flag and character id; it
    // trims the member, not the caller's results.
    KeepOwnResults();
}

tReadyToPlayRequest::tResponse::~tResponse() = default;

void tReadyToPlayRequest::tResponse::KeepOwnResults()
{
    if (fWasHost)
        return;
    // For a non-host with character 7, entries for 7, 9 and 7 become 7 and 7; if none match, the
    // list ends up empty.
    std::erase_if(fMissionCompleteResults.fTeamMissionCompleteResults,
                  [this](const tTeamMissionCompleteResults& team) { return team.fCharacter != fCharacterID; });
}

void tReadyToPlayRequest::tResponse::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fCharacterID, fCharacterName, fWasHost, fMissionCompleteResults);
}

void tReadyToPlayRequest::tResponse::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fCharacterID, fCharacterName, fWasHost, fMissionCompleteResults);
}

tReadyToPlayRequest::tReadyToPlayRequest()
{
    SetVersion(kVersion);
}

tReadyToPlayRequest::tReadyToPlayRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                         uint32_t status, const std::vector<nDatabase::tID>& characterIDs)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fStatus(status),
      fCharacterIDs(characterIDs)
{
    SetVersion(kVersion);
}

tReadyToPlayRequest::~tReadyToPlayRequest() = default;

void tReadyToPlayRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fStatus, fCharacterIDs);
}

void tReadyToPlayRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    const std::optional<uint8_t> version = TakeKnownVersion(*this, kVersion, {kSource, kUnknownVersionLine});
    // Tests whether a version was returned, not its value, so version 0 passes.
    if (!version)
        return;
    switch (*version) {
    case 0:
        ReadFields(input, fStatus);
        // Without this, a reused object would keep the ids of an earlier signal.
        fCharacterIDs.clear();
        break;
    default:
        ReadFields(input, fStatus, fCharacterIDs);
        break;
    }
}

}  // namespace nStoredProcedureArguments
