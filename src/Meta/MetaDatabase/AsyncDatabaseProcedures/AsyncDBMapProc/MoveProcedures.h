#pragma once
// The database procedures of a character's move across the map: 47 tMoveRequest checks a
// move, stores its completion time and destination and answers 2 when accepted (after
// the clock's turn break when the settings ask for one, waiting at most
// "MetaMap/Movement/TurnBreakWaitMs"); 48 tMoveCompleted puts the character on its
// destination; 49 tMoveCharacters hands every move under way to the map server again.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBProcedure.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"

#include <cstdint>

namespace nAsyncDatabaseProcedure {

// The settings of a move and the values of those missing.
inline constexpr const char* kMoveRadiusKey = "MetaMap/Movement/Radius";
inline constexpr int32_t kDefaultMoveRadius = 1;
inline constexpr const char* kMoveDelayKey = "MetaMap/Movement/MovementDelayInMilliseconds";
inline constexpr int32_t kDefaultMoveDelay = 60000;
inline constexpr const char* kTurnBreakOnMoveKey = "MetaMap/General/CauseTurnBreakOnMove";
inline constexpr const char* kTurnBreakWaitKey = "MetaMap/Movement/TurnBreakWaitMs";
inline constexpr int32_t kDefaultTurnBreakWait = 30000;

// The result codes of the move answers.
enum eMoveResult : uint32_t {
    kMoveDone = 0,
    kMoveFailed = 1,
    kMoveAccepted = 2,
    kMoveNoCharacter = 3,
    kMoveAlreadyMoving = 4,
    kMoveMustPlay = 5,
    kMoveUnreachable = 6,
};

// The completion time of a move that starts at start (seconds) between hexes of those
// speeds: delay times their mean in milliseconds, never below 0, whole seconds added
// within 32 bits.
uint32_t MoveCompletion(uint32_t start, int32_t delay, double fromSpeed, double toSpeed);

class tMoveRequest : public tAsyncDatabaseProcedure {
public:
    static constexpr uint16_t kCode = 47;
    static constexpr uint16_t kAnswerCode = 48;

    explicit tMoveRequest(tAsyncDatabase* database);
    ~tMoveRequest() override;

private:
    void Check();
    void Store();
    void SendAnswer();

    nStoredProcedureArguments::tMetaMapMoveRequest fRequest;
    uint32_t fResult = kMoveDone;
    bool fHeld = false;
    tServCharacter fCharacter;
    uint32_t fCompletes = 0;
};

class tMoveCompleted : public tAsyncDatabaseProcedure {
public:
    static constexpr uint16_t kCode = 48;

    explicit tMoveCompleted(tAsyncDatabase* database);
    ~tMoveCompleted() override;
};

class tMoveCharacters : public tAsyncDatabaseProcedure {
public:
    static constexpr uint16_t kCode = 49;
    // The map server's procedure that waits for a move again.
    static constexpr uint32_t kMapWaitID = 7;

    explicit tMoveCharacters(tAsyncDatabase* database);
    ~tMoveCharacters() override;
};

}  // namespace nAsyncDatabaseProcedure
