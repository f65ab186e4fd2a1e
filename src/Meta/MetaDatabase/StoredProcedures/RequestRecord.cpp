#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

#include "Meta/MetaDatabase/RecordForm.h"
#include "common/DataStore/Buffer.h"
#include "common/Debug/Validate.h"

namespace nStoredProcedureArguments {

std::optional<uint8_t> TakeKnownVersion(nDataStore::tStreamable& record, uint8_t current, const tReportSite& site)
{
    const uint8_t version = nRecordForm::TakeReadVersion(record, current);
    if (version > current) {
        ::nException::ReportFailedValidation("0", site.fSource, site.fLine);
        return std::nullopt;
    }
    return version;
}

void WriteHeaderAfterField(nDataStore::tOutput& output, const nSwitch::tRequestWithResponse& request)
{
    // The header carries no return when the address is missing or invalid: then neither
    // does the byte, so that the record reads back as it is written.
    if (!request.CarriesReturn()) {
        output.WriteU8(0);
        return;
    }
    output.WriteU8(1);
    request.nSwitch::tRequestWithResponse::WriteBody(output);
}

void ReadHeaderAfterField(nDataStore::tInput& input, nSwitch::tRequestWithResponse& request)
{
    bool hasReturn = false;
    input.ReadBool(hasReturn);
    if (hasReturn) {
        request.nSwitch::tRequestWithResponse::ReadBody(input);
        return;
    }
    // The header of a request that wants nothing, read in place of the missing one.
    nDataStore::tBuffer none;
    const uint8_t wantsNothing = 0;
    none.Append(&wantsNothing, 1);
    nDataStore::tInput noHeader(&none);
    request.nSwitch::tRequestWithResponse::ReadBody(noHeader);
}

}  // namespace nStoredProcedureArguments
