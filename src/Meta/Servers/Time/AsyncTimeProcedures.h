#pragma once
// The clock server's procedures, by id: 0 tInitialize, 1 tTurnBreak, 2
// tRegisterForTurnBreak, 3 tToggleTime, 4 tCauseTurnBreak, 5 tRSVP.
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/CauseTurnBreak.h"
#include "switch/AsyncProcedure.h"

class tClockRelayS;

namespace nAsyncTimeProcedures {

// Database procedures the clock calls.
constexpr uint32_t kGetCurrentTurn = 2;
constexpr uint32_t kLockCurrentTurn = 3;
constexpr uint32_t kUnlockCurrentTurn = 4;

class tTimeProcedure : public nSwitch::tAsyncProcedure {
public:
    explicit tTimeProcedure(tClockRelayS* relay);

protected:
    tClockRelayS* fRelay;
};

// Reads the current turn from the database, starts the timer; its end publishes the
// clock.
class tInitialize : public tTimeProcedure {
public:
    explicit tInitialize(tClockRelayS* relay);
    void OnEnd() override;
};

// The database's answer to a lock: stores turn + 1, then announces it.
class tTurnBreak : public tTimeProcedure {
public:
    explicit tTurnBreak(tClockRelayS* relay);
};

class tRegisterForTurnBreak : public tTimeProcedure {
public:
    explicit tRegisterForTurnBreak(tClockRelayS* relay);
};

class tToggleTime : public tTimeProcedure {
public:
    explicit tToggleTime(tClockRelayS* relay);
};

// Waits for its turn break (begun, then complete or timed out) and answers the
// requester with an empty message.
class tCauseTurnBreak : public tTimeProcedure {
public:
    explicit tCauseTurnBreak(tClockRelayS* relay);

private:
    nStoredProcedureArguments::tCauseTurnBreak fRequest;
};

class tRSVP : public tTimeProcedure {
public:
    explicit tRSVP(tClockRelayS* relay);
};

}  // namespace nAsyncTimeProcedures
