/*
 * Turns a name written with either slash and in any letter case into the path of what is on disk.
 * ResolveFileName joins the name to its base, cuts it into cleaned components and walks them from
 * the left, looking up each one in the folder resolved so far. An exact spelling wins; a folder is
 * searched for another spelling only when there is none.
 */
#include "platform/FileNames.h"

#include "platform/TextCase.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace nPlatform {
namespace {

bool FileNamesExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name matches name case-insensitively; the smallest such
// name when several do, so the answer does not depend on the folder's order.
std::string FindNoCase(const std::string& folder, std::string_view name)
{
    // An empty folder stands for the current one, as at the start of a relative path. A folder
    // that cannot be opened counts as having no match.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    std::string found;
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view candidate(entry->d_name);
        // The order is by byte value, capitals first: of "readme" and "README" the second is
        // taken.
        if (EqualNoCase(candidate, name) && (found.empty() || candidate < found))
            found = candidate;
    }
    return found;
}

std::string Join(const std::string& folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    if (folder.back() == '/')
        return folder + std::string(name);
    return folder + "/" + std::string(name);
}

// Splits on '/', dropping empty and "." components and applying ".." lexically; a ".."
// with nothing left to take away stays.
std::vector<std::string> Components(std::string_view path)
{
    std::vector<std::string> parts;
    size_t pos = 0;
    // The <= lets an empty path or one ending in '/' give a last empty part, which is dropped; pos
    // then passes the size and the loop ends.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(pos, end - pos);
        // "a/b/../c" gives a, c, while "../../x" keeps both "..". Links are not looked at, so
        // "link/.." is simply taken away.
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else
                parts.emplace_back(part);
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        pos = end + 1;
    }
    return parts;
}

}  // namespace

std::string ToSlashes(std::string_view name)
{
    std::string result(name);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string ResolveFileName(std::string_view name, std::string_view base)
{
    std::string path = ToSlashes(name);
    // A name that starts with a slash, of either kind, ignores the base.
    if (!base.empty() && (path.empty() || path.front() != '/'))
        path = Join(ToSlashes(base), path);
    const bool absolute = !path.empty() && path.front() == '/';
    std::string result = absolute ? "/" : "";
    bool resolving = true;
    for (const std::string& part : Components(path)) {
        std::string exact = Join(result, part);
        if (resolving && !FileNamesExists(exact)) {
            std::string real = FindNoCase(result, part);
            // Nothing can exist below a missing component, so the rest keeps the spelling asked
            // for. With only "/data/Maps" on disk, "/DATA/maps/New/a.txt" becomes
            // "/data/Maps/New/a.txt".
            if (real.empty())
                resolving = false;
            else
                exact = Join(result, real);
        }
        result = std::move(exact);
    }
    // No component was left, as for an empty name or "a/..", and the path is relative; an absolute
    // one still holds "/".
    if (result.empty())
        result = ".";
    return result;
}

}  // namespace nPlatform
