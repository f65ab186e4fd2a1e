#pragma once
// Test support: fakes of the services the entity core calls, and a plain entity whose
// ship bit, velocities and hooks tests set. Not used by the programs.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sound/RandomSequence.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "entity/binding/EntityNeighbours.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/teams/TeamMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/testing/EntityServiceSlots.h"
#include "fx/present/Visual3D.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetSenderRule.h"
#include "network/msg/testing/PeerWire.h"
#include "sound/SndMgr.h"

namespace nEntityTest {

class tFakeAI : public tEntityAI {
public:
    void AddEntity(tEntity& entity) override
    {
        fCalls.push_back("add " + std::to_string(entity.fID));
        entity.SetAIControlled(true);
    }
    void RemoveEntity(tEntity& entity) override
    {
        fCalls.push_back("remove " + std::to_string(entity.fID));
        entity.TakeCaptainID();
    }
    void ResumeEntity(tEntity& entity) override
    {
        fCalls.push_back("resume " + std::to_string(entity.fID));
        entity.SetAIControlled(true);
    }
    void SuspendEntity(tEntity& entity) override
    {
        fCalls.push_back("suspend " + std::to_string(entity.fID));
        entity.SetAIControlled(false);
    }
    void MoveEntityToTeam(tEntity& entity, int32_t team) override
    {
        fCalls.push_back("move " + std::to_string(entity.fID) + " " + std::to_string(team));
    }
    void RecordScriptedShip(tEntity& ship, int32_t assignment) override
    {
        fCalls.push_back("scripted " + std::to_string(ship.fID) + " " + std::to_string(assignment));
    }
    void OrderCraft(tEntity& carrier, int32_t order, int32_t craftID, int32_t targetID) override
    {
        fCalls.push_back("craft " + std::to_string(carrier.fID) + " " + std::to_string(order) + " " +
                         std::to_string(craftID) + " " + std::to_string(targetID));
    }
    void DisengageCaptain(tEntity& ship, bool disengage) override
    {
        fCalls.push_back("disengage " + std::to_string(ship.fID) + " " + std::to_string(disengage ? 1 : 0));
    }
    std::vector<std::string> fCalls;
};

class tFakeTeams : public tEntityTeams {
public:
    bool Exists(int32_t team) const override { return team >= 0 && team < kTeamCount; }
    void AddMember(int32_t team, int32_t id, int32_t flag) override
    {
        (void)flag;
        fMembers[team].insert(id);
    }
    void DropMember(int32_t team, int32_t id) override { fMembers[team].erase(id); }
    int32_t Relation(int32_t from, int32_t to) const override
    {
        const auto found = fRelations.find({from, to});
        return found != fRelations.end() ? found->second : 0;
    }
    std::map<int32_t, std::set<int32_t>> fMembers;
    std::map<std::pair<int32_t, int32_t>, int32_t> fRelations;
};

struct tNotifyCall {
    int32_t fTeam, fId;
    uint32_t fEvent;
    int32_t fD1, fD2, fD3, fD4;
};

class tFakeScripts : public tEntityScripts {
public:
    void Notify(int32_t team, int32_t id, uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4,
                int32_t word, float f1, float f2, float f3, float f4, float f5) override
    {
        EXPECT_EQ(word, 0);
        EXPECT_EQ(f1 + f2 + f3 + f4 + f5, 0.0f);
        fCalls.push_back({team, id, event, d1, d2, d3, d4});
    }
    int32_t CrippledShipValue(const tEntity& ship) override { return ship.fID * 10; }
    void AnnounceShip(int32_t team, int32_t assignment, int32_t id, int32_t companion) override
    {
        fAnnounced.push_back({team, assignment, id, companion});
    }
    std::vector<tNotifyCall> fCalls;
    // (team, assignment, id, companion) of each announced ship.
    std::vector<std::array<int32_t, 4>> fAnnounced;
};

// Queues framed messages; Flush hands them, split again from one transport message,
// to every peer's manager in order of queueing (the sender included), then each frame
// of one player's queue to that player's manager alone. With a peer wire it is the
// front of one peer on it instead: each frame goes on the wire with fSender.
class tFakeNetQueue : public tNetMsgQueue {
public:
    using tNetMsgQueue::QueueMsg;
    using tNetMsgQueue::QueueMsgToPlayer;
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) override
    {
        Queue(-1, body, table, id, target, delay);
    }
    void QueueMsgToPlayer(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target,
                          double delay) override
    {
        fQueuedToPlayer.push_back({player, id, target, {}});
        Queue(player, body, table, id, target, delay);
    }
    // Runs every queued frame on each peer: a targeted frame on its entity, others on
    // the untargeted handler.
    void Flush()
    {
        const std::vector<uint8_t> wire = std::move(fWire);
        fWire.clear();
        const auto toPlayers = std::move(fToPlayers);
        fToPlayers.clear();
        for (tEntityMgr* peer : fPeers) {
            Deliver(*peer, wire);
            for (const auto& [player, frames] : toPlayers)
                if (peer->LocalPlayer() == player)
                    Deliver(*peer, frames);
        }
    }
    double fNow = 0.0;
    bool fImmediate = true;
    // Every message queued: (id, target).
    std::vector<std::pair<int32_t, int32_t>> fQueued;
    struct tToPlayer {
        int32_t fPlayer, fId, fTarget;
        // The body bytes as the frame carries them.
        std::vector<uint8_t> fBody;
    };
    // The messages queued for one player.
    std::vector<tToPlayer> fQueuedToPlayer;
    nNetMsgTest::tPeerWire* fPeerWire = nullptr;
    int32_t fSender = -1;
    std::vector<tEntityMgr*> fPeers;
    std::function<void(tEntityMgr&, const tNetFrame&)> fUntargeted;
    std::vector<uint8_t> fWire;

private:
    void Queue(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target, double delay)
    {
        tNetMsg_Header header;
        header.fTimeStamp = fNow + (delay == -1.0 ? 0.0 : delay);
        header.fMessageId = static_cast<int8_t>(id);
        header.fTarget = target;
        fQueued.push_back({id, target});
        if (player >= 0) {
            std::array<uint8_t, kNetMaxFrameWithLength> bytes{};
            const int32_t written = NetWriteFrame(header, body, table, bytes);
            tNetFrame frame;
            if (written > 2 && NetReadFrame(std::span(bytes).subspan(2, static_cast<std::size_t>(written - 2)), frame))
                fQueuedToPlayer.back().fBody.assign(frame.fBody.begin(), frame.fBody.end());
        }
        if (fPeerWire != nullptr) {
            EXPECT_TRUE(fPeerWire->SendTo(fSender, player, header, body, table));
            return;
        }
        std::array<uint8_t, kNetMaxFrameWithLength> frame{};
        const int32_t written = NetWriteFrame(header, body, table, frame);
        ASSERT_GT(written, 0);
        std::vector<uint8_t>& wire = player < 0 ? fWire : fToPlayers.emplace_back(player, tBytes{}).second;
        wire.insert(wire.end(), frame.begin(), frame.begin() + written);
        if (fImmediate)
            Flush();
    }
    void Deliver(tEntityMgr& peer, const std::vector<uint8_t>& wire)
    {
        tNetFrameSplitter splitter(wire);
        tNetFrame frame;
        while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
            if (frame.fHeader.fTarget >= 0)
                peer.DeliverMessage(frame);
            else if (fUntargeted)
                fUntargeted(peer, frame);
        }
    }
    using tBytes = std::vector<uint8_t>;
    // Frames of one player's queue: (player, framed bytes).
    std::vector<std::pair<int32_t, tBytes>> fToPlayers;
};

class tFakePlayerRecord : public tEntityPlayerRecord {
public:
    int32_t GetTeam() const override { return fTeam; }
    int32_t GetMode() const override { return fMode; }
    int32_t ShipIndex(int32_t id) const override
    {
        const auto found = fShips.find(id);
        return found != fShips.end() ? found->second : -1;
    }
    void ShipGone(int32_t index) override { fGone.push_back(index); }
    void RecordDamage(int32_t percent, int32_t index) override { fDamage.push_back({percent, index}); }
    void NoteCrippledEnemy(int32_t kind, int32_t value) override { fCrippled.push_back({kind, value}); }
    void RegisterPlayerShip(int32_t id) override { fRegistered.push_back(id); }

    int32_t fTeam = 0;
    int32_t fMode = 0;
    std::map<int32_t, int32_t> fShips;
    std::vector<int32_t> fGone;
    std::vector<std::pair<int32_t, int32_t>> fDamage;
    std::vector<std::pair<int32_t, int32_t>> fCrippled;
    std::vector<int32_t> fRegistered;
};

class tFakeMissionCtrl : public tEntityMissionCtrl {
public:
    void ShipLeaves(tEntity& ship) override { fLeft.push_back(ship.fID); }
    std::vector<int32_t> fLeft;
};

// A plain entity for tests: kind code 16 unless set, an optional ship bit, velocities
// and health, and a hook run by Update.
class tProbeEntity : public tEntity {
public:
    explicit tProbeEntity(int32_t id = -1, bool ship = false)
    {
        fID = id;
        if (ship)
            AddClassification(kEntityPhysical | kEntityShip);
    }
    int32_t GetClassType() const override { return fClassType; }
    void Update(float dt) override
    {
        ++fUpdates;
        if (fOnUpdate)
            fOnUpdate(*this, dt);
    }
    void PostUpdate() override
    {
        ++fPostUpdates;
        tEntity::PostUpdate();
    }
    bool GetSweepVelocities(tVector3& previous, tVector3& current) const override
    {
        previous = fPreviousVelocity;
        current = fVelocity;
        return fHasVelocity;
    }
    void SetVelocity(const tVector3& velocity) override { fVelocity = velocity; }
    float GetHealthFraction() const override { return fHealth; }
    int32_t GetHullType() const override { return fHull; }
    uint16_t GetHeading() const override { return fHeading; }

    int32_t fClassType = 16;
    int32_t fUpdates = 0;
    int32_t fPostUpdates = 0;
    bool fHasVelocity = false;
    tVector3 fPreviousVelocity{0, 0, 0};
    tVector3 fVelocity{0, 0, 0};
    float fHealth = 1.0f;
    int32_t fHull = -1;
    uint16_t fHeading = 0;
    std::function<void(tProbeEntity&, float)> fOnUpdate;
};

// A visual of a set radius that counts its draws.
class tFakeVisual : public t3DVisual {
public:
    explicit tFakeVisual(float radius, std::string name = "") : fRadius(radius), fName(std::move(name)) {}
    void mDraw(tView3D*, float, int32_t) override { ++fDraws; }
    float mGetRadius() override { return fRadius; }
    const char* mGetName() override { return fName.c_str(); }
    float fRadius;
    std::string fName;
    int32_t fDraws = 0;
};

// The sound manager that records what it is asked to play: (sound, entity).
class tRecordingSound : public tSndMgr_None {
public:
    uint32_t mPlay(int32_t soundId, int32_t entityId) override
    {
        fPlayed.push_back({soundId, entityId});
        return 1;
    }
    std::vector<std::pair<int32_t, int32_t>> fPlayed;
};

class tFakeTractorClumps : public tEntityTractorClumps {
public:
    void Link(int32_t holder, int32_t held) override { fCalls.push_back("link " + std::to_string(holder) + " " + std::to_string(held)); }
    void Unlink(int32_t holder, int32_t held, int32_t clump) override
    {
        fCalls.push_back("unlink " + std::to_string(holder) + " " + std::to_string(held) + " " + std::to_string(clump));
    }
    std::vector<std::string> fCalls;
};

class tFakeShipSystems : public tEntityShipSystems {
public:
    int32_t TractorMode(tPhysicalEntity&) override { return fTractorMode; }
    void StopTractor(tPhysicalEntity& ship) override { fStopped.push_back(ship.fID); }
    void DecoyChanged(tPhysicalEntity& ship, int32_t decoy) override { fDecoys.push_back({ship.fID, decoy}); }
    int32_t fTractorMode = -1;
    std::vector<int32_t> fStopped;
    std::vector<std::pair<int32_t, int32_t>> fDecoys;
};

// A physical entity of a set kind code, optionally a ship, with hooks tests set.
class tProbeBody : public tPhysicalEntity {
public:
    explicit tProbeBody(int32_t id = -1, bool ship = false, int32_t classType = 16)
        : fClassType(classType)
    {
        fID = id;
        if (ship)
            AddClassification(kEntityShip);
    }
    int32_t GetClassType() const override { return fClassType; }
    int32_t GetHullType() const override { return fHull; }
    int32_t GetShipClassType() const override { return fShipClass; }
    void Update(float dt) override
    {
        if (fOnUpdate)
            fOnUpdate(*this, dt);
    }
    void DeepScan(int32_t value) override { fScans.push_back(value); }
    void AffectEntity(tPhysicalEntity& entity) override { fAffected.push_back(entity.fID); }
    void Destroy() override
    {
        ++fDestroyCalls;
        tPhysicalEntity::Destroy();
    }
    using tPhysicalEntity::SetRotation;
    int32_t fClassType;
    int32_t fHull = -1;
    int32_t fShipClass = 0;
    int32_t fDestroyCalls = 0;
    std::vector<int32_t> fScans;
    std::vector<int32_t> fAffected;
    std::function<void(tProbeBody&, float)> fOnUpdate;
};

// Makes plain bodies for pieces (kind 0) and records their modes.
class tFakeMakers : public tEntityMakers {
public:
    tEntity* MakeShipPiece(tEntityMgr&, tShipPieces&, int32_t index, const tMatrix4&, int32_t mode) override
    {
        fPieces.push_back({index, mode});
        return new tProbeBody(-1, false, 0);
    }
    std::vector<std::pair<int32_t, int32_t>> fPieces;
};

// The AI and campaign sides of the teams, recorded.
class tFakeTeamAI : public tTeamAI {
public:
    class tFleet : public tTeamFleet {
    public:
        explicit tFleet(std::vector<std::string>& calls) : fCalls(calls) {}
        void AddShip(int32_t id, int32_t flag) override { fCalls.push_back("fleet add " + std::to_string(id) + " " + std::to_string(flag)); }
        void DropShip(int32_t id) override { fCalls.push_back("fleet drop " + std::to_string(id)); }
        std::vector<std::string>& fCalls;
    };
    void TeamMade(int32_t team) override { fCalls.push_back("made " + std::to_string(team)); }
    void TeamGone(int32_t team) override { fCalls.push_back("gone " + std::to_string(team)); }
    void MemberAdded(int32_t team, int32_t id) override { fCalls.push_back("member " + std::to_string(team) + " " + std::to_string(id)); }
    void MemberRemoved(int32_t team, int32_t id) override { fCalls.push_back("forget " + std::to_string(team) + " " + std::to_string(id)); }
    void RelationChanged(int32_t team, int32_t other) override { fCalls.push_back("relation " + std::to_string(team) + " " + std::to_string(other)); }
    std::unique_ptr<tTeamFleet> MakeFleet(int32_t team) override
    {
        fCalls.push_back("fleet " + std::to_string(team));
        return std::make_unique<tFleet>(fCalls);
    }
    std::vector<std::string> fCalls;
};

class tFakeTeamCampaign : public tTeamCampaign {
public:
    bool IsCampaignGame() const override { return fCampaign; }
    bool MatchedMissionTeam(int32_t team, int32_t& identifier) const override { return Find(fMatched, team, identifier); }
    bool DescriptionTeam(int32_t team, int32_t& identifier) const override { return Find(fDescribed, team, identifier); }
    bool fCampaign = false;
    std::map<int32_t, int32_t> fMatched, fDescribed;

private:
    static bool Find(const std::map<int32_t, int32_t>& table, int32_t team, int32_t& identifier)
    {
        const auto found = table.find(team);
        if (found == table.end())
            return false;
        identifier = found->second;
        return true;
    }
};

// A manager with every fake bound, in a session that player 1 hosts.
struct tWorld {
    tWorld()
    {
        fManager.SetHostPlayer(1);
        tEntityServices& services = fManager.Services();
        services.fAI = &fAI;
        services.fTeams = &fTeams;
        services.fScripts = &fScripts;
        services.fNet = &fNet;
        services.fPlayer = &fPlayer;
        services.fMissionCtrl = &fMissionCtrl;
        fSlots.Bind(services);
        fSlots.fTrace = [this](const char* line) { fTrace.emplace_back(line); };
        fSlots.fRealMicros = [this] { return fRealMicros; };
        fSlots.fGameSeconds = [this] { return fGameSeconds; };
        fSlots.fSessionKind = [this] { return fSessionKind; };
        fSlots.fSound = &fSound;
        fSlots.fLoadModel = [this](const char* name) -> t3DVisual* {
            fModelsAsked.emplace_back(name);
            return fModelRadius >= 0.0f ? new tFakeVisual(fModelRadius, name) : nullptr;
        };
        services.fTractorClumps = &fClumps;
        services.fShipSystems = &fShipSystems;
        services.fMakers = &fMakers;
        fNet.fPeers.push_back(&fManager);
    }
    double fRealMicros = 0.0;
    double fGameSeconds = 0.0;
    int32_t fSessionKind = 0;
    // The radius of the models LoadModel gives; negative: no model loads.
    float fModelRadius = 2.0f;
    std::vector<std::string> fModelsAsked;
    tRecordingSound fSound;
    tFakeTractorClumps fClumps;
    tFakeShipSystems fShipSystems;
    tFakeMakers fMakers;
    tFakeAI fAI;
    tFakeTeams fTeams;
    tFakeScripts fScripts;
    tFakeNetQueue fNet;
    tFakePlayerRecord fPlayer;
    tFakeMissionCtrl fMissionCtrl;
    std::vector<std::string> fTrace;
    // The clocks, draws, session, captains and presentation (outlive the manager).
    tServiceSlots fSlots;
    tEntityMgr fManager;
};

// A peer's own random sequences: the shared sequence and the entity code's on one
// state, the set-up sequence on a state seeded with it.
struct tPeerSequences {
    tPeerSequences() { fLockstep.fAlsoSeeded = &fSetupState; }
    tPeerSequences(const tPeerSequences&) = delete;
    tPeerSequences& operator=(const tPeerSequences&) = delete;
    tCrtState fSetupState;
    tCrtState fLockstep;
    tCRandomSequence fShared{static_cast<uint8_t>(31), 1, 0, &fLockstep};
    tCRandomSequence fEntity{tCRandomSequence::eMode::kCrt, 1, 0, &fLockstep};
    tCRandomSequence fSetup{tCRandomSequence::eMode::kCrt, 1, 0, &fSetupState};
};

// One simulated machine of a battle on a peer wire: its own world, teams, clocks and
// sequences, a handler table for messages without a target, and a tFakeNetQueue front
// that puts what it queues on the wire under its player number.
struct tPeer {
    tPeer(int32_t player, nNetMsgTest::tPeerWire& wire) : fTeams(fManager)
    {
        EXPECT_TRUE(fManager.SetPlayer(player));
        // Player 1 hosts the harness's sessions (a peer that hosts says so itself).
        fManager.SetHostPlayer(1);
        fNet.fPeerWire = &wire;
        fNet.fSender = player;
        fNet.fImmediate = false;
        tEntityServices& services = fManager.Services();
        services.fNet = &fNet;
        services.fTeams = &fTeams;
        fSlots.Bind(services);
        fSlots.fRealMicros = [this] { return fRealMicros; };
        fSlots.fGameSeconds = [this] { return fGameSeconds; };
        fSlots.fShared = &fSequences.fShared;
        fSlots.fEntityRandom = &fSequences.fEntity;
        fSlots.fSetupRandom = &fSequences.fSetup;
        fSlots.fSound = &fSound;
        fSlots.fLoadModel = [](const char* name) -> t3DVisual* { return new tFakeVisual(40.0f, name); };
        fSlots.fTrace = [this](const char* line) { fTrace.emplace_back(line); };
    }
    ~tPeer() { fManager.RemoveAllEntities(); }
    tPeer(const tPeer&) = delete;
    tPeer& operator=(const tPeer&) = delete;

    // The clocks at nowMs of network time (real and game time alike), then the
    // simulation step of dt seconds.
    void Step(double nowMs, float dt)
    {
        fNet.fNow = nowMs;
        fRealMicros = nowMs * 1000.0;
        fGameSeconds = nowMs / 1000.0;
        fManager.RunSimulationStep(dt);
    }

    // Runs a frame of the wire here when its sender may send it; false when dropped.
    bool Run(int32_t sender, const tNetFrame& frame)
    {
        if (!SenderMayRun(fManager, sender, frame)) {
            fDropped.push_back({frame.fHeader.mId(), sender});
            fDroppedTargets.push_back(frame.fHeader.fTarget);
            return false;
        }
        fRan.push_back({frame.fHeader.mId(), sender});
        fRanTargets.push_back(frame.fHeader.fTarget);
        if (frame.fHeader.fTarget >= 0)
            fManager.DeliverMessage(frame);
        else
            fHandlers.mDispatch(frame);
        return true;
    }

    // The destructor removes the entities while their teams still exist.
    // The clocks, draws, session, captains and presentation (outlive the manager).
    tServiceSlots fSlots;
    tEntityMgr fManager;
    tTeamMgr fTeams;
    tFakeNetQueue fNet;
    tNetMsgHandlers fHandlers;
    tPeerSequences fSequences;
    tRecordingSound fSound;
    double fRealMicros = 0.0;
    double fGameSeconds = 0.0;
    std::vector<std::string> fTrace;
    // (id, sender) of the frames run and dropped here.
    std::vector<std::pair<int32_t, int32_t>> fRan, fDropped;
    // The target of each frame of fRan and of fDropped.
    std::vector<int32_t> fRanTargets, fDroppedTargets;
};

// The harness's frame: each peer's simulation step; then, until none is due, the frames
// whose stamp has come run on every peer (the sender included; a frame of one player's
// queue on that player's peer alone) by stamp, sender and queue order, each after the
// sender check; then each peer's frame hash: the frames it ran, then its world-state
// hash. With kept, peer i's runs are also appended to *kept[i].
inline std::vector<uint64_t> RunHarnessFrame(std::vector<tPeer*> peers, nNetMsgTest::tPeerWire& wire, double& nowMs,
                                             float dt, uint32_t hashParts,
                                             std::vector<std::vector<nNetMsgTest::tWireFrame>*> kept = {})
{
    nowMs += static_cast<double>(dt) * 1000.0;
    for (tPeer* peer : peers)
        peer->Step(nowMs, dt);
    std::vector<nNetMsgTest::tFrameHash> ran(peers.size());
    while (wire.HasDue(nowMs))
        for (const nNetMsgTest::tWireFrame& due : wire.TakeDue(nowMs)) {
            tNetFrame frame;
            EXPECT_TRUE(due.Read(frame));
            for (std::size_t i = 0; i < peers.size(); ++i)
                if (due.IsFor(peers[i]->fManager.LocalPlayer()) && peers[i]->Run(due.fSender, frame)) {
                    ran[i].AddFrame(due);
                    if (i < kept.size())
                        kept[i]->push_back(due);
                }
        }
    std::vector<uint64_t> hashes;
    for (std::size_t i = 0; i < peers.size(); ++i) {
        ran[i].AddWord(WorldStateHash(peers[i]->fManager, hashParts));
        hashes.push_back(ran[i].Value());
    }
    return hashes;
}

}  // namespace nEntityTest
