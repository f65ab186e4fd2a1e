// Campaign save folders: the input holds a "db.info", a "version.info" and a
// "camp.info" (a u16 length before each of the first two, the rest is the third),
// written into two save folders of a fresh root (the second without "version.info");
// the root is scanned and every listed save opened. Nothing outside the root may change.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "common/Database/StreamDatabaseStorage.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The part of the input from *at of the u16 length found there (what is left, when shorter).
std::string TakePart(const uint8_t* data, size_t size, size_t* at)
{
    if (*at + 2 > size) {
        *at = size;
        return std::string();
    }
    const size_t length = size_t(data[*at]) | size_t(data[*at + 1]) << 8;
    *at += 2;
    const size_t taken = std::min(length, size - *at);
    std::string part(reinterpret_cast<const char*>(data + *at), taken);
    *at += taken;
    return part;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
        names.push_back(it->path().filename().string());
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    const std::string dbInfo = TakePart(data, size, &at);
    const std::string version = TakePart(data, size, &at);
    const std::string campInfo(reinterpret_cast<const char*>(data + at), size - at);

    const std::string root = nFuzz::InFolder("root");
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::create_directories(root + "/saves/a", ignored);
    fs::create_directories(root + "/saves/b", ignored);
    nFuzz::WriteFile(dbInfo.data(), dbInfo.size(), "root/saves/a/db.info");
    nFuzz::WriteFile(version.data(), version.size(), "root/saves/a/version.info");
    nFuzz::WriteFile(campInfo.data(), campInfo.size(), "root/saves/a/camp.info");
    nFuzz::WriteFile(dbInfo.data(), dbInfo.size(), "root/saves/b/db.info");
    nFuzz::WriteFile(campInfo.data(), campInfo.size(), "root/saves/b/camp.info");
    const std::vector<std::string> outside = Names(nFuzz::Folder());
    {
        tVQXFileDatabaseMgr manager;
        try {
            manager.ScanDatabases(root);
            const auto saves = manager.GetDatabases(false);
            if (manager.GetCampaignList().size() != saves.size())
                std::abort();
            for (std::size_t i = 0; i < saves.size(); ++i) {
                nFuzz::Observe(saves[i]->fName);
                nFuzz::Observe(manager.GetCampaignInfo(i).GetCampaignName());
                manager.OpenDatabase(*saves[i]);
                nFuzz::Observe(manager.GetCurrentCampaignInfo().GetDescription());
                manager.CloseDatabase();
            }
        } catch (const std::exception& error) {
            nFuzz::Observe(error.what());
        }
    }
    nDatabase::tStreamDatabaseStorage::SetReadWithoutHeaders(0);
    if (Names(nFuzz::Folder()) != outside)
        std::abort();
    return 0;
}
