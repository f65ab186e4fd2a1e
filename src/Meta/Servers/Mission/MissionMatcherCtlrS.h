#pragma once
// The mission matcher's lasting state: its settings (read when it is made), the mission
// descriptions its plug-ins gave (filled once by Init, read-only afterwards), the start-up
// mode, the campaign information read at start and the time of the latest turn.
//
// Plug-ins: the scripts path is the folder text up to its last separator ('\' or '/'),
// resolved from the current folder, and a name prefix (the rest); the folder's regular
// files whose names begin with the prefix and end in ".scr" are opened by absolute path,
// in name order. A plug-in's entry (ScriptApi.h) is called with the interface version; its
// description is taken when its first word holds that version, its mission type is 0 or 1
// and its file name stands in the campaign's mission list (exact text). The copy's file
// name is the file's; the file's checksum is kept beside it. Nothing is logged on a
// refusal and no library stays open. A path without a separator takes nothing.
//
// Random draws of the matcher's procedures come from one seam, the C runtime's generator
// of the calling thread unless a test puts another.
//
// Locks: fLock guards the members; it may be followed by the settings' lock or the
// campaign information's, never the other way round. The seam has a mutex of its own.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/MissionProfile.h"
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/Servers/Mission/MissionMatcherSettings.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "common/Debug/Object.h"
#include "common/Thread/LockedPtr.h"
#include "common/Thread/Optex.h"
#include "missions/records/MissionDescription.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class tMissionMatcherRelayS;

class tMissionMatcherCtlrS : public tObject {
public:
    static constexpr const char* kScriptSuffix = ".scr";
    enum tStartupMode : int32_t { kOneCharacter = 0, kFewCharacters = 1, kManyCharacter = 2 };
    using tRandom = std::function<int32_t()>;

    struct tLoadedMission {
        tMissionDescription fDescription;
        uint32_t fChecksum = 0;
    };

    tMissionMatcherCtlrS();
    ~tMissionMatcherCtlrS() override;

    bool CheckIntegrity() override;

    // Stores the relay, loads the plug-ins of the scripts path and sets the start-up mode
    // (another than 0 to 2 is reported and becomes 2).
    void Init(int32_t mode, tMissionMatcherRelayS* relay);
    // Appends the accepted plug-ins' descriptions; true in every case.
    bool LoadMissionSpecs(std::string scriptsPath);
    // Appends a copy of an accepted description with its file's checksum.
    void AddMissionSpec(const tMissionDescription& description, uint32_t checksum);

    const tMissionMatcherSettings& GetSettings();
    int32_t GetStartupMode();
    tMissionMatcherRelayS* GetRelay();
    void SetCampaignInfo(const tCampaignInfo& info);
    // The campaign information under its holder's lock (not the controller's).
    tLockedPtrGuard<tCampaignInfo> GetCampaignInfo();
    void SetCurrentTime(const tCurrentTime& time);
    tCurrentTime GetCurrentTime();
    // The loaded missions in load order; read-only once Init has run.
    const std::deque<tLoadedMission>& GetMissions() const { return fMissions; }
    // Empties infos and appends one mission information per loaded description.
    void GetMissionInfos(std::vector<tMissionProfile::tMissionInfo>& infos);
    // Points each profile at the first loaded description of its name; a name without one
    // is reported and raised (nException::tBaseException), the profiles before it set.
    void ResolveMissionSpecs(tPreparedMissions& prepared) const;

    // 0 to 32767, from the seam.
    int32_t Random();
    void SetRandom(tRandom random);

    tMissionMatcherCtlrS(const tMissionMatcherCtlrS&) = delete;
    tMissionMatcherCtlrS& operator=(const tMissionMatcherCtlrS&) = delete;

private:
    // Takes the plug-in at path (file name name) when it passes; under fLock.
    void LoadMissionSpec(const std::string& path, const std::string& name);

    tOptex fLock;
    tMissionMatcherSettings fSettings;
    std::deque<tLoadedMission> fMissions;
    int32_t fStartupMode = kManyCharacter;
    tMissionMatcherRelayS* fRelay = nullptr;
    tCurrentTime fCurrentTime;
    tLockedPtr<tCampaignInfo> fCampaignInfo;
    std::mutex fRandomLock;
    tRandom fRandom;
};
