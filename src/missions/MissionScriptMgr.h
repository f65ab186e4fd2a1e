#pragma once
// The mission-script manager of one machine: owns the holder of the loaded module,
// forwards the game's notifications to the script (nothing, and neutral answers, during
// a film's playback or without a module), keeps the mission's teams, debriefing lines
// and status, runs the script network messages (58, 64 to 79, 81, 91 to 93, 102, 103)
// that every machine executes, posts script events and turns the mission result into
// the end of the battle.
//
// The five callbacks the script is handed are static: they reach the manager whose call
// into its script is in progress (tCallGuard), so several machines in one process each
// drive their own module. What the manager reaches of the rest of the game comes in
// tScriptMgrParts; a part left empty does nothing. Main thread only.
#include "missions/GameInfo.h"
#include "missions/MissionCatalogue.h"
#include "missions/ScriptCommandBinding.h"
#include "missions/ScriptContext.h"
#include "missions/ScriptTimers.h"
#include "missions/records/MissionDescription.h"
#include "missions/records/ScriptApi.h"
#include "missions/records/SetupShipTexts.h"
#include "network/GameClock.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgHandlers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class tMetaSpecLoader;
class tMissionScriptModule;
class tMissionScriptMgr;
class tGameClock;
class tNetFilm;
class tScriptTexts;
class tNetMsgQueue;
class tEntityMgr;
class tNameLists;
class tSequencePart;
class tShipSpecManager;
class tTeamMgr;
struct tShipSystemsInfo;
struct tNetMsg_kTrackDistanceFromTarget;
struct tNetMsg_kSetFinalDestination;
struct tNetMsg_kSetGoalIndicator;

// The network side of the manager: the queue and who is host.
class tScriptNet {
public:
    virtual ~tScriptNet() = default;
    virtual tNetMsgQueue& Queue() = 0;
    virtual bool IsHost() = 0;
    virtual int32_t HostPlayer() = 0;
    // The player whose entry plays the team, or -1 when none does.
    virtual int32_t PlayerOfTeam(int32_t team) = 0;
    // Every player whose entry plays the team, in the list's order (the first is
    // PlayerOfTeam's); empty when none does.
    virtual std::vector<int32_t> PlayersOfTeam(int32_t team)
    {
        const int32_t player = PlayerOfTeam(team);
        return player >= 0 ? std::vector<int32_t>{player} : std::vector<int32_t>{};
    }
};

struct tScriptMgrParts {
    tScriptNet* fNet = nullptr;
    const tNetFilm* fFilm = nullptr;
    tTeamMgr* fTeams = nullptr;
    // The battle's entities, all removed when a module is unloaded.
    tEntityMgr* fEntities = nullptr;
    // The battle's shared sequence, which the random callback and the campaign ship
    // choice draw; the machine's own generator (a fraction 0 to 1) while a host-only path
    // runs (the random callback's draws).
    tSequencePart* fShared = nullptr;
    std::function<double()> fLocalFraction;
    // The machine's host state; the program's when null.
    tScriptContext* fContext = nullptr;
    // The clock of the script's timers (none: no timer fires) and the token expansion
    // (none: texts stay as they are).
    tGameClock* fClock = nullptr;
    tScriptTexts* fTexts = nullptr;
    // The ship table that ship descriptions and creations look classes up in, and the
    // race lists (the program's when null).
    const tShipSpecManager* fShips = nullptr;
    const tNameLists* fNames = nullptr;
    // The battle's mission map that the script's map commands work on (none: no map).
    std::function<tScriptMap*()> fMap;

    // The scrolling text boxes (text, colour 0xAARRGGBB) and the communications officer
    // of the local player's ship (officer message kind, text).
    std::function<void(const std::string&, uint32_t)> fTopText;
    std::function<void(const std::string&, uint32_t)> fBottomText;
    std::function<void(int32_t, const std::string&)> fOfficerMessage;
    std::function<std::string(const char*)> fUIString;
    // The end of the battle: a game event of the end kind with the delay in seconds, and
    // the sound cue.
    std::function<void(int32_t, int32_t)> fGameEvent;
    std::function<void(int32_t)> fSoundCue;
    // The ship list the campaign ship loader reads at the first load of a module (a list
    // that cannot be read fails that load); none given: the loader holds no rows.
    std::string fShipList;
    // The game whose difficulty dates the campaign ships (the program's when null).
    const tGameInfo* fGameInfo = nullptr;
    // The point value of a class, or -1 when unknown (the ship table's when unset).
    std::function<int32_t(const std::string&)> fClassBPV;
    // A queued set-up ship created by the session controller.
    std::function<void(const tScriptShipEntry&)> fCreateScriptShip;
    // The AI's set-up calculation, which the start of the set-up ships waits for: started
    // with the completion flag (cleared when it starts, set when it ends or at once when
    // none can start), cancelled (the flag set), and one step of the calculations with
    // the cooperative threads' turn, false once nothing runs that could set the flag
    // (the wait ends then). Unset: there is no calculation to wait for.
    std::function<void(bool*)> fStartSetupCalculation;
    std::function<void()> fCancelSetupCalculation;
    std::function<bool()> fStepSetupCalculation;
    // The commanding AI of team A told of its relation to team B (word, value).
    std::function<void(int32_t, int32_t, int32_t, float)> fTeamAI;
    // The ship-side actions of 69, 75, 76, 77 and 81.
    std::function<void(const tShipSystemsInfo&)> fCommButton;
    std::function<void(const tNetMsg_kTrackDistanceFromTarget&)> fTrackDistance;
    std::function<void(const tNetMsg_kSetFinalDestination&)> fFinalDestination;
    std::function<void(const tNetMsg_kSetGoalIndicator&)> fGoalIndicator;
    std::function<void(int32_t)> fPlayerControlled;
    // The team and race whose briefing the local player reads; false without a selected
    // mission.
    std::function<bool(int32_t&, int32_t&)> fBriefingReader;
};

// What the command, create-ship and in-game message callbacks do: the command
// primitives and callbacks over the manager's command host.
class tScriptCalls {
public:
    virtual ~tScriptCalls() = default;
    virtual void Command(tMissionScriptMgr& manager, tScriptInfo& command);
    virtual void CreateShip(tMissionScriptMgr& manager, tScriptShipRequest& request);
    virtual void InGameMessage(tMissionScriptMgr& manager, int32_t team, const char* text, int32_t kind, int32_t value);
};

class tMissionScriptMgr {
public:
    static constexpr int32_t kTeams = 20;
    static constexpr int32_t kDebriefingLines = 10;
    static constexpr uint32_t kGreen = 0xFF00FF00u;
    static constexpr uint32_t kYellow = 0xFFFFFF00u;
    static constexpr uint32_t kRed = 0xFFFF0000u;
    static constexpr int32_t kEndFailureCue = 26;
    static constexpr int32_t kEndCue = 27;
    static constexpr int32_t kEndKind = 518;
    static constexpr int32_t kEndKindCampaign = 519;

    // The event types the posting treats apart.
    static constexpr int32_t kEventHereAndAll = 1;
    static constexpr int32_t kEventLocal = 32;
    static constexpr int32_t kEventHostOnly = 0x100000;
    static constexpr int32_t kEventStores = 0x800000;
    static constexpr int32_t kEventSystems = 0x1000000;

    struct tTeamEntry {
        bool fReady = false;
        bool fInUse = false;
        bool fHuman = false;
        int32_t fOwner = -1;
        int32_t fStrength = 0;
        bool operator==(const tTeamEntry&) const = default;
    };

    // Marks the manager as the one whose script is being called.
    class tCallGuard {
    public:
        explicit tCallGuard(tMissionScriptMgr& manager);
        ~tCallGuard();
        tCallGuard(const tCallGuard&) = delete;
        tCallGuard& operator=(const tCallGuard&) = delete;

    private:
        tMissionScriptMgr* fPrevious;
    };

    explicit tMissionScriptMgr(tScriptMgrParts parts = {});
    ~tMissionScriptMgr();
    tMissionScriptMgr(const tMissionScriptMgr&) = delete;
    tMissionScriptMgr& operator=(const tMissionScriptMgr&) = delete;

    tScriptMgrParts& Parts() { return fParts; }
    tScriptContext& Context() const;
    void SetCalls(tScriptCalls* calls) { fCalls = calls; }

    // Life cycle of a module.
    bool LoadScript(const std::string& name);
    void UnloadScript();
    // The campaign ship loader made and its ship list read, once; false when the list
    // cannot be read.
    bool EnsureShipList();
    tMetaSpecLoader* GetSpecLoader() const { return fSpecLoader.get(); }
    // The class the campaign's rules choose for a script's request by class type; empty
    // without a loader or when no row fits.
    void MakeCampaignShip(const tScriptShipRequest& request, std::string& className);
    bool StartWithSetup(tMissionSetup& setup);
    bool BeginMission();
    void StartBattle();
    void NotifyBecameHost();
    bool NotifyAIShipCreated(int32_t owner, int32_t aiValue, int32_t shipId, int32_t word);
    uint32_t GetScriptFileCRC() const;
    void SuspendScripts() { Context().fShipPreload = true; }
    void ResumeScripts() { Context().fShipPreload = false; }
    // The pending AI set-up calculation stopped; its completion flag is set.
    void CancelSetupCalculation();
    bool SetupCalculationDone() const { return fSetupDone; }
    const tMissionScriptModule* Module() const { return fScriptModule.get(); }

    // Forwarders, silent during playback.
    void DeliverEvent(const tShipSystemsInfo& event);
    void DeliverTeamDescription(const tTeamDescription& team);
    void DeliverShipDescription(const tShipDescription& ship);
    int32_t GetTeamRelation(int32_t a, int32_t b);
    bool GetScriptDescription(tMissionDescription& out) const;
    // The briefing of the local player's team and race (not expanded yet).
    const std::string* GetBriefing(bool firstPart);
    // The record's ship names are its own: they outlive the module that wrote them.
    tMissionSetup* GetSetupRecord() { return fSetup.get(); }
    bool FilmPlayingBack() const;

    // The script messages: true for the ids above, which run through the manager's
    // executors (a body that does not hold its fields runs nothing).
    bool HandleNetMessage(const tNetFrame& frame);
    static bool HandlesId(uint8_t id);
    // The same executors into another table (the session's).
    void RegisterHandlers(tNetMsgHandlers& handlers);

    // The script's timers: a due timer posts the event of type 32 with its keys here.
    void AddTimer(int32_t key1, int32_t key2, int32_t key3, int32_t clock, float seconds);
    void CancelTimer(int32_t key1, int32_t key2, int32_t key3);
    void UpdateTimers();
    tScriptTimers& ScriptTimers() { return *fTimers; }
    // The text with its tokens expanded; lives until the next expansion.
    const std::string& ExpandTokens(std::string_view text);
    // The catalogue of the machine's scripts folder, made on first use.
    tMissionCatalogue& Catalogue();

    // Script events.
    void PostScriptEvent(int32_t type, const std::array<int32_t, 5>& ints = {},
                         const std::array<float, 5>& floats = {});
    void PostEntityEvent(int32_t team, int32_t entity, int32_t type, const std::array<int32_t, 5>& ints = {},
                         const std::array<float, 5>& floats = {});
    // Runs fn while a host-only path runs: the random callback draws this machine's own
    // generator meanwhile.
    void RunHostOnly(const std::function<void()>& fn);

    // Teams.
    void SetTeamHuman(int32_t team, int32_t owner);
    void SetTeamScripted(int32_t team, int32_t value);
    void TeamReady(int32_t team);
    static void ResetTeamWords(tTeamMgr& teams);
    const tTeamEntry& Team(int32_t team) const { return fTeams[static_cast<std::size_t>(team)]; }
    bool TeamsReadyHandled() const { return fTeamsReadyHandled; }

    // The plain rank of a career's prestige for a race (0 outside the races).
    int32_t GetFromSlotTable(int32_t race, int32_t prestige) const;
    // What the announcement of the lobby's script teams asks of the manager: the
    // selected catalogue entry, the team marking and the ship table's class types.
    tScriptTeamHost& TeamHost() { return fTeamHost; }

    // Debriefing and result.
    int32_t GetDebriefingCount() const { return fDebriefingCount; }
    const std::string& GetDebriefingLine(int32_t i) const { return fDebriefing[static_cast<std::size_t>(i)]; }
    void ClearDebriefing() { fDebriefingCount = 0; }
    int32_t GetPrestigeGained() const { return fPrestigeGained; }
    int32_t GetBonusPrestige() const { return fBonusPrestige; }
    int32_t GetVictoryLevel() const { return fVictoryLevel; }
    uint32_t GetMissionStatus() const { return fMissionStatus; }
    const char* GetScriptText() const { return fScriptText.c_str(); }
    // The entries the script appends through a command; emptied by message 78.
    std::vector<tScriptResultRecord>& ScriptRecords() { return fScriptRecords; }
    // What the primitives and callbacks act through: the manager's own host unless the
    // game binds one (which outlives the manager or is unbound first).
    tScriptCommandHost& CommandHost() { return fCommandHost != nullptr ? *fCommandHost : fOwnHost; }
    void SetCommandHost(tScriptCommandHost* host) { fCommandHost = host; }

    // The drawings.
    const tScriptDrawing* GetScriptEntity(int32_t index) const;
    static constexpr int32_t GetScriptEntityCount() { return tScriptContext::kDrawings; }

    // The callbacks handed to the script.
    static void ScriptCommandCallback(tScriptInfo* command);
    static void CreateShipCallback(tScriptShipRequest* request);
    static void InGameMessageCallback(int32_t team, const char* text, int32_t kind, int32_t value);
    static int32_t RandomCallback(int32_t low, int32_t high);
    static void QueryCallback(int32_t value, void* pointer, int32_t kind);
    // The manager whose script is being called; null outside those calls.
    static tMissionScriptMgr* Calling();

    int32_t Random(int32_t low, int32_t high);
    void Query(int32_t value, void* pointer, int32_t kind);

private:
    void mActivateTeams();
    void mStartScriptShips(tMissionSetup& setup);
    void mStatusChange(int32_t status, int32_t victory, int32_t prestige, int32_t bonus);
    void mMissionEnd();
    void mInGameMessage(const std::string& text, int32_t kind);
    void mScriptPrimitive(int32_t action, int32_t index);
    void mTeamRelation(int32_t a, int32_t b, int32_t code, int32_t word, float value);
    void mSystemAnswer(int32_t ship, const std::array<int32_t, 5>& ints, const std::array<float, 5>& floats,
                       int32_t type);
    void mQueueToAll(uint8_t id);
    bool mIsHost();
    tSequencePart* mShared() const { return fParts.fShared; }

    // The catalogue's loads go through the manager.
    class tModules final : public tCatalogueModules {
    public:
        explicit tModules(tMissionScriptMgr& manager) : fManager(manager) {}
        int32_t LoadScript(const std::string& fileName) override { return fManager.LoadScript(fileName) ? 0 : 1; }
        bool GetScriptDescription(tMissionDescription& description) override
        {
            return fManager.GetScriptDescription(description);
        }
        void UnloadScript() override { fManager.UnloadScript(); }

    private:
        tMissionScriptMgr& fManager;
    };

    class tTeamHost final : public tScriptTeamHost {
    public:
        explicit tTeamHost(tMissionScriptMgr& manager) : fManager(manager) {}
        const tMissionDescription* SelectedDescription() override;
        void SetTeamScripted(int32_t team, int32_t race) override { fManager.SetTeamScripted(team, race); }
        int32_t LookupClassType(const tString& className) override;

    private:
        tMissionScriptMgr& fManager;
    };

    tScriptMgrParts fParts;
    tTeamHost fTeamHost{*this};
    tGameClock fOwnClock;
    tModules fModules{*this};
    tManagerCommandHost fOwnHost{*this};
    tScriptCommandHost* fCommandHost = nullptr;
    std::unique_ptr<tMissionCatalogue> fCatalogue;
    std::unique_ptr<tScriptTimers> fTimers;
    std::string fExpanded;
    tScriptCalls fNoCalls;
    tScriptCalls* fCalls = &fNoCalls;
    tNetMsgHandlers fHandlers;
    std::vector<tScriptResultRecord> fScriptRecords;
    std::string fScriptText;
    bool fTeamsReadyHandled = false;
    std::unique_ptr<tMissionScriptModule> fScriptModule;
    std::unique_ptr<tMissionSetup> fSetup;
    // The names of fSetup's ships (and of the caller's copy of it): the module's texts
    // are gone once it is unloaded.
    tSetupShipTexts fSetupTexts;
    std::unique_ptr<tMetaSpecLoader> fSpecLoader;
    std::string fBriefing;
    std::array<tTeamEntry, kTeams> fTeams{};
    int32_t fPrestigeGained = 0;
    int32_t fBonusPrestige = 0;
    int32_t fVictoryLevel = 2;
    std::array<std::string, kDebriefingLines> fDebriefing;
    int32_t fDebriefingCount = 0;
    uint32_t fMissionStatus = 0;
    int32_t fHostOnlyDepth = 0;
    // The completion flag of the AI's set-up calculation (its address is handed over).
    bool fSetupDone = true;
};
