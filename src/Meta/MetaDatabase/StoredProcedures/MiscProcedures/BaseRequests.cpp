/*
 * Streams the two base records by passing their fields to WriteFields and ReadFields in one fixed
 * order, with no return header in front.
 */
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tRequestPlaceBase::~tRequestPlaceBase() = default;

void tRequestPlaceBase::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fCharacterID, fShipID, fBaseType);
}

void tRequestPlaceBase::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fCharacterID, fShipID, fBaseType);
}

tRequestRemoveBase::~tRequestRemoveBase() = default;

void tRequestRemoveBase::WriteBody(nDataStore::tOutput& output) const
{
    // The position leads here, whereas a placement starts with two ids, so the two bodies cannot
    // be read as each other.
    WriteFields(output, fPosition, fBaseType, fEmpire);
}

void tRequestRemoveBase::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fPosition, fBaseType, fEmpire);
}

}  // namespace nStoredProcedureArguments
