// Test support: the fakes' bodies, the harness peers and the harness frame, compiled once
// for every test program that uses them.
#include "entity/testing/EntityFakes.h"

#include "entity/core/WorldHash.h"
#include "network/msg/NetSenderRule.h"

namespace nEntityTest {

// Stands in for the services an entity manager calls: the fakes note calls in lists a test can
// compare and answer from fields it sets. tWorld binds the entity services to one manager, and its
// net fake frames each queued message, splits the bytes again and hands the frames to its peers.
// tPeer instead joins several managers by a shared wire, each with its own clocks and random
// sequences. The frame functions move the time on, step the peers, run due frames through the
// sender check, and hash what each peer ran together with its world.
tFakeTeamAI::tFleet::tFleet(std::vector<std::string>& calls) : fCalls(calls) {}

void tFakeTeamAI::tFleet::AddShip(int32_t id, int32_t flag)
{
    fCalls.push_back("fleet add " + std::to_string(id) + " " + std::to_string(flag));
}

void tFakeTeamAI::tFleet::DropShip(int32_t id)
{
    fCalls.push_back("fleet drop " + std::to_string(id));
}

// Accepts whatever id it is given, so a caller here never sees a refusal.
bool tFakeTeamAI::tFleet::AddSeeker(int32_t id)
{
    fCalls.push_back("fleet seeker " + std::to_string(id));
    return true;
}

void tFakeAI::AddEntity(tEntity& entity)
{
    fCalls.push_back("add " + std::to_string(entity.fID));
    entity.SetAIControlled(true);
}

// Leaves the AI-controlled flag to others: unlike SuspendEntity it does not call SetAIControlled
// itself, only TakeCaptainID.
void tFakeAI::RemoveEntity(tEntity& entity)
{
    fCalls.push_back("remove " + std::to_string(entity.fID));
    entity.TakeCaptainID();
}

void tFakeAI::ResumeEntity(tEntity& entity)
{
    fCalls.push_back("resume " + std::to_string(entity.fID));
    entity.SetAIControlled(true);
}

void tFakeAI::SuspendEntity(tEntity& entity)
{
    fCalls.push_back("suspend " + std::to_string(entity.fID));
    entity.SetAIControlled(false);
}

// Records the request only; the entity's own team is not changed here.
void tFakeAI::MoveEntityToTeam(tEntity& entity, int32_t team)
{
    fCalls.push_back("move " + std::to_string(entity.fID) + " " + std::to_string(team));
}

void tFakeAI::RecordScriptedShip(tEntity& ship, int32_t assignment)
{
    fCalls.push_back("scripted " + std::to_string(ship.fID) + " " + std::to_string(assignment));
}

void tFakeAI::OrderCraft(tEntity& carrier, int32_t order, int32_t craftID, int32_t targetID)
{
    fCalls.push_back("craft " + std::to_string(carrier.fID) + " " + std::to_string(order) + " " +
                     std::to_string(craftID) + " " + std::to_string(targetID));
}

void tFakeAI::DisengageCaptain(tEntity& ship, bool disengage)
{
    fCalls.push_back("disengage " + std::to_string(ship.fID) + " " + std::to_string(disengage ? 1 : 0));
}

bool tFakeTeams::Exists(int32_t team) const
{
    // Valid teams run from 0 to kTeamCount - 1, so a "no team" value of -1 does not exist.
    return team >= 0 && team < kTeamCount;
}

void tFakeTeams::AddMember(int32_t team, int32_t id, int32_t flag)
{
    (void)flag;
    // The first member creates the team's set, and adding the same id twice leaves one entry.
    fMembers[team].insert(id);
}

void tFakeTeams::DropMember(int32_t team, int32_t id)
{
    // Dropping an unknown id does nothing to the members, but the lookup still leaves an empty set
    // for that team, so compare one team's set rather than the size of the map.
    fMembers[team].erase(id);
}

int32_t tFakeTeams::Relation(int32_t from, int32_t to) const
{
    // Relations are one-way: an entry for {1, 2} does not answer for {2, 1}. A pair no test has
    // set gives 0.
    const auto found = fRelations.find({from, to});
    return found != fRelations.end() ? found->second : 0;
}

void tFakeScripts::Notify(int32_t team, int32_t id, uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4,
                          int32_t word, float f1, float f2, float f3, float f4, float f5)
{
    // tNotifyCall has no field for the word or the floats, so a nonzero word fails the test here
    // instead of vanishing from the record. The expectation does not stop the call, which is still
    // recorded.
    EXPECT_EQ(word, 0);
    EXPECT_EQ(f1 + f2 + f3 + f4 + f5, 0.0f);
    fCalls.push_back({team, id, event, d1, d2, d3, d4});
}

int32_t tFakeScripts::CrippledShipValue(const tEntity& ship)
{
    // Derived from the id so that a test can tell which ship was asked about: ship 7 gives 70.
    return ship.fID * 10;
}

void tFakeScripts::AnnounceShip(int32_t team, int32_t assignment, int32_t id, int32_t companion)
{
    fAnnounced.push_back({team, assignment, id, companion});
}

void tFakeNetQueue::QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay)
{
    // Player -1 marks a message for every peer; Queue picks the buffer by that sign.
    Queue(-1, body, table, id, target, delay);
}

void tFakeNetQueue::QueueMsgToPlayer(int32_t player, const void* body, const tNetField* table, uint8_t id,
                                     int32_t target, double delay)
{
    // This entry must be added before Queue runs, because Queue fills in the body of the last
    // entry of fQueuedToPlayer.
    fQueuedToPlayer.push_back({player, id, target, {}});
    Queue(player, body, table, id, target, delay);
}

void tFakeNetQueue::Flush()
{
    // Both buffers are moved to locals before anything is delivered, since a handler may queue
    // more while it runs. In immediate mode that queues and flushes again from inside Deliver,
    // which would otherwise change the bytes being read or run them twice. Such a nested message
    // reaches all the peers before the outer loop goes on to its next peer.
    const std::vector<uint8_t> wire = std::move(fWire);
    fWire.clear();
    const auto toPlayers = std::move(fToPlayers);
    fToPlayers.clear();
    for (tEntityMgr* peer : fPeers) {
        // The shared frames go first whatever the order of queueing: a message for player 2 queued
        // before one for everybody still arrives after it.
        Deliver(*peer, wire);
        for (const auto& [player, frames] : toPlayers)
            if (peer->LocalPlayer() == player)
                Deliver(*peer, frames);
    }
}

void tFakeNetQueue::Queue(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target,
                          double delay)
{
    tNetMsg_Header header;
    // A delay of -1 means none, not a stamp in the past: at fNow 1000 it gives 1000, while a delay
    // of 250 gives 1250.
    header.fTimeStamp = fNow + (delay == -1.0 ? 0.0 : delay);
    // The header keeps the id in a signed byte, so 200 becomes -56 there, while fQueued below
    // keeps 200.
    header.fMessageId = static_cast<int8_t>(id);
    header.fTarget = target;
    fQueued.push_back({id, target});
    // Encodes the message and reads it back, so that the recorded body holds the bytes of the
    // frame and not the caller's struct. The first two bytes, the length, are skipped: of 40
    // written, 38 are read. The test for more than 2 also keeps a failed write from turning into a
    // huge unsigned size; the body then stays empty.
    if (player >= 0) {
        std::array<uint8_t, kNetMaxFrameWithLength> bytes{};
        const int32_t written = NetWriteFrame(header, body, table, bytes);
        tNetFrame frame;
        if (written > 2 && NetReadFrame(std::span(bytes).subspan(2, static_cast<std::size_t>(written - 2)), frame))
            fQueuedToPlayer.back().fBody.assign(frame.fBody.begin(), frame.fBody.end());
    }
    // On a peer wire nothing enters the local buffers and no flush follows; the frame waits on the
    // wire until RunDueFrames takes it.
    if (fPeerWire != nullptr) {
        EXPECT_TRUE(fPeerWire->SendTo(fSender, player, header, body, table));
        return;
    }
    std::array<uint8_t, kNetMaxFrameWithLength> frame{};
    const int32_t written = NetWriteFrame(header, body, table, frame);
    // A failed assertion returns from this function, so nothing is appended for a message that
    // could not be framed, though fQueued already lists it.
    ASSERT_GT(written, 0);
    // Messages for everybody share one run of bytes; each message for one player gets an entry of
    // its own, even when the player is the same.
    std::vector<uint8_t>& wire = player < 0 ? fWire : fToPlayers.emplace_back(player, tBytes{}).second;
    // Only the written part of the buffer is appended, so the frames lie end to end and the
    // splitter finds the next length right after each one.
    wire.insert(wire.end(), frame.begin(), frame.begin() + written);
    if (fImmediate)
        Flush();
}

void tFakeNetQueue::Deliver(tEntityMgr& peer, const std::vector<uint8_t>& wire)
{
    tNetFrameSplitter splitter(wire);
    tNetFrame frame;
    // Ends at the first answer that is not a whole frame, so whatever follows it in these bytes is
    // not run.
    while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
        // Targets from 0 up name an entity. A frame without a target is dropped silently when the
        // test has set no fUntargeted handler.
        if (frame.fHeader.fTarget >= 0)
            peer.DeliverMessage(frame);
        else if (fUntargeted)
            fUntargeted(peer, frame);
    }
}

int32_t tFakePlayerRecord::GetTeam() const
{
    return fTeam;
}

int32_t tFakePlayerRecord::GetMode() const
{
    return fMode;
}

int32_t tFakePlayerRecord::ShipIndex(int32_t id) const
{
    const auto found = fShips.find(id);
    // An id the test has not listed gives -1, no index.
    return found != fShips.end() ? found->second : -1;
}

void tFakePlayerRecord::ShipGone(int32_t index)
{
    fGone.push_back(index);
}

void tFakePlayerRecord::RecordDamage(int32_t percent, int32_t index)
{
    fDamage.push_back({percent, index});
}

void tFakePlayerRecord::NoteCrippledEnemy(int32_t kind, int32_t value)
{
    fCrippled.push_back({kind, value});
}

void tFakePlayerRecord::RegisterPlayerShip(int32_t id)
{
    fRegistered.push_back(id);
}

void tFakeMissionCtrl::ShipLeaves(tEntity& ship)
{
    fLeft.push_back(ship.fID);
}

tProbeEntity::tProbeEntity(int32_t id, bool ship)
{
    fID = id;
    // Sets the physical bit although this class derives from tEntity directly. Code that casts to
    // tPhysicalEntity on the strength of that bit needs a tProbeBody instead.
    if (ship)
        AddClassification(kEntityPhysical | kEntityShip);
}

int32_t tProbeEntity::GetClassType() const
{
    return fClassType;
}

void tProbeEntity::Update(float dt)
{
    // Counted before the hook runs, so the hook sees 1 during the first update. The hook is tested
    // first because calling an empty std::function throws.
    ++fUpdates;
    if (fOnUpdate)
        fOnUpdate(*this, dt);
}

void tProbeEntity::PostUpdate()
{
    ++fPostUpdates;
    tEntity::PostUpdate();
}

bool tProbeEntity::GetSweepVelocities(tVector3& previous, tVector3& current) const
{
    // Both velocities are written even when the answer is false, so a caller has to go by the
    // returned flag.
    previous = fPreviousVelocity;
    current = fVelocity;
    return fHasVelocity;
}

void tProbeEntity::SetVelocity(const tVector3& velocity)
{
    fVelocity = velocity;
}

float tProbeEntity::GetHealthFraction() const
{
    return fHealth;
}

int32_t tProbeEntity::GetHullType() const
{
    return fHull;
}

uint16_t tProbeEntity::GetHeading() const
{
    return fHeading;
}

tFakeVisual::tFakeVisual(float radius, std::string name) : fRadius(radius), fName(std::move(name)) {}

void tFakeVisual::mDraw(tView3D*, float, int32_t)
{
    ++fDraws;
}

float tFakeVisual::mGetRadius()
{
    return fRadius;
}

const char* tFakeVisual::mGetName()
{
    return fName.c_str();
}

uint32_t tRecordingSound::mPlay(int32_t soundId, int32_t entityId)
{
    fPlayed.push_back({soundId, entityId});
    return 1;
}

void tFakeTractorClumps::Link(int32_t holder, int32_t held)
{
    fCalls.push_back("link " + std::to_string(holder) + " " + std::to_string(held));
}

void tFakeTractorClumps::Unlink(int32_t holder, int32_t held, int32_t clump)
{
    fCalls.push_back("unlink " + std::to_string(holder) + " " + std::to_string(held) + " " + std::to_string(clump));
}

int32_t tFakeShipSystems::TractorMode(tPhysicalEntity&)
{
    return fTractorMode;
}

void tFakeShipSystems::StopTractor(tPhysicalEntity& ship)
{
    fStopped.push_back(ship.fID);
}

void tFakeShipSystems::DecoyChanged(tPhysicalEntity& ship, int32_t decoy)
{
    fDecoys.push_back({ship.fID, decoy});
}

tProbeBody::tProbeBody(int32_t id, bool ship, int32_t classType) : fClassType(classType)
{
    fID = id;
    if (ship)
        AddClassification(kEntityShip);
}

int32_t tProbeBody::GetClassType() const
{
    return fClassType;
}

int32_t tProbeBody::GetHullType() const
{
    return fHull;
}

int32_t tProbeBody::GetShipClassType() const
{
    return fShipClass;
}

void tProbeBody::Update(float dt)
{
    if (fOnUpdate)
        fOnUpdate(*this, dt);
}

void tProbeBody::DeepScan(int32_t value)
{
    fScans.push_back(value);
}

void tProbeBody::AffectEntity(tPhysicalEntity& entity)
{
    fAffected.push_back(entity.fID);
}

void tProbeBody::Destroy()
{
    // Counts calls, not deaths, so a test can notice an entity destroyed twice; the real work is
    // left to the base class.
    ++fDestroyCalls;
    tPhysicalEntity::Destroy();
}

tEntity* tFakeMakers::MakeShipPiece(tEntityMgr&, tShipPieces&, int32_t index, const tMatrix4&, int32_t mode)
{
    fPieces.push_back({index, mode});
    // The caller receives a bare new object with id -1; nothing here adds it to a manager or frees
    // it.
    return new tProbeBody(-1, false, 0);
}

void tFakeTeamAI::TeamMade(int32_t team)
{
    fCalls.push_back("made " + std::to_string(team));
}

void tFakeTeamAI::TeamGone(int32_t team)
{
    fCalls.push_back("gone " + std::to_string(team));
}

void tFakeTeamAI::MemberAdded(int32_t team, int32_t id)
{
    fCalls.push_back("member " + std::to_string(team) + " " + std::to_string(id));
}

void tFakeTeamAI::MemberRemoved(int32_t team, int32_t id)
{
    fCalls.push_back("forget " + std::to_string(team) + " " + std::to_string(id));
}

void tFakeTeamAI::RelationChanged(int32_t team, int32_t other)
{
    fCalls.push_back("relation " + std::to_string(team) + " " + std::to_string(other));
}

std::unique_ptr<tTeamFleet> tFakeTeamAI::MakeFleet(int32_t team)
{
    fCalls.push_back("fleet " + std::to_string(team));
    // The fleet writes into this object's own list through a reference, which keeps team and fleet
    // calls in one sequence. This object must therefore outlive the fleets it makes.
    return std::make_unique<tFleet>(fCalls);
}

bool tFakeTeamCampaign::IsCampaignGame() const
{
    return fCampaign;
}

bool tFakeTeamCampaign::MatchedMissionTeam(int32_t team, int32_t& identifier) const
{
    return Find(fMatched, team, identifier);
}

bool tFakeTeamCampaign::DescriptionTeam(int32_t team, int32_t& identifier) const
{
    return Find(fDescribed, team, identifier);
}

// The identifier is written only when the team is found; on false the caller's value stays as it
// was.
bool tFakeTeamCampaign::Find(const std::map<int32_t, int32_t>& table, int32_t team, int32_t& identifier)
{
    const auto found = table.find(team);
    if (found == table.end())
        return false;
    identifier = found->second;
    return true;
}

tWorld::tWorld()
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
    // These functions capture this and read the fields at each call, so a test can change a clock
    // between steps and the next read sees it. The world must stay at one address for as long as
    // they are bound.
    fSlots.fTrace = [this](const char* line) { fTrace.emplace_back(line); };
    fSlots.fRealMicros = [this] { return fRealMicros; };
    fSlots.fGameSeconds = [this] { return fGameSeconds; };
    fSlots.fSessionKind = [this] { return fSessionKind; };
    fSlots.fSound = &fSound;
    fSlots.fLoadModel = [this](const char* name) -> t3DVisual* {
        // The name is noted before the radius is tested, so requests that load nothing are listed
        // too. A radius of 0 still gives a model.
        fModelsAsked.emplace_back(name);
        return fModelRadius >= 0.0f ? new tFakeVisual(fModelRadius, name) : nullptr;
    };
    services.fTractorClumps = &fClumps;
    services.fShipSystems = &fShipSystems;
    services.fMakers = &fMakers;
    // The world's own manager is a peer of its queue, so it receives what it sends. A test adds
    // further managers to fPeers to have them receive the same frames.
    fNet.fPeers.push_back(&fManager);
}

// Members are destroyed in reverse order of declaration, so fManager, declared last, goes first,
// while the fakes its services point to still exist.
tWorld::~tWorld() = default;

tPeerSequences::tPeerSequences()
{
    // Points to a sibling member, which is why the struct cannot be copied: a copy would still
    // point into the original.
    fLockstep.fAlsoSeeded = &fSetupState;
}

tPeer::tPeer(int32_t player, nNetMsgTest::tPeerWire& wire) : fTeams(fManager)
{
    EXPECT_TRUE(fManager.SetPlayer(player));
    // Player 1 hosts the harness's sessions (a peer that hosts says so itself).
    fManager.SetHostPlayer(1);
    // The peers of a battle share this wire, which is held by pointer and must outlive them. No
    // manager is added to fPeers, so frames reach this one through Run alone.
    fNet.fPeerWire = &wire;
    fNet.fSender = player;
    fNet.fImmediate = false;
    tEntityServices& services = fManager.Services();
    services.fNet = &fNet;
    services.fTeams = &fTeams;
    fSlots.Bind(services);
    fSlots.fRealMicros = [this] { return fRealMicros; };
    fSlots.fGameSeconds = [this] { return fGameSeconds; };
    // Each peer draws from sequences of its own. With shared ones, a draw by one peer would shift
    // the numbers of the others in the same process.
    fSlots.fShared = &fSequences.fShared;
    fSlots.fEntityRandom = &fSequences.fEntity;
    fSlots.fSetupRandom = &fSequences.fSetup;
    fSlots.fSound = &fSound;
    fSlots.fLoadModel = [](const char* name) -> t3DVisual* { return new tFakeVisual(40.0f, name); };
    fSlots.fTrace = [this](const char* line) { fTrace.emplace_back(line); };
}

tPeer::~tPeer()
{
    // fTeams, fNet and the sequences are declared after fManager and so are destroyed before it;
    // entities left to the manager's own destructor would find them gone.
    fManager.RemoveAllEntities();
}

void tPeer::Step(double nowMs, float dt)
{
    // The clocks are set before the step, so that messages queued in it carry this frame's stamp.
    // At nowMs 2500 the real clock reads 2,500,000 microseconds and the game clock 2.5 seconds.
    fNet.fNow = nowMs;
    fRealMicros = nowMs * 1000.0;
    fGameSeconds = nowMs / 1000.0;
    fManager.RunSimulationStep(dt);
}

bool tPeer::Run(int32_t sender, const tNetFrame& frame)
{
    // A refused frame touches neither the world nor the handlers. Each id and sender pair is
    // stored together with its target, so the same index fits both lists.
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
    // True means that the sender check passed; it says nothing of what the entity or handler did
    // with the frame.
    return true;
}

namespace {

// Until none is due, the frames whose stamp has come, on every peer they are for, each
// after the sender check; the ones each peer ran go into ran[i] (and kept[i]).
void RunDueFrames(const std::vector<tPeer*>& peers, nNetMsgTest::tPeerWire& wire, double nowMs,
                  std::vector<nNetMsgTest::tFrameHash>& ran,
                  const std::vector<std::vector<nNetMsgTest::tWireFrame>*>& kept)
{
    // Running a frame can queue another that is due at once, so the wire is asked again until it
    // has none. Handlers that keep answering each other without delay would never let this end.
    while (wire.HasDue(nowMs))
        for (const nNetMsgTest::tWireFrame& due : wire.TakeDue(nowMs)) {
            tNetFrame frame;
            EXPECT_TRUE(due.Read(frame));
            // Each frame runs on all its peers before the next one starts. Only a peer that
            // accepted it adds it to its hash, so a frame dropped on one peer alone makes the
            // hashes differ.
            for (std::size_t i = 0; i < peers.size(); ++i)
                if (due.IsFor(peers[i]->fManager.LocalPlayer()) && peers[i]->Run(due.fSender, frame)) {
                    ran[i].AddFrame(due);
                    // The list may be shorter than the peers, or empty to keep nothing; an entry
                    // that is present must not be null.
                    if (i < kept.size())
                        kept[i]->push_back(due);
                }
        }
}

std::vector<uint64_t> FrameHashes(const std::vector<tPeer*>& peers, std::vector<nNetMsgTest::tFrameHash>& ran,
                                  uint32_t hashParts)
{
    std::vector<uint64_t> hashes;
    for (std::size_t i = 0; i < peers.size(); ++i) {
        // The world's hash goes in after the frames, so two peers with equal worlds still differ
        // if they ran different frames. This changes ran, so it is done once per frame.
        ran[i].AddWord(WorldStateHash(peers[i]->fManager, hashParts));
        hashes.push_back(ran[i].Value());
    }
    return hashes;
}

}  // namespace

std::vector<uint64_t> RunHarnessFrame(std::vector<tPeer*> peers, nNetMsgTest::tPeerWire& wire, double& nowMs, float dt,
                                      uint32_t hashParts, std::vector<std::vector<nNetMsgTest::tWireFrame>*> kept)
{
    // The caller's clock is moved on in milliseconds: a dt of 0.25 adds 250. Pass the same
    // variable to each frame in turn.
    nowMs += static_cast<double>(dt) * 1000.0;
    // All peers step before any frame runs, so no peer's step sees what another sent in this same
    // frame.
    for (tPeer* peer : peers)
        peer->Step(nowMs, dt);
    std::vector<nNetMsgTest::tFrameHash> ran(peers.size());
    RunDueFrames(peers, wire, nowMs, ran, kept);
    return FrameHashes(peers, ran, hashParts);
}

std::vector<uint64_t> RunSessionFrame(std::vector<tPeer*> peers, nNetMsgTest::tPeerWire& wire, double& nowMs, float dt,
                                      uint32_t hashParts)
{
    nowMs += static_cast<double>(dt) * 1000.0;
    std::vector<nNetMsgTest::tFrameHash> ran(peers.size());
    // The peers' own clocks still show the last frame here, because only Step sets them. With a dt
    // of 0.25 and nowMs at 500, an undelayed answer queued by a handler is stamped 250 and so runs
    // within this same call.
    RunDueFrames(peers, wire, nowMs, ran, {});
    for (tPeer* peer : peers)
        peer->Step(nowMs, dt);
    return FrameHashes(peers, ran, hashParts);
}

}  // namespace nEntityTest
