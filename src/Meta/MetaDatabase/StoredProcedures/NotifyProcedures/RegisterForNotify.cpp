#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tRegisterForNotify::tRegisterForNotifyResponse::tRegisterForNotifyResponse() = default;

tRegisterForNotify::tRegisterForNotifyResponse::tRegisterForNotifyResponse(const tNotify& notify) : fNotify(notify)
{
}

tRegisterForNotify::tRegisterForNotifyResponse::~tRegisterForNotifyResponse() = default;

void tRegisterForNotify::tRegisterForNotifyResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    output << fNotify;
}

void tRegisterForNotify::tRegisterForNotifyResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    input >> fNotify;
}

tRegisterForNotify::tRegisterForNotify() = default;

tRegisterForNotify::tRegisterForNotify(const tNotify& notify) : fNotify(notify) {}

tRegisterForNotify::tRegisterForNotify(const tNotify& notify, const tRefPtr<nSwitch::tAddress>& returnAddress,
                                       uint32_t returnMessageID)
    : tRequestWithResponse(returnAddress, returnMessageID), fNotify(notify), fHasReturn(true)
{
}

tRegisterForNotify::~tRegisterForNotify() = default;

void tRegisterForNotify::WriteBody(nDataStore::tOutput& output) const
{
    output << fNotify << fHasReturn;
    if (fHasReturn)
        tRequestWithResponse::WriteBody(output);
}

void tRegisterForNotify::ReadBody(nDataStore::tInput& input)
{
    input >> fNotify >> fHasReturn;
    if (fHasReturn)
        tRequestWithResponse::ReadBody(input);
}

}  // namespace nStoredProcedureArguments
