#pragma once
// Replacing a whole folder in one step, so that a crash at any moment leaves either the
// old folder or the new one under the target's name, never a mixture. The new folder
// is built beside the target (same parent) and filled and flushed by the caller; then
// renameat2(RENAME_EXCHANGE) swaps the two names, or, for a target that does not exist
// yet, a rename gives the built folder the name. Where the exchange is refused, the old
// folder first moves aside to "<name>.qvold.<n>" and the built one takes its name; a
// crash between the two renames leaves the old folder aside, which
// RecoverReplacedFolders puts back. The old folder is deleted and the parent flushed.
#include <string>
#include <string_view>

namespace nPlatform {

// The marker of an old folder moved aside: "<name>" + kOldFolderMarker + number.
constexpr std::string_view kOldFolderMarker = ".qvold.";

struct tFolderReplaceResult {
    int fError = 0;     // errno of the failing step; 0 on success
    std::string fText;  // what failed, for the caller's report

    explicit operator bool() const { return fError == 0; }
};

// Puts built in target's place; built must be a folder in target's parent. On failure
// the target is as it was and built is left for the caller to delete.
tFolderReplaceResult ReplaceFolder(const std::string& target, const std::string& built);

// Flushes the folder's names to the disk; true also where the file system cannot flush a
// folder (EINVAL).
bool FlushFolder(const std::string& folder);

// In the folder: each "<name>.qvold.<n>" without a "<name>" beside it is renamed back
// to "<name>"; the others are deleted. Failures are ignored.
void RecoverReplacedFolders(const std::string& parent);

// For tests: makes ReplaceFolder behave as on a file system that refuses the exchange.
void SetFolderExchangeRefused(bool refused);

}  // namespace nPlatform
