#pragma once
// Test support: fakes of the services the entity core calls, and a plain entity whose
// ship bit, velocities and hooks tests set. Not used by the programs.
#include "entity/binding/EntityNeighbours.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/core/WorldHash.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/EntityServiceSlots.h"
#include "fx/present/Visual3D.h"
#include "lockstep/RandomSequence.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetSenderRule.h"
#include "network/msg/testing/PeerWire.h"
#include "sound/SndMgr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nEntityTest {

class tFakeAI : public tEntityAI {
public:
    void AddEntity(tEntity& entity) override;
    void RemoveEntity(tEntity& entity) override;
    void ResumeEntity(tEntity& entity) override;
    void SuspendEntity(tEntity& entity) override;
    void MoveEntityToTeam(tEntity& entity, int32_t team) override;
    void RecordScriptedShip(tEntity& ship, int32_t assignment) override;
    void OrderCraft(tEntity& carrier, int32_t order, int32_t craftID, int32_t targetID) override;
    void DisengageCaptain(tEntity& ship, bool disengage) override;
    std::vector<std::string> fCalls;
};

class tFakeTeams : public tEntityTeams {
public:
    bool Exists(int32_t team) const override;
    void AddMember(int32_t team, int32_t id, int32_t flag) override;
    void DropMember(int32_t team, int32_t id) override;
    int32_t Relation(int32_t from, int32_t to) const override;
    tTeamFleet* Fleet(int32_t) override { return nullptr; }
    void TakeRaceIfUnset(int32_t team, int32_t race) override { fRaces.try_emplace(team, race); }
    std::map<int32_t, int32_t> fRaces;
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
    void Notify(int32_t team, int32_t id, uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4, int32_t word,
                float f1, float f2, float f3, float f4, float f5) override;
    int32_t CrippledShipValue(const tEntity& ship) override;
    void AnnounceShip(int32_t team, int32_t assignment, int32_t id, int32_t companion) override;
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
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) override;
    void QueueMsgToPlayer(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target,
                          double delay) override;
    // Runs every queued frame on each peer: a targeted frame on its entity, others on
    // the untargeted handler.
    void Flush();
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
    void Queue(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target, double delay);
    void Deliver(tEntityMgr& peer, const std::vector<uint8_t>& wire);
    using tBytes = std::vector<uint8_t>;
    // Frames of one player's queue: (player, framed bytes).
    std::vector<std::pair<int32_t, tBytes>> fToPlayers;
};

class tFakePlayerRecord : public tEntityPlayerRecord {
public:
    int32_t GetTeam() const override;
    int32_t GetMode() const override;
    int32_t ShipIndex(int32_t id) const override;
    void ShipGone(int32_t index) override;
    void RecordDamage(int32_t percent, int32_t index) override;
    void NoteCrippledEnemy(int32_t kind, int32_t value) override;
    void RegisterPlayerShip(int32_t id) override;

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
    void ShipLeaves(tEntity& ship) override;
    std::vector<int32_t> fLeft;
};

// A plain entity for tests: kind code 16 unless set, an optional ship bit, velocities
// and health, and a hook run by Update.
class tProbeEntity : public tEntity {
public:
    explicit tProbeEntity(int32_t id = -1, bool ship = false);
    int32_t GetClassType() const override;
    void Update(float dt) override;
    void PostUpdate() override;
    bool GetSweepVelocities(tVector3& previous, tVector3& current) const override;
    void SetVelocity(const tVector3& velocity) override;
    float GetHealthFraction() const override;
    int32_t GetHullType() const override;
    uint16_t GetHeading() const override;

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
    explicit tFakeVisual(float radius, std::string name = "");
    void mDraw(tView3D*, float, int32_t) override;
    float mGetRadius() override;
    const char* mGetName() override;
    float fRadius;
    std::string fName;
    int32_t fDraws = 0;
};

// The sound manager that records what it is asked to play: (sound, entity).
class tRecordingSound : public tSndMgr_None {
public:
    uint32_t mPlay(int32_t soundId, int32_t entityId) override;
    std::vector<std::pair<int32_t, int32_t>> fPlayed;
};

class tFakeTractorClumps : public tEntityTractorClumps {
public:
    void Link(int32_t holder, int32_t held) override;
    void Unlink(int32_t holder, int32_t held, int32_t clump) override;
    std::vector<std::string> fCalls;
};

class tFakeShipSystems : public tEntityShipSystems {
public:
    int32_t TractorMode(tPhysicalEntity&) override;
    void StopTractor(tPhysicalEntity& ship) override;
    void DecoyChanged(tPhysicalEntity& ship, int32_t decoy) override;
    int32_t fTractorMode = -1;
    std::vector<int32_t> fStopped;
    std::vector<std::pair<int32_t, int32_t>> fDecoys;
};

// A physical entity of a set kind code, optionally a ship, with hooks tests set.
class tProbeBody : public tPhysicalEntity {
public:
    explicit tProbeBody(int32_t id = -1, bool ship = false, int32_t classType = 16);
    int32_t GetClassType() const override;
    int32_t GetHullType() const override;
    int32_t GetShipClassType() const override;
    void Update(float dt) override;
    void DeepScan(int32_t value) override;
    void AffectEntity(tPhysicalEntity& entity) override;
    bool AffectsEntities() const override { return true; }
    void Destroy() override;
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
    tEntity* MakeShipPiece(tEntityMgr&, tShipPieces&, int32_t index, const tMatrix4&, int32_t mode) override;
    std::vector<std::pair<int32_t, int32_t>> fPieces;
};

// The AI and campaign sides of the teams, recorded.
class tFakeTeamAI : public tTeamAI {
public:
    class tFleet : public tTeamFleet {
    public:
        explicit tFleet(std::vector<std::string>& calls);
        void AddShip(int32_t id, int32_t flag) override;
        void DropShip(int32_t id) override;
        bool AddSeeker(int32_t id) override;
        std::vector<std::string>& fCalls;
    };
    void TeamMade(int32_t team) override;
    void TeamGone(int32_t team) override;
    void MemberAdded(int32_t team, int32_t id) override;
    void MemberRemoved(int32_t team, int32_t id) override;
    void RelationChanged(int32_t team, int32_t other) override;
    std::unique_ptr<tTeamFleet> MakeFleet(int32_t team) override;
    std::vector<std::string> fCalls;
};

class tFakeTeamCampaign : public tTeamCampaign {
public:
    bool IsCampaignGame() const override;
    bool MatchedMissionTeam(int32_t team, int32_t& identifier) const override;
    bool DescriptionTeam(int32_t team, int32_t& identifier) const override;
    bool fCampaign = false;
    std::map<int32_t, int32_t> fMatched, fDescribed;

private:
    static bool Find(const std::map<int32_t, int32_t>& table, int32_t team, int32_t& identifier);
};

// A manager with every fake bound, in a session that player 1 hosts.
struct tWorld {
    tWorld();
    ~tWorld();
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
    tPeerSequences();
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
    tPeer(int32_t player, nNetMsgTest::tPeerWire& wire);
    ~tPeer();
    tPeer(const tPeer&) = delete;
    tPeer& operator=(const tPeer&) = delete;

    // The clocks at nowMs of network time (real and game time alike), then the
    // simulation step of dt seconds.
    void Step(double nowMs, float dt);

    // Runs a frame of the wire here when its sender may send it; false when dropped.
    bool Run(int32_t sender, const tNetFrame& frame);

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
std::vector<uint64_t> RunHarnessFrame(std::vector<tPeer*> peers, nNetMsgTest::tPeerWire& wire, double& nowMs, float dt,
                                      uint32_t hashParts, std::vector<std::vector<nNetMsgTest::tWireFrame>*> kept = {});
// The game's session frame in the same terms: first the frames due (those the last
// frame queued), then each peer's step, then each peer's frame hash. What a step sends
// runs on every machine, its sender's included, in the next frame: an end its driver
// makes at once in a step is in that frame's hash on the driver alone, which the
// harness's frame (the step's messages run before the hash) does not show.
std::vector<uint64_t> RunSessionFrame(std::vector<tPeer*> peers, nNetMsgTest::tPeerWire& wire, double& nowMs, float dt,
                                      uint32_t hashParts);

}  // namespace nEntityTest
