// The map: hexes, the map description and the political tension.
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "common/Database/Database.h"
#include "common/Debug/Validate.h"

namespace nAsyncDatabaseProcedure {

namespace {

// Every record of the class: copies, or held copies (waiting).
template <class T>
void ReadEvery(nDatabase::tDatabase& database, std::vector<T>& records, bool readOnly)
{
    // A query without conditions matches each record of the class.
    tRecordQuery<T> every;
    if (readOnly)
        database.Select(every.Get(), records);
    else
        database.Query(every.Get(), records, true);
}

}  // namespace

void tAsyncDatabaseSingle::GetMetaMapHex(const tHexPoint& position, std::vector<tMetaMapHex>& hexes, bool readOnly)
{
    tRecordQuery<tMetaMapHex> at;
    // Both conditions must hold, so column and row together pick the hex. For position (3, 5), a
    // hex at (3, 4) does not match.
    at.Equal(&tMetaMapHex::GetX, position.GetColumn()).Equal(&tMetaMapHex::GetY, position.GetRow());
    if (readOnly)
        fDatabase->Select(at.Get(), hexes);
    else
        fDatabase->Query(at.Get(), hexes, true);
}

bool tAsyncDatabaseSingle::GetMetaMapHexByID(const nDatabase::tID& id, tMetaMapHex* hex, bool)
{
    QV_VALIDATE_TEXT(hex != nullptr, "hex");
    // The null test comes first and short-circuits, so the lookup never writes through a null
    // pointer. False means either a null pointer or an id that was not found.
    return hex != nullptr && fDatabase->FindByID(id, *hex);
}

// Gives copies without holds, for reading the map. Use GetAllMetaMapHexesForUpdate when the hexes
// are to be changed.
void tAsyncDatabaseSingle::GetAllMetaMapHexes(std::vector<tMetaMapHex>* hexes)
{
    QV_VALIDATE_TEXT(hexes != nullptr, "hexes");
    if (hexes != nullptr)
        ReadEvery(*fDatabase, *hexes, true);
}

void tAsyncDatabaseSingle::GetMetaMapDesc(std::vector<tMetaMapDesc>& descriptions, bool readOnly)
{
    ReadEvery(*fDatabase, descriptions, readOnly);
}

void tAsyncDatabaseSingle::GetPoliticalTensionMatrix(std::vector<tPoliticalTensionMatrix>& matrices)
{
    ReadEvery(*fDatabase, matrices, true);
}

// Waits for and holds the whole map at once, so other users who need a hex for update are kept out
// until the caller has ended the holds. Keep the time between this call and the write-backs short.
void tAsyncDatabaseSingle::GetAllMetaMapHexesForUpdate(std::vector<tMetaMapHex>& hexes)
{
    ReadEvery(*fDatabase, hexes, false);
}

// Pairs with UpdatePoliticalTensionMatrix: read held here, change the matrix, then write it back
// there.
void tAsyncDatabaseSingle::GetPoliticalTensionMatrixForUpdate(std::vector<tPoliticalTensionMatrix>& matrices)
{
    ReadEvery(*fDatabase, matrices, false);
}

void tAsyncDatabaseSingle::AddPoliticalTensionMatrix(tPoliticalTensionMatrix* matrix)
{
    QV_VALIDATE_TEXT(matrix != nullptr, "matrix");
    // Validation comes first, and this test keeps a null pointer from being dereferenced if
    // execution goes on after it. The other additions and removals here follow the same pattern.
    if (matrix != nullptr)
        fDatabase->Create(*matrix);
}

void tAsyncDatabaseSingle::AddMetaMapHex(tMetaMapHex* hex)
{
    QV_VALIDATE_TEXT(hex != nullptr, "hex");
    if (hex != nullptr)
        fDatabase->Create(*hex);
}

void tAsyncDatabaseSingle::AddMetaMapDesc(tMetaMapDesc* description)
{
    QV_VALIDATE_TEXT(description != nullptr, "description");
    if (description != nullptr)
        fDatabase->Create(*description);
}

bool tAsyncDatabaseSingle::UpdatePoliticalTensionMatrix(tPoliticalTensionMatrix* matrix)
{
    QV_VALIDATE_TEXT(matrix != nullptr, "matrix");
    if (matrix == nullptr)
        return false;
    // The write must come before the read below, which overwrites the caller's object and would
    // otherwise lose its changes.
    WriteBack(*matrix);
    // Reads the record again into the same object, so the caller goes on with the stored state,
    // without a hold. The result is false if the record is no longer found.
    return fDatabase->FindByID(matrix->GetID(), *matrix);
}

void tAsyncDatabaseSingle::UpdateMetaMapDesc(tMetaMapDesc* description)
{
    QV_VALIDATE_TEXT(description != nullptr, "description");
    if (description != nullptr)
        WriteBack(*description);
}

void tAsyncDatabaseSingle::ApplyMetaMapHexUpdate(nDatabase::tDatabaseObjectUpdate update)
{
    fDatabase->Update(update, true);
}

void tAsyncDatabaseSingle::RemoveMetaMapHex(tMetaMapHex* hex)
{
    QV_VALIDATE_TEXT(hex != nullptr, "hex");
    if (hex != nullptr)
        Remove(*hex);
}

}  // namespace nAsyncDatabaseProcedure
