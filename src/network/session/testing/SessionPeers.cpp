#include "network/session/testing/SessionPeers.h"

#include <algorithm>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/core/WorldHash.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/TeamMgr.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "shipsys/set/CreateShipMessage.h"
#include "weapons/FactoryWeaponMaker.h"

namespace nSessionTest {

namespace {
constexpr int32_t kEnemies = 5;
constexpr float kModelRadius = 40.0f;
// The set-up's messages run this long after they were sent, when every machine has them
// (a frame reaches the others at their next poll); the start signal after them.
constexpr double kSetUpDelay = 2.0 * tSessionPeers::kFrameMillis;
constexpr double kStartDelay = 4.0 * tSessionPeers::kFrameMillis;
}  // namespace

void tStartingBattle::mAllReadyCheck(tGameSession& session)
{
    if (session.StartReceived() && session.ReadyCount() >= static_cast<int32_t>(fNet.mPlayers().size())) {
        session.SetGameStarted(true);
    }
}

void tStartingBattle::mStartStep(tGameSession& session)
{
    if (session.StartAllowed()) {
        session.SetRunning(true);
    }
}

tSessionMachine::tSessionMachine(int32_t player, tLoopbackNet& end, int64_t (*micros)())
    : fPeer(player, fUnusedWire), fTimer(micros)
{
    if (player == 1) {
        fPeer.fManager.SetHost();
    }
    fPeer.fSlots.fLoadModel = [this](const char* name) -> t3DVisual* {
        auto& visual = fVisuals.emplace_back(std::make_unique<nEntityTest::tFakeVisual>(kModelRadius, name));
        visual->mAddRef();
        return visual.get();
    };
    fGroups.Bind();
    fHooks.Bind();
    fNet.SetFastLink(1);
    fNet.mOpenSession(end, 1);
    tSessionParts parts;
    parts.fNet = &fNet;
    parts.fClock = &fClock;
    parts.fEntities = &fPeer.fManager;
    parts.fHandlers = &fPeer.fHandlers;
    parts.fBattle = &fBattle;
    parts.fPlayer = &fRecord;
    fSession = std::make_unique<tGameSession>(std::move(parts));
    fSession->Initialize();
    tTeamMgr& teams = *fSession->Teams();
    teams.GetTeam(tSessionPeers::kTeams[0]);
    teams.GetTeam(tSessionPeers::kTeams[1]);
    teams.SetRelation(tSessionPeers::kTeams[0], tSessionPeers::kTeams[1], kEnemies);
    teams.SetRelation(tSessionPeers::kTeams[1], tSessionPeers::kTeams[0], kEnemies);
}

tSessionMachine::~tSessionMachine()
{
    fSession->Shutdown();
    fSession.reset();
}

int64_t tSessionPeers::Micros()
{
    return sMicros;
}

tSessionPeers::tSessionPeers(const std::string& data, uint32_t seed, std::array<std::string, 2> classes)
    : fClasses(std::move(classes))
{
    AnchorFactoryWeaponMaker();
    SetCRTFileRootForTesting(data);
    sMicros = 1;
    fNetClock.mSet(5000);
    tLoopbackNet* host = fHub.mAddEnd();
    tLoopbackNet* guest = fHub.mAddEnd();
    host->mCreateSession("battle", 0, "", 6, nullptr, 0);
    guest->mJoinSession(nullptr, 0, "");
    ShipSpecManager().SetProgramFolder(data);
    fMachines[0] = std::make_unique<tSessionMachine>(1, *host, Micros);
    fMachines[1] = std::make_unique<tSessionMachine>(2, *guest, Micros);
    for (auto& machine : fMachines) {
        machine->fNet.mRefreshPlayers();
        machine->fPeer.fSequences.fShared.mSetSeed(seed);
        machine->fPeer.fSequences.fEntity.mSetSeed(seed);
    }
}

tSessionPeers::~tSessionPeers()
{
    fMachines[1].reset();
    fMachines[0].reset();
}

bool tSessionPeers::QueueShip(int32_t side)
{
    tSessionMachine& machine = *fMachines[static_cast<std::size_t>(side)];
    const std::string& className = fClasses[static_cast<std::size_t>(side)];
    tShipSpecs spec;
    if (!ShipSpecManager().FindSpec(className.c_str(), spec)) {
        fError = "no class " + className + " in the ship table";
        return false;
    }
    tNetMsg_kCreateShipFromSpec message;
    message.fPosition = {side == 0 ? 0.0f : kApart, 0.0f, 0.0f};
    message.fFacingPoint = {side == 0 ? kApart : 0.0f, 0.0f, 0.0f};
    message.fEntityID = machine.World().NextFreeID();
    message.fTeam = kTeams[side];
    if (className.size() >= sizeof message.fShipName || !WriteCreateShipSpec(message, spec)) {
        fError = "the row of " + className + " does not fit the create-ship message";
        return false;
    }
    std::copy(className.begin(), className.end(), message.fShipName);
    machine.fNet.QueueMsg(message, tNetMsgId::kCreateShipFromSpec, -1, kSetUpDelay);
    fShips[static_cast<std::size_t>(side)] = message.fEntityID;
    return true;
}

bool tSessionPeers::SetUp()
{
    A().fNet.QueueMsg(tNetMsg_kSelectMap{}, tNetMsgId::kSelectMap, -1, kSetUpDelay);
    if (!QueueShip(0) || !QueueShip(1)) {
        return false;
    }
    for (int32_t side = 0; side < 2; ++side) {
        tNetMsg_kReadyToStart ready;
        ready.fPlayerId = side + 1;
        fMachines[static_cast<std::size_t>(side)]->fNet.QueueMsg(ready, tNetMsgId::kReadyToStart, -1, kSetUpDelay);
    }
    A().fNet.mQueueMsg(nullptr, nullptr, tNetMsgId::kStartSignal, static_cast<uint32_t>(-1), kStartDelay);
    return true;
}

std::array<uint64_t, 2> tSessionPeers::RunFrame()
{
    fNetClock.mStep(kFrameMillis);
    sMicros += kFrameMillis * 1000;
    std::array<uint64_t, 2> hashes{};
    for (std::size_t side = 0; side < 2; ++side) {
        tSessionMachine& machine = *fMachines[side];
        machine.fTimer.Tick();
        machine.fSession->Update();
    }
    for (std::size_t side = 0; side < 2; ++side) {
        hashes[side] = WorldStateHash(fMachines[side]->World(), kWorldHashMotion);
    }
    return hashes;
}

}  // namespace nSessionTest
