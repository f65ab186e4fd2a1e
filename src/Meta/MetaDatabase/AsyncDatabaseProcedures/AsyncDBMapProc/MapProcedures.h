#pragma once
// The database procedures of the campaign map, one step each, whose code is the id:
// 38 tGetMetaMapDesc (none stored: every hex goes and a default description answers),
// 39 tGetAllMetaMapHexes, 40 tStoreMetaMapDesc, 41 tStoreAllMetaMapHexes, 42 and 43 one
// hex held for update and written back (2 without a hex or an update), 44 and 45 the
// tension matrix, plain or held (made when none exists), 46 its write-back.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBProcedure.h"

namespace nAsyncDatabaseProcedure {

class tGetMetaMapDesc : public tAsyncDatabaseProcedure {
public:
    explicit tGetMetaMapDesc(tAsyncDatabase* database);
    ~tGetMetaMapDesc() override;
};

class tGetAllMetaMapHexes : public tAsyncDatabaseProcedure {
public:
    explicit tGetAllMetaMapHexes(tAsyncDatabase* database);
    ~tGetAllMetaMapHexes() override;
};

class tStoreMetaMapDesc : public tAsyncDatabaseProcedure {
public:
    explicit tStoreMetaMapDesc(tAsyncDatabase* database);
    ~tStoreMetaMapDesc() override;
};

class tStoreAllMetaMapHexes : public tAsyncDatabaseProcedure {
public:
    explicit tStoreAllMetaMapHexes(tAsyncDatabase* database);
    ~tStoreAllMetaMapHexes() override;
};

class tAsyncDatabaseProcedure_GetMetaMapHexForUpdate : public tAsyncDatabaseProcedure {
public:
    static constexpr const char* kSource = "AsyncDatabaseProcedure_GetMetaMapHexForUpdate";
    static constexpr int kSizeLine = 61;

    explicit tAsyncDatabaseProcedure_GetMetaMapHexForUpdate(tAsyncDatabase* database);
    ~tAsyncDatabaseProcedure_GetMetaMapHexForUpdate() override;
};

class tAsyncDatabaseProcedure_UpdateMetaMapHex : public tAsyncDatabaseProcedure {
public:
    static constexpr const char* kSource = "AsyncDatabaseProcedure_UpdateMetaMapHex";
    static constexpr int kSizeLine = 55;

    explicit tAsyncDatabaseProcedure_UpdateMetaMapHex(tAsyncDatabase* database);
    ~tAsyncDatabaseProcedure_UpdateMetaMapHex() override;
};

class tGetPoliticalTensionMatrix : public tAsyncDatabaseProcedure {
public:
    static constexpr const char* kSource = "AsyncDatabaseProcedure_GetPoliticalTensionMatrix";
    static constexpr int kSizeLine = 57;

    explicit tGetPoliticalTensionMatrix(tAsyncDatabase* database);
    ~tGetPoliticalTensionMatrix() override;
};

class tGetPoliticalTensionMatrixForUpdate : public tAsyncDatabaseProcedure {
public:
    static constexpr const char* kSource = "AsyncDatabaseProcedure_GetPoliticalTensionMatrixForUpdate";
    static constexpr int kSizeLine = 52;

    explicit tGetPoliticalTensionMatrixForUpdate(tAsyncDatabase* database);
    ~tGetPoliticalTensionMatrixForUpdate() override;
};

class tUpdatePoliticalTensionMatrix : public tAsyncDatabaseProcedure {
public:
    explicit tUpdatePoliticalTensionMatrix(tAsyncDatabase* database);
    ~tUpdatePoliticalTensionMatrix() override;
};

}  // namespace nAsyncDatabaseProcedure
