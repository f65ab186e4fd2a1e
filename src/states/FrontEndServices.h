#pragma once
// What the front-end screens need of the player record, the network session, the
// mission code and the program information, each an interface with a stand-in until
// its own subsystem provides it (the player is the program's player record already).
// The screens reach them only through the accessors below; a test installs fakes (null
// puts the default back). Main thread only.
#include "missions/records/MissionMapDescription.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class tStrength;

// A mission of the catalogue as the screens show it, copied by value (its maps without
// the module's text lines).
struct tFrontEndMission {
    std::string fName;
    std::string fDescription;
    uint32_t fRaceMask = 0;
    int32_t fType = 0;
    // The catalogue's search key.
    int32_t fKey = 0;
    int32_t fSortKey = 0;
    int32_t fScore = 0;
    std::string fScriptName;
    std::vector<tMissionMapDescription> fMaps;
    // A network game's fleet size of each player (0: the mission sets none), its most
    // players (2 to 6) and the mission flags.
    int32_t fShipsPerPlayer = 0;
    int32_t fMaxPlayers = 2;
    int32_t fMissionFlags = 0;
};

// The local player's record (tVQXPlayer); by default the program's record.
class tFrontEndPlayer {
public:
    virtual ~tFrontEndPlayer() = default;
    // 0-based interface type.
    virtual int32_t mGetUIType() = 0;
    virtual void mSetUIType(int32_t type) = 0;
    virtual void mSetPlayMode(int32_t mode) = 0;
    virtual void mSetApplySavedShipStates(bool apply) = 0;
    virtual void mSetShipId(int32_t id, int32_t shipIndex) = 0;
    virtual int32_t mGetRace() = 0;
    virtual void mSetRace(int32_t race) = 0;
    // kind 0 tutorial, 1 technical exercise; index below 6.
    virtual int32_t mGetAcademyScore(int32_t kind, int32_t index) = 0;
    // The player's name; setting it also writes [Network] PlayerName. (By default empty
    // and kept nowhere.)
    virtual std::string mGetName();
    virtual void mSetName(const std::string& name);
};

// The network control and game session (tNetControl, tGameSession).
class tFrontEndSession {
public:
    virtual ~tFrontEndSession() = default;
    // The session's 32-bit mode word.
    virtual void mSetModeWord(int32_t mode) = 0;
    virtual bool mStartLocalSession() = 0;
    // Ids of the refreshed player list's entries whose player flag is set.
    virtual std::vector<uint32_t> mFlaggedPlayers() = 0;
    virtual void mSendSelectMap(uint32_t playerId, const char* map, const char* mission) = 0;
    // Started by a lobby application and connected through it.
    virtual bool mConnectFromLobby() = 0;
    // The session state has bit 8: this machine hosts.
    virtual bool mIsHost() = 0;
    // The next free entity id of the local player's block.
    virtual int32_t mNextFreeEntityId() = 0;
    // The entity manager takes the network control's local player, with the host block
    // (host) or without it. (By default nothing.)
    virtual void mTakeLocalPlayer(bool host);
};

// A mission of the local catalogue found by its identifier (the checksum of its file
// name): its title, its maps' names and the maps themselves (the same number, or none
// when a catalogue gives names only).
struct tFrontEndScenario {
    std::string fTitle;
    std::vector<std::string> fMaps;
    std::vector<tMissionMapDescription> fMapDescriptions;
};

// Mission lists, scripted start-up settings and the program's version.
class tFrontEndGame {
public:
    virtual ~tFrontEndGame() = default;
    virtual std::string mGetVersionString() = 0;
    // [DebugScripts] AutoRunScript and MultiPlayer.
    virtual bool mIsAutoRun() = 0;
    virtual bool mIsMultiPlayer() = 0;
    virtual void mLoadMissionScriptShipList() = 0;
    virtual void mLoadMissionList() = 0;
    // The catalogue's missions of the type for the race, in the catalogue's order.
    virtual std::vector<tFrontEndMission> mMissionsFor(int32_t race, int32_t type) = 0;
    // Selects the mission of the type, race and key; nullopt when there is none.
    virtual std::optional<tFrontEndMission> mSelectMission(int32_t type, int32_t race, int32_t key) = 0;
    virtual void mSetGameType(int32_t type) = 0;
    // The year of the game's difficulty: no ship class first available later is shown.
    virtual int32_t mGetCurrentYear() = 0;
    // Starts the named mission through the mission set-up object.
    virtual int32_t mStartGame(const std::string& name, bool lockAgain, int32_t missionType) = 0;
    // Whether the plug-in of the catalogue's mission of that name and type is there and
    // loads; whether the model file reads whole. (By default both hold.)
    virtual bool mMissionLoads(const std::string& name, int32_t missionType);
    // The catalogue's mission of the identifier; nullopt when there is none (by default).
    virtual std::optional<tFrontEndScenario> mFindScenario(uint16_t id);
    virtual bool mModelLoads(const std::string& fileName);
    // The catalogue's mission of the scenario id (MissionNameHash of its script file
    // name), made the selected one; nullopt, selecting nothing, when there is none.
    virtual std::optional<tFrontEndMission> mFindMissionByHash(uint16_t id);
    // The catalogue's first mission of the title and type; nothing is selected.
    virtual std::optional<tFrontEndMission> mFindMissionByTitle(const std::string& title, int32_t type);
    // Gives every team of the selected mission the strength. (By default nothing.)
    virtual void mSetTeamStrengths(const tStrength& strength);
    // [DebugScripts] MultiGameName: the network game a scripted start joins.
    virtual std::string mGetMultiGameName();
};

class tNetControl;

tFrontEndPlayer& FrontEndPlayer();
void SetFrontEndPlayer(tFrontEndPlayer* player);
tFrontEndSession& FrontEndSession();
void SetFrontEndSession(tFrontEndSession* session);
tFrontEndGame& FrontEndGame();
void SetFrontEndGame(tFrontEndGame* game);
// The network control of the connection screens: the program's, over the process's
// transport; a test sets its own (null puts the program's back).
tNetControl& FrontEndNetControl();
void SetFrontEndNetControl(tNetControl* net);
