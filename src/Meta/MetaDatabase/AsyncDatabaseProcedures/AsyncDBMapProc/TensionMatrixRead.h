#pragma once
// The tension matrix that 44 and 45 answer: the first of those read (more than one is
// reported at the caller's source and line), or a new default one added when none is.
#include "Meta/MetaDatabase/Single/AsyncDatabase.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

tPoliticalTensionMatrix FirstOrNewMatrix(tAsyncDatabase& database, const std::vector<tPoliticalTensionMatrix>& read,
                                         const char* source, int line);

}  // namespace nAsyncDatabaseProcedure
