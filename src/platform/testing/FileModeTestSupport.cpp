/*
 * Changes the permission bits of a path for the life of an object: the old bits are read before
 * the new ones are set, and only a change that succeeded is undone.
 */
#include "platform/testing/FileModeTestSupport.h"

#include "platform/FileAccess.h"

#include <sys/stat.h>
#include <unistd.h>

namespace nPlatform {
namespace {

constexpr uint32_t kWriteBits = 0222;

}  // namespace

tScopedFileMode::tScopedFileMode(const std::string& path, uint32_t mode) : fPath(path)
{
    mApply(mode);
}

tScopedFileMode::tScopedFileMode(const std::string& path, tReadOnlyTag) : fPath(path)
{
    // For example 0644 becomes 0444, and 0755 becomes 0555.
    if (const std::optional<uint32_t> old = FileMode(path))
        mApply(*old & ~kWriteBits);
}

void tScopedFileMode::mApply(uint32_t mode)
{
    if (!GetMode(fPath, fOld))
        return;
    fOld &= 07777;
    fApplied = SetMode(fPath, mode & 07777);
}

void tScopedFileMode::mRestore()
{
    if (!fApplied)
        return;
    fApplied = false;
    SetMode(fPath, fOld);  // nothing to restore when the path went meanwhile
}

std::optional<uint32_t> FileMode(const std::string& path)
{
    uint32_t mode = 0;
    if (!GetMode(path, mode))
        return std::nullopt;
    return mode & 07777;
}

uint32_t CreationMask()
{
    // umask can only be read by setting it, so 022 goes in briefly and the old mask straight back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<uint32_t>(mask);
}

bool RunningAsSuperUser()
{
    return ::geteuid() == 0;
}

}  // namespace nPlatform
