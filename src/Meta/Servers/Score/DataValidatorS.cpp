/*
 * Sets up the score server's relay: it loads its settings on construction, registers a creator for
 * each procedure number and keeps the campaign turn under its lock. The creators hand the relay to
 * the procedures that need it, and the turn break comes back through SetTurn.
 */
#include "Meta/Servers/Score/DataValidatorS.h"

#include "Meta/Servers/Score/AsyncScoreProcedures/ScoreProcedures.h"
#include "Meta/Servers/Score/DataWatchdog.h"

#include <memory>

tDataValidatorS::tDataValidatorS()
{
    // Load takes the settings' own lock inside this one, so the order is relay first, settings
    // second.
    tOptexLock lock(&fLock);
    fSettings.Load();
}

tDataValidatorS::~tDataValidatorS() = default;

bool tDataValidatorS::IsReady()
{
    tOptexLock lock(&fLock);
    return StartAndWait();
}

void tDataValidatorS::RegisterCreators()
{
    tOptexLock lock(&fLock);
    using namespace nAsyncScoreProcedures;
    AddCreator(kInitialize, [this] {
        // The lock taken above ends with RegisterCreators, so a creator run later takes it for
        // itself.
        tOptexLock creating(&fLock);
        return MakeInitialize(this);
    });
    AddCreator(kTurnBreak, [this] {
        tOptexLock creating(&fLock);
        return MakeTurnBreak(this);
    });
    AddCreator(
        kMissionComplete,
        [this] {
            tOptexLock creating(&fLock);
            return MakeMissionComplete(this);
        },
        nSwitch::kClientFacing);
    // The one procedure made without the relay.
    AddCreator(kPostMissionTeamUpdate, [this] {
        tOptexLock creating(&fLock);
        return MakePostMissionTeamUpdate();
    });
    AddCreator(kPlaceBase, [this] {
        tOptexLock creating(&fLock);
        return MakePlaceBase(this);
    });
    AddCreator(kRemoveBase, [this] {
        tOptexLock creating(&fLock);
        return MakeRemoveBase(this);
    });
}

void tDataValidatorS::SetTurn(uint32_t turn)
{
    tOptexLock lock(&fLock);
    fTurn = turn;
}

uint32_t tDataValidatorS::GetTurn()
{
    tOptexLock lock(&fLock);
    return fTurn;
}

void RegisterScoreServer()
{
    nServerTable::Register(tDataWatchdog::kOrder, "DataServer", [] { return std::make_unique<tDataWatchdog>(); });
}
