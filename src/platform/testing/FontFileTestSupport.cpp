/*
 * Walks the "fonts" tree of each data folder in turn and returns the first path whose file name
 * matches. XDG_DATA_HOME comes before the folders of XDG_DATA_DIRS, so a user's copy wins over a
 * system one. An empty variable counts as unset.
 */
#include "platform/testing/FontFileTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace nTesting {

std::string InstalledFontFile(const std::string& fileName)
{
    std::string folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        folders = std::string(home) + ":";
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    folders += dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::stringstream list(folders);
    std::string folder;
    while (std::getline(list, folder, ':')) {
        std::error_code error;
        std::filesystem::path root = std::filesystem::path(folder) / "fonts";
        if (!std::filesystem::is_directory(root, error))
            continue;
        // An error ends the walk of this root only, without throwing.
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->path().filename() == fileName)
                return it->path().string();
        }
    }
    return {};
}

}  // namespace nTesting
