#pragma once
// The procedures that log characters on and off, remove them, write back held ones and
// set their must-play mark and prepared-missions link (15, 16, 17, 24, 25, 28, 36).
// A removed character leaves nothing that names it: its prepared missions go, and its
// ships go with it (25) or become unowned (17).
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/OneStepProcedure.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetMustPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetPreparedMissionsIDRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

// 3 campaign at its logged-on maximum, 8 no character or two for the account, 10 logged
// on already, 4 banned; 0 logged on. Both tests are made again under the holds of the
// character and of the campaign information, so that two log-ons at once count once.
class tLogOnCharacter : public tOneStepProcedure<15, nStoredProcedureArguments::tCharacterRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tLogOnCharacter() override;

private:
    void Serve(nStoredProcedureArguments::tCharacterRequest& request) override;
    uint32_t LogOn(const nStoredProcedureArguments::tCharacterRequest& request,
                   nStoredProcedureArguments::tCharacterRequest::tCharacterResponse& response);
};

// 8 no character or two, 9 not logged on; 0 logged off.
class tLogOffCharacter : public tOneStepProcedure<16, nStoredProcedureArguments::tCharacterRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tLogOffCharacter() override;

private:
    void Serve(nStoredProcedureArguments::tCharacterRequest& request) override;
    uint32_t LogOff(const nStoredProcedureArguments::tCharacterRequest& request,
                    nStoredProcedureArguments::tCharacterRequest::tCharacterResponse& response);
};

// Removes the humans logged off longer than "Character/General/PlayerMaximumInactivity"
// days (nobody without the key); their ships become unowned. One-way, without payload.
class tKillOldCharacters : public tCharacterProcedure {
public:
    static constexpr uint16_t kCode = 17;
    static constexpr const char* kMaximumInactivityKey = "Character/General/PlayerMaximumInactivity";

    explicit tKillOldCharacters(tAsyncDatabase* database);
    ~tKillOldCharacters() override;

private:
    void Step();
};

// Applies each update and answers the characters as stored, in request order.
class tUpdateCharacters : public tOneStepProcedure<24, nStoredProcedureArguments::tUpdateCharactersRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tUpdateCharacters() override;

private:
    void Serve(nStoredProcedureArguments::tUpdateCharactersRequest& request) override;
};

// Removes the listed characters and their ships; 1 for an empty list.
class tKillCharacters : public tOneStepProcedure<25, nStoredProcedureArguments::tKillCharactersRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tKillCharacters() override;

private:
    void Serve(nStoredProcedureArguments::tKillCharactersRequest& request) override;

    std::vector<nDatabase::tID> fShipIDs;
};

// One-way.
class tSetMustPlay : public tOneStepProcedure<28, nStoredProcedureArguments::tSetMustPlayRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tSetMustPlay() override;

private:
    void Serve(nStoredProcedureArguments::tSetMustPlayRequest& request) override;
};

// 2 no character; 3 linked already without overwrite (the present link answered); 0.
class tSetPreparedMissionsID : public tOneStepProcedure<36, nStoredProcedureArguments::tSetPreparedMissionsIDRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tSetPreparedMissionsID() override;

private:
    void Serve(nStoredProcedureArguments::tSetPreparedMissionsIDRequest& request) override;
};

}  // namespace nAsyncDatabaseProcedure
