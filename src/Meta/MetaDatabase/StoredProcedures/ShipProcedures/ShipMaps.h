#pragma once
// The per-ship maps of the ship records, keyed by the ship's id: on the wire a u32
// entry count, then in ascending order of the id's value each id nested and its value.
// A reader empties the map first; a repeated id keeps the later value.
#include "common/Database/ID.h"
#include "common/Debug/Validate.h"
#include "shipsys/records/StoresState.h"

#include <map>
#include <string>

namespace nStoredProcedureArguments {

using tRateMap = std::map<nDatabase::tID, double>;
using tItemRateMap = std::map<nDatabase::tID, tStoresState::tItemRates>;
using tShipNameMap = std::map<nDatabase::tID, std::string>;
using tStoresStateMap = std::map<nDatabase::tID, tStoresState>;

// The ship's entry, or null after reporting the condition at the file and line.
template <class tMap>
const typename tMap::mapped_type* FindShipEntry(const tMap& map, const nDatabase::tID& shipID, const char* condition,
                                                const char* file, int line)
{
    const auto entry = map.find(shipID);
    if (entry != map.end())
        return &entry->second;
    nException::ReportFailedValidation(condition, file, line);
    return nullptr;
}

}  // namespace nStoredProcedureArguments
