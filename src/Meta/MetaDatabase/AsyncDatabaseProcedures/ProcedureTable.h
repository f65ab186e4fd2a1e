#pragma once
// The database server's procedure table: one entry per message id, each making its
// procedure with the backend (and the relay, for the procedures that take it). Id 1
// and every id above 65 have none.
#include "Meta/MetaDatabase/Single/AsyncDatabase.h"
#include "common/Thread/RefCount.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>
#include <type_traits>
#include <vector>

class tDataBaseHandler;

namespace nAsyncDatabaseProcedure {

struct tProcedureEntry {
    using tMake = tRefPtr<nSwitch::tAsyncProcedure> (*)(tAsyncDatabase* database, tDataBaseHandler* relay);

    int16_t fID;
    tMake fMake;
};

template <class tProcedure>
tRefPtr<nSwitch::tAsyncProcedure> Make(tAsyncDatabase* database, tDataBaseHandler* relay)
{
    if constexpr (std::is_constructible_v<tProcedure, tAsyncDatabase*, tDataBaseHandler*>)
        return tRefPtr<nSwitch::tAsyncProcedure>(new tProcedure(database, relay));
    else
        return tRefPtr<nSwitch::tAsyncProcedure>(new tProcedure(database));
}

// In id order.
const std::vector<tProcedureEntry>& ProcedureTable();

}  // namespace nAsyncDatabaseProcedure
