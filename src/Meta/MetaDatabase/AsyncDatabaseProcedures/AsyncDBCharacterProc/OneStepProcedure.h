#pragma once
// The base of the character procedures: how they take and give back holds, and the
// form of one step on the procedure's own id (the request read, Next, then Serve).
// Every hold taken is listed with the frame until it is written back, released or
// removed, so that a step that throws gives it back.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBProcedure.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nAsyncDatabaseProcedure {

inline constexpr uint32_t kSuccess = nSwitch::tResponse::kSuccess;

// The ship ids of the character's ship cache, in cache order, appended.
void AppendShipIDs(const tServCharacter& character, tIDList& shipIDs);
// The ids among these that stand in the character's ship cache, in their order.
tIDList CachedShipIDs(const tServCharacter& character, const tIDList& ids);

class tCharacterProcedure : public tAsyncDatabaseProcedure {
public:
    using tAsyncDatabaseProcedure::tAsyncDatabaseProcedure;

protected:
    // The character of the id, held when not readOnly; false, nothing held, unless
    // exactly one is found.
    bool GetOneCharacter(const nDatabase::tID& id, tServCharacter& character, bool readOnly);
    // Characters or ships for update, every one listed.
    void GetCharactersHeld(const tIDList& ids, tCharacterList& characters);
    void GetShipsHeld(const tIDList& ids, tShipList& ships);
    // Campaign information for update, every record listed.
    void GetCampaignInfoHeld(std::vector<tCampaignInfo>& campaigns);

    void WriteBack(tServCharacter& character);
    void Release(tServCharacter& character);
    // With the character go its prepared missions.
    void RemoveWithMissions(tServCharacter& character);
    void RemoveShip(tShip& ship);
    void WriteBackShip(tShip& ship);
    // Written back whether changed or not: this releases them.
    void WriteBack(std::vector<tCampaignInfo>& campaigns);
};

template <uint16_t kId, class tRequest>
class tOneStepProcedure : public tCharacterProcedure {
public:
    static constexpr uint16_t kCode = kId;

    explicit tOneStepProcedure(tAsyncDatabase* database) : tCharacterProcedure(database)
    {
        AddRequestStep<tRequest>(kCode, [this](tRequest& request) { Serve(request); });
        Next();
    }

protected:
    virtual void Serve(tRequest& request) = 0;
};

}  // namespace nAsyncDatabaseProcedure
