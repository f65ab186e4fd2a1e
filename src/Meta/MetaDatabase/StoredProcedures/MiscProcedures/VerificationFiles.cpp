/*
 * Builds the checksum list of an installation from the path of its program. ClientFileList adds
 * the program, then runs AddMatches over the scripts folder and twice over the specs folder.
 * AddMatches lists, sorts and filters the entries, and the list's ComputeCRCs keys the remaining
 * paths with KeyOf.
 */
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerificationFiles.h"

#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace nVerification {

std::string KeyOf(const std::string& path)
{
    // Either separator ends the folder part, and a path without one is all name: "bin/A.SCR" gives
    // "a.scr".
    const size_t slash = path.find_last_of("/\\");
    std::string key = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : key)
        c = nPlatform::LowerAscii(c);
    return key;
}

bool PatternTakes(const std::string& pattern, const std::string& name)
{
    if (pattern == "*" || pattern == "*.*")
        return true;
    // Only a single leading star makes a suffix test. A pattern with a star elsewhere is compared
    // as a literal name below.
    if (pattern.size() > 1 && pattern[0] == '*' && pattern.find('*', 1) == std::string::npos) {
        const std::string_view ending = std::string_view(pattern).substr(1);
        // The length test must come first: for "scr" against ".scr" the subtraction would wrap
        // around and substr would throw.
        return name.size() >= ending.size() &&
               nPlatform::EqualNoCase(std::string_view(name).substr(name.size() - ending.size()), ending);
    }
    return nPlatform::EqualNoCase(pattern, name);
}

void AddFile(tVerification& list, const std::string& path)
{
    list.ComputeCRCs({path});
}

void AddMatches(tVerification& list, const std::string& folder, const std::string& pattern)
{
    const std::string resolved = nPlatform::ResolveFileName(folder);
    std::vector<nPlatform::tEntry> entries;
    if (!nPlatform::ListFolder(resolved, entries))
        return;
    // The order decides which file keeps a shared key: "A.SCR" sorts before "a.scr", so the
    // latter's CRC remains.
    std::sort(entries.begin(), entries.end(),
              [](const nPlatform::tEntry& a, const nPlatform::tEntry& b) { return a.fName < b.fName; });
    std::vector<std::string> paths;
    for (const nPlatform::tEntry& entry : entries) {
        if (entry.fIsFolder || !PatternTakes(pattern, entry.fName))
            continue;
        const std::string path = resolved + "/" + entry.fName;
        uint64_t size = 0;
        int64_t seconds = 0;
        // A link to a folder is no file either.
        if (!nPlatform::IsFolder(path) && nPlatform::FileSizeAndTime(path, size, seconds) && size > 0)
            paths.push_back(path);
    }
    list.ComputeCRCs(paths);
}

tVerification ClientFileList(const std::string& programPath)
{
    tVerification list;
    AddFile(list, programPath);
    // Slashes are unified only for finding the folder; KeyOf copes with both kinds itself.
    const std::string folder = nPlatform::FolderOf(nPlatform::ToSlashes(programPath));
    AddMatches(list, folder + "/" + kScriptsFolder, kScriptsPattern);
    AddMatches(list, folder + "/" + kSpecsFolder, kFighterList);
    AddMatches(list, folder + "/" + kSpecsFolder, kShipList);
    return list;
}

}  // namespace nVerification
