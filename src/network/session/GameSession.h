#pragma once
// The session controller's frame: ticks the game clock, gives the cooperative threads
// their time, runs every due battle message and then steps the simulation (or, before
// the battle runs, the start step). A due message first passes its sender rule
// (refusals are counted); one addressed to an entity goes to that entity, one addressed
// to none runs by its id here or through the registered executors.
//
// What later parts do (map selection, entities made by messages, the player list and
// chat, the mission scripts) is reached through the seams of SessionSeams.h and
// tSessionScripts, which do nothing by default; the battle's start and end are the
// session's own steps below unless a battle seam replaces them. Ship creations are
// held in arrival order while no map is selected and run, oldest first, before the
// next message once one is. During a film's playback the ids without a case here are
// dropped.
// Main thread only; one object per world.
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgEntity.h"
#include "network/session/SessionSeams.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class tBattleSetUp;
class tEntityMgr;
class tEntityNameManager;
class tEntityShip;
class tGameInfo;
class tINIMgr;
class tMissionMap;
class tMusicVoiceBinder;
struct tGameEvent;
struct tScriptShipEntry;
class tScrollText_Base;
class tSoundHook;
class tGameClock;
class tNetControl;
class tNetMsgHandlers;
class tGameSession;
class tSessionScripts;
class tSessionServices;
class tShipSpecManager;
class tEntityMissionCtrl;
class tTeamCampaign;
class tTeamMgr;
class tVQXPlayer;
namespace nAI {
class tAIManager;
class tAIWorld;
}  // namespace nAI

struct tSessionParts {
    tNetControl* fNet = nullptr;
    tGameClock* fClock = nullptr;
    tEntityMgr* fEntities = nullptr;
    // The executors of the ids the session has no case for (the process's table when null).
    tNetMsgHandlers* fHandlers = nullptr;
    tSessionBattle* fBattle = nullptr;
    tSessionChat* fChat = nullptr;
    tSessionPlayers* fPlayers = nullptr;
    tSessionScripts* fScripts = nullptr;
    // The battle's set-up, which runs the map selection (39), the mission map (59) and,
    // on the host, a dropped-in player (80); none: those run only the battle's seam.
    tBattleSetUp* fSetUp = nullptr;
    // The game type (2: the multiplayer lobby's battle); 0 when unset.
    std::function<int32_t()> fGameType;
    // The selected mission's type; -1 when unset.
    std::function<int32_t()> fMissionType;
    // The local player record (none: no record is bound into the world).
    tVQXPlayer* fPlayer = nullptr;
    // The ship table and the ship names Initialize loads (the process's when null).
    tShipSpecManager* fShips = nullptr;
    tEntityNameManager* fNames = nullptr;
    // [Network] SynchWait in seconds (60 when unset).
    std::function<int32_t()> fSynchWaitSeconds;
    // Gives the cooperative threads their turn (nothing when unset).
    std::function<void()> fRest;
    // A campaign game takes speed changes also over the network.
    std::function<bool()> fCampaignGame;
    // The mission's facts the AI manager reads (none: the world without a mission); it
    // outlives the session.
    const nAI::tAIWorld* fAIWorld = nullptr;
    // The campaign side of a campaign game's battle: the teams' campaign identifiers and
    // the record of what leaves the battle (none: neither is asked).
    tTeamCampaign* fTeamCampaign = nullptr;
    tEntityMissionCtrl* fMissionCtrl = nullptr;

    // What the battle's start and end reach (each the process's when unset): the
    // settings the end writes the sound volumes to, the sound manager they are read
    // from, the top scrolling text box the start places in the window's client width,
    // and whether the model-size file changed since launch.
    tINIMgr* fSettings = nullptr;
    tSoundHook* fSound = nullptr;
    tScrollText_Base* fTopText = nullptr;
    std::function<int32_t()> fClientWidth;
    std::function<bool()> fModelSizeChanged;
    // This machine's game information (the second names of the script's ships, the
    // game type the scripts ask for) and its game states' events (the battle's end and
    // the script's events), each the process's when unset.
    tGameInfo* fGameInfo = nullptr;
    std::function<void(const tGameEvent&)> fGameEvents;
};

class tGameSession {
public:
    static constexpr uint32_t kDefaultChatColour = 0xFFFFFFFF;

    explicit tGameSession(tSessionParts parts);
    ~tGameSession();
    tGameSession(const tGameSession&) = delete;
    tGameSession& operator=(const tGameSession&) = delete;

    // The world's bootstrap: loads the ship table ("assets/specs/shiplist.txt") and the
    // ship names, creates the team manager and the AI manager and binds the world's
    // services to them, the session's clocks, the network control's queue and the player
    // record; ship creations are held from then on until a map is selected. True.
    bool Initialize();
    // The world's teardown: the AI manager goes, the names and the ship table are
    // unloaded, every entity is removed, the team manager goes, the services are unbound
    // and the network control leaves its session. A second call finds nothing to do.
    void Shutdown();
    tNetControl* Net() const { return fParts.fNet; }
    tTeamMgr* Teams() const { return fTeams.get(); }
    nAI::tAIManager* AI() const { return fAI.get(); }
    // The race of the local player's team; 0 before it has one.
    int32_t mLocalRace() const;
    bool DeferShipCreation() const { return fDeferShipCreation; }
    void SetDeferShipCreation(bool defer) { fDeferShipCreation = defer; }
    std::size_t PendingShipCreations() const { return fPending.size(); }
    // Frames the session ran (Update calls).
    uint32_t FrameCount() const { return fFrames; }
    // The network time of the last simulation step, which the world's state stands for
    // until the next one (the frame's messages run before its step); none before the
    // first.
    std::optional<uint32_t> StepNetTime() const { return fStepNetTime; }

    void Update();
    void DispatchNetMessages();
    int32_t StepSimulation();

    bool IsSimulationRunning() const { return fRunning; }
    bool IsGameRunning() const { return fGameStarted; }
    void SetGameMode(uint32_t mode) { fGameMode = mode; }
    uint32_t GetGameMode() const { return fGameMode; }
    int32_t ReadyCount() const { return fReadyCount; }
    bool StartReceived() const { return fStartReceived; }
    bool StartAllowed() const { return fStartAllowed; }
    uint32_t WaitStart() const { return fWaitStart; }
    uint32_t Refused() const { return fRefused; }

    // The battle's start and end. CheckAllReady starts the battle (fGameStarted and
    // fStartAllowed) once the ready reports reach the session's player count and the
    // start signal came. StartStep, each frame before the simulation runs: once the start
    // is allowed, the simulation runs from the next frame, the top text box is emptied
    // and placed, the local player's ship, fighter and model-size files are checked
    // against their state at launch (a change is announced in the chat, the battle runs
    // all the same) and the game clock marks the start. EndBattle (id 17): the player
    // record captures its fleet, every entity goes, the sound volumes are written to
    // [Sound], every message due is discarded, the battle is torn down, the start flags
    // and the ready count are cleared and game event 0x105 is queued. SendPlayerReady
    // queues the local player's ready flag (id 40) to every machine.
    static constexpr uint32_t kBattleEndedEvent = 0x105;
    void CheckAllReady();
    void StartStep();
    void EndBattle();
    void SendPlayerReady(bool ready);
    // On the host: the ship a mission script asks for, requested from the machine that
    // assigns its id (SessionScriptShip.h); that machine's player, -1 when nothing was
    // sent (and on any other machine).
    int32_t CreateScriptShip(const tScriptShipEntry& entry, tMissionMap& map);
    // This machine's game information and its game states' event queue.
    tGameInfo& GameInformation() const;
    void QueueGameEvent(const tGameEvent& event) const;

    // The battle's set-up, start and end (none: the session's own steps above run).
    void SetBattle(tSessionBattle* battle) { fParts.fBattle = battle; }
    // The campaign side (see tSessionParts), bound into the world at once when it is up.
    void SetCampaignSide(tTeamCampaign* teams, tEntityMissionCtrl* missionCtrl);
    void SetSetUp(tBattleSetUp* setUp) { fParts.fSetUp = setUp; }
    tBattleSetUp* SetUp() const { return fParts.fSetUp; }
    // The seed of the battle's set-up: the stamp, in whole milliseconds, of the last map
    // frame (39 or 59), from which every machine reseeded the shared, entity and set-up
    // sequences; a computer team's race is drawn from it plus the team id.
    uint32_t SetUpSeed() const { return fSetUpSeed; }
    static uint32_t SeedOfStamp(double stamp);
    // For the battle's start and end.
    void SetRunning(bool running) { fRunning = running; }
    void SetGameStarted(bool started)
    {
        fGameStarted = started;
        fStartAllowed = started;
    }
    void ClearStartReceived() { fStartReceived = false; }
    void ResetReadyCount() { fReadyCount = 0; }

    // The colour of a chat line's code (the default for an unknown one).
    static uint32_t ChatColour(int32_t code);
    // The speed index a kSetGameSpeed value selects: clamped to 0..11, NaN gives 1.
    static int32_t SpeedIndexOf(float speed);

private:
    enum class tAfter { kGoOn, kEndLoop, kEndDispatch };

    tAfter mRunUntargeted(const tNetFrame& frame, uint32_t sender);
    tAfter mRunPlayerList(const tNetFrame& frame);
    tAfter mChangeHost(const tNetFrame& frame);
    void mShowChat(const std::string& line, uint32_t argb);
    void mTractorOfMissing(const tNetFrame& frame);
    // A film's team relation, set on the team manager alone.
    void mFilmTeamRelation(const tNetFrame& frame);
    void mCreateShip(tNetMsg_kCreateShipFromSpec& message);
    // What the session adds to a ship a message made: the screen that lists it, the
    // player's ship of a film played back, the class seen of a scripted enemy.
    void mShipCreated(tEntityShip& ship, const tNetMsg_kCreateShipFromSpec& message);
    // The first id of this machine's block is the ship it waits for: once a message of
    // that id ran, made or not, the local player is reported ready (id 48).
    void mReportReady(int32_t id);
    void mStartWait();
    void mReseed(const tNetFrame& frame);
    // The race of a team made while its race is unset: the selected mission's team spec
    // draws it (ChooseTeamRace) from the set-up seed; unset without a spec of the team.
    int32_t mChooseTeamRace(int32_t team) const;
    // Every entity removed, the AI and team managers gone, the services unbound and the
    // network control out of its session.
    void mReleaseWorld();
    tSessionBattle& mBattle() { return fParts.fBattle != nullptr ? *fParts.fBattle : fNoBattle; }
    tSessionPlayers& mPlayers() { return fParts.fPlayers != nullptr ? *fParts.fPlayers : fNoPlayers; }

    tSessionParts fParts;
    tSessionBattle fNoBattle;
    tSessionPlayers fNoPlayers;
    std::deque<tNetMsg_kCreateShipFromSpec> fPending;
    bool fStartReceived = false;
    bool fRunning = false;
    uint32_t fGameMode = 1;
    bool fGameStarted = false;
    int32_t fReadyCount = 0;
    bool fStartAllowed = false;
    int32_t fSynchWait = 0;  // milliseconds; not read while not positive
    uint32_t fWaitStart = 0;
    uint32_t fRefused = 0;
    bool fDeferShipCreation = false;
    uint32_t fFrames = 0;
    std::optional<uint32_t> fStepNetTime;
    uint32_t fSetUpSeed = 0;
    std::unique_ptr<tTeamMgr> fTeams;
    std::unique_ptr<nAI::tAIManager> fAI;
    std::unique_ptr<tSessionServices> fServices;
    // The music director and the voice-over manager over this world.
    std::unique_ptr<tMusicVoiceBinder> fMusicVoice;
};
