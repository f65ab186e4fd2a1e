#pragma once
// The campaign's records in memory: the current database of the campaign's file
// database manager. Made by the database server: it takes over a database that the
// manager already has, or opens the save named like its automatic save ("Auto Save",
// "Automatisch gespeichert" in German), or makes the campaign from its template and
// saves it at once. It saves at turn breaks (not the first three of the process) and,
// when it opened the database itself and is asked to, when it goes; it always closes
// the manager's database when it goes.
//
// Settings ("ServerSettings.gf"): "Language/Settings/English" (1), "Database/FileDB/
// Path" (needed: without it the database stays closed), "Database/FileDB/
// AutoSaveFrequency" (1; 0 or below: no saves at turn breaks), "Database/FileDB/
// AutoSaveOnExit" (1), "Database/FileDB/Journal" (1: the database it opens keeps a
// journal of its changes between whole saves, and a working copy left with one by a
// process that ended without saving is resumed as it stands instead of the automatic
// save; 0: none), "Assets/Paths/Campaigns" and "ServerSetup/Settings/CampaignFile" (the
// template), and the clock's "Time/Clock/..." keys.
#include "Meta/MetaDatabase/Single/AsyncDatabase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace nDatabase {
class tDatabase;
}

namespace nAsyncDatabaseProcedure {

class tAsyncDatabaseSingle : public tAsyncDatabase {
public:
    static constexpr const char* kEnglishAutoSaveName = "Auto Save";
    static constexpr const char* kGermanAutoSaveName = "Automatisch gespeichert";
    static constexpr uint32_t kTurnBreaksWithoutSave = 3;

    // Told of every campaign information record written back (slot 47).
    using tCampaignInfoListener = std::function<void(const tCampaignInfo&)>;

    tAsyncDatabaseSingle();
    ~tAsyncDatabaseSingle() override;

    // Whether a database is open; when not, why (for the server's report).
    bool IsOpen() const { return fDatabase != nullptr; }
    const std::string& GetOpenFailure() const { return fOpenFailure; }
    const std::string& GetAutoSaveName() const { return fAutoSaveName; }
    nDatabase::tDatabase* GetDatabase() const { return fDatabase; }
    void SetCampaignInfoListener(tCampaignInfoListener listener) { fCampaignInfoListener = std::move(listener); }

    // The process-wide count of turn breaks (the first three never save).
    static uint32_t GetTurnBreakCount();
    static void ResetTurnBreakCount();
    // Called on the saving thread once a save at a turn break is complete, before the
    // turn's lock is answered (a test stops its process there; none by default).
    using tTurnSaveObserver = void (*)();
    static void SetTurnSaveObserver(tTurnSaveObserver observer);

    void GetCurrentTurn(tCampaignInfo& info) override;
    void GetCharacters(const tIDList& ids, tCharacterList& characters, bool readOnly) override;
    void GetMovingCharacters(tCharacterList& characters) override;
    void GetLoggedOnCharacters(const tIDList& ids, tCharacterList& characters, bool readOnly) override;
    void GetLoggedOnCharacterIDs(tIDList& ids, bool includeComputer) override;
    void GetLoggedOnAICharactersAnyForUpdate(tCharacterList& characters) override;
    void GetLoggedOffHumanCharacters(tCharacterList& characters, bool readOnly) override;
    void GetShips(const tIDList& ids, tShipList& ships, bool readOnly) override;
    void GetAuctionShips(const nDatabase::tID& character, float baseValue, const std::vector<float>& classTypeRates,
                         tAuctionShipMap& items) override;
    void GetAuctionItems(const tIDList& ids, tAuctionItemList& items, bool readOnly) override;
    void GetClosedAuctionItems(tAuctionItemList& items) override;
    void GetMetaMapHex(const tHexPoint& position, std::vector<tMetaMapHex>& hexes, bool readOnly) override;
    void GetCharacter(const nDatabase::tID& id, tServCharacter* character, bool readOnly) override;
    bool GetMetaMapHexByID(const nDatabase::tID& id, tMetaMapHex* hex, bool unused) override;
    bool GetShipByID(const nDatabase::tID& id, tShip* ship) override;
    void GetAllMetaMapHexes(std::vector<tMetaMapHex>* hexes) override;
    void GetMetaMapDesc(std::vector<tMetaMapDesc>& descriptions, bool readOnly) override;
    void GetPoliticalTensionMatrix(std::vector<tPoliticalTensionMatrix>& matrices) override;
    void GetCampaignInfo(std::vector<tCampaignInfo>& infos, bool readOnly) override;
    void GetAllNotifies(std::vector<tNotify>& notifies) override;
    void GetNews(const nDatabase::tID& id, std::vector<tNewsStory>& news) override;
    void GetNewsOlderThan(const tNewsStory::tDetailTime& time, std::vector<tNewsStory>& news) override;
    void GetPreparedMissions(const nDatabase::tID& id, bool byCharacterID, std::vector<tPreparedMissions>& missions,
                             bool readOnly) override;
    void LockCurrentTurn(tCampaignInfo& info) override;
    void LockCharacter(const tServCharacter* character, tServCharacter* characterStore) override;
    void GetAllMetaMapHexesForUpdate(std::vector<tMetaMapHex>& hexes) override;
    void GetPoliticalTensionMatrixForUpdate(std::vector<tPoliticalTensionMatrix>& matrices) override;
    void AddCharacter(tServCharacter* character) override;
    void AddAuctionItem(tAuctionItem* item) override;
    void AddPoliticalTensionMatrix(tPoliticalTensionMatrix* matrix) override;
    void AddMetaMapHex(tMetaMapHex* hex) override;
    void AddMetaMapDesc(tMetaMapDesc* description) override;
    void AddShip(tShip* ship) override;
    void AddCampaignInfo(tCampaignInfo* info) override;
    void AddNotify(tNotify* notify) override;
    void AddNewsStory(tNewsStory* news) override;
    void AddPreparedMissions(tPreparedMissions* missions) override;
    void StoreBattleResult(const tBattles* battles) override;
    void UpdateAuctionItem(tAuctionItem item) override;
    void ApplyCharacterUpdate(nDatabase::tDatabaseObjectUpdate update) override;
    void UpdateCharacter(tServCharacter character) override;
    void ApplyShipUpdate(nDatabase::tDatabaseObjectUpdate update) override;
    void UpdateShip(tShip ship) override;
    bool UpdatePoliticalTensionMatrix(tPoliticalTensionMatrix* matrix) override;
    void UpdateMetaMapDesc(tMetaMapDesc* description) override;
    void ApplyMetaMapHexUpdate(nDatabase::tDatabaseObjectUpdate update) override;
    void UpdateCampaignInfo(tCampaignInfo* info) override;
    void UpdatePreparedMissions(tPreparedMissions* missions) override;
    void RemoveAuctionItem(tAuctionItem* item) override;
    void RemoveCharacter(tServCharacter* character) override;
    void RemoveShip(tShip* ship) override;
    void ScrapShips(int32_t turn, int32_t age, tIDList& removed) override;
    void RemoveMetaMapHex(tMetaMapHex* hex) override;
    void RemoveNewsStory(tNewsStory* newsStory) override;
    void RemovePreparedMissions(const nDatabase::tID& id, bool byCharacterID) override;
    void UnlockAuctionItem(tAuctionItem* item) override;
    void UnlockCharacter(tServCharacter* character) override;
    void UnlockShip(tShip* ship) override;
    void FindCharacterByLogOn(std::string logOn, tCharacterList& characters) override;
    void FindCharacterByName(std::string name, tCharacterList& characters) override;
    void GetCharactersAtHexes(const tHexMap& hexes, tCharacterList& characters) override;
    bool NotifyExists(const tNotify* notify) override;
    bool PreparedMissionsExist(const nDatabase::tID& id, bool byCharacterID) override;
    bool SetMustPlay(const nDatabase::tID& id, bool mustPlay) override;
    bool IsUserBanned(std::string address, std::string characterName, std::string logOn) override;

    tAsyncDatabaseSingle(const tAsyncDatabaseSingle&) = delete;
    tAsyncDatabaseSingle& operator=(const tAsyncDatabaseSingle&) = delete;

private:
    void OpenOrCreateDatabase();
    // Saves under the automatic save's name; a failure is logged.
    void AutoSave();
    // Writes the held copy back and releases it.
    void WriteBack(const nDatabase::tDatabaseObject& record);
    void Remove(nDatabase::tDatabaseObject& record);
    void Release(nDatabase::tDatabaseObject& record);

    nDatabase::tDatabase* fDatabase = nullptr;
    std::string fAutoSaveName = kEnglishAutoSaveName;
    int32_t fAutoSaveFrequency = 1;
    int32_t fAutoSaveOnExit = 1;
    bool fOwnsDatabase = false;
    std::string fOpenFailure;
    tCampaignInfoListener fCampaignInfoListener;
};

}  // namespace nAsyncDatabaseProcedure
