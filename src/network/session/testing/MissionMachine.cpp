/*
 * Builds and runs a whole battle machine in process. The tMissionMachine constructor opens its end
 * of the network and ties scripts, battle set-up, session and player record together, and the
 * destructor undoes those ties before the members go. RunFrame updates the session and then drains
 * the events it queued: a mission end sets a deadline, the passed deadline queues the
 * end-of-battle message, and the battle-ended event leads to Debrief. tLocalMission runs one such
 * machine as host on a null connection, stepping the clocks by a fixed amount each frame.
 */
#include "network/session/testing/MissionMachine.h"

#include "entity/ship/EntityNameManager.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "missions/Debriefing.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "network/msg/NetMsgId.h"
#include "network/session/SessionScriptHost.h"

#include <algorithm>
#include <utility>

namespace nSessionTest {

namespace {

constexpr float kModelRadius = 40.0f;

// The debriefing's text controls, kept.
class tKeptControls final : public tDebriefingControls {
public:
    // Keeps a reference to the caller's list, which must outlive this object.
    explicit tKeptControls(std::vector<std::string>& lines) : fLines(lines) {}
    bool SetControlText(const std::string& name, const std::string& text) override
    {
        // A control set twice gives two lines, in the order of the calls.
        fLines.push_back(name + ": " + text);
        return true;
    }

private:
    std::vector<std::string>& fLines;
};

}  // namespace

void tMachineStarter::StartSetupMission(const char* mapName)
{
    // The pointer is null on a guest, where the call does nothing. A null map name is passed on as
    // an empty one.
    if (fSetUp != nullptr)
        fSetUp->StartSetupMission(mapName != nullptr ? mapName : "");
}

// The order matters: each part is handed pointers to parts made before it, and the callbacks
// capture this, so the machine must stay where it was built. The transport end is the caller's and
// must stay open for the machine's life.
tMissionMachine::tMissionMachine(const tSettings& settings, tNetBase& end)
    : fPeer(settings.fPlayer, fUnusedWire),
      fTimer(settings.fMicros),
      fMultiplier(settings.fMultiplier)
{
    const int32_t player = settings.fPlayer;
    const int32_t synchWait = settings.fSynchWait;
    tEntityMgr& world = fPeer.fManager;
    if (player == 1)
        world.SetHost();
    fPeer.fSlots.fLoadModel = [this](const char* name) -> t3DVisual* {
        // fVisuals owns the models. When it grows, only the unique_ptrs move, so pointers handed
        // out earlier stay good.
        auto& visual = fVisuals.emplace_back(std::make_unique<nEntityTest::tFakeVisual>(kModelRadius, name));
        visual->mAddRef();
        return visual.get();
    };
    fHooks.Bind();
    fNet.SetFastLink(1);
    fNet.mOpenSession(end, settings.fConnectionType);
    fInfo.SetNet(&fNet);
    fContext.fDataRoot = settings.fTree;
    tScriptMgrParts scriptParts;
    scriptParts.fNet = &fScriptNet;
    scriptParts.fClock = &fClock;
    scriptParts.fContext = &fContext;
    scriptParts.fTexts = &fTexts;
    scriptParts.fGameInfo = &fInfo;
    scriptParts.fShipList = settings.fShipList;
    fScripts = std::make_unique<tMissionScriptMgr>(scriptParts);
    fSessionScripts = std::make_unique<tManagerSessionScripts>(*fScripts);
    fEntityScripts = std::make_unique<tManagerEntityScripts>(*fScripts);
    fCatalogue = std::make_unique<tManagerSetupCatalogue>(*fScripts);

    tBattleSetUpParts setUpParts;
    setUpParts.fNet = &fNet;
    setUpParts.fEntities = &world;
    setUpParts.fClock = &fClock;
    setUpParts.fGameInfo = &fInfo;
    setUpParts.fPlayer = &fRecord;
    setUpParts.fScripts = fScripts.get();
    // fSession does not exist yet; the callback reads it when called, so it must not be called
    // before the session is made below.
    setUpParts.fTeams = [this] { return fSession->Teams(); };
    setUpParts.fSeams.fReport = [this](const std::string& line) { fReports.push_back(line); };
    setUpParts.fSeams.fResetSetupScript = [this](bool keep, int32_t mode) { fSetupScript.Reset(keep, mode); };
    setUpParts.fSeams.fWriteBattleReport = [this] { fRecord.WriteBattleReport(); };
    fSetUp = std::make_unique<tBattleSetUp>(std::move(setUpParts));
    fStarter = std::make_unique<tMachineStarter>(player == 1 ? fSetUp.get() : nullptr);

    tSessionParts parts;
    parts.fNet = &fNet;
    parts.fClock = &fClock;
    parts.fEntities = &world;
    parts.fHandlers = &fPeer.fHandlers;
    parts.fPlayer = &fRecord;
    parts.fScripts = fSessionScripts.get();
    parts.fSetUp = fSetUp.get();
    parts.fSound = &fSound;
    parts.fClientWidth = [] { return 640; };
    parts.fModelSizeChanged = [] { return false; };
    // Takes the value, not settings, which belongs to the caller and may be gone when this is
    // called.
    parts.fSynchWaitSeconds = [synchWait] { return synchWait; };
    parts.fGameInfo = &fInfo;
    // Events are only queued here; RunFrame handles them once the session's update has returned.
    parts.fGameEvents = [this](const tGameEvent& event) { fEvents.push_back(event); };
    fSession = std::make_unique<tGameSession>(std::move(parts));
    // The set-up and the session need each other. The set-up is made first without a session and
    // gets it here, before Initialize runs.
    fSetUp->Parts().fSession = fSession.get();
    fSession->Initialize();

    // As the program's session hook binds its own.
    fHost = std::make_unique<tScriptBattleHost>(*fScripts, *fSession, world, &fRecord);
    BindScriptsToSession(*fScripts, *fSession, world, fHost.get(), {});
    fScripts->Parts().fShips = &ShipSpecManager();
    // Asks fInfo on each call instead of keeping the pointer, so a map set after construction is
    // found. The ship callback below does the same and drops the entry when there is no map.
    fScripts->Parts().fMap = [this]() -> tScriptMap* { return fInfo.GetMissionMap(); };
    fScripts->Parts().fCreateScriptShip = [this](const tScriptShipEntry& entry) {
        if (tMissionMap* map = fInfo.GetMissionMap())
            fSession->CreateScriptShip(entry, *map);
    };
    fScripts->RegisterHandlers(fPeer.fHandlers);
    fSetupScript.SetPlayer(&fRecord);
    fSetupScript.SetNet(&fNet);
    fSetupScript.SetGameInfo(&fInfo);
    fSetupScript.SetEntities(&world);
    fSetupScript.SetCatalogue(fCatalogue.get());
    fSetupScript.SetMissionStarter(fStarter.get());
    world.Services().fScripts = fEntityScripts.get();
    // Filled after the session is made, as the teams come from it, and handed to the record only
    // once its seams are bound.
    tVQXPlayerWorld recordWorld;
    recordWorld.fEntities = &world;
    recordWorld.fShips = &ShipSpecManager();
    recordWorld.fNames = &EntityNameManager();
    recordWorld.fTeams = fSession->Teams();
    recordWorld.fNet = &fNet;
    BindPlayerRecordSeams(recordWorld, *fScripts);
    fRecord.SetWorld(recordWorld);
}

tMissionMachine::~tMissionMachine()
{
    // Stays bound to the end of the body, so the steps of the teardown run with this machine's
    // log.
    const tMissionLogBinding bound(fLog);
    fRecord.SetWorld(tVQXPlayerWorld{});
    fSetUp->TearDownBattle();
    fSession->SetSetUp(nullptr);
    fScripts->UnloadScript();
    UnbindScriptsFromSession(*fScripts);
    // The world in fPeer is destroyed after fEntityScripts, as it is declared before it, so its
    // pointer must be cleared first.
    fPeer.fManager.Services().fScripts = nullptr;
    fSession->Shutdown();
    // Ends the session while the parts it points at still stand; left to member order, fHost and
    // fSetupScript would go before it.
    fSession.reset();
}

void tMissionMachine::RunFrame()
{
    const tMissionLogBinding bound(fLog);
    // The clocks read this timer, so it ticks before the session's update.
    fTimer.Tick();
    fSession->Update();
    // Applied after each update, so whatever the update left there gives way to the machine's own
    // setting.
    fClock.SetMultiplier(fMultiplier);
    while (!fEvents.empty()) {
        // Copied before the pop, since the reference would dangle. Events added while one is
        // handled are taken in the same loop.
        const tGameEvent event = fEvents.front();
        fEvents.pop_front();
        if (event.fType == static_cast<uint32_t>(tMissionScriptMgr::kEndKind) ||
            event.fType == static_cast<uint32_t>(tMissionScriptMgr::kEndKindCampaign)) {
            // The key is the delay: 5 at game time 120 gives a deadline of 125. A negative key
            // counts as 0, and the check after the loop then passes in this same frame. A later
            // end event replaces the deadline.
            fDeadline = fClock.GetGameTime() + static_cast<double>(std::max(event.fKey, 0));
        } else if (event.fType == tGameSession::kBattleEndedEvent) {
            Debrief();
        }
    }
    if (fDeadline >= 0.0 && fClock.GetGameTime() >= fDeadline) {
        // Back to -1, which means no deadline, so each deadline queues one message. The debriefing
        // still waits for kBattleEndedEvent.
        fDeadline = -1.0;
        fNet.mQueueMsgToQueue(nullptr, nullptr, tNetMsgId::kEndGame, fNet.mLocalPlayer(), static_cast<uint32_t>(-1),
                              0.0);
    }
}

// The debriefing is built from the scripts and the record first, then shown through controls that
// add its lines to fDebriefing.
void tMissionMachine::Debrief()
{
    tScriptDebriefingSource source(*fScripts, fTexts, fScripts->TeamHost().SelectedDescription(),
                                   fClock.SecondsSinceStart());
    BuildDebriefing(source, fRecord);
    tKeptControls controls(fDebriefing);
    ShowDebriefing(source, controls);
    fEnded = true;
}

tLocalMission::tLocalMission(const std::string& tree, const std::string& shipList, bool overTransport)
{
    // The clock is static and so shared by all tLocalMission objects: making a new one sets it
    // back under any other still running.
    sMicros = 1;
    fNetClock.mSet(kNetStart);
    const std::array<uint8_t, tNetControl::tSessionParams::kSize> params = tNetControl::tSessionParams{}.mWrite();
    tNetBase* end = &fNull;
    if (overTransport) {
        fTransport = std::make_unique<direct_play::tDirectPlay>(&fNetClock);
        fTransport->mInitialise();
        fTransport->mSelectConnection("Null");
        end = fTransport.get();
    }
    // The session is created on this end before the machine is built, as the machine's constructor
    // opens it.
    end->mCreateSession("battle", 0, "", 1, params.data(), static_cast<uint32_t>(params.size()));
    tMissionMachine::tSettings settings;
    settings.fPlayer = 1;
    settings.fConnectionType = kNetConnectionNull;
    settings.fTree = tree;
    settings.fShipList = shipList;
    settings.fMicros = Micros;
    fMachine = std::make_unique<tMissionMachine>(settings, *end);
    fMachine->World().SetPlayer(fMachine->fNet.mLocalPlayer());
}

tLocalMission::~tLocalMission()
{
    // The machine uses the transport until its own teardown is over, so it goes before the
    // shutdown.
    fMachine.reset();
    if (fTransport != nullptr)
        fTransport->mShutdown();
}

// Static because tSettings takes a plain function pointer, which cannot carry an object.
int64_t tLocalMission::Micros()
{
    return sMicros;
}

bool tLocalMission::Start(const char* title, int32_t type, const char* shipClass)
{
    tMissionMachine& m = *fMachine;
    // Refreshed first, so the title is looked up in a current catalogue. Both lookups come before
    // the set-up, so an unknown title or class returns false without touching the battle.
    m.fScripts->Catalogue().RefreshCatalogue();
    tShipSpecs spec;
    if (m.fScripts->Catalogue().FindFileByTitle(title, type) == nullptr || !ShipSpecManager().FindSpec(shipClass, spec))
        return false;
    const tMissionLogBinding bound(m.fLog);
    m.fSetUp->SetUpBattle();
    // The record has read its settings, as the front end's has by now.
    m.fRecord.GetPlayerName();
    tSetupScript& setup = m.fSetupScript;
    setup.ClearTeams();
    setup.SetLocalPlayer(tString("Player1"), 0, 0);
    setup.SetLocalShip(shipClass, 0, "Vigilant", spec.fHullType, 0, 0);
    return setup.StartLocalGame(title, false, type) == 0;
}

void tLocalMission::Frame()
{
    sMicros += kFrameMicros;
    // Converts the running sum, not the step: three frames of 33333 on the starting 1 make 100000,
    // so the clock reads 5100, where adding 33 a frame would give 5099.
    fNetClock.mSet(kNetStart + static_cast<uint32_t>(sMicros / 1000));
    fMachine->RunFrame();
}

int32_t tLocalMission::Ships()
{
    int32_t ships = 0;
    // Entities still listed but no longer alive are left out.
    for (tEntity* entity = fMachine->World().FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        ships += tEntityShip::Of(entity) != nullptr && entity->fIsAlive ? 1 : 0;
    return ships;
}

}  // namespace nSessionTest
