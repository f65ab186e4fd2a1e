/*
 * Picks the matrix to answer from what the caller has already read, and writes to the database
 * only when that read was empty.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/TensionMatrixRead.h"

#include "common/Debug/Validate.h"

namespace nAsyncDatabaseProcedure {

tPoliticalTensionMatrix FirstOrNewMatrix(tAsyncDatabase& database, const std::vector<tPoliticalTensionMatrix>& read,
                                         const char* source, int line)
{
    const size_t resultSize = read.size();
    QV_VALIDATE_TEXT_AT(resultSize <= 1, "resultSize <= 1", source, line);
    if (resultSize > 0)
        return read.front();
    tPoliticalTensionMatrix matrix;
    // Passed by pointer before it is returned, so anything the add sets in it reaches the caller.
    database.AddPoliticalTensionMatrix(&matrix);
    return matrix;
}

}  // namespace nAsyncDatabaseProcedure
