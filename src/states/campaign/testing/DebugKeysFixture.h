#pragma once
// Test support: the player's settings in a file of the test's own, [Debug] DebugKeys 0
// until switched on; closed and removed at the end.
#include "app/INIMgr.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace nCampaignTest {

class tDebugKeysIni {
public:
    explicit tDebugKeysIni(const std::string& name)
        : fPath(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()) + ".ini"))
    {
        {
            std::ofstream file(fPath);
            file << "[Debug]\nDebugKeys=0\n";
        }
        fOpen = GetINIMgr()->mOpen(fPath.string().c_str()) != nullptr;
    }
    ~tDebugKeysIni()
    {
        GetINIMgr()->mClose();
        std::filesystem::remove(fPath);
    }
    tDebugKeysIni(const tDebugKeysIni&) = delete;
    tDebugKeysIni& operator=(const tDebugKeysIni&) = delete;

    bool IsOpen() const { return fOpen; }
    bool SwitchOn() { return GetINIMgr()->mSetInt("Debug", "DebugKeys", 1); }

private:
    std::filesystem::path fPath;
    bool fOpen = false;
};

// The event type a key becomes through the state's key filter.
template <class tState>
uint32_t FilteredKey(tState& state, int32_t key)
{
    tGameEvent event;
    event.fType = tGameEvent::kKeyDown;
    event.fKey = key;
    state.FilterKeyDown(event);
    return event.fType;
}

}  // namespace nCampaignTest
