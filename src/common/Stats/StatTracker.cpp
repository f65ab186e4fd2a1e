/*
 * Holds the one tracker and passes requests for counters to its share while active. When inactive
 * it answers with a default-made handle, so callers can count without asking whether statistics
 * are on.
 */
#include "common/Stats/StatTracker.h"

#include "common/DataStore/CleanupGlobalPointer.h"
#include "common/Debug/Validate.h"

namespace {

constinit tGlobalPointer<tStatTracker> gInstance;
tCleanupGlobalPointer<tStatTracker> gCleanup(gInstance);

// The location that a second activation reports.
constexpr const char* kStatTrackerSource = "Stats/StatTracker";
constexpr int kValidateInactiveLine = 51;

}  // namespace

tStatTracker* tStatTracker::Instance()
{
    return gInstance.Get();
}

void tStatTracker::ResetInstance()
{
    gInstance.Reset();
}

tStatTracker::tStatTracker() = default;

tStatTracker::~tStatTracker() = default;

void tStatTracker::Activate(const std::string& shareName)
{
    QV_VALIDATE_AT(fActive == false, kStatTrackerSource, kValidateInactiveLine);
    // Handles given out keep the old share's mappings alive.
    fStats = std::make_unique<tStats>(shareName);
    // Set last: if making the share throws, an inactive tracker stays inactive.
    fActive = 1;
}

// May be called when already inactive. Handles given out before keep working, as each holds its
// own reference to the mapping.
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
