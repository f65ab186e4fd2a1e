#pragma once
// Test support: simulated machines of one battle that hold ship system sets without
// entities. Each peer has a player number, its own shared sequence (with the C-runtime
// state under it) and one set per ship, built from the ship's row over services of its
// own bound to the peer's sequence and queue; a set is driven on its owner's peer only.
// What the sets queue travels on a peer wire; a harness frame steps every set on every
// peer (with the helm's turn step, as the flight model calls it) and ends with the sets'
// broadcasts, then runs the due frames on every peer after the sender check (each ship's
// id lies in its owner's id block) through an executor table (id 1: SetDesiredSpeed;
// id 3: the broken-down flag; id 5: voice cue 38 and the capture; id 14: the cloak's
// flicker for kinds 8, 10 and 11 on a cloaked ship, then the volley; id 15: the mode
// change; id 23: recorded only; ids 37 and 105: the driver's broadcasts), then gives each
// peer's hash of the frames it ran.
#include "entity/specs/ShipSpecs.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetSenderRule.h"
#include "network/msg/testing/PeerWire.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace nShipSysTest {

// The battle the peer tests play: the first ship ids of players 1 and 2, their teams and
// the harness frame (50 ms, 1/32 turn).
inline constexpr int32_t kShipA = nEntityIds::FirstIdOfPlayer(1);
inline constexpr int32_t kShipB = nEntityIds::FirstIdOfPlayer(2);
inline constexpr int32_t kTeamA = 1;
inline constexpr int32_t kTeamB = 2;
inline constexpr double kFrameMs = 50.0;
inline constexpr float kStep = 0.03125f;

// A hit decided in that frame: the bearing and both halves of the key vary with it.
inline tNetMsg_kDamage FrameHit(int32_t frame, int32_t amount, int32_t kind, int32_t source)
{
    tNetMsg_kDamage hit;
    hit.fFacing = static_cast<uint16_t>((frame * 677) % 8192);
    hit.fAmount = static_cast<uint16_t>(amount);
    hit.fKey = static_cast<uint32_t>(frame) * 0x10003u + 0x7F000000u;
    hit.fKind = static_cast<uint8_t>(kind);
    hit.fSourceID = source;
    return hit;
}

// The battle's id scheme (network/msg/NetEntityIds.h) with the session's host.
class tSetPeerFacts : public tSenderFacts {
public:
    tSetPeerFacts(int32_t local, int32_t host) : fLocal(local), fHost(host) {}
    int32_t OwnerOfId(int32_t id) const override { return nEntityIds::OwnerOfId(id, fHost); }
    int32_t HostPlayer() const override { return fHost; }
    int32_t LocalPlayer() const override { return fLocal; }
    int32_t DecidingEntityOf(int32_t) const override { return -1; }

private:
    int32_t fLocal;
    int32_t fHost;
};

// A peer's front of the wire: a message is stamped with the peer's network time (ms)
// plus its delay and sent under the peer's player.
class tPeerNetQueue : public tNetMsgQueue {
public:
    tPeerNetQueue(int32_t player, nNetMsgTest::tPeerWire& wire) : fPlayer(player), fWire(wire) {}

    using tNetMsgQueue::QueueMsg;
    using tNetMsgQueue::QueueMsgToPlayer;
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) override
    {
        QueueMsgToPlayer(-1, body, table, id, target, delay);
    }
    void QueueMsgToPlayer(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target,
                          double delay) override
    {
        tNetMsg_Header header;
        header.fTimeStamp = fNowMs + (delay == -1.0 ? 0.0 : delay);
        header.fMessageId = static_cast<int8_t>(id);
        header.fTarget = target;
        EXPECT_TRUE(fWire.SendTo(fPlayer, player, header, body, table));
        ++fQueued;
    }

    double fNowMs = 0.0;
    uint32_t fQueued = 0;

private:
    int32_t fPlayer;
    nNetMsgTest::tPeerWire& fWire;
};

// One ship of the battle: its entity id, the player whose machine drives it, its row
// and the team it is built on.
struct tPeerShipRow {
    int32_t fId = -1;
    int32_t fOwner = -1;
    tShipSpecs fSpec;
    int32_t fTeam = 0;
};

class tSetPeer {
public:
    // A ship's services and set; the set is destroyed first.
    struct tShip {
        int32_t fId = -1;
        int32_t fOwner = -1;
        std::unique_ptr<tFakeShipServices> fServices;
        std::unique_ptr<tShipSystemsExt> fSet;
    };
    // What ran or was dropped here: id, sender, target.
    struct tRecord {
        int32_t fId = 0;
        int32_t fSender = -1;
        int32_t fTarget = -1;
        bool operator==(const tRecord&) const = default;
    };

    // The ships' top speed the harness gives every ship.
    static constexpr float kMaxSpeed = 31.0f;
    // The voice cue a ship plays as it is captured.
    static constexpr int32_t kCapturedVoiceCue = 38;

    tSetPeer(int32_t player, int32_t host, nNetMsgTest::tPeerWire& wire, uint32_t seed)
        : fPlayer(player),
          fFacts(player, host),
          fNet(player, wire),
          fSequence(seed)
    {
        fHandlers.mRegister<tNetMsg_kAdjustSpeed>(tNetMsgId::kAdjustSpeedAbs,
                                                  [this](const tNetMsg_Header& header, tNetMsg_kAdjustSpeed& body) {
                                                      if (tShipSystemsExt* set = Set(header.fTarget))
                                                          set->SetDesiredSpeed(body.fSpeed);
                                                  });
        fHandlers.mRegister<tNetMsg_kBreakDown>(tNetMsgId::kBreakDown,
                                                [this](const tNetMsg_Header& header, tNetMsg_kBreakDown& body) {
                                                    if (tShipSystemsExt* set = Set(header.fTarget))
                                                        set->SetBrokenDown(body.fFlag == 1);
                                                });
        fHandlers.mRegister<tNetMsg_kCaptureShip>(
            tNetMsgId::kCaptureShip, [this](const tNetMsg_Header& header, tNetMsg_kCaptureShip& body) {
                tShipSystemsExt* set = Set(header.fTarget);
                if (set == nullptr)
                    return;
                Services(header.fTarget)->Presentation().PlayVoiceCue(header.fTarget, kCapturedVoiceCue);
                if (tBridgeGroupSystem* group = set->GetBridgeGroup())
                    group->Capture(body.fValue);
            });
        // Every machine allocates the hit, reseeded by the low half of its key.
        fHandlers.mRegister<tNetMsg_kDamage>(
            tNetMsgId::kDamage, [this](const tNetMsg_Header& header, tNetMsg_kDamage& body) {
                tShipSystemsExt* set = Set(header.fTarget);
                if (set == nullptr)
                    return;
                tCloakSystem* cloak = set->GetCloak();
                if (cloak != nullptr && cloak->GetState() != kCloakVisible && IsFlickerKind(body.fKind))
                    cloak->SetTemporarilyDown();
                set->TakeVolley(static_cast<int16_t>(body.fFacing), body.fAmount, static_cast<uint16_t>(body.fKey),
                                body.fKind, body.fSourceID);
            });
        fHandlers.mRegister<tNetMsg_kEnableShipModeChange>(
            tNetMsgId::kEnableShipModeChange,
            [this](const tNetMsg_Header& header, tNetMsg_kEnableShipModeChange& body) {
                if (tShipSystemsExt* set = Set(header.fTarget))
                    set->HandleShipModeChange(body);
            });
        fHandlers.mRegister<tNetMsg_kMoveInDirection>(tNetMsgId::kMoveInDirection,
                                                      [](const tNetMsg_Header&, tNetMsg_kMoveInDirection&) {});
        // The driver's broadcasts; each set takes them only off its driving machine.
        fHandlers.mRegister<tNetMsg_kUpdateInternals>(
            tNetMsgId::kUpdateInternals, [this](const tNetMsg_Header& header, tNetMsg_kUpdateInternals& body) {
                fInternals.push_back({header.fTarget, body});
                if (tShipSystemsExt* set = Set(header.fTarget))
                    set->ApplyInternalsUpdate(body);
            });
        fHandlers.mRegister<tNetMsg_kUpdateCloakStatus>(
            tNetMsgId::kUpdateCloakStatus, [this](const tNetMsg_Header& header, tNetMsg_kUpdateCloakStatus& body) {
                if (tShipSystemsExt* set = Set(header.fTarget))
                    set->ApplyCloakStatus(body);
            });
    }
    // The damage kinds that make a cloaked ship's cloak flicker.
    static bool IsFlickerKind(int32_t kind) { return kind == 8 || kind == 10 || kind == 11; }

    tSetPeer(const tSetPeer&) = delete;
    tSetPeer& operator=(const tSetPeer&) = delete;
    ~tSetPeer()
    {
        for (tShip& ship : fShips)
            ship.fSet.reset();
    }

    // The ship's set from its row, with the id counter at 2 first as the factory does.
    tShipSystemsExt& AddShip(const tPeerShipRow& row)
    {
        tShip ship;
        ship.fId = row.fId;
        ship.fOwner = row.fOwner;
        ship.fServices = std::make_unique<tFakeShipServices>();
        tFakeShipServices& services = *ship.fServices;
        services.fShipID = row.fId;
        services.fTeam = row.fTeam;
        services.fDrivenHere = row.fOwner == fPlayer;
        services.fPlayerShip = row.fOwner == fPlayer;
        services.fSizeClass = row.fSpec.fSizeClass;
        services.fRace = row.fSpec.fRaceType;
        services.fClassType = row.fSpec.fClassType;
        services.fMoveCost = row.fSpec.fMoveCost;
        services.fMaxSpeed = kMaxSpeed;
        services.fBoundSequence = &fSequence;
        services.fBoundNet = &fNet;
        services.fBoundRowPositions = &fRowPositions;
        services.fBoundWeaponsState = &fWeaponsState;
        ship.fSet = std::make_unique<tShipSystemsExt>(nullptr, services);
        SetSystemIDCounter(2);
        BuildShipSystems(*ship.fSet, row.fSpec);
        fShips.push_back(std::move(ship));
        return *fShips.back().fSet;
    }

    tShipSystemsExt* Set(int32_t id) const
    {
        for (const tShip& ship : fShips)
            if (ship.fId == id)
                return ship.fSet.get();
        return nullptr;
    }
    tFakeShipServices* Services(int32_t id) const
    {
        for (const tShip& ship : fShips)
            if (ship.fId == id)
                return ship.fServices.get();
        return nullptr;
    }

    // The clocks of every ship, then every set's step, helm turn step and broadcasts in
    // the order the ships came.
    void Step(double nowMs, float step)
    {
        fNet.fNowMs = nowMs;
        for (tShip& ship : fShips) {
            ship.fServices->fEngineTime = nowMs * 1000.0;
            ship.fServices->fGameTime += static_cast<double>(step);
            ship.fServices->fFrameStep = step;
        }
        for (tShip& ship : fShips) {
            ship.fSet->Update();
            if (tHelmOfficerSystem* helm = ship.fSet->GetHelmOfficer())
                helm->TurnStep(step);
            ship.fSet->SendHealthUpdate();
        }
    }

    static bool IsBroadcast(int32_t id) { return id == 37 || id == 105; }
    // What ran here that is (or is not) a broadcast, in order.
    std::vector<tRecord> Ran(bool broadcasts) const
    {
        std::vector<tRecord> ran;
        for (const tRecord& record : fRan)
            if (IsBroadcast(record.fId) == broadcasts)
                ran.push_back(record);
        return ran;
    }
    // The broadcasts that ran here, each for a ship of its sender.
    int32_t CountBroadcastsFromOwners() const
    {
        int32_t count = 0;
        for (const tRecord& record : Ran(true)) {
            EXPECT_EQ(record.fSender, fFacts.OwnerOfId(record.fTarget)) << record.fId << " for " << record.fTarget;
            ++count;
        }
        return count;
    }

    // Runs a frame here when its sender may send it; false when dropped.
    bool Run(int32_t sender, const tNetFrame& frame)
    {
        const tRecord record{frame.fHeader.mId(), sender, frame.fHeader.fTarget};
        if (!SenderMayRun(fFacts, sender, frame)) {
            fDropped.push_back(record);
            return false;
        }
        fRan.push_back(record);
        EXPECT_EQ(fHandlers.mDispatch(frame), tNetMsgHandlers::tDispatch::kRan);
        return true;
    }

    int32_t fPlayer;
    tSetPeerFacts fFacts;
    tPeerNetQueue fNet;
    // The peer's shared sequence on its own C-runtime state.
    tCountedSequence fSequence;
    // The damage chart row positions of this peer's ships.
    std::array<int32_t, 11> fRowPositions{};
    // The weapons state of this peer's machine.
    tMachineWeaponsState fWeaponsState;
    tNetMsgHandlers fHandlers;
    std::vector<tShip> fShips;
    std::vector<tRecord> fRan;
    std::vector<tRecord> fDropped;
    // Every internals message that ran here, with its target.
    struct tInternals {
        int32_t fTarget = -1;
        tNetMsg_kUpdateInternals fMessage;
    };
    std::vector<tInternals> fInternals;
};

// The battle: peers on one wire and one clock.
class tSetPeers {
public:
    // One peer per player (player 1 hosts), each with the same seed, holding every ship.
    tSetPeers(const std::vector<int32_t>& players, const std::vector<tPeerShipRow>& ships, uint32_t seed)
    {
        for (const int32_t player : players) {
            fPeers.push_back(std::make_unique<tSetPeer>(player, players.front(), fWire, seed));
            for (const tPeerShipRow& row : ships)
                fPeers.back()->AddShip(row);
        }
    }

    // Every set's step on every peer; then, until none is due, the frames whose stamp
    // has come run on every peer (the sender included); then each peer's frame hash.
    std::vector<uint32_t> RunFrame(double frameMs, float step)
    {
        fNowMs += frameMs;
        for (auto& peer : fPeers)
            peer->Step(fNowMs, step);
        std::vector<nNetMsgTest::tFrameHash> ran(fPeers.size());
        while (fWire.HasDue(fNowMs))
            for (const nNetMsgTest::tWireFrame& due : fWire.TakeDue(fNowMs)) {
                tNetFrame frame;
                EXPECT_TRUE(due.Read(frame));
                fFrames.push_back(due.fBytes);
                for (std::size_t i = 0; i < fPeers.size(); ++i)
                    if (fPeers[i]->Run(due.fSender, frame))
                        ran[i].AddFrame(due);
            }
        std::vector<uint32_t> hashes;
        for (const nNetMsgTest::tFrameHash& hash : ran)
            hashes.push_back(hash.Value());
        return hashes;
    }

    // Every ship sees every other ship, on every peer, with the other's current team.
    void ShowShipsToEachOther()
    {
        for (auto& peer : fPeers)
            for (const tSetPeer::tShip& viewer : peer->fShips)
                for (const tSetPeer::tShip& other : peer->fShips)
                    if (other.fId != viewer.fId)
                        viewer.fServices->fOthers[other.fId].fTeam = other.fServices->fTeam;
    }
    // Marines land on a ship: every peer adds them in the same frame.
    void LandBoardingParties(int32_t target, int16_t count, int32_t team, int32_t attacker)
    {
        for (auto& peer : fPeers) {
            tShipSystemsExt* set = peer->Set(target);
            tBridgeGroupSystem* group = set != nullptr ? set->GetBridgeGroup() : nullptr;
            ASSERT_NE(group, nullptr);
            EXPECT_TRUE(group->AddBoardingParties(count, team, attacker));
        }
    }

    tSetPeer& Peer(std::size_t index) { return *fPeers[index]; }
    nNetMsgTest::tPeerWire& Wire() { return fWire; }
    double NowMs() const { return fNowMs; }
    // The bytes of every frame that came due, in the order they ran.
    const std::vector<std::vector<uint8_t>>& Frames() const { return fFrames; }

private:
    nNetMsgTest::tPeerWire fWire;
    std::vector<std::unique_ptr<tSetPeer>> fPeers;
    double fNowMs = 0.0;
    std::vector<std::vector<uint8_t>> fFrames;
};

}  // namespace nShipSysTest
