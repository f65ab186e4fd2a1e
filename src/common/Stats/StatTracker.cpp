#include "common/Stats/StatTracker.h"

#include "common/DataStore/CleanupGlobalPointer.h"
#include "common/Debug/Validate.h"

#include <mutex>

namespace {

std::mutex gInstanceLock;
tStatTracker* gInstance = nullptr;
tCleanupGlobalPointer<tStatTracker> gCleanup(gInstance);

}  // namespace

tStatTracker* tStatTracker::Instance()
{
    std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gInstance == nullptr)
        gInstance = new tStatTracker();
    return gInstance;
}

void tStatTracker::ResetInstance()
{
    std::lock_guard<std::mutex> guard(gInstanceLock);
    delete gInstance;
    gInstance = nullptr;
}

tStatTracker::tStatTracker() = default;

tStatTracker::~tStatTracker() = default;

void tStatTracker::Activate(const std::string& shareName)
{
    QV_VALIDATE(fActive == false);
    // Handles given out keep the old share's mappings alive.
    fStats = std::make_unique<tStats>(shareName);
    fActive = 1;
}

void tStatTracker::Deactivate()
{
    fStats.reset();
    fActive = 0;
}

tStatValue<uint32_t> tStatTracker::GetCounter32(const std::string& name)
{
    if (fActive != 0 && fStats != nullptr)
        return fStats->GetCounter32(name);
    return tStatValue<uint32_t>();
}

tStatValue<uint64_t> tStatTracker::GetCounter64(const std::string& name)
{
    if (fActive != 0 && fStats != nullptr)
        return fStats->GetCounter64(name);
    return tStatValue<uint64_t>();
}
