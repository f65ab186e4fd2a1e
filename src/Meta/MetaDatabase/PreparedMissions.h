#pragma once
// The missions the matcher has prepared for one character: the profiles, whether a
// mission was triggered, the computer characters nearby as full records and the
// humans nearby by id, the number of human players and the hex. It holds full server
// characters, so it stays between the servers and never goes to a client.
//
// Version 1 after the base: the character's id nested, the profiles, the triggered
// flag (a byte), the nearby characters, the human ids (each list a u32 count and
// nested elements), the human players, X and Y (u32 each). Version 0 lacks the human
// ids: its humans are moved from the nearby characters into them as it is read.
// Another version reads nothing after the base, keeps the fields and is reported.
// Table "PreparedMissions"; the lists are blobs in one buffer, emptied after each.
#include "Meta/MetaDatabase/MissionProfile.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <ostream>
#include <vector>

class tPreparedMissions : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tPreparedMissions, ".?AVtPreparedMissions@@")

    using tProfileList = std::vector<tMissionProfile>;
    using tCharacterList = std::vector<tServCharacter>;
    using tIDList = std::vector<nDatabase::tID>;

    static constexpr uint8_t kVersion = 1;
    static constexpr const char* kTableName = "PreparedMissions";
    static constexpr const char* kFieldNames =
        " ( ID, Locked, LockID, CharacterID, MissionProfilesSize, MissionProfiles, HaveTriggeredMission, "
        "NearbyCharactersSize, NearbyCharacters, NearbyHumanIDsSize, NearbyHumanIDs, NumHumanPlayers, X, Y ) ";

    tPreparedMissions();
    tPreparedMissions(const tPreparedMissions& other) = default;
    tPreparedMissions& operator=(const tPreparedMissions& other) = default;
    ~tPreparedMissions() override;

    nDatabase::tID GetCharacterID() const { return fCharacterID; }
    void SetCharacterID(const nDatabase::tID& id) { fCharacterID = id; }
    tProfileList& GetMissionProfiles() { return fMissionProfiles; }
    const tProfileList& GetMissionProfiles() const { return fMissionProfiles; }
    void SetMissionProfiles(const tProfileList& profiles) { fMissionProfiles = profiles; }
    bool GetHaveTriggeredMission() const { return fHaveTriggeredMission; }
    void SetHaveTriggeredMission(bool triggered) { fHaveTriggeredMission = triggered; }
    tCharacterList& GetNearbyCharacters() { return fNearbyCharacters; }
    const tCharacterList& GetNearbyCharacters() const { return fNearbyCharacters; }
    void SetNearbyCharacters(const tCharacterList& characters) { fNearbyCharacters = characters; }
    tIDList& GetNearbyHumanIDs() { return fNearbyHumanIDs; }
    const tIDList& GetNearbyHumanIDs() const { return fNearbyHumanIDs; }
    int32_t GetNumHumanPlayers() const { return fNumHumanPlayers; }
    void SetNumHumanPlayers(int32_t count) { fNumHumanPlayers = count; }
    int32_t GetX() const { return fX; }
    void SetX(int32_t x) { fX = x; }
    int32_t GetY() const { return fY; }
    void SetY(int32_t y) { fY = y; }

    // The base's values, the record's and ") ", whatever last.
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    // "CharacterID=c,  MissionProfilesSize=..., ..., X=x, Y=y ".
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    // The nearby humans of an old stream, moved to the ids in their order.
    void MoveHumansToIDs();

    nDatabase::tID fCharacterID;
    tProfileList fMissionProfiles;
    bool fHaveTriggeredMission = false;
    tCharacterList fNearbyCharacters;
    tIDList fNearbyHumanIDs;
    int32_t fNumHumanPlayers = 0;
    int32_t fX = 0;
    int32_t fY = 0;
};
