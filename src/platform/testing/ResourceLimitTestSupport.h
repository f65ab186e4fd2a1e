#pragma once
// Test support: a scoped limit on a resource of this process, put back as it was when it
// ends (or at mRestore). Under a file-size limit a write past it fails with an error
// instead of ending the process. Lowering a hard limit cannot be undone without
// privilege: tests that do it run in a child process. Not used by the programs.
#include <cstdint>
#include <optional>

namespace nPlatform {

enum class tLimitedResource {
    kFileSize,  // bytes any file may grow to
};

class tScopedResourceLimit {
public:
    // Sets the soft limit and, when given, the hard one (else the hard one stays).
    tScopedResourceLimit(tLimitedResource resource, uint64_t soft, std::optional<uint64_t> hard = std::nullopt);
    ~tScopedResourceLimit() { mRestore(); }
    tScopedResourceLimit(const tScopedResourceLimit&) = delete;
    tScopedResourceLimit& operator=(const tScopedResourceLimit&) = delete;

    // False when the limit could not be set.
    bool mApplied() const { return fApplied; }
    // Puts the old limits back now; later calls do nothing.
    void mRestore();

private:
    tLimitedResource fResource;
    uint64_t fOldSoft = 0;
    uint64_t fOldHard = 0;
    bool fApplied = false;
    bool fSignalSaved = false;
    void (*fOldSignal)(int) = nullptr;
};

}  // namespace nPlatform
