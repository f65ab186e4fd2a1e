#include "platform/testing/FileModeTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace nPlatform {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWriteBits = 0222;

}  // namespace

tScopedFileMode::tScopedFileMode(const std::string& path, uint32_t mode) : fPath(path)
{
    mApply(mode);
}

tScopedFileMode::tScopedFileMode(const std::string& path, tReadOnlyTag) : fPath(path)
{
    if (const std::optional<uint32_t> old = FileMode(path))
        mApply(*old & ~kWriteBits);
}

void tScopedFileMode::mApply(uint32_t mode)
{
    const std::optional<uint32_t> old = FileMode(fPath);
    if (!old)
        return;
    std::error_code error;
    fs::permissions(fPath, static_cast<fs::perms>(mode & 07777), fs::perm_options::replace, error);
    fOld = *old;
    fApplied = !error;
}

void tScopedFileMode::mRestore()
{
    if (!fApplied)
        return;
    fApplied = false;
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(fPath, ignored)))
        fs::permissions(fPath, static_cast<fs::perms>(fOld), fs::perm_options::replace, ignored);
}

std::optional<uint32_t> FileMode(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return std::nullopt;
    return static_cast<uint32_t>(status.permissions()) & 07777u;
}

bool RunningAsSuperUser()
{
    return ::geteuid() == 0;
}

}  // namespace nPlatform
