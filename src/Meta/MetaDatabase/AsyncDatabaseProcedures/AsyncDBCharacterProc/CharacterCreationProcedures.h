#pragma once
// The procedures that make a character, find one by its account and list the humans,
// and clear a character's link to its prepared missions (13, 14, 19, 37).
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/OneStepProcedure.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/ClearPreparedMissionsIDRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"

namespace nAsyncDatabaseProcedure {

// 0 with the character; 10 without it when it is logged on; 8 for no character or two.
class tFindCharacterByLogOn : public tOneStepProcedure<13, nStoredProcedureArguments::tCharacterRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tFindCharacterByLogOn() override;

private:
    void Serve(nStoredProcedureArguments::tCharacterRequest& request) override;
};

// Checks in this order: 4 wrong password, 3 campaign full, 7 account has a character,
// 1 race not offered, 6 name taken by a marker, 5 name taken; 0 made. A computer
// character is made without checks and without counting.
class tCreateCharacter : public tOneStepProcedure<14, nStoredProcedureArguments::tCharacterRequest> {
public:
    static constexpr const char* kServerMarker = " *~Server~* ";
    static constexpr const char* kAICharacterMarker = tServCharacter::kAILogOnName;

    using tOneStepProcedure::tOneStepProcedure;
    ~tCreateCharacter() override;

private:
    void Serve(nStoredProcedureArguments::tCharacterRequest& request) override;
};

// The listed characters (every one for an empty list) that are human, in order.
class tGetAllHumanCharacters : public tOneStepProcedure<19, nStoredProcedureArguments::tGetCharactersRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tGetAllHumanCharacters() override;

private:
    void Serve(nStoredProcedureArguments::tGetCharactersRequest& request) override;
};

// Answered (0 found, 2 not) only when the request wants it.
class tClearPreparedMissionsID
    : public tOneStepProcedure<37, nStoredProcedureArguments::tClearPreparedMissionsIDRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tClearPreparedMissionsID() override;

private:
    void Serve(nStoredProcedureArguments::tClearPreparedMissionsIDRequest& request) override;
};

}  // namespace nAsyncDatabaseProcedure
