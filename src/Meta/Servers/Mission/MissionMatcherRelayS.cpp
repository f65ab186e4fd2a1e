#include "Meta/Servers/Mission/MissionMatcherRelayS.h"

#include "Meta/Servers/Mission/AsynchMissionProcedures/MissionProcedures.h"
#include "Meta/Servers/Mission/MissionMatcherWatchdog.h"

#include <string>
#include <utility>

namespace {

// The place the message being handled on this thread took for the match it makes.
thread_local nAsynchMissionProcedures::tLiveMatch* gMatchPlace = nullptr;

}  // namespace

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
    AddCreator(nAsynchMissionProcedures::kMatchCharacter, [this] {
        tOptexLock creating(&fLock);
        nAsynchMissionProcedures::tLiveMatch place =
            gMatchPlace != nullptr ? std::move(*gMatchPlace) : TakeMatchPlace();
        return nAsynchMissionProcedures::MakeMatchCharacter(fController.get(), this, std::move(place));
    });
    AddCreator(
        nAsynchMissionProcedures::kChooseMission,
        [this] {
            tOptexLock creating(&fLock);
            return nAsynchMissionProcedures::MakeChooseMission(fController.get(), this);
        },
        nSwitch::kClientFacing);
    AddCreator(
        nAsynchMissionProcedures::kForfeitCharacter,
        [this] {
            tOptexLock creating(&fLock);
            return nAsynchMissionProcedures::MakeForfeitCharacter(fController.get(), this);
        },
        nSwitch::kClientFacing);
    AddCreator(nAsynchMissionProcedures::kClearMissionSetting, [this] {
        tOptexLock creating(&fLock);
        return nAsynchMissionProcedures::MakeClearMissionSetting(fController.get(), this);
    });
}

void tMissionMatcherRelayS::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data,
                                          const nSwitch::tOrigin& origin)
{
    if (messageID != nAsynchMissionProcedures::kMatchCharacter || origin.fKind == nSwitch::tOrigin::kClient) {
        tRelay::HandleMessage(messageID, data, origin);
        return;
    }
    nAsynchMissionProcedures::tLiveMatch place = TakeMatchPlace();
    if (!place) {
        ReportRefused(origin, messageID, std::to_string(kMaxLiveMatches) + " matches live already");
        return;
    }
    nAsynchMissionProcedures::tLiveMatch* outer = std::exchange(gMatchPlace, &place);
    try {
        tRelay::HandleMessage(messageID, data, origin);
    } catch (...) {
        gMatchPlace = outer;
        throw;
    }
    gMatchPlace = outer;
}

std::shared_ptr<void> tMissionMatcherRelayS::TakeMatchPlace()
{
    if (fLiveMatches->fetch_add(1) >= kMaxLiveMatches) {
        fLiveMatches->fetch_sub(1);
        return {};
    }
    std::shared_ptr<std::atomic<size_t>> count = fLiveMatches;
    return std::shared_ptr<void>(count.get(), [count](void*) { count->fetch_sub(1); });
}

void RegisterMissionMatcher()
{
    nServerTable::Register(tMissionMatcherWatchdog::kOrder, "MissionMatcherServer",
                           [] { return std::make_unique<tMissionMatcherWatchdog>(); });
}
