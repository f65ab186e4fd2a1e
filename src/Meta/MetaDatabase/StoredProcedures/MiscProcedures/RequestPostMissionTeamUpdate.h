#pragma once
// The score server's post-mission update of one character's team (its own procedure
// 3), for each character of a battle. A request class, but it travels without a
// request header and never asks for an answer.
//
// Body: the character's id nested, is-AI (bool), the ships (u32 count, each nested),
// the battle's hex as two u32 (column, row; not nested), the empire (u32).
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "Meta/MetaDatabase/Ship.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tRequestPostMissionTeamUpdate : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tRequestPostMissionTeamUpdate, ".?AVtRequestPostMissionTeamUpdate@nStoredProcedureArguments@@")

    tRequestPostMissionTeamUpdate();
    tRequestPostMissionTeamUpdate(const nDatabase::tID& characterID, bool isAI, const std::vector<tShip>& ships,
                                  const tCompressedPosition& position, uint32_t empire);
    ~tRequestPostMissionTeamUpdate() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    bool GetIsAI() const { return fIsAI; }
    std::vector<tShip>& GetShips() { return fShips; }
    const std::vector<tShip>& GetShips() const { return fShips; }
    const tCompressedPosition& GetPosition() const { return fPosition; }
    uint32_t GetEmpire() const { return fEmpire; }

private:
    nDatabase::tID fCharacterID;
    bool fIsAI = false;
    std::vector<tShip> fShips;
    tCompressedPosition fPosition;
    uint32_t fEmpire = 0;
};

}  // namespace nStoredProcedureArguments
