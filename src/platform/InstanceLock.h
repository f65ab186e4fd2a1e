#pragma once
// One running instance per name: a lock file (flock) in the user's runtime folder
// ($XDG_RUNTIME_DIR), or in the settings store's folder when that is unset. The file is
// made with mode 0600 and never through a symbolic link. The lock goes with the
// process (or Release).
#include <string>

namespace nPlatform {

enum class tInstanceLockResult {
    kAcquired,       // this process is the only one
    kHeldElsewhere,  // another process holds it
    kSkipped,        // the test could not be made (no folder, a link in the way ...); see the text
};

class tInstanceLock {
public:
    tInstanceLock() = default;
    ~tInstanceLock();
    tInstanceLock(const tInstanceLock&) = delete;
    tInstanceLock& operator=(const tInstanceLock&) = delete;

    tInstanceLockResult Acquire(const std::string& name);
    void Release();
    const std::string& Path() const { return fPath; }
    // Why the last Acquire skipped the test.
    const std::string& SkipReason() const { return fReason; }

    // The lock file's path for a name.
    static std::string PathFor(const std::string& name);

private:
    int fFd = -1;
    std::string fPath;
    std::string fReason;
};

}  // namespace nPlatform
