#pragma once
// The front end's preparation of a scripted game: the local player with his team, race
// and ships, the computer teams with their ships (kept in the game information until
// they are announced), the local session and the mission, and the set-up record handed
// to the mission-script manager. One process-wide object (SetupScript()); main thread
// only. What it asks of the mission catalogue and of the session controller goes through
// the two interfaces below, which their owners implement.
#include "Vantor/Base/String/String.h"
#include "missions/records/MissionSetup.h"
#include "network/NetControl.h"

#include <array>
#include <cstdint>
#include <string>

class tEntityMgr;
class tGameInfo;
class tVQXPlayer;

// The mission-script manager's catalogue as the set-up uses it.
class tSetupCatalogue {
public:
    virtual ~tSetupCatalogue() = default;
    // Builds the catalogue when it is empty, else resets its schedule.
    virtual void RefreshCatalogue() = 0;
    // The file of the first entry with the title and mission type; empty when none.
    virtual std::string FindFileByTitle(const char* title, int32_t missionType) = 0;
    virtual void ScheduleMission(const std::string& file) = 0;
    virtual void TakeScheduledMission() = 0;
    // Selects the entry whose file checksum is the one given: its file name, or empty.
    virtual std::string SelectByChecksum(uint16_t checksum) = 0;
    // Whether a mission is selected.
    virtual bool HasSelectedMission() = 0;
    virtual void StartWithSetup(const tMissionSetup& setup) = 0;
};

// The session controller's start of a set-up mission.
class tSetupMissionStarter {
public:
    virtual ~tSetupMissionStarter() = default;
    virtual void StartSetupMission(const char* mapName) = 0;
};

class tSetupScript {
public:
    static constexpr const char* kComputerNamesKey = "AIPlayers";
    static constexpr int32_t kComputerNames = 5;
    static constexpr int32_t kShipSlots = 6;
    static constexpr std::size_t kMissionNameSize = 260;
    static constexpr const char* kDefaultMap = "DefaultMap";

    tSetupScript();
    virtual ~tSetupScript();
    tSetupScript(const tSetupScript&) = delete;
    tSetupScript& operator=(const tSetupScript&) = delete;

    void ClearTeams();
    // The computer teams and the lobby's computer fleets deleted, the computer-player
    // count 0.
    void ClearComputerFleets();
    void SetLocalPlayer(const tString& name, int32_t team, int32_t race);
    // The campaign's ship record id goes with the slot (0 outside a campaign).
    void SetLocalShip(const char* className, int32_t slot, const char* shipName, int32_t hullType, int32_t setupWord,
                      int32_t recordID);
    void AddComputerTeam(int32_t team, int32_t secondValue, int32_t race);
    // Throws GenericException for a slot outside 0-5, changing nothing.
    void SetTeamShip(int32_t team, const char* className, int32_t slot, const char* shipName, int32_t value,
                     int32_t id);
    // Clears the mission log, brings the network control into a local session on the
    // null connection unless it is in a session already (the entity manager then takes
    // the local block and the host's), takes
    // the session's parameters, selects the mission (by title and type, else by the
    // session's mission checksum), starts the automatic recording and asks the session
    // controller to start the set-up mission: 0, or -1 without a session, a mission name
    // or a selected mission. The mission name keeps at most 259 characters.
    int32_t StartLocalGame(const char* title, bool lockAgain, int32_t missionType);
    void Reset(bool keepSetup, int32_t mode);
    void ApplySetup(int32_t mode);
    static void ResetSetupRecord(tMissionSetup& setup);

    tMissionSetup& Setup() { return fSetup; }
    tNetControl::tSessionParams& SessionParams() { return fSessionParams; }
    // The mission name of the last StartLocalGame.
    const char* MissionName() const { return fMissionName.data(); }

    // The parts it works on; null puts the program's back (none for the catalogue and
    // the starter: what needs them does nothing).
    void SetPlayer(tVQXPlayer* player) { fPlayer = player; }
    void SetNet(tNetControl* net) { fNet = net; }
    void SetGameInfo(tGameInfo* info) { fInfo = info; }
    void SetCatalogue(tSetupCatalogue* catalogue) { fCatalogue = catalogue; }
    void SetMissionStarter(tSetupMissionStarter* starter) { fStarter = starter; }
    tSetupMissionStarter* MissionStarter() const { return fStarter; }
    void SetEntities(tEntityMgr* entities) { fEntities = entities; }

private:
    tVQXPlayer& Player() const;
    tNetControl& Net() const;
    tGameInfo& Info() const;
    tEntityMgr& Entities() const;

    tMissionSetup fSetup;
    tNetControl::tSessionParams fSessionParams;
    std::array<char, kMissionNameSize> fMissionName{};
    tVQXPlayer* fPlayer = nullptr;
    tNetControl* fNet = nullptr;
    tGameInfo* fInfo = nullptr;
    tSetupCatalogue* fCatalogue = nullptr;
    tSetupMissionStarter* fStarter = nullptr;
    tEntityMgr* fEntities = nullptr;
};

tSetupScript& SetupScript();
