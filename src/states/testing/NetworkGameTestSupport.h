#pragma once
// Test support of the network game screens: a catalogue of type-5 missions (two of one
// name, one of most players 4 with two maps, one whose briefing has no "<"), settings
// in a VQX.INI of a test folder, and records of a game.
#include "app/INIMgr.h"
#include "missions/MissionCatalogue.h"
#include "network/NetControl.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/FrontEndServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nNetworkGameTest {

inline tMissionMapDescription Map(const std::string& name, int32_t size)
{
    tMissionMapDescription map;
    map.fName = name;
    map.fWidth = map.fHeight = size;
    map.fObjects.push_back(tMapObject{});
    return map;
}

inline tFrontEndMission Mission(const std::string& name, const std::string& script, int32_t maxPlayers,
                                const std::string& briefing = "Intro<Hold the line")
{
    tFrontEndMission mission;
    mission.fName = name;
    mission.fScriptName = script;
    mission.fDescription = briefing;
    mission.fType = 5;
    mission.fRaceMask = ~0u;
    mission.fMaxPlayers = maxPlayers;
    mission.fShipsPerPlayer = 3;
    mission.fMaps = {Map(name + " Near", 8), Map(name + " Far", 12)};
    return mission;
}

// "beta" (most players 4), "Alpha", "gamma" (no "<" in its briefing), a second "beta".
inline std::vector<tFrontEndMission> Catalogue()
{
    return {Mission("beta", "Beta1.scr", 4), Mission("Alpha", "Alpha.scr", 6),
            Mission("gamma", "Gamma.scr", 3, "Plain"), Mission("beta", "Beta2.scr", 5)};
}

inline tNetControl::tSessionParams Record(const std::string& script, uint8_t map = 1,
                                          uint8_t version = tNetControl::kNetVersion)
{
    tNetControl::tSessionParams params;
    params.fScenarioId = MissionNameHash(script);
    params.fMapIndex = map;
    params.fGameSpeed = 7;
    params.fEra = 1;
    params.fPointLimit = 500;
    params.fVersion = version;
    return params;
}

// VQX.INI of its own folder, open as the program's settings while it lives.
class tSettings {
public:
    explicit tSettings(const std::string& text)
    {
        GetINIMgr()->mClose();
        fFolder.Write("VQX.INI", text);
        fOpen = GetINIMgr()->mOpen((fFolder / "VQX.INI").c_str()) != nullptr;
    }
    ~tSettings() { GetINIMgr()->mClose(); }
    tSettings(const tSettings&) = delete;
    tSettings& operator=(const tSettings&) = delete;
    bool mOpen() const { return fOpen; }

private:
    nPlatform::tTestFolder fFolder;
    bool fOpen = false;
};

}  // namespace nNetworkGameTest
