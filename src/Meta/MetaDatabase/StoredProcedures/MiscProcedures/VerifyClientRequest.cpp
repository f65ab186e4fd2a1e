/*
 * Encodes the file check and its answer, each as its base class's part followed by its own fields.
 * The request carries the verification to the server, and the answer brings back a status and a
 * message. In both, the base body has to run first in the writer and the reader alike, or the
 * fields would be read from the wrong offset.
 */
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerifyClientRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tVerifyClientRequest::tVerifyClientRequestResponse::tVerifyClientRequestResponse() = default;
tVerifyClientRequest::tVerifyClientRequestResponse::~tVerifyClientRequestResponse() = default;

void tVerifyClientRequest::tVerifyClientRequestResponse::WriteBody(nDataStore::tOutput& output) const
{
    // The base part holds the result, which therefore precedes the status and the message.
    tResponse::WriteBody(output);
    WriteFields(output, fStatus, fMessage);
}

void tVerifyClientRequest::tVerifyClientRequestResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fStatus, fMessage);
}

tVerifyClientRequest::tVerifyClientRequest() = default;

// The list is copied, so later changes to the caller's verification do not reach the request.
tVerifyClientRequest::tVerifyClientRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                           const tVerification& verification)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fVerification(verification)
{
}

tVerifyClientRequest::~tVerifyClientRequest() = default;

void tVerifyClientRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fVerification);
}

void tVerifyClientRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fVerification);
}

}  // namespace nStoredProcedureArguments
