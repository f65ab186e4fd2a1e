/*
 * Puts new content under a name by way of a temporary file. Both public functions wrap their
 * content in tContent and hand it to Replace, which resolves links, picks the permissions, makes
 * the temporary file, fills, flushes and closes it, renames it and flushes the folder, in that
 * order. A failing step ends the run, and ReplaceFileFailure builds the result and stores the same
 * report as text for the thread. The counter behind the temporary names is shared by all threads.
 */
#include "platform/ReplaceFile.h"

#include "platform/FileDescriptor.h"
#include "platform/Folders.h"
#include "platform/WriteAll.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace nPlatform {
namespace {

constexpr int kNameAttempts = 100;

std::atomic<uint32_t> gTemporaryCount{0};
// Set by failures alone; a later success leaves the old text standing.
thread_local std::string tlErrorText;

const char* StepText(tReplaceStep step)
{
    switch (step) {
    case tReplaceStep::kNone:
        break;
    case tReplaceStep::kCreateTemporary:
        return "Could not create a temporary file for";
    case tReplaceStep::kSetMode:
        return "Could not set the permissions of";
    case tReplaceStep::kWrite:
        return "Could not write";
    case tReplaceStep::kFlush:
        return "Could not flush";
    case tReplaceStep::kClose:
        return "Could not close";
    case tReplaceStep::kRename:
        return "Could not replace";
    case tReplaceStep::kFlushFolder:
        return "Could not flush the folder";
    }
    return "Could not replace";
}

tReplaceResult ReplaceFileFailure(tReplaceStep step, int error, const std::string& path)
{
    char reason[256];
    // Relies on the strerror_r that returns the text, which need not be in reason.
    tlErrorText = std::string(StepText(step)) + " " + path + ": " +
                  (error == 0 ? "the writer gave up" : strerror_r(error, reason, sizeof reason));
    return tReplaceResult{step, error, path};
}

// The file a replacement goes to: what a link names, else path itself.
std::string TargetOf(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    // realpath follows a whole chain of links. When it fails, as for a link to nothing, path
    // itself is the target.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

std::string DefaultTemporaryName(const std::string& target, uint64_t unique)
{
    // Process 5 with count 3 gives unique 5 * 2^32 + 3 and the name target.tmp5.3.
    return target + ".tmp" + std::to_string(unique >> 32) + "." + std::to_string(unique & 0xFFFFFFFFu);
}

// Either bytes to write or a writer that fills the temporary file by its name.
struct tContent {
    const std::string_view* fBytes = nullptr;
    const tFileWriter* fWriter = nullptr;
};

tReplaceResult Replace(const std::string& path, tContent content, const tReplaceOptions& options)
{
    if (path.empty() || (content.fWriter && !*content.fWriter))
        return ReplaceFileFailure(tReplaceStep::kCreateTemporary, EINVAL, path);
    const std::string target = TargetOf(path);
    std::optional<uint32_t> mode = options.fMode;
    struct stat old;
    // The old file's bits have to be carried over because the rename puts a different file in its
    // place.
    if (!mode && ::stat(target.c_str(), &old) == 0)
        mode = static_cast<uint32_t>(old.st_mode & 07777);

    const tTemporaryName& nameRule =
        options.fTemporaryName ? options.fTemporaryName : tTemporaryName(DefaultTemporaryName);
    tFileDescriptor file;
    std::string temporary;
    for (int attempt = 0; attempt < kNameAttempts && !file; ++attempt) {
        const uint64_t unique = uint64_t(uint32_t(::getpid())) << 32 | gTemporaryCount++;
        temporary = nameRule(target, unique);
        // O_EXCL makes the check for an existing name and the creation one step, so two writers
        // cannot share a temporary file. EEXIST alone leads to another try.
        file.Reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file && errno != EEXIST)
            return ReplaceFileFailure(tReplaceStep::kCreateTemporary, errno, target);
    }
    if (!file)
        return ReplaceFileFailure(tReplaceStep::kCreateTemporary, EEXIST, target);

    // Every failure from here on takes the temporary file away; the old file is untouched.
    const auto fail = [&](tReplaceStep step, int error, const std::string& what) {
        // error was copied before the call, so Close and unlink cannot change the reported number.
        file.Close();
        ::unlink(temporary.c_str());
        return ReplaceFileFailure(step, error, what);
    };
    // fchmod is not subject to the process's creation mask, which already cut the 0666 given to
    // open.
    if (mode && ::fchmod(file.Get(), static_cast<mode_t>(*mode)) != 0)
        return fail(tReplaceStep::kSetMode, errno, temporary);
    // Cleared so that a value left by an earlier call is not taken for this failure's reason; a
    // writer that gives up without setting errno then reports 0.
    errno = 0;
    if (content.fBytes && !WriteAll(file.Get(), *content.fBytes))
        return fail(tReplaceStep::kWrite, errno == 0 ? ENOSPC : errno, temporary);  // took nothing: no room
    if (content.fWriter && !(*content.fWriter)(temporary))
        return fail(tReplaceStep::kWrite, errno, temporary);
    // The writer's bytes are in the same file: this descriptor flushes them too.
    if (::fsync(file.Get()) != 0)
        return fail(tReplaceStep::kFlush, errno, temporary);
    if (!file.Close())
        return fail(tReplaceStep::kClose, errno, temporary);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(tReplaceStep::kRename, errno, target);

    // The new name reaches the disk with its folder. A file system that cannot flush a
    // folder says EINVAL; that is no failure.
    const std::string folder = FolderOf(target);
    tFileDescriptor folderFile(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The temporary name is gone and the new file stands by now, so this failure does not go
    // through fail.
    if (!folderFile || (::fsync(folderFile.Get()) != 0 && errno != EINVAL))
        return ReplaceFileFailure(tReplaceStep::kFlushFolder, errno, folder);
    return {};
}

}  // namespace

tReplaceResult ReplaceFile(const std::string& path, const tFileWriter& write, const tReplaceOptions& options)
{
    return Replace(path, tContent{nullptr, &write}, options);
}

tReplaceResult WriteFileReplacing(const std::string& path, std::string_view bytes, const tReplaceOptions& options)
{
    return Replace(path, tContent{&bytes, nullptr}, options);
}

std::string ReplaceFileErrorText()
{
    return tlErrorText;
}

}  // namespace nPlatform
