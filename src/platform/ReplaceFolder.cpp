/*
 * Swaps a finished folder into the place of another. ReplaceFolder picks one of three ways: a
 * plain rename when target does not exist, an exchange of the two names, or ReplaceByTwoRenames
 * where the exchange is refused. Once the new folder has its name, Finish deletes the old one and
 * flushes the parent. RecoverReplacedFolders clears up after a run that stopped between two
 * renames; it must not run during a replacement in the same parent, whose old folder may be aside
 * at that moment.
 */
#include "platform/ReplaceFolder.h"

#include "platform/FileDescriptor.h"
#include "platform/Folders.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdio.h>
#include <system_error>
#include <unistd.h>

namespace nPlatform {
namespace {

namespace fs = std::filesystem;

constexpr int kAsideAttempts = 1000;

// Changed by SetFolderExchangeRefused alone: a real refusal is not remembered, so the next call
// tries the exchange again.
std::atomic<bool> gExchangeRefused{false};
std::atomic<uint32_t> gAsideCount{0};

tFolderReplaceResult ReplaceFolderFailure(int error, const std::string& what)
{
    char reason[256];
    // 0 would read as success in the result, so an unknown error becomes EIO.
    return tFolderReplaceResult{error == 0 ? EIO : error,
                                what + ": " + strerror_r(error == 0 ? EIO : error, reason, sizeof reason)};
}

bool ReplaceFolderExists(const std::string& path)
{
    std::error_code ignored;
    // A link counts by itself, even when it leads nowhere, and a path that cannot be examined
    // counts as existing too.
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

bool ExchangeRefused(int error)
{
    // These lead on to the two renames; any other error ends ReplaceFolder.
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EXDEV;
}

tFolderReplaceResult Finish(const std::string& target, const std::string& old)
{
    RemoveTree(old);
    if (!FlushFolder(FolderOf(target)))
        return ReplaceFolderFailure(errno, "Could not flush the folder of " + target);
    return {};
}

tFolderReplaceResult ReplaceByTwoRenames(const std::string& target, const std::string& built)
{
    std::string aside;
    for (int attempt = 0; attempt < kAsideAttempts; ++attempt) {
        // For /d/cfg the first name is /d/cfg.qvold.0. The count starts at 0 in each process, so
        // names left by an earlier one are stepped over.
        std::string name = target + std::string(kOldFolderMarker) + std::to_string(gAsideCount++);
        if (!ReplaceFolderExists(name)) {
            aside = std::move(name);
            break;
        }
    }
    if (aside.empty())
        return ReplaceFolderFailure(EEXIST, "Could not find a free name beside " + target);
    if (::rename(target.c_str(), aside.c_str()) != 0)
        return ReplaceFolderFailure(errno, "Could not move " + target + " aside");
    if (::rename(built.c_str(), target.c_str()) != 0) {
        // Saved before the rename back, which may set errno itself.
        const int error = errno;
        ::rename(aside.c_str(), target.c_str());
        return ReplaceFolderFailure(error, "Could not rename " + built + " to " + target);
    }
    return Finish(target, aside);
}

}  // namespace

// A folder that cannot be flushed says EINVAL on some file systems; that is no failure.
bool FlushFolder(const std::string& folder)
{
    tFileDescriptor file(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // EINVAL is forgiven from fsync only; a folder that cannot be opened is a failure whatever
    // errno says.
    return file && (::fsync(file.Get()) == 0 || errno == EINVAL);
}

tFolderReplaceResult ReplaceFolder(const std::string& target, const std::string& built)
{
    if (target.empty() || built.empty())
        return ReplaceFolderFailure(EINVAL, "Could not replace the folder \"" + target + "\"");
    if (!ReplaceFolderExists(target)) {
        if (::rename(built.c_str(), target.c_str()) != 0)
            return ReplaceFolderFailure(errno, "Could not rename " + built + " to " + target);
        return Finish(target, std::string());
    }
    if (!gExchangeRefused) {
        if (::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
            return Finish(target, built);  // built now names the old folder
        if (!ExchangeRefused(errno))
            return ReplaceFolderFailure(errno, "Could not exchange " + built + " with " + target);
    }
    return ReplaceByTwoRenames(target, built);
}

void RecoverReplacedFolders(const std::string& parent)
{
    std::error_code ignored;
    for (fs::directory_iterator it(parent.empty() ? "." : parent, ignored), end; it != end; it.increment(ignored)) {
        const std::string name = it->path().filename().string();
        // The last marker counts: a.qvold.1.qvold.2 belongs to a.qvold.1, and .qvold.3 alone has
        // no name before it.
        const std::size_t at = name.rfind(kOldFolderMarker);
        if (at == std::string::npos || at == 0)
            continue;
        // cfg.qvold.12 passes with 12; cfg.qvold.1a is left alone.
        const std::string digits = name.substr(at + kOldFolderMarker.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const fs::path original = it->path().parent_path() / name.substr(0, at);
        // When several belong to one missing name, the first one visited goes back; the others are
        // then deleted, as the name exists again.
        if (!ReplaceFolderExists(original.string()))
            fs::rename(it->path(), original, ignored);
        else
            fs::remove_all(it->path(), ignored);
    }
}

void SetFolderExchangeRefused(bool refused)
{
    gExchangeRefused = refused;
}

}  // namespace nPlatform
