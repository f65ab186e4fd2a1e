/*
 * Runs two or three complete game machines in one process, joined by a loopback hub and driven by
 * hand-stepped clocks. The constructor joins the transport ends, builds the machines and seeds
 * them; SetUp then queues the opening messages, and each RunFrame steps time once and updates the
 * machines in order. The hashes and CopyGap read the worlds as the last frame left them. The
 * microsecond clock is static, so all instances share it.
 */
#include "network/session/testing/SessionPeers.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "weapons/FactoryWeaponMaker.h"

#include <algorithm>

namespace nSessionTest {

namespace {
// Each fake visual gets this radius, whatever name it is loaded under.
constexpr float kModelRadius = 40.0f;
}  // namespace

// player must match the id the transport gave the end; only player 1 marks its world as host.
tSessionMachine::tSessionMachine(int32_t player, tLoopbackNet& end, int64_t (*micros)())
    : fPeer(player, fUnusedWire),
      fTimer(micros)
{
    if (player == 1) {
        fPeer.fManager.SetHost();
    }
    // fVisuals owns the visuals and callers get plain pointers. Growth of the vector moves the
    // unique_ptrs, not the visuals, so earlier pointers stay valid.
    fPeer.fSlots.fLoadModel = [this](const char* name) -> t3DVisual* {
        auto& visual = fVisuals.emplace_back(std::make_unique<nEntityTest::tFakeVisual>(kModelRadius, name));
        visual->mAddRef();
        return visual.get();
    };
    fGroups.Bind();
    fHooks.Bind();
    fNet.SetFastLink(1);
    fNet.mOpenSession(end, 1);
    // The transport's reports reach the network control, as its connection sets them up.
    end.mSetCallback(&fNet.Callback());
    // The session gets pointers to this machine's members, which is one reason the machine cannot
    // be copied.
    tSessionParts parts;
    parts.fNet = &fNet;
    parts.fClock = &fClock;
    parts.fEntities = &fPeer.fManager;
    parts.fHandlers = &fPeer.fHandlers;
    parts.fBattle = &fBattle;
    parts.fPlayer = &fRecord;
    fSession = std::make_unique<tGameSession>(std::move(parts));
    fSession->Initialize();
    nSessionBattle::MakeTeams(*fSession->Teams());
}

// Shutdown runs while the network, world and battle that the session points to still exist.
tSessionMachine::~tSessionMachine()
{
    fSession->Shutdown();
    fSession.reset();
}

// Static because the timer takes a plain function pointer, which cannot carry an instance.
int64_t tSessionPeers::Micros()
{
    return sMicros;
}

tSessionPeers::tSessionPeers(const std::string& data, uint32_t seed, std::array<std::string, 2> classes,
                             std::string third)
    : fClasses(std::move(classes)),
      fThirdClass(std::move(third))
{
    AnchorFactoryWeaponMaker();
    SetCRTFileRootForTesting(data);
    sMicros = 1;
    fNetClock.mSet(5000);
    tLoopbackNet* host = fHub.mAddEnd();
    tLoopbackNet* guest = fHub.mAddEnd();
    // The host's end is added and opens the session before the others join, in the order of the
    // player numbers 1, 2 and 3 given to the machines below.
    host->mCreateSession("battle", 0, "", 6, nullptr, 0);
    guest->mJoinSession(nullptr, 0, "");
    ShipSpecManager().SetProgramFolder(data);
    fMachines[0] = std::make_unique<tSessionMachine>(1, *host, Micros);
    fMachines[1] = std::make_unique<tSessionMachine>(2, *guest, Micros);
    if (!fThirdClass.empty()) {
        tLoopbackNet* third = fHub.mAddEnd();
        third->mJoinSession(nullptr, 0, "");
        fMachines[2] = std::make_unique<tSessionMachine>(3, *third, Micros);
    }
    // A second pass, so that A and B refresh their players after C has joined too. Both sequences
    // of every machine start from the same seed.
    for (auto& machine : fMachines) {
        if (!machine)
            continue;
        machine->fNet.mRefreshPlayers();
        machine->fPeer.fSequences.fShared.mSetSeed(seed);
        machine->fPeer.fSequences.fEntity.mSetSeed(seed);
    }
}

// Guests go before the host; resetting C is harmless when it was never made or has left.
tSessionPeers::~tSessionPeers()
{
    fMachines[2].reset();
    fMachines[1].reset();
    fMachines[0].reset();
}

// The leave call needs the machine's network control, so it precedes the reset. Later frames skip
// the empty slot, and a second call does nothing.
void tSessionPeers::LeaveThird()
{
    if (fMachines[2]) {
        fMachines[2]->fNet.mLeaveSession();
        fMachines[2].reset();
    }
}

// The order is map, ships, ready reports, start. A negative ship id ends the set-up at once, with
// the messages queued so far left in place.
bool tSessionPeers::SetUp()
{
    nSessionBattle::QueueMap(A().fNet);
    for (std::size_t side = 0; side < 2; ++side) {
        tSessionMachine& machine = *fMachines[side];
        fShips[side] = nSessionBattle::QueueShip(machine.fNet, machine.World(), fClasses[side],
                                                 static_cast<int32_t>(side), fError);
        if (fShips[side] < 0) {
            return false;
        }
    }
    if (tSessionMachine* third = C()) {
        fThirdShip = nSessionBattle::QueueShip(third->fNet, third->World(), fThirdClass, 2, fError, true);
        if (fThirdShip < 0) {
            return false;
        }
    }
    for (auto& machine : fMachines) {
        if (machine) {
            nSessionBattle::QueueReady(machine->fNet);
        }
    }
    nSessionBattle::QueueStart(A().fNet);
    return true;
}

std::array<uint64_t, 2> tSessionPeers::RunFrame()
{
    // Both clocks step by the same time before any machine updates, so all see one instant: a 25
    // ms frame adds 25 to one and 25000 to the other.
    fNetClock.mStep(nSessionBattle::kFrameMillis);
    sMicros += nSessionBattle::kFrameMillis * 1000;
    std::array<uint64_t, 2> hashes{};
    for (auto& machine : fMachines) {
        if (machine) {
            machine->fTimer.Tick();
            machine->fSession->Update();
        }
    }
    // Hashed only after every machine has updated, so both values belong to the end of the same
    // frame.
    for (std::size_t side = 0; side < 2; ++side) {
        hashes[side] = WorldStateHash(fMachines[side]->World(), kWorldHashState);
    }
    return hashes;
}

std::array<uint64_t, 2> tSessionPeers::MotionHashes() const
{
    return {WorldStateHash(A().World(), kWorldHashMotion), WorldStateHash(B().World(), kWorldHashMotion)};
}

// Walks A's entities and looks each up in B by id. Ships missing or dead on either side are passed
// over, so with no shared live ship both gaps stay 0.
tSessionPeers::tCopyGap tSessionPeers::CopyGap() const
{
    tCopyGap gap;
    for (tEntity* entity = A().World().FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        const tEntityShip* ship = tEntityShip::Of(entity);
        const tEntityShip* copy = ship != nullptr ? tEntityShip::Of(B().World().GetEntity(entity->fID)) : nullptr;
        // A null ship leaves copy null as well, so this one test covers both before ship is read.
        if (copy == nullptr || !ship->fIsAlive || !copy->fIsAlive) {
            continue;
        }
        gap.fDistance = std::max(gap.fDistance, (ship->GetPosition() - copy->GetPosition()).mLength());
        // The mask wraps the difference into one turn and the smaller way round counts: headings
        // 10 units either side of zero give 20, not almost a full turn.
        const int32_t turn =
            (static_cast<int32_t>(ship->GetRotY()) - static_cast<int32_t>(copy->GetRotY())) & kAngleMask;
        gap.fHeading = std::max(gap.fHeading, std::min(turn, kAngleTurn - turn));
    }
    return gap;
}

}  // namespace nSessionTest
