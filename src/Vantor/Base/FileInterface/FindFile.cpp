/*
 * Splits a relative name at its separators and walks the parts down from the given folder; if no
 * file is there, the same walk is repeated from each search folder in order.
 */
#include "Vantor/Base/FileInterface/FindFile.h"

#include "Vantor/Base/FileInterface/File.h"

#include <vector>

namespace {

std::vector<tString> SplitNames(const tString& name)
{
    std::vector<tString> names;
    tString current;
    for (int32_t i = 0; i < name.mLength(); ++i) {
        const char16_t c = name[i];
        if (c == u'/' || c == u'\\') {
            if (current.mLength() != 0)
                names.push_back(current);
            current = tString();
        } else {
            current += c;
        }
    }
    // The last name has no separator behind it and is added here. A trailing separator changes
    // nothing: "a/b/" gives "a" and "b", with "b" taken as the file.
    if (current.mLength() != 0)
        names.push_back(current);
    return names;
}

tPath FindBelow(tDir folder, const std::vector<tString>& names)
{
    // The check for an empty list also protects names.back() below.
    if (!folder.mIsValid() || names.empty())
        return tPath();
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        folder = folder.mGetNamedDir(names[i]);
        if (!folder.mIsValid() || !folder.mExists())
            return tPath();
    }
    tPath path = folder.mGetNamedPath(names.back());
    return path.mIsValid() && path.mExists() ? path : tPath();
}

}  // namespace

void FindFileInFolder(const tDir& folder, const tString& relativeName, tPath& out)
{
    const std::vector<tString> names = SplitNames(relativeName);
    out = FindBelow(folder, names);
    if (out.mIsValid())
        return;
    // Needed when no tFile has been opened yet, as the list would still be empty.
    InitFileSearchPaths();
    for (const tDir& searched : GetFileSearchPaths()) {
        out = FindBelow(searched, names);
        if (out.mIsValid())
            return;
    }
}
