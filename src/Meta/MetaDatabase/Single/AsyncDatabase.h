/*
 * Gives the database procedures one abstract way to the campaign's records, whatever stores them.
 * Data comes out through references or pointers that the caller supplies, and goes back in as
 * whole records or as prepared updates. The usual path for a change is a read with readOnly false,
 * an edit of the copy, then the update slot of the same record type. The trailing numbers follow
 * the order of declaration, so a slot put between others shifts the numbers after it.
 */
#pragma once
// The operations that every database procedure runs on the campaign's records, in
// slot order. Reads hand out copies; a read for update holds the records (a whole
// selection at once) and its copies carry lock ids; every held copy goes back through
// exactly one update, unlock or remove. An empty id list selects every record of its
// table; results come in ascending record id.
#include "Meta/MetaDatabase/AuctionItem.h"
#include "Meta/MetaDatabase/Battles.h"
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/NewsStory.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/ID.h"

#include <map>
#include <string>
#include <vector>

namespace nAsyncDatabaseProcedure {

using tIDList = std::vector<nDatabase::tID>;
using tCharacterList = std::vector<tServCharacter>;
using tShipList = std::vector<tShip>;
using tAuctionItemList = std::vector<tAuctionItem>;
using tAuctionShipMap = std::map<nDatabase::tID, tAuctionItem>;
using tHexMap = std::map<tServCharacter::tHexKey, tHexPoint>;

// Keeps no state of its own. An implementation must give a body to all 65 numbered slots, even one
// it has no use for, or it stays abstract.
class tAsyncDatabase {
public:
    // Virtual so that deleting through this type reaches the implementation; tAsyncDatabaseSingle
    // may save there and closes its manager's database.
    virtual ~tAsyncDatabase() = default;

    // More than a read in tAsyncDatabaseSingle: a stored tTurn record is used up and its turn is
    // written into the campaign information. The copy handed out is not held, so the caller owes
    // nothing for it. Without campaign information, info stays as it was.
    virtual void GetCurrentTurn(tCampaignInfo& info) = 0;                                                   // 1
    // With readOnly false this is a read for update: the caller then owes a slot 40, 41, 50 or 57
    // call for the character copies it got.
    virtual void GetCharacters(const tIDList& ids, tCharacterList& characters, bool readOnly) = 0;          // 2
    virtual void GetMovingCharacters(tCharacterList& characters) = 0;                                       // 3
    virtual void GetLoggedOnCharacters(const tIDList& ids, tCharacterList& characters, bool readOnly) = 0;  // 4
    virtual void GetLoggedOnCharacterIDs(tIDList& ids, bool includeComputer) = 0;                           // 5
    virtual void GetLoggedOnAICharactersAnyForUpdate(tCharacterList& characters) = 0;                       // 6
    virtual void GetLoggedOffHumanCharacters(tCharacterList& characters, bool readOnly) = 0;                // 7
    // Ships read with readOnly false go back through slot 42, 43, 51 or 58.
    virtual void GetShips(const tIDList& ids, tShipList& ships, bool readOnly) = 0;                         // 8
    // Fills a map instead of a list, so an id can occur once at most and iteration follows the
    // order of the ids.
    virtual void GetAuctionShips(const nDatabase::tID& character, float baseValue,
                                 const std::vector<float>& classTypeRates, tAuctionShipMap& items) = 0;         // 9
    // Items read with readOnly false go back through slot 39, 49 or 56.
    virtual void GetAuctionItems(const tIDList& ids, tAuctionItemList& items, bool readOnly) = 0;               // 10
    virtual void GetClosedAuctionItems(tAuctionItemList& items) = 0;                                            // 11
    virtual void GetMetaMapHex(const tHexPoint& position, std::vector<tMetaMapHex>& hexes, bool readOnly) = 0;  // 12
    // Returns nothing, unlike slots 14 and 15, so the call itself does not tell the caller whether
    // the id was found.
    virtual void GetCharacter(const nDatabase::tID& id, tServCharacter* character, bool readOnly) = 0;          // 13
    // False, hex unchanged, when no hex has the id.
    virtual bool GetMetaMapHexByID(const nDatabase::tID& id, tMetaMapHex* hex, bool unused) = 0;  // 14
    // False, ship unchanged, when no ship has the id.
    virtual bool GetShipByID(const nDatabase::tID& id, tShip* ship) = 0;                                    // 15
    // Takes no readOnly flag; the read for update of the whole map is a slot of its own, 26.
    virtual void GetAllMetaMapHexes(std::vector<tMetaMapHex>* hexes) = 0;                                   // 16
    // A description read for update has one way back, slot 45, as there is neither a remove nor an
    // unlock for this type.
    virtual void GetMetaMapDesc(std::vector<tMetaMapDesc>& descriptions, bool readOnly) = 0;                // 17
    virtual void GetPoliticalTensionMatrix(std::vector<tPoliticalTensionMatrix>& matrices) = 0;             // 18
    // With readOnly false the copies are held, and slot 47 is the one slot here that takes them
    // back.
    virtual void GetCampaignInfo(std::vector<tCampaignInfo>& infos, bool readOnly) = 0;                     // 19
    virtual void GetAllNotifies(std::vector<tNotify>& notifies) = 0;                                        // 20
    virtual void GetNews(const nDatabase::tID& id, std::vector<tNewsStory>& news) = 0;                      // 21
    virtual void GetNewsOlderThan(const tNewsStory::tDetailTime& time, std::vector<tNewsStory>& news) = 0;  // 22
    // The flag decides which kind of id is passed. Slots 55 and 63 have the same flag, so use the
    // same pair of arguments to reach the same records.
    virtual void GetPreparedMissions(const nDatabase::tID& id, bool byCharacterID,
                                     std::vector<tPreparedMissions>& missions, bool readOnly) = 0;        // 23
    // Leaves the campaign information held and hands out its copy, which must return through slot
    // 47. In tAsyncDatabaseSingle a whole save may run inside this call, so the caller can wait
    // noticeably longer on some turns.
    virtual void LockCurrentTurn(tCampaignInfo& info) = 0;                                                // 24
    // The first argument is const, so the lock id arrives in characterStore; that is the copy to
    // give back, not the original.
    virtual void LockCharacter(const tServCharacter* character, tServCharacter* characterStore) = 0;      // 25
    // Hexes have no unlock slot: a held one goes back through slot 46, changed or not, or through
    // slot 53.
    virtual void GetAllMetaMapHexesForUpdate(std::vector<tMetaMapHex>& hexes) = 0;                        // 26
    // Slot 44 is the one way back for a held matrix, so call it even when nothing was changed.
    virtual void GetPoliticalTensionMatrixForUpdate(std::vector<tPoliticalTensionMatrix>& matrices) = 0;  // 27
    virtual void AddCharacter(tServCharacter* character) = 0;                                             // 28
    virtual void AddAuctionItem(tAuctionItem* item) = 0;                                                  // 29
    virtual void AddPoliticalTensionMatrix(tPoliticalTensionMatrix* matrix) = 0;                          // 30
    virtual void AddMetaMapHex(tMetaMapHex* hex) = 0;                                                     // 31
    virtual void AddMetaMapDesc(tMetaMapDesc* description) = 0;                                           // 32
    virtual void AddShip(tShip* ship) = 0;                                                                // 33
    virtual void AddCampaignInfo(tCampaignInfo* info) = 0;                                                // 34
    virtual void AddNotify(tNotify* notify) = 0;                                                          // 35
    virtual void AddNewsStory(tNewsStory* news) = 0;                                                      // 36
    virtual void AddPreparedMissions(tPreparedMissions* missions) = 0;                                    // 37
    // tAsyncDatabaseSingle stores nothing here and does not look at the pointer.
    virtual void StoreBattleResult(const tBattles* battles) = 0;                                          // 38
    // Taken by value, as in slots 41 and 43: the caller's own object still shows its lock id after
    // the hold is spent, and must not be given back a second time.
    virtual void UpdateAuctionItem(tAuctionItem item) = 0;                                                // 39
    virtual void ApplyCharacterUpdate(nDatabase::tDatabaseObjectUpdate update) = 0;                       // 40
    virtual void UpdateCharacter(tServCharacter character) = 0;                                           // 41
    virtual void ApplyShipUpdate(nDatabase::tDatabaseObjectUpdate update) = 0;                            // 42
    virtual void UpdateShip(tShip ship) = 0;                                                              // 43
    // False, matrix as written, when the stored one cannot be read back.
    virtual bool UpdatePoliticalTensionMatrix(tPoliticalTensionMatrix* matrix) = 0;           // 44
    virtual void UpdateMetaMapDesc(tMetaMapDesc* description) = 0;                            // 45
    virtual void ApplyMetaMapHexUpdate(nDatabase::tDatabaseObjectUpdate update) = 0;          // 46
    // The pointer must not be null, as tAsyncDatabaseSingle dereferences it at once. The caller's
    // record keeps its lock id, so clear that before passing the record on as a plain copy.
    virtual void UpdateCampaignInfo(tCampaignInfo* info) = 0;                                 // 47
    virtual void UpdatePreparedMissions(tPreparedMissions* missions) = 0;                     // 48
    // Copy the id beforehand if it is needed later, since a removal clears it in the record passed
    // in.
    virtual void RemoveAuctionItem(tAuctionItem* item) = 0;                                   // 49
    virtual void RemoveCharacter(tServCharacter* character) = 0;                              // 50
    virtual void RemoveShip(tShip* ship) = 0;                                                 // 51
    virtual void ScrapShips(int32_t turn, int32_t age, tIDList& removed) = 0;                 // 52
    virtual void RemoveMetaMapHex(tMetaMapHex* hex) = 0;                                      // 53
    virtual void RemoveNewsStory(tNewsStory* newsStory) = 0;                                  // 54
    // Takes an id instead of a held record, unlike the other remove slots.
    virtual void RemovePreparedMissions(const nDatabase::tID& id, bool byCharacterID) = 0;    // 55
    // Ends a hold without a write. Such a slot exists for auction items, characters and ships;
    // other held types need their update or remove slot.
    virtual void UnlockAuctionItem(tAuctionItem* item) = 0;                                   // 56
    virtual void UnlockCharacter(tServCharacter* character) = 0;                              // 57
    virtual void UnlockShip(tShip* ship) = 0;                                                 // 58
    virtual void FindCharacterByLogOn(std::string logOn, tCharacterList& characters) = 0;     // 59
    virtual void FindCharacterByName(std::string name, tCharacterList& characters) = 0;       // 60
    // The characters of all the hexes come back in one list, not grouped by hex.
    virtual void GetCharactersAtHexes(const tHexMap& hexes, tCharacterList& characters) = 0;  // 61
    virtual bool NotifyExists(const tNotify* notify) = 0;                                     // 62
    virtual bool PreparedMissionsExist(const nDatabase::tID& id, bool byCharacterID) = 0;     // 63
    // False, nothing written, when no character has the id.
    virtual bool SetMustPlay(const nDatabase::tID& id, bool mustPlay) = 0;                             // 64
    // tAsyncDatabaseSingle answers false whatever the arguments are.
    virtual bool IsUserBanned(std::string address, std::string characterName, std::string logOn) = 0;  // 65
};

}  // namespace nAsyncDatabaseProcedure
