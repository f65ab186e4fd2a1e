#pragma once
// Replacing a whole file so that a crash, a full disk or a failed write leaves either
// the old file or the new one, never a mixture: the new bytes go to a fresh temporary
// file in the same folder, which is flushed to the disk and only then renamed over the
// old one; the folder is flushed last. Through a link, the file the link names is
// replaced and the link stays. On failure the temporary file is removed and the result
// names the failing step, the file it worked on and the system's error number; the
// same report as text stays for this thread in ReplaceFileErrorText.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nPlatform {

enum class tReplaceStep {
    kNone,             // nothing failed
    kCreateTemporary,  // no temporary file could be made beside the target
    kSetMode,          // the temporary file could not take its permissions
    kWrite,            // the bytes (or the writer) did not all go in
    kFlush,            // the temporary file did not reach the disk
    kClose,
    kRename,       // the temporary file could not take the target's name
    kFlushFolder,  // the new file is in place, but its name may not be on the disk yet
};

struct tReplaceResult {
    tReplaceStep fStep = tReplaceStep::kNone;
    int fError = 0;     // errno of the failing step; 0 when a writer gave up without one
    std::string fPath;  // what the failing step worked on (target, temporary file or folder)

    explicit operator bool() const { return fStep == tReplaceStep::kNone; }
    // True once the new file has the target's name, even when the folder flush failed.
    bool Replaced() const { return fStep == tReplaceStep::kNone || fStep == tReplaceStep::kFlushFolder; }
};

// The name of a temporary file for target: a full path in target's folder. unique is a
// number that no earlier call in this process was given, the process id in its high 32
// bits and a running count in its low ones. A name that exists is passed over and
// another asked for.
using tTemporaryName = std::function<std::string(const std::string& target, uint64_t unique)>;

struct tReplaceOptions {
    // Empty: target + ".tmp" + process id + "." + a running count.
    tTemporaryName fTemporaryName;
    // Permission bits of the new file. None: the old file's, or the process's default
    // for a new file.
    std::optional<uint32_t> fMode;
};

// Fills the fresh, empty temporary file at the path given; true when every byte was
// written and the file closed.
using tFileWriter = std::function<bool(const std::string& temporaryPath)>;

// Replaces the file at path with what write puts into the temporary file. An empty
// path or no writer fails at kCreateTemporary with EINVAL.
tReplaceResult ReplaceFile(const std::string& path, const tFileWriter& write, const tReplaceOptions& options = {});

// ReplaceFile with a file holding bytes.
tReplaceResult WriteFileReplacing(const std::string& path, std::string_view bytes, const tReplaceOptions& options = {});

// "Could not <step> <path>: <reason>" for this thread's last failed replacement.
std::string ReplaceFileErrorText();

}  // namespace nPlatform
