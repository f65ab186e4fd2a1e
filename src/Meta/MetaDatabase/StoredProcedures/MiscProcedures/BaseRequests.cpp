#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tRequestPlaceBase::~tRequestPlaceBase() = default;

void tRequestPlaceBase::WriteBody(nDataStore::tOutput& output) const
{
    output << fCharacterID << fShipID << fBaseType;
}

void tRequestPlaceBase::ReadBody(nDataStore::tInput& input)
{
    input >> fCharacterID >> fShipID >> fBaseType;
}

tRequestRemoveBase::~tRequestRemoveBase() = default;

void tRequestRemoveBase::WriteBody(nDataStore::tOutput& output) const
{
    output << fPosition << fBaseType << fEmpire;
}

void tRequestRemoveBase::ReadBody(nDataStore::tInput& input)
{
    input >> fPosition >> fBaseType >> fEmpire;
}

}  // namespace nStoredProcedureArguments
