/*
 * Makes the statistics object on first use and keeps it until ResetInstance, with one mutex around
 * both.
 */
#include "Meta/Servers/Values/ServerStats.h"

#include "common/Stats/StatTracker.h"

#include <memory>
#include <mutex>

namespace {

std::mutex gMutex;
std::unique_ptr<tServerStats> gInstance;

}  // namespace

tServerStats* tServerStats::Instance()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gInstance == nullptr)
        gInstance = std::make_unique<tServerStats>();
    return gInstance.get();
}

// Pointers handed out by Instance dangle after this, so callers have to ask again.
void tServerStats::ResetInstance()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gInstance.reset();
}

tServerStats::tServerStats() : fPlayerCount(tStatTracker::Instance()->GetCounter32(kPlayerCountName)) {}

tServerStats::~tServerStats() = default;
