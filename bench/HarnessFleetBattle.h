#pragma once
// The harness battle of the benchmarks: two fleets of the sample classes on one machine,
// measured per 1/30 s frame, every ship on the set the game gives it and all driven on
// the host by a plain driver of the benchmark's own (no AI). Each ship selects an enemy
// (id 28), goes to red alert, closes on it and fires every weapon that is ready and bears
// at it; seekers fly, ships die, and a ship whose target has died takes the next enemy
// standing. A frame is the simulation step and the frames it queued, run off the wire as
// a machine of a session runs them. Prepared makes a battle afresh and runs its first
// frames (creation, targets, red alert, the first courses) untimed; RunTimed the timed
// frames. A battle made with respawn keeps its size: a ship that is lost is made again
// where its fleet's block placed it, and its driver takes it into the fight at once (red
// alert, a target, the course and the weapons), so that every frame runs on as many ships.
#include "QvTestPaths.h"
#include "entity/binding/ShipSetHooks.h"
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace nHarnessBattle {

using nEntityTest::tPeer;

constexpr float kFrameSeconds = 1.0f / 30.0f;
constexpr double kFrameMs = 1000.0 / 30.0;
constexpr float kSecondsPerTurn = 35.0f;
constexpr float kModelRadius = 40.0f;
// The fleets' blocks: ships this far apart in rows and columns, the two fronts this far
// apart.
constexpr float kSpacing = 120.0f;
constexpr float kApart = 300.0f;
constexpr float kCruiseSpeed = 4.0f;
constexpr float kCloseTo = 5.0f;
constexpr int32_t kCourseFrames = 30;
// Untimed: the ships made (frame 0), targets (1), red alert (5), closing (10); the
// firing starts at kFireFrame, inside the timed frames.
constexpr int32_t kTargetFrame = 1;
constexpr int32_t kAlertFrame = 5;
constexpr int32_t kCloseFrame = 10;
constexpr int32_t kFireFrame = 30;
constexpr int32_t kUntimedFrames = 20;
constexpr int32_t kTimedFrames = 300;
constexpr uint32_t kSeed = 7;

// The sample warships of each race, taken in turn.
constexpr std::array<const char*, 2> kClassesA = {"CA-V", "PF-V"};
constexpr std::array<const char*, 3> kClassesB = {"CL-D", "DD-D", "PF-D"};
constexpr std::array<int32_t, 2> kTeams = {nEntityTest::tShipPeers::kTeamA, nEntityTest::tShipPeers::kTeamB};

class tFleetBattle : private nEntityTest::tShipPeers {
public:
    explicit tFleetBattle(int32_t ships, bool respawn = false) : tShipPeers(kSeed, kFrameSeconds), fRespawn(respawn)
    {
        tPeer& peer = fA;
        peer.fSlots.fFrameStep = [] { return kFrameSeconds; };
        peer.fSlots.fTurnFraction = [&peer] {
            const double turns = peer.fGameSeconds / kSecondsPerTurn;
            return turns - std::floor(turns);
        };
        peer.fSlots.fLoadModel = [this](const char* name) -> t3DVisual* {
            auto& visual = fVisuals.emplace_back(std::make_unique<nEntityTest::tFakeVisual>(kModelRadius, name));
            visual->mAddRef();
            return visual.get();
        };
        peer.fSlots.fQueueGameEvent = [](uint32_t) { return true; };
        RunCreateShips(peer);
        fGroups = std::make_unique<tTractorGroupMgr>(peer.fManager);
        fHooks = std::make_unique<tShipSetHooks>(peer.fManager);
        fGroups->Bind();
        fHooks->Bind();
        LoadTables();
        // Each fleet in a square block, so that the fleets grow in both directions.
        fRow = std::max(1, static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(ships) / 2.0))));
        for (int32_t i = 0; i < ships; ++i)
            MakeShip(i % 2, i / 2);
    }
    ~tFleetBattle()
    {
        fA.fManager.RemoveAllEntities();
        fB.fManager.RemoveAllEntities();
        fGroups->Unbind();
        fVisuals.clear();
        ShipSpecManager().Reset();
        FighterSpecMgr().Reset();
    }
    tFleetBattle(const tFleetBattle&) = delete;
    tFleetBattle& operator=(const tFleetBattle&) = delete;

    bool Ready() const { return fReady; }
    // Ships lost and made again since the battle was made (respawn only).
    int64_t Respawns() const { return fRespawns; }

    // One frame: every ship's driver, the simulation step, then the frames due.
    void Frame()
    {
        for (tDriver& driver : fDrivers)
            Drive(driver);
        fNow += static_cast<double>(kFrameSeconds) * 1000.0;
        fA.Step(fNow, kFrameSeconds);
        while (fWire.HasDue(fNow))
            for (const nNetMsgTest::tWireFrame& due : fWire.TakeDue(fNow)) {
                tNetFrame frame;
                if (due.Read(frame) && due.IsFor(fA.fManager.LocalPlayer()))
                    fA.Run(due.fSender, frame);
            }
        ++fFrame;
    }

    int32_t Standing() const
    {
        int32_t standing = 0;
        for (const tDriver& driver : fDrivers)
            standing += Alive(driver.fShip) ? 1 : 0;
        return standing;
    }
    // The world's state and motion hash, as the peers compare it.
    uint32_t Hash() const
    {
        return static_cast<uint32_t>(WorldStateHash(fA.fManager, kWorldHashState | kWorldHashMotion));
    }
    int32_t Entities() const
    {
        int32_t count = 0;
        for (int32_t id = 0; id < tEntityMgr::kSlots; ++id)
            count += fA.fManager.GetEntity(id) != nullptr ? 1 : 0;
        return count;
    }

private:
    struct tDriver {
        int32_t fShip = -1;
        int32_t fSide = 0;
        int32_t fTarget = -1;
        int32_t fCourseFrame = 0;
        bool fClosing = false;
        // The ship's place in its fleet (what it is made again from).
        int32_t fRank = 0;
        // The ship has stood (its creation has run); a ship made again: red alert once
        // it stands.
        bool fStood = false;
        bool fAlertDue = false;
    };

    void LoadTables()
    {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(QV_SAMPLE_DATA_DIR) / "assets" / "specs";
        const fs::path to = fs::path(fFolder.Path()) / "assets" / "specs";
        std::error_code error;
        fs::create_directories(to, error);
        for (const char* name : {"shiplist.txt", "ftrlist.txt"})
            if (!fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing, error))
                return;
        ShipSpecManager().Reset();
        FighterSpecMgr().Reset();
        ShipSpecManager().SetProgramFolder(fFolder.Path());
        FighterSpecMgr().SetFolder(fFolder.Path());
        fReady = ShipSpecManager().Load("assets/specs", "shiplist.txt");
    }

    // The rank-th ship of a side, in its fleet's block facing the other fleet.
    void MakeShip(int32_t side, int32_t rank)
    {
        const int32_t id = QueueFleetShip(side, rank);
        if (id >= 0)
            fDrivers.push_back({id, side, -1, 0, false, rank});
    }

    // Queues the creation of the rank-th ship of a side; its id, or -1 (not ready).
    int32_t QueueFleetShip(int32_t side, int32_t rank)
    {
        const char* className = side == 0 ? kClassesA[static_cast<std::size_t>(rank) % kClassesA.size()]
                                          : kClassesB[static_cast<std::size_t>(rank) % kClassesB.size()];
        tShipSpecs spec;
        if (!fReady || !ShipSpecManager().FindSpec(className, spec)) {
            fReady = false;
            return -1;
        }
        const float depth = static_cast<float>(rank / fRow) * kSpacing;
        const float across = static_cast<float>(rank % fRow) * kSpacing;
        const float front = side == 0 ? -depth : kApart + depth;
        tNetMsg_kCreateShipFromSpec message;
        message.fPosition = {front, across, 0.0f};
        message.fFacingPoint = {side == 0 ? front + 1.0f : front - 1.0f, across, 0.0f};
        message.fEntityID = fA.fManager.NextFreeID();
        message.fPlayerFlag = 1;
        message.fTeam = kTeams[static_cast<std::size_t>(side)];
        if (!QueueShip(fA, message, className, spec)) {
            fReady = false;
            return -1;
        }
        return message.fEntityID;
    }

    // The lost ship of a driver made again: the driver takes the new one into the fight.
    void Respawn(tDriver& driver)
    {
        const int32_t id = QueueFleetShip(driver.fSide, driver.fRank);
        if (id < 0)
            return;
        driver.fShip = id;
        driver.fTarget = -1;
        driver.fClosing = false;
        driver.fStood = false;
        driver.fAlertDue = true;
        ++fRespawns;
    }

    bool Alive(int32_t id) const
    {
        const tEntity* entity = fA.fManager.GetEntity(id);
        return entity != nullptr && entity->fIsAlive;
    }

    // The next enemy standing after the ship's place in the other fleet.
    int32_t NextTarget(const tDriver& driver) const
    {
        const std::size_t count = fDrivers.size();
        const std::size_t self = static_cast<std::size_t>(&driver - fDrivers.data());
        for (std::size_t step = 1; step < count; step += 2) {
            const tDriver& other = fDrivers[(self + step) % count];
            if (other.fSide != driver.fSide && Alive(other.fShip))
                return other.fShip;
        }
        return -1;
    }

    void Course(tDriver& driver, const tEntity& self, const tEntity& target)
    {
        (void)self;
        fA.fNet.QueueMsg(tNetMsg_kMoveTo{target.GetPosition()}, tNetMsgId::kMoveTo, driver.fShip, 0.0);
        fA.fNet.QueueMsg(tNetMsg_kAdjustSpeed{kCruiseSpeed}, tNetMsgId::kAdjustSpeedAbs, driver.fShip, 0.0);
        driver.fCourseFrame = fFrame;
    }

    void Drive(tDriver& driver)
    {
        const tEntityShip* ship = tEntityShip::Of(fA.fManager.GetEntity(driver.fShip));
        // A ship made is not in the world until its creation has run.
        if (fRespawn && driver.fStood && (ship == nullptr || !ship->fIsAlive))
            Respawn(driver);
        if (ship == nullptr || !ship->fIsAlive || driver.fShip != ship->fID)
            return;
        driver.fStood = true;
        auto* set = dynamic_cast<tShipSystemsExt*>(ship->GetSystems());
        if (set == nullptr)
            return;
        if (fFrame >= kTargetFrame && !Alive(driver.fTarget)) {
            driver.fTarget = NextTarget(driver);
            if (driver.fTarget < 0)
                return;
            fA.fNet.QueueMsg(tNetMsg_kSelectTarget{driver.fTarget}, tNetMsgId::kSelectTarget, driver.fShip, 0.0);
            driver.fClosing = fFrame >= kCloseFrame;
        }
        if (fFrame == kAlertFrame || driver.fAlertDue) {
            set->SetRedAlert();
            driver.fAlertDue = false;
        }
        if (fFrame == kCloseFrame)
            driver.fClosing = true;
        const tEntity* target = fA.fManager.GetEntity(driver.fTarget);
        if (target == nullptr)
            return;
        if (driver.fClosing) {
            if (fA.fManager.SurfaceDistanceByID(driver.fShip, driver.fTarget) <= kCloseTo) {
                driver.fClosing = false;
                fA.fNet.QueueMsg(tNetMsg_kAdjustSpeed{0.0f}, tNetMsgId::kAdjustSpeedAbs, driver.fShip, 0.0);
            } else if (fFrame == kCloseFrame || fFrame - driver.fCourseFrame >= kCourseFrames) {
                Course(driver, *ship, *target);
            }
        }
        if (fFrame < kFireFrame)
            return;
        for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index) {
            tBaseWeapon* weapon = set->GetWeapon(index);
            if (weapon == nullptr)
                continue;
            weapon->SetTargetID(driver.fTarget);
            if (weapon->IsReady())
                weapon->Fire(true);
        }
    }

    // Every ship gets the set the game gives it.
    tShipSystemsMakerScope fRealSets{[](tEntityShip& ship, int32_t kind, tShipServices& services) {
        return CreateShipSystems(&ship, kind, services);
    }};
    std::unique_ptr<tTractorGroupMgr> fGroups;
    std::unique_ptr<tShipSetHooks> fHooks;
    std::vector<std::unique_ptr<t3DVisual>> fVisuals;
    std::vector<tDriver> fDrivers;
    int32_t fFrame = 0;
    bool fRespawn = false;
    int64_t fRespawns = 0;
    // Ships in a row of a fleet's block.
    int32_t fRow = 1;
    bool fReady = false;
};

// A battle made afresh with its first frames run, ready for the timed frames. The
// process-wide state is put back first by the caller (once for battles that stand
// together).
inline std::unique_ptr<tFleetBattle> Prepared(int32_t ships, bool respawn = false)
{
    auto battle = std::make_unique<tFleetBattle>(ships, respawn);
    for (int32_t frame = 0; frame < kUntimedFrames && battle->Ready(); ++frame)
        battle->Frame();
    return battle;
}

inline void RunTimed(tFleetBattle& battle, int32_t frames = kTimedFrames)
{
    for (int32_t frame = 0; frame < frames; ++frame)
        battle.Frame();
}

}  // namespace nHarnessBattle
