/*
 * Streams a matched mission request and the confirmation that answers it. The request starts with
 * the base request header, while the confirmation is a plain streamable that carries its reply
 * address and message id as ordinary fields. Reading a request accepts two layouts, and the
 * version left on the object afterwards decides what WriteBody puts out.
 */
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"
#include "common/Debug/Validate.h"

namespace nStoredProcedureArguments {

tPushMatchedMission::tResponse::tResponse() : tStreamable(kVersion) {}

tPushMatchedMission::tResponse::tResponse(const tRefPtr<nSwitch::tAddress>& replyAddress, uint32_t replyMessageID,
                                          bool accepted, const nDatabase::tID& characterID)
    : tStreamable(kVersion),
      fAccepted(accepted),
      fReplyMessageID(replyMessageID),
      fReplyAddress(replyAddress),
      fCharacterID(characterID)
{
}

tPushMatchedMission::tResponse::~tResponse() = default;

void tPushMatchedMission::tResponse::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fAccepted, fReplyMessageID);
    // ReadBody expects an address in this position in every record; with none written, the
    // character id's bytes would be taken for it.
    if (HasValidReplyAddress())
        WriteFields(output, *fReplyAddress);
    else
        WriteFields(output, nSwitch::tAddress());
    WriteFields(output, fCharacterID);
}

void tPushMatchedMission::tResponse::ReadBody(nDataStore::tInput& input)
{
    // Reading into a new address leaves alone one that copies of this object may still share.
    tRefPtr<nSwitch::tAddress> address(new nSwitch::tAddress);
    ReadFields(input, fAccepted, fReplyMessageID, *address, fCharacterID);
    fReplyAddress = std::move(address);
}

tPushMatchedMission::tPushMatchedMission() = default;

tPushMatchedMission::tPushMatchedMission(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                         const tMatchedMission& matchedMission, uint32_t readyWait)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fMatchedMission(matchedMission),
      fReadyWait(readyWait)
{
}

tPushMatchedMission::~tPushMatchedMission() = default;

void tPushMatchedMission::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    // A version read as unknown carried no field and keeps its byte: its layout is the
    // header alone, so that what is written reads back whole.
    if (GetVersion() <= 1)
        WriteFields(output, fMatchedMission);
}

void tPushMatchedMission::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    switch (GetVersion()) {
    case 0:
        ReadFields(input, fMatchedMission);
        // Resets a wait left from an earlier read into the same object.
        fReadyWait = kDefaultReadyWait;
        break;
    case 1:
        ReadFields(input, fMatchedMission, fReadyWait);
        break;
    default:
        // Reported; the version stays as it came.
        ::nException::ReportFailedValidation("0", kSource, kUnknownVersionLine);
        return;
    }
    // A version-1 record becomes version 0 here: a wait of 5000 stays readable through
    // GetReadyWait, but writing the object again drops it, and the next reader gets 30000.
    SetVersion(kVersion);
}

}  // namespace nStoredProcedureArguments
