#include "CORE/vxr3d/view3d/View3DMgr.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/Folders.h"
#include "platform/TextCase.h"

namespace {

bool IsRendererName(std::string_view name)
{
    const std::string_view prefix = twView3DMgrDLL::kPrefix;
    const std::string_view suffix = twView3DMgrDLL::kSuffix;
    return name.size() > prefix.size() + suffix.size() &&
           nPlatform::EqualNoCase(name.substr(0, prefix.size()), prefix) &&
           nPlatform::EqualNoCase(name.substr(name.size() - suffix.size()), suffix);
}

}  // namespace

std::vector<std::string> twView3DMgrDLL::FindRenderers(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && IsRendererName(it->path().filename().string()))
            found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

void twView3DMgrDLL::mStart()
{
    fRendererFiles = FindRenderers(nPlatform::ProgramFolder());
    const std::vector<std::string> local =
        FindRenderers((std::filesystem::path(nPlatform::CurrentFolder()) / kSubfolder).string());
    fRendererFiles.insert(fRendererFiles.end(), local.begin(), local.end());
}

void twView3DMgrDLL::mStop()
{
    fRendererFiles.clear();
}
