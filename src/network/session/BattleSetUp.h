#pragma once
// The battle's set-up before its first frame: the local preparation (scrolling texts,
// clock multiplier, tractor links, sound volumes, space background, the local session),
// the host's map selection (id 39, one per player) and mission map (id 59), the local
// fleet created through ship-creation messages (id 12), the teams announced to the
// mission scripts (ids 64 to 66), the host's update of a player who drops into a running
// battle (id 80) and the teardown at the battle's end.
//
// The map image named by a selection opens only a file of the data tree: a bare name is
// looked up under "assets/maps/", a relative path only below "assets/" without ".."; an
// absolute path or a drive is refused. A refused or unreadable image is reported (the
// top text box and the log), the mission keeps its empty map and the battle goes on. A
// selection's player index outside 0 to 19 gives no start position.
//
// What the set-up does to the program around it (the window, the settings, the sound,
// the game states, the background) goes through tBattleSetUpSeams; an unset seam does
// nothing. Main thread only; one object per session.
#include "CORE/vxr3d/math/Vector3.h"
#include "missions/MissionMap.h"
#include "network/msg/NetFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class tEntityMgr;
class tEntityNameManager;
class tGameClock;
class tGameInfo;
class tGameSession;
class tMissionHandle;
class tMissionScriptMgr;
class tNetControl;
class tShipSpecManager;
class tTeamMgr;
class tSessionAIWorld;
class tTractorGroupMgr;
class tVQXPlayer;
namespace nAI {
class tAIWorld;
}

struct tBattleSetUpSeams {
    // The window's client width and height.
    std::function<void(int32_t& width, int32_t& height)> fWindowSize;
    // Empties a scrolling text box (the top one or the bottom one), places it in the
    // rectangle (left, top, right, bottom) and gives it hold scale 25.
    std::function<void(bool top, const std::array<int32_t, 4>& rect)> fPlaceTextBox;
    // A line for the top text box and the log.
    std::function<void(const std::string& line)> fReport;
    // [Sound] key of VQX.INI, or the default.
    std::function<int32_t(const char* key, int32_t fallback)> fSoundSetting;
    // The sound manager's global, music and voice volumes.
    std::function<void(int32_t global, int32_t music, int32_t voice)> fSetVolumes;
    // The AI manager's per-battle flag cleared.
    std::function<void()> fClearAIBattleFlag;
    // The battle's space model loaded, and the background preset set.
    std::function<void()> fLoadSpaceModel;
    std::function<void(int32_t preset)> fSetBackgroundPreset;
    // The campaign map panel's preset of its current hex, and its ready flag (0 or 1).
    std::function<int32_t()> fCampaignPreset;
    std::function<int32_t()> fCampaignReady;
    // The game states: push by name; drop the state the push remembered; the current
    // state's name.
    std::function<void(const char* name)> fPushState;
    std::function<void()> fDropStackedState;
    std::function<std::string()> fCurrentState;
    // The set-up script reset (keep set-up, mode).
    std::function<void(bool keepSetup, int32_t mode)> fResetSetupScript;
    // The local player record writes its battle report.
    std::function<void()> fWriteBattleReport;
    // The film-view flag cleared.
    std::function<void()> fClearFilmView;
};

struct tBattleSetUpParts {
    // The session whose start flags the set-up clears.
    tGameSession* fSession = nullptr;
    tNetControl* fNet = nullptr;
    tEntityMgr* fEntities = nullptr;
    tGameClock* fClock = nullptr;
    tGameInfo* fGameInfo = nullptr;
    // None of these may be set: the player record (no fleet then), the script manager
    // (no mission description, no script teams), the team manager, the ship table and
    // the ship names (the process's when null).
    tVQXPlayer* fPlayer = nullptr;
    tMissionScriptMgr* fScripts = nullptr;
    std::function<tTeamMgr*()> fTeams;
    // The race of the team, which is made on demand (-2 when there is none).
    std::function<int32_t(int32_t team)> fTeamRace;
    tShipSpecManager* fShips = nullptr;
    tEntityNameManager* fNames = nullptr;
    // The selected mission's description and type (none: the script manager's selected
    // catalogue entry; type 8 without one).
    std::function<const tMissionDescription*()> fDescription;
    std::function<int32_t()> fMissionType;
    tBattleSetUpSeams fSeams;
};

class tBattleSetUp : public tMissionMapWorld {
public:
    static constexpr int32_t kTeams = 20;
    static constexpr int32_t kMaxFleet = 6;
    static constexpr const char* kMapFolder = "assets/maps/";
    static constexpr const char* kDataFolder = "assets/";

    explicit tBattleSetUp(tBattleSetUpParts parts);
    ~tBattleSetUp() override;
    tBattleSetUp(const tBattleSetUp&) = delete;
    tBattleSetUp& operator=(const tBattleSetUp&) = delete;
    tBattleSetUpParts& Parts() { return fParts; }

    void PrepareBattle();
    void SetUpBattle();
    void TearDownBattle();
    // Queues the selection (index player - 1) to player's queue only.
    void SendSelectMap(const std::string& image, const std::string& map, int32_t player);
    void ApplySelectMap(const tNetFrame& frame);
    void LoadSelectedMap(const std::string& image, const std::string& map, int32_t index);
    void CreateLocalFleet();
    // A ship for the local player who has none (the revive command): the first fleet ship
    // becomes the player's when it flies, else it is made anew under a free id of the
    // local block, where the player drives it. False when nothing was done: a ship of the
    // player flies or is on its way, there is no record or fleet, the block is full or the
    // class unknown.
    bool CreatePlayerShip();
    // False when nothing was sent (no class name, or no specification of it).
    bool CreateFleetShip(const std::string& className, int32_t id, int32_t owner, int32_t index);
    void StartSetupMission(const std::string& map);
    // sender: the frame's, for the film that the frame opens.
    void CreateMissionMap(const tNetFrame& frame, uint32_t sender);
    void LoadMissionForMap(const std::string& image);
    void AnnounceAITeams();
    void HandleDropInPlayer(int32_t player);
    // 6 below 256, else the halvings that take n >> 8 to 1, plus 1.
    static int32_t PacketMultiplierFor(uint32_t n);
    // The data tree's path of a map image named by a selection; false when refused.
    static bool MapImagePath(const std::string& name, std::string& path);
    tTractorGroupMgr* TractorLinks() const { return fTractorLinks.get(); }
    // The game information's mission map; null while there is none.
    const tMissionMap* MissionMap() const;
    // The AI's facts of the game and mission, which the session gives its AI manager.
    const nAI::tAIWorld* AIWorld() const;

    // tMissionMapWorld: the bodies go to this machine's own queue, the ships to all.
    tEntityMgr* Entities() override { return fParts.fEntities; }
    tNetMsgQueue& Queue() override;
    bool IsHost() override;
    const tMissionDescription* SelectedDescription() override;
    bool NebulaOn() override;
    void SetNebula(bool on) override;
    bool FindShipClass(const std::string& className, tShipSpecs& spec, std::string& shipName) override;

private:
    void mReport(const std::string& line);
    int32_t mMissionType();
    // Loads the handle's map; a failed image is reported and the empty map kept.
    void mLoadMap(tMissionHandle& handle, const std::string& map);
    // The handle for a selection's image; refused: the name lies outside the data tree.
    std::unique_ptr<tMissionHandle> mHandleFor(const std::string& image, bool& refused);
    void mQueueTeamDescriptions();

    tBattleSetUpParts fParts;
    std::unique_ptr<tTractorGroupMgr> fTractorLinks;
    std::unique_ptr<tSessionAIWorld> fAIWorld;
};
