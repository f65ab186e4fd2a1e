#include "Meta/Servers/Mission/MissionMatcherRelayS.h"

#include "Meta/Servers/Mission/AsynchMissionProcedures/MissionProcedures.h"
#include "Meta/Servers/Mission/MissionMatcherWatchdog.h"

tMissionMatcherRelayS::tMissionMatcherRelayS() : fController(std::make_unique<tMissionMatcherCtlrS>()) {}

tMissionMatcherRelayS::~tMissionMatcherRelayS()
{
    tOptexLock lock(&fLock);
    fController.reset();
}

bool tMissionMatcherRelayS::IsReady()
{
    tOptexLock lock(&fLock);
    return StartAndWait();
}

void tMissionMatcherRelayS::RegisterCreators()
{
    tOptexLock lock(&fLock);
    AddCreator(1, [this] {
        tOptexLock creating(&fLock);
        return nAsynchMissionProcedures::MakeTurnBreak(fController.get(), this);
    });
    AddCreator(0, [this] {
        tOptexLock creating(&fLock);
        return nAsynchMissionProcedures::MakeInitialize(fController.get(), this);
    });
}

void RegisterMissionMatcher()
{
    nServerTable::Register(tMissionMatcherWatchdog::kOrder, "MissionMatcherServer",
                           [] { return std::make_unique<tMissionMatcherWatchdog>(); });
}
