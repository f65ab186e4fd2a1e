#include "platform/testing/FolderTestSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/TextFile.h"

namespace nPlatform {

bool ChangeCurrentFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::current_path(path, error);
    return !error;
}

std::string ReadFileText(const std::string& path)
{
    return ReadWholeFile(path).value_or(std::string());
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    const std::string text = ReadFileText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

tTestFolder::tTestFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_test_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    fPath = pattern;
}

tTestFolder::~tTestFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
}

void tTestFolder::Write(const std::string& relative, const std::string& text) const
{
    const std::filesystem::path path = std::filesystem::path(fPath) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace nPlatform
