/*
 * Encodes an offer of missions to choose from, the selections nested in it and the answer with the
 * choice made. The request is written in one layout, with the selections, the wait and the drafted
 * flag, but is read in three. ReadBody picks the layout by version and fills in what a shorter one
 * lacks, so callers see the same set of fields whichever arrived.
 */
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

#include <optional>
#include <utility>

namespace nStoredProcedureArguments {

// The description is taken by value and moved into place, so a temporary string is not copied
// again.
tChooseMissionRequest::tMissionSelection::tMissionSelection(std::string description, bool selectable)
    : tStreamable(kVersion),
      fDescription(std::move(description)),
      fSelectable(selectable)
{
}

tChooseMissionRequest::tMissionSelection::~tMissionSelection() = default;

void tChooseMissionRequest::tMissionSelection::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fDescription, fSelectable);
}

void tChooseMissionRequest::tMissionSelection::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fDescription, fSelectable);
}

tChooseMissionRequest::tChooseMissionResponse::tChooseMissionResponse() = default;

tChooseMissionRequest::tChooseMissionResponse::tChooseMissionResponse(int32_t choice, const nDatabase::tID& characterID,
                                                                      bool accepted)
    : fChoice(choice),
      fCharacterID(characterID),
      fAccepted(accepted)
{
}

tChooseMissionRequest::tChooseMissionResponse::~tChooseMissionResponse() = default;

void tChooseMissionRequest::tChooseMissionResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fChoice, fCharacterID, fAccepted);
}

void tChooseMissionRequest::tChooseMissionResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fChoice, fCharacterID, fAccepted);
}

tChooseMissionRequest::tChooseMissionRequest()
{
    // The base constructor is given no version, so each constructor sets it in its body. It must
    // fit the layout WriteBody puts out, since a reader chooses its branch by this number.
    SetVersion(kVersion);
}

tChooseMissionRequest::tChooseMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                             const tSelections& selections, uint32_t responseWait, bool drafted)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fMissionSelections(selections),
      fResponseWait(responseWait),
      fDrafted(drafted)
{
    SetVersion(kVersion);
}

tChooseMissionRequest::~tChooseMissionRequest() = default;

void tChooseMissionRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fMissionSelections, fResponseWait, fDrafted);
}

void tChooseMissionRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    // The version is judged after the request header is read, because the header comes first in
    // each layout.
    const std::optional<uint8_t> version = TakeKnownVersion(*this, kVersion, {kSource, kUnknownVersionLine});
    // With an unknown version the selections, the wait and the flag stay as they were before the
    // call.
    if (!version)
        return;
    switch (*version) {
    case 0:
        ReadFields(input, fMissionSelections);
        // This layout ends after the selections. The other two fields are assigned and not just
        // skipped, so that a reused object does not keep the wait or flag of an earlier read.
        fResponseWait = kDefaultResponseWait;
        fDrafted = false;
        break;
    case 1:
        ReadFields(input, fMissionSelections, fResponseWait);
        // A version 1 body brings its own wait but no flag, so a wait of 30 would be kept and
        // drafted becomes false.
        fDrafted = false;
        break;
    // Any accepted version other than 0 and 1 is read with all three fields; a layout with a
    // further field would need a case of its own.
    default:
        ReadFields(input, fMissionSelections, fResponseWait, fDrafted);
        break;
    }
}

}  // namespace nStoredProcedureArguments
