#pragma once
// The player information panel's procedures: the start-up (0), which publishes the panel
// and registers it with the clock for every turn break, storing the time the clock
// answers, and the clock's turn break (1), which stores the announced time and, once it
// ends, acknowledges the announcement.
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tPlayerInfoPanel;

namespace nAsyncClientPlayerProcedures {

class tInitialize : public nSwitch::tAsyncProcedure {
public:
    // The clock's procedure that registers for turn breaks, and every turn.
    static constexpr uint32_t kClockRegister = 2;
    static constexpr uint32_t kEveryTurn = 1;

    explicit tInitialize(tPlayerInfoPanel* panel);

private:
    void Register(const nDataStore::tBuffer* data);
    void OnRegistered(const nDataStore::tBuffer* data);

    tPlayerInfoPanel* fPanel;
};

class tTurnBreak : public nSwitch::tAsyncProcedure {
public:
    explicit tTurnBreak(tPlayerInfoPanel* panel);
    void OnEnd() override;

private:
    void OnTurn(const nDataStore::tBuffer* data);

    tPlayerInfoPanel* fPanel;
    nStoredProcedureArguments::tTurnAnnouncement fAnnouncement;
    bool fStored = false;
};

void RegisterPlayerInfoCreators(tPlayerInfoPanel& panel);

}  // namespace nAsyncClientPlayerProcedures
