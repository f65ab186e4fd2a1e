#pragma once
// One running campaign: the template it was made from (names, maps, missions, races,
// era, difficulty, end triggers), its own name, a character's name and race, the
// server password, its current time, the player counts and limits, and the server's
// and accepted client's versions ("2.6.6.0").
//
// The server password is kept only as a salted hash (nPlatform::HashPassword; empty
// stays empty), checked by CheckServerPassword, and written as '' in both SQL-like
// texts; it is never logged.
//
// Current version 3: every field in column order. Version 2 lacks the two version
// texts, which become "0.0"; version 1 also lacks the password, which is kept;
// version 0 holds the template's fields, the campaign name and the character in
// their old order. Another version reads nothing after the base part. Table
// "CampaignInfo"; the two lists and the time are blob column pairs.
#include "Meta/Servers/Values/CurrentTime.h"
#include "common/DataStore/GenericFile.h"
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class tCampaignInfo : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tCampaignInfo, ".?AVtCampaignInfo@@")

    static constexpr uint8_t kVersion = 3;
    static constexpr const char* kTableName = "CampaignInfo";
    static constexpr const char* kFieldNames =
        " ( ID, Locked, LockID, TemplateName, Description, EarlyMapName, MidMapName, LateMapName, MissionListSize, "
        "MissionList, RaceListSize, RaceList, CampaignEra, CampaignDifficulty, TriggerPrestige, TriggerMission, "
        "CampaignName, CharacterName, CharacterRace, ServerPassword, CurrentTimeSize, CurrentTime, PlayersCurrent, "
        "PlayersMax, PlayersLoggedOnCurrent, PlayersLoggedOnMax, ServerVersion, ValidClientVersion ) ";
    static constexpr const char* kCampaignVersion = "2.6.6.0";
    static constexpr const char* kOldVersion = "0.0";
    static constexpr const char* kStatusText = "Open";

    tCampaignInfo();
    // The defaults, then the template's keys; a key that is missing leaves its field.
    explicit tCampaignInfo(const tGFSection& campaignTemplate);
    tCampaignInfo(const tCampaignInfo& other) = default;
    tCampaignInfo& operator=(const tCampaignInfo& other) = default;
    ~tCampaignInfo() override;

    // Listings compare by TemplateName, the map names text, Description, the status
    // text, the race list text, the password, the extra text, PlayersCurrent,
    // PlayersLoggedOnMax and the two versions (PlayersMax takes no part).
    bool operator==(const tCampaignInfo& other) const;
    // The first of TemplateName, the map names text, PlayersCurrent, Description, the
    // status text, the race list text, the password, the extra text,
    // PlayersLoggedOnMax, ServerVersion and ValidClientVersion that differs decides.
    bool operator<(const tCampaignInfo& other) const;

    const std::string& GetTemplateName() const { return fTemplateName; }
    void SetTemplateName(const std::string& name) { fTemplateName = name; }
    const std::string& GetDescription() const { return fDescription; }
    void SetDescription(const std::string& text) { fDescription = text; }
    // "Description" of the section; unchanged when it has none.
    void SetDescriptionFromTemplate(const tGFSection& campaignTemplate);
    const std::string& GetEarlyMapName() const { return fEarlyMapName; }
    const std::string& GetMidMapName() const { return fMidMapName; }
    const std::string& GetLateMapName() const { return fLateMapName; }
    // "early mid late".
    std::string GetMapNamesText() const;
    // Split at the first two blanks (the late name keeps any further ones); a text
    // with fewer is refused with nException::tBaseException, the names kept.
    void SetMapNamesFromText(const std::string& text);
    const std::vector<std::string>& GetMissionList() const { return fMissionList; }
    std::vector<std::string>& GetMissionList() { return fMissionList; }
    const std::vector<int32_t>& GetRaceList() const { return fRaceList; }
    std::vector<int32_t>& GetRaceList() { return fRaceList; }
    // Each race in decimal followed by a blank.
    std::string GetRaceListText() const;
    // The decimal values of the blank-separated tokens.
    void SetRaceListFromText(const std::string& text);
    const std::string& GetStatusText() const;
    void SetStatusText(const std::string&) {}
    const std::string& GetExtraText() const;
    void SetExtraText(const std::string&) {}

    int32_t GetCampaignEra() const { return fCampaignEra; }
    void SetCampaignEra(int32_t era) { fCampaignEra = era; }
    int32_t GetCampaignDifficulty() const { return fCampaignDifficulty; }
    void SetCampaignDifficulty(int32_t difficulty) { fCampaignDifficulty = difficulty; }
    int32_t GetTriggerPrestige() const { return fTriggerPrestige; }
    void SetTriggerPrestige(int32_t prestige) { fTriggerPrestige = prestige; }
    const std::string& GetTriggerMission() const { return fTriggerMission; }
    void SetTriggerMission(const std::string& mission) { fTriggerMission = mission; }
    const std::string& GetCampaignName() const { return fCampaignName; }
    void SetCampaignName(const std::string& name) { fCampaignName = name; }
    const std::string& GetCharacterName() const { return fCharacterName; }
    void SetCharacterName(const std::string& name) { fCharacterName = name; }
    int32_t GetCharacterRace() const { return fCharacterRace; }
    void SetCharacterRace(int32_t race) { fCharacterRace = race; }

    // The stored hash text ("" for no password).
    const std::string& GetServerPassword() const { return fServerPassword; }
    // Keeps the password's salted hash; "" for none. Throws nException::tBaseException,
    // the field kept, when the system gives no random bytes for the salt.
    void SetServerPassword(const std::string& password);
    void ClearServerPassword() { fServerPassword.clear(); }
    // The password hashes to the stored one; without a stored one, only "" matches.
    bool CheckServerPassword(const std::string& password) const;

    const tCurrentTime& GetCurrentTime() const { return fCurrentTime; }
    void SetCurrentTime(const tCurrentTime& time) { fCurrentTime = time; }

    int32_t GetPlayersCurrent() const { return fPlayersCurrent; }
    void SetPlayersCurrent(int32_t count) { fPlayersCurrent = count; }
    int32_t GetPlayersMax() const { return fPlayersMax; }
    void SetPlayersMax(int32_t count) { fPlayersMax = count; }
    int32_t GetPlayersLoggedOnCurrent() const { return fPlayersLoggedOnCurrent; }
    void SetPlayersLoggedOnCurrent(int32_t count) { fPlayersLoggedOnCurrent = count; }
    int32_t GetPlayersLoggedOnMax() const { return fPlayersLoggedOnMax; }
    void SetPlayersLoggedOnMax(int32_t count) { fPlayersLoggedOnMax = count; }
    bool HasRoomForPlayer() const { return fPlayersCurrent < fPlayersMax; }
    bool HasRoomForLoggedOnPlayer() const { return fPlayersLoggedOnCurrent < fPlayersLoggedOnMax; }
    // One more (the callers test the room first); the new count.
    int32_t AddPlayer();
    int32_t AddLoggedOnPlayer();
    // One fewer, not below 0; the new count.
    int32_t RemovePlayer();
    int32_t RemoveLoggedOnPlayer();
    void ClearLoggedOnPlayers() { fPlayersLoggedOnCurrent = 0; }

    const std::string& GetServerVersion() const { return fServerVersion; }
    void SetServerVersion(const std::string& version) { fServerVersion = version; }
    const std::string& GetValidClientVersion() const { return fValidClientVersion; }
    void SetValidClientVersion(const std::string& version) { fValidClientVersion = version; }

    // The base's values and every column in order, the password as '', and " )".
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    // "TemplateName='...', ... ServerPassword='', ... ValidClientVersion='...'".
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    std::string fTemplateName;
    std::string fDescription;
    std::string fEarlyMapName;
    std::string fMidMapName;
    std::string fLateMapName;
    std::vector<std::string> fMissionList;
    std::vector<int32_t> fRaceList;
    int32_t fCampaignEra = 0;
    int32_t fCampaignDifficulty = 0;
    int32_t fTriggerPrestige = 0;
    std::string fTriggerMission;
    std::string fCampaignName;
    std::string fCharacterName;
    int32_t fCharacterRace = 0;
    std::string fServerPassword;
    tCurrentTime fCurrentTime;
    int32_t fPlayersCurrent = 0;
    int32_t fPlayersMax = 0;
    int32_t fPlayersLoggedOnCurrent = 0;
    int32_t fPlayersLoggedOnMax = 0;
    std::string fServerVersion = kCampaignVersion;
    std::string fValidClientVersion = kCampaignVersion;
};
