/*
 * Wraps one battle so that it can travel as a request of its own. A sender constructs it from a
 * battle, and a receiver default-constructs it and lets ReadBody fill it.
 */
#pragma once
// The battle result the score server stores (database procedure 65), one-way. Body:
// the battle record nested.
#include "Meta/MetaDatabase/Battles.h"
#include "common/DataStore/Streamable.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tStoreBattleResultRequest : public nDataStore::tStreamable {
    QV_CLASS_KEY(tStoreBattleResultRequest, ".?AVtStoreBattleResultRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tStoreBattleResultRequest() : tStreamable(kVersion) {}
    explicit tStoreBattleResultRequest(const tBattles& battle) : tStreamable(kVersion), fBattle(battle) {}
    ~tStoreBattleResultRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    // Gives access to the stored battle itself, so a change made through it before writing goes
    // into the body.
    tBattles& GetBattle() { return fBattle; }
    const tBattles& GetBattle() const { return fBattle; }

private:
    tBattles fBattle;
};

}  // namespace nStoredProcedureArguments
