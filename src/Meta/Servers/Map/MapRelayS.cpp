/*
 * Sets up the map server's relay and ties each procedure id to the function that makes that
 * procedure. The constructor makes the controller; RegisterCreators then hands the relay and the
 * controller to the makers that need them, so the procedures share one controller and one turn
 * counter. The relay's lock is taken by each method here, and again whenever a creator runs.
 * RegisterMapServer stands apart from the class and enters the watchdog's factory in the server
 * table.
 */
#include "Meta/Servers/Map/MapRelayS.h"

#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapWatchdog.h"
#include "common/Log/LogStream.h"

#include <functional>
#include <memory>

namespace {

using namespace nAsyncMapProcedures;

// The ids a client's request may start.
bool IsClientFacing(int16_t id)
{
    // An id not named here is registered as server-facing, so a new procedure stays closed to
    // clients until it is added to this line.
    return id == kRequestMapSize || id == kRequestMapData || id == kMoveRequest || id == kGetPoliticalTension;
}

}  // namespace

tMapRelayS::tMapRelayS(tServerWatchdog* watchdog) : fWatchdog(watchdog)
{
    tOptexLock lock(&fLock);
    // Made in the body, when every member of the relay is already constructed, because the
    // controller is given a pointer to it.
    fpMapCtlrS = std::make_unique<tMapCtlrS>(this);
}

tMapRelayS::~tMapRelayS()
{
    tOptexLock lock(&fLock);
    // Members die in reverse order of declaration, so without this the news stories would go
    // before the controller, and the controller would go outside the lock.
    fpMapCtlrS.reset();
}

bool tMapRelayS::IsReady()
{
    tOptexLock lock(&fLock);
    return StartAndWait();
}

void tMapRelayS::RegisterCreators()
{
    tOptexLock lock(&fLock);
    tMapCtlrS* controller = fpMapCtlrS.get();
    // The position in this table is the procedure's id, so rows must keep the order of the id
    // constants: row 2 makes the map size request, row 6 the move request. A row too few would
    // still compile and leave an empty function at the end, which throws when called. The captured
    // controller pointer is good for the relay's lifetime, as it is set in the constructor and
    // reset in the destructor.
    const std::function<tMade()> makers[kProcedureCount] = {
        [this, controller] { return MakeInitialize(controller, this); },
        [this, controller] { return MakeTurnBreak(this, controller); },
        [this, controller] { return MakeRequestMapSize(this, controller); },
        [this, controller] { return MakeRequestMapData(this, controller); },
        [controller] { return MakeProcessMap(controller); },
        [controller] { return MakeRequestTerrainAtHex(controller); },
        [this] { return MakeMoveRequest(this); },
        [this, controller] { return MakeMoveAccepted(this, controller); },
        [controller] { return MakeCharacterLoggedOn(controller); },
        [controller] { return MakeGetStartLocation(controller); },
        [controller] { return MakeGetHex(controller); },
        [] { return MakeGetHexForUpdate(); },
        [controller] { return MakeUpdateHex(controller); },
        [this, controller] { return MakeChangeHexAttribute(this, controller); },
        [this] { return MakeBaseTransition(this); },
        [controller] { return MakeTakeCensus(controller); },
        [this, controller] { return MakeMoveAIs(this, controller); },
        [controller] { return MakeEconomicStatusRequest(controller); },
        [this, controller] { return MakeGetPoliticalTension(this, controller); },
        [controller] { return MakeGetTensionMatrix(controller); },
        [] { return MakeGetTensionMatrixForUpdate(); },
        [controller] { return MakeUpdateTensionMatrix(controller); },
        [this, controller] { return MakeAssignCombatDamagePrestige(this, controller); },
        [this, controller] { return MakeProcessBattle(this, controller); },
        [controller] { return MakeCreateBaseAIs(controller); },
        [controller] { return MakeGetNearestBase(controller); },
        [controller] { return MakeGetEmpireStatus(controller); },
        [controller] { return MakeRandomNews(controller); },
        [controller] { return MakeEconomicReport(controller); },
        [this, controller] { return MakeCorrectBaseAIBug(this, controller); },
    };
    for (int16_t id = 0; id < kProcedureCount; ++id) {
        // Copied out because the table is a local and the creator is kept after this method
        // returns.
        std::function<tMade()> maker = makers[id];
        AddCreator(
            id,
            [this, maker] {
                // Taken anew each time a procedure is made, and released as soon as the maker has
                // returned.
                tOptexLock creating(&fLock);
                return maker();
            },
            IsClientFacing(id) ? nSwitch::kClientFacing : nSwitch::kServerFacing);
    }
}

void tMapRelayS::SetCurrentTurn(uint32_t turn)
{
    tOptexLock lock(&fLock);
    fCurrentTurn = turn;
}

// Answers 0 until SetCurrentTurn is first called.
uint32_t tMapRelayS::GetCurrentTurn()
{
    tOptexLock lock(&fLock);
    return fCurrentTurn;
}

const tMapNewsStories* tMapRelayS::GetNewsStories()
{
    tOptexLock lock(&fLock);
    // The lock covers taking the address, not the reading done through it; the pointer is good
    // while the relay lives.
    return &fNewsStories;
}

void tMapRelayS::ReportStartFailure(const std::string& reason)
{
    nLog::ErrorStream << reason << nLog::EndMessage;
    tOptexLock lock(&fLock);
    if (fWatchdog != nullptr)
        fWatchdog->SetStartFailure(reason);
}

void RegisterMapServer()
{
    // Registers a factory, so no watchdog exists until the table calls it, and the caller then
    // owns the result.
    nServerTable::Register(tMapWatchdog::kOrder, "MapServer", [] { return std::make_unique<tMapWatchdog>(); });
}
