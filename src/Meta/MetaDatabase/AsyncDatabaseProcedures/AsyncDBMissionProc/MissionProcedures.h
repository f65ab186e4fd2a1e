#pragma once
// The database procedures of the characters' prepared missions, one step each, whose
// code is the id: 50 tCheckExistencePreparedMission, 51 tAddPreparedMission (replaces
// the character's records; 1 with fOnlyIfNone when one exists), 52
// tUpdatePreparedMission and 54 tKillPreparedMission (answered only when wanted), 53
// tGetPreparedMission (1 when the character has none).
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBProcedure.h"

namespace nAsyncDatabaseProcedure {

// The check of every constructor here: a null backend ("pDB").
inline constexpr int kPreparedMissionDatabaseLine = 27;

class tCheckExistencePreparedMission : public tAsyncDatabaseProcedure {
public:
    static constexpr const char* kSource = "AsyncDatabaseProcedure_CheckExistencePreparedMission";

    explicit tCheckExistencePreparedMission(tAsyncDatabase* database);
    ~tCheckExistencePreparedMission() override;
};

class tAddPreparedMission : public tAsyncDatabaseProcedure {
public:
    static constexpr const char* kSource = "AsyncDatabaseProcedure_AddPreparedMission";
    static constexpr int kCharacterLine = 49;

    explicit tAddPreparedMission(tAsyncDatabase* database);
    ~tAddPreparedMission() override;
};

class tUpdatePreparedMission : public tAsyncDatabaseProcedure {
public:
    static constexpr const char* kSource = "AsyncDatabaseProcedure_UpdatePreparedMission";

    explicit tUpdatePreparedMission(tAsyncDatabase* database);
    ~tUpdatePreparedMission() override;
};

class tGetPreparedMission : public tAsyncDatabaseProcedure {
public:
    static constexpr const char* kSource = "AsyncDatabaseProcedure_GetPreparedMission";
    static constexpr int kSizeLine = 53;

    explicit tGetPreparedMission(tAsyncDatabase* database);
    ~tGetPreparedMission() override;
};

class tKillPreparedMission : public tAsyncDatabaseProcedure {
public:
    static constexpr const char* kSource = "AsyncDatabaseProcedure_KillPreparedMission";

    explicit tKillPreparedMission(tAsyncDatabase* database);
    ~tKillPreparedMission() override;
};

}  // namespace nAsyncDatabaseProcedure
