/*
 * Gives the subscription request and its answer their stream form, and the two differ in order.
 * The answer calls its base first, so the result leads and the subscription follows. The request
 * writes the subscription first and leaves its header to the shared helpers.
 */
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tRegisterForNotify::tRegisterForNotifyResponse::tRegisterForNotifyResponse() = default;

tRegisterForNotify::tRegisterForNotifyResponse::tRegisterForNotifyResponse(const tNotify& notify) : fNotify(notify) {}

tRegisterForNotify::tRegisterForNotifyResponse::~tRegisterForNotifyResponse() = default;

void tRegisterForNotify::tRegisterForNotifyResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fNotify);
}

void tRegisterForNotify::tRegisterForNotifyResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fNotify);
}

tRegisterForNotify::tRegisterForNotify() = default;

tRegisterForNotify::tRegisterForNotify(const tNotify& notify) : fNotify(notify) {}

tRegisterForNotify::tRegisterForNotify(const tNotify& notify, const tRefPtr<nSwitch::tAddress>& returnAddress,
                                       uint32_t returnMessageID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fNotify(notify)
{
}

tRegisterForNotify::~tRegisterForNotify() = default;

void tRegisterForNotify::WriteBody(nDataStore::tOutput& output) const
{
    // The base's WriteBody is not called here: it would put the header in front of the
    // subscription, where ReadBody does not look for it.
    WriteFields(output, fNotify);
    WriteHeaderAfterField(output, *this);
}

void tRegisterForNotify::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fNotify);
    // A zero has-return byte also resets the header, so a request object that held a return
    // address before the read wants no answer after it.
    ReadHeaderAfterField(input, *this);
}

}  // namespace nStoredProcedureArguments
