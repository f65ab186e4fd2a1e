#pragma once
// Test support: the player's settings in a file of the test's own folder, [Debug]
// DebugKeys 0 until switched on; closed at the end, and removed with the folder.
#include "app/INIMgr.h"
#include "platform/testing/FolderTestSupport.h"

#include <string>

namespace nCampaignTest {

class tDebugKeysIni {
public:
    explicit tDebugKeysIni(const std::string& name)
    {
        const std::string path = fFolder / (name + ".ini");
        fFolder.Write(name + ".ini", "[Debug]\nDebugKeys=0\n");
        fOpen = GetINIMgr()->mOpen(path.c_str()) != nullptr;
    }
    ~tDebugKeysIni() { GetINIMgr()->mClose(); }
    tDebugKeysIni(const tDebugKeysIni&) = delete;
    tDebugKeysIni& operator=(const tDebugKeysIni&) = delete;

    bool IsOpen() const { return fOpen; }
    bool SwitchOn() { return GetINIMgr()->mSetInt("Debug", "DebugKeys", 1); }

private:
    nPlatform::tTestFolder fFolder;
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
