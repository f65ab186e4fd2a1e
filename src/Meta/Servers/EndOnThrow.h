#pragma once
// A procedure state's callback that ends the procedure when the step throws, before
// the dispatcher reports the exception, so no procedure stays alive after one.
#include "switch/AsyncProcedure.h"

namespace nServerProcedures {

template <class tCallback>
nSwitch::tAsyncProcedure::tStateCallback EndOnThrow(nSwitch::tAsyncProcedure& procedure, tCallback callback)
{
    return [&procedure, callback](const nDataStore::tBuffer* data) {
        try {
            callback(data);
        } catch (...) {
            procedure.Finish();
            throw;
        }
    };
}

}  // namespace nServerProcedures
