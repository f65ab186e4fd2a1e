#pragma once
// Test support: file modes. A scoped change of the permission bits of a file or folder
// that puts the old bits back when it ends (or at mRestore), a read-only one, and the
// bits as they are. Not used by the programs.
#include <cstdint>
#include <optional>
#include <string>

namespace nPlatform {

class tScopedFileMode {
public:
    // Gives path the permission bits mode (as 0640 or 0755).
    tScopedFileMode(const std::string& path, uint32_t mode);
    ~tScopedFileMode() { mRestore(); }
    tScopedFileMode(const tScopedFileMode&) = delete;
    tScopedFileMode& operator=(const tScopedFileMode&) = delete;

    // False when the path had no bits to read or the change was refused.
    bool mApplied() const { return fApplied; }
    // Puts the old bits back now, when the path is still there; later calls do nothing.
    void mRestore();

protected:
    struct tReadOnlyTag {};
    tScopedFileMode(const std::string& path, tReadOnlyTag);

private:
    void mApply(uint32_t mode);

    std::string fPath;
    uint32_t fOld = 0;
    bool fApplied = false;
};

// The file or folder can be read but not written by anyone (the write bits go) until
// it ends.
class tReadOnly : public tScopedFileMode {
public:
    explicit tReadOnly(const std::string& path) : tScopedFileMode(path, tReadOnlyTag{}) {}
};

// The permission bits (07777) of path; nothing when it does not exist.
std::optional<uint32_t> FileMode(const std::string& path);

// The bits that this process takes away from the permissions of a file it makes (umask).
uint32_t CreationMask();

// True when this process runs as the superuser, whom the write bits do not stop.
bool RunningAsSuperUser();

}  // namespace nPlatform
