#pragma once
// The record of what kind of game is played: the game type, the difficulty (a year
// limit on the ship classes that may appear), the mission of the current battle and its
// map, the lobby's set-up and computer fleets, and the computer teams that the set-up added and that still
// have to be announced to the other machines. One process-wide object (GameInfo());
// main thread only.
//
// The difficulty table is {0, 7, 20, 9999}, or {0, 14, 27, 9999} in the rules mode
// (nCommon::ProcessSwitches().fRulesMode); a level outside 0-3 is taken as the nearest.
#include "missions/ComputerFleet.h"
#include "missions/LobbySetup.h"
#include "missions/MissionHandle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class tMissionDescription;
class tNetControl;

// What the announcement of the script teams asks of the mission-script manager.
class tScriptTeamHost {
public:
    virtual ~tScriptTeamHost() = default;
    // The description of the selected mission; null when none is selected.
    virtual const tMissionDescription* SelectedDescription() = 0;
    // Marks the team in use and scripted, with the race as its value.
    virtual void SetTeamScripted(int32_t team, int32_t race) = 0;
    // The class type of a class name (-1 when unknown).
    virtual int32_t LookupClassType(const tString& className) = 0;
};

class tGameInfo {
public:
    static constexpr const char* kVersionString = "2.6.7.9";
    static constexpr int32_t kLevels = 4;

    tGameInfo();
    ~tGameInfo();
    tGameInfo(const tGameInfo&) = delete;
    tGameInfo& operator=(const tGameInfo&) = delete;

    tGameInfo& SetGameType(int32_t type);
    int32_t GetGameType() const { return fGameType; }
    bool IsCampaignGame() const { return fGameType == 4 || fGameType == 5; }

    void SetDifficulty(int32_t level);
    int32_t GetDifficulty() const;
    int32_t GetDifficultyYear() const { return fDifficulty; }
    bool GetFullChargeSteps() const { return fFullChargeSteps; }

    void SetSetup(const tLobbySetup& setup) { fSetup = setup; }
    tLobbySetup* GetSetup() { return &fSetup; }
    // The name of the first team that lists the log-on name (ignoring case), or null.
    const char* FindTeamNameOfPlayer(const char* logOnName);

    // Takes the mission of the battle (and its map).
    void SetMission(std::unique_ptr<tMissionHandle> mission);
    tMissionHandle* GetMission() const { return fMission.get(); }
    // The handle's map as it is now (a load gives the handle a new one).
    tMissionMap* GetMissionMap() const { return fMission != nullptr ? fMission->Map() : nullptr; }
    void ClearMission();

    std::vector<std::unique_ptr<tLobbyTeamEntry>>& ScriptTeams() { return fScriptTeams; }
    // Sends each script team, from the last added to the first: its description (64)
    // and its ships (65) to everyone, its ready message (66) to the host's queue; marks
    // it scripted in the manager and deletes it.
    void AnnounceScriptTeams();
    void ClearScriptTeams();

    // The network control the announcement queues on (the program's when null), and the
    // manager it asks (none: nothing is announced).
    void SetNet(tNetControl* net) { fNet = net; }
    void SetScriptTeamHost(tScriptTeamHost* host) { fTeamHost = host; }

    // The lobby's computer fleets, oldest first; a record keeps its address until it is
    // removed.
    tComputerFleet& AddComputerFleet();
    const std::vector<std::unique_ptr<tComputerFleet>>& ComputerFleets() const { return fComputerFleets; }
    // The first record of that name and its index; null (and -1) for an empty name or none.
    tComputerFleet* FindComputerFleet(const std::string& name, int32_t* index = nullptr);
    // Deletes the record at that index (nothing outside the list).
    void RemoveComputerFleet(int32_t index);
    void ClearComputerFleets() { fComputerFleets.clear(); }

    // The record list: each record five pointers, zeroed when added, newest last.
    struct tRecord {
        std::array<void*, 5> fPointers{};
    };
    tRecord& AddRecord();
    size_t GetRecordCount() const { return fRecords.size(); }
    // Deletes every record, the last first, and empties the list.
    void ClearRecords();

    static const char* GetVersionString() { return kVersionString; }
    static uint8_t GetNetVersionByte();
    // The year limit of each level, in the current rules mode.
    static int32_t DifficultyOfLevel(int32_t level);

private:
    tNetControl& Net() const;

    std::unique_ptr<tMissionHandle> fMission;
    std::vector<std::unique_ptr<tLobbyTeamEntry>> fScriptTeams;
    std::vector<std::unique_ptr<tRecord>> fRecords;
    std::vector<std::unique_ptr<tComputerFleet>> fComputerFleets;
    int32_t fDifficulty = 0;
    bool fFullChargeSteps = true;
    tLobbySetup fSetup;
    int32_t fGameType = 0;
    tNetControl* fNet = nullptr;
    tScriptTeamHost* fTeamHost = nullptr;
};

tGameInfo& GameInfo();
