#pragma once
// The process-wide switch of the statistics: while active, counters come from one
// share in shared memory; otherwise each counter handed out is private to its caller.
#include "common/Stats/Stats.h"

#include <cstdint>
#include <memory>
#include <string>

class tStatTracker {
public:
    static tStatTracker* Instance();
    // Deletes the instance (and its share); for tests.
    static void ResetInstance();

    tStatTracker();
    virtual ~tStatTracker();

    void Activate(const std::string& shareName);
    void Deactivate();
    bool IsActive() const { return fActive != 0; }

    tStatValue<uint32_t> GetCounter32(const std::string& name);
    tStatValue<uint64_t> GetCounter64(const std::string& name);

    tStatTracker(const tStatTracker&) = delete;
    tStatTracker& operator=(const tStatTracker&) = delete;

private:
    uint8_t fActive = 0;
    std::unique_ptr<tStats> fStats;
};
