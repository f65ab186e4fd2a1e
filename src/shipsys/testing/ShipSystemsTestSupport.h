/*
 * Stands in for the world around a ship system set. A system's question is answered from a plain
 * field or a lookup by entity id, and what a system orders is logged in a vector, map or counter
 * that the test reads afterwards. Facts builds an entity's record by putting one question per
 * fact, and those questions read separate maps, so an id needs an entry in each map whose facts
 * matter to the test. Random draws are counted and take scripted values before a generator runs.
 * Clocks stand still until the test moves them, and a bound sequence, queue, table or weapons
 * state replaces the object's own.
 */
#pragma once
// Test support of the ship systems: services whose every answer is a settable field,
// a real shared sequence that counts its draws and can be handed the values to give,
// a net queue that records what it is given, and a system set over those services.
#include "lockstep/RandomSequence.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgHeader.h"
#include "platform/CrtRand.h"
#include "shipsys/seams/ShipServicesInOne.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/testing/TestShipSystems.h"

#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nShipSysTest {

// A real sequence (mode 1, 31 bits) whose scaled draws are counted; values queued by
// Script are given first, in order, before the generator goes on.
class tCountedSequence : public tCRandomSequence {
public:
    // The generator works on the state inside this object, so draws from one counted sequence do
    // not move another one on, even when both start from the same seed.
    explicit tCountedSequence(uint32_t seed = 1) : tCRandomSequence(uint8_t{31}, seed, 0, &fState) {}

    // A scripted value counts as a draw just as a generated one does, but it leaves the generator
    // where it was. After Script(5) the first call gives 5 and the second gives what an unscripted
    // first call would have given. Scripted values are returned raw, without a check against the
    // range.
    uint32_t mNextValue() override
    {
        ++fScaledDraws;
        if (!fScript.empty()) {
            const uint32_t value = fScript.front();
            fScript.pop_front();
            return value;
        }
        return tCRandomSequence::mNextValue();
    }

    // The next raw value to give.
    void Script(uint32_t value) { fScript.push_back(value); }
    // A value whose fraction of the range is fraction (0 <= fraction < 1), rounded.
    void ScriptFraction(double fraction)
    {
        // The cast cuts off the fraction, so adding 0.5 first rounds to the nearest whole value.
        // With a range of 1000, a fraction of 0.3336 gives 334.1 and so queues 334.
        Script(static_cast<uint32_t>(fraction * static_cast<double>(fRange) + 0.5));
    }
    // A value that mRandomBelow(n) turns into pick (0 <= pick < n).
    void ScriptBelow(int32_t pick, int32_t n)
    {
        // Aims at the middle of the pick-th of n equal slices of the range, so a small rounding
        // error cannot tip the result into a neighbouring slice. With a range of 1000, pick 2 of 4
        // queues 2.5 * 1000 / 4 = 625, which scales back to 2.5 and is cut to 2. n must be above
        // 0, since it is the divisor.
        Script(static_cast<uint32_t>((static_cast<double>(pick) + 0.5) * static_cast<double>(fRange) / n));
    }

    // Every draw through the scaling helpers (and mNextValue itself).
    uint32_t fScaledDraws = 0;

private:
    tCrtState fState;
    std::deque<uint32_t> fScript;
};

// A queue that sends nothing. Each body is encoded during the call, so a test can still read it
// after the sender's message struct is gone. Records pile up in fQueued until the test clears it.
class tRecordingNetQueue : public tNetMsgQueue {
public:
    struct tQueued {
        // The sender's pointer, not a copy. It can be compared with a message's field table to
        // identify the type, and the table must still exist if it is read through.
        const tNetField* fTable = nullptr;
        uint8_t fId = 0;
        int32_t fTarget = -1;
        // Stored as given: a delay of -1.0 stays -1.0 here, whereas the peer queue of SetPeers.h
        // turns it into 0 when it stamps the message.
        double fDelay = 0.0;
        // The body as the wire carries it.
        std::vector<uint8_t> fBody;
        // The one player it goes to; -1 for every machine.
        int32_t fPlayer = -1;
    };

    using tNetMsgQueue::QueueMsg;
    using tNetMsgQueue::QueueMsgToPlayer;
    // A message for every machine is the per-player case with player -1, so both calls end in the
    // same recording code and differ only in fPlayer.
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) override
    {
        QueueMsgToPlayer(-1, body, table, id, target, delay);
    }
    void QueueMsgToPlayer(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target,
                          double delay) override
    {
        // The values follow the declaration order of tQueued. The body is left empty for now and
        // is filled below only if the encoded frame has one.
        tQueued queued{table, id, target, delay, {}, player};
        std::array<uint8_t, kNetMaxFrameWithLength> bytes{};
        // An empty header is enough here, because the header bytes are cut off again and id,
        // target and delay are kept in fields of their own.
        const int32_t written = NetWriteFrame(tNetMsg_Header{}, body, table, bytes);
        // The encoded frame starts with 2 length bytes and the header. With a header of H bytes
        // and a body of 4, written is 2 + H + 4 and the last 4 bytes are kept. A frame without a
        // body, or a result too small to hold one, leaves fBody empty, but the message is still
        // recorded.
        if (written > 2 + static_cast<int32_t>(tNetMsg_Header::kWireSize))
            queued.fBody.assign(bytes.begin() + 2 + tNetMsg_Header::kWireSize, bytes.begin() + written);
        fQueued.push_back(std::move(queued));
    }

    // The messages of that id, in order.
    std::vector<tQueued> Sent(uint8_t id) const
    {
        // The result holds copies, so it stays valid while the system under test queues more
        // messages.
        std::vector<tQueued> sent;
        for (const tQueued& queued : fQueued)
            if (queued.fId == id)
                sent.push_back(queued);
        return sent;
    }

    std::vector<tQueued> fQueued;
};

// The little-endian float at a byte offset of a queued body (0.0 past its end).
inline float BodyFloat(const tRecordingNetQueue::tQueued& queued, std::size_t offset)
{
    // All four bytes must be present. A body of 8 bytes can be read at offset 4 but gives 0.0 at
    // offset 5. A test that expects 0.0 should therefore check the body's size too, as a short
    // body looks the same.
    if (queued.fBody.size() < offset + 4)
        return 0.0f;
    uint32_t bits = 0;
    // Putting the value together by shifts makes it independent of the host's byte order. The
    // bytes 00 00 80 3F become 0x3F800000, which is 1.0.
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(queued.fBody[offset + i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

// The little-endian 32-bit word at a word index of a queued body (0 past its end).
inline int32_t BodyWord(const tRecordingNetQueue::tQueued& queued, std::size_t index)
{
    // Going through BodyFloat shares its bounds check and byte order. Index 2 reads bytes 8 to 11.
    // Past the end the 0.0 that comes back has all bits clear, which is the word 0.
    return std::bit_cast<int32_t>(BodyFloat(queued, index * 4));
}

// Every subsystem of the set's services in one object, each answer a settable field. The
// facts of an entity are composed from the questions below, one per fact, so a test (or a
// bench world) answers or overrides each on its own.
// Its destructor is defined once, in the library shipsys_testing: the class's virtual
// table and its many answers are compiled there alone, not in every test that makes one.
class tFakeShipServices : public tShipServicesInOne {
public:
    // Has to be spelled out, because declaring the deleted copy constructor stops the compiler
    // from supplying a default one.
    tFakeShipServices() = default;
    // Copies are barred because the set-up and entity sequences are built on the addresses of
    // states inside this very object. A member-by-member copy could leave the new object drawing
    // on the old one's states.
    tFakeShipServices(const tFakeShipServices&) = delete;
    tFakeShipServices& operator=(const tFakeShipServices&) = delete;
    ~tFakeShipServices() override;

    // There is no early way out for an unknown id. Each question answers with its own default,
    // such as team -1, health 0 and hull type -1. Existence comes from fOthers and being a ship
    // from fShips, so an id listed only in fShips is a ship that does not exist.
    tShipEntityFacts Facts(int32_t id) const override
    {
        tShipEntityFacts facts;
        facts.fExists = EntityExists(id);
        facts.fPosition = GetEntityPosition(id);
        facts.fTeam = GetEntityTeam(id);
        facts.fAlive = IsEntityAlive(id);
        facts.fClassification = GetEntityClassification(id);
        // Unlike its neighbours this helper is not virtual and reads fThreatEntities directly. A
        // derived world that overrides HasEntityPropertyFlag does not change the flags reported
        // here; it has to fill the map.
        facts.fPropertyFlags = PropertyFlagsOf(id);
        facts.fPhysical = IsEntityPhysical(id);
        facts.fHealth = GetEntityCurrentHealth(id);
        facts.fTractorable = CanEntityBeTractored(id);
        facts.fHeld = IsEntityHeld(id);
        facts.fControlledHere = IsEntityControlledLocally(id);
        facts.fTargetID = GetEntityTargetID(id);
        facts.fShip = IsEntityShip(id);
        facts.fHullType = GetEntityHullType(id);
        facts.fClassType = GetEntityClassType(id);
        facts.fRace = GetEntityRace(id);
        facts.fSpecialRole = GetEntitySpecialRole(id);
        facts.fSmallCraft = IsEntitySmallCraft(id);
        facts.fWildWeasel = HasEntityWildWeasel(id);
        // The map holds plain integers, so a test must store values that tCloakState knows. An
        // unlisted entity comes out as state 0.
        facts.fCloakState = static_cast<tCloakState>(GetEntityCloakState(id));
        facts.fCloakDown = IsEntityCloakTemporarilyDown(id);
        facts.fSystems = GetEntityShipSystems(id);
        facts.fWeapon = IsEntityWeapon(id);
        facts.fWeaponType = GetEntityWeaponType(id);
        facts.fFiringShip = GetShotFiringShip(id);
        facts.fShotDamage = GetShotDamage(id);
        facts.fMineStrength = GetMineStrength(id);
        return facts;
    }
    // The full record with the health blanked for ships. An id in fShips whose health is 12
    // reports 0 here and 12 from Facts, while an entity that is no ship reports 12 from both. The
    // test uses the fact, so an overridden IsEntityShip is respected.
    tShipEntityFacts BriefFacts(int32_t id) const override
    {
        tShipEntityFacts facts = Facts(id);
        if (facts.fShip)
            facts.fHealth = 0;
        return facts;
    }
    // What makes an entity exist. Writing fOthers[id] is enough to create one, at the origin, with
    // team -1 for none and weapon type -1 for something that is not a fired weapon.
    struct tOther {
        tVector3 fPosition{0, 0, 0};
        int32_t fTeam = -1;
        int32_t fWeaponType = -1;
    };

    // Independent of HasShip: by default the pointer is null while HasShip answers true, so
    // systems run against ids and facts without a real entity.
    tEntityShip* GetShip() const override { return fShip; }
    bool HasShip() const override { return fHasShip; }
    // Only some answers depend on fHasShip. Without a ship the id, target id and hull type are -1
    // and the class name is empty, but position, heading, team, race and size class still come
    // from their fields.
    int32_t GetShipID() const override { return fHasShip ? fShipID : -1; }
    int32_t GetShipTargetID() const override { return fHasShip ? fTargetID : -1; }
    // Not tied to fTargetID. A test whose system uses both the target's id and its entity must set
    // both.
    tEntity* GetShipTarget() const override { return fTarget; }
    tVector3 GetShipPosition() const override { return fPosition; }
    uint16_t GetShipHeading() const override { return fHeading; }
    int32_t GetShipTeam() const override { return fTeam; }
    int32_t GetShipRace() const override { return fRace; }
    int32_t GetShipClassType() const override { return fClassType; }
    int32_t GetShipSizeClass() const override { return fSizeClass; }
    int32_t GetShipSpecialRole() const override { return fSpecialRole; }
    bool IsShipCloaked() const override { return fCloaked; }
    bool IsShipHeldInTractor() const override { return fHeldInTractor; }
    int32_t GetShipTractorLink() const override { return fTractorLink; }
    bool IsPlayerShip() const override { return fHasShip && fPlayerShip; }
    bool IsShipDrivenHere() const override { return fHasShip && fDrivenHere; }
    float GetShipMaxSpeed() const override { return fMaxSpeed; }
    float GetShipMoveCost() const override { return fMoveCost; }
    // Writes the field that GetShipMaxSpeed reads, so a system sees its own change on the next
    // question. Without a ship the order is dropped.
    void SetShipMaxSpeed(float speed) override
    {
        if (fHasShip)
            fMaxSpeed = speed;
    }

    // fOthers alone decides existence. The own ship is not in it unless the test adds it, so
    // Facts(fShipID) reports fExists as false by default.
    virtual bool EntityExists(int32_t id) const { return fOthers.count(id) != 0; }
    // An unknown id gives the origin, which looks just like an entity standing there. EntityExists
    // tells the two apart.
    virtual tVector3 GetEntityPosition(int32_t id) const
    {
        const auto at = fOthers.find(id);
        return at != fOthers.end() ? at->second.fPosition : tVector3{0, 0, 0};
    }
    virtual int32_t GetEntityTeam(int32_t id) const
    {
        const auto at = fOthers.find(id);
        return at != fOthers.end() ? at->second.fTeam : -1;
    }
    virtual int32_t GetEntityWeaponType(int32_t id) const
    {
        const auto at = fOthers.find(id);
        return at != fOthers.end() ? at->second.fWeaponType : -1;
    }

    // Equal teams count as related only when they are real ones. (2, 2) gives 1, while (1, 2)
    // gives fRelation, and so does (-1, -1): two entities without a team are not on the same side.
    int32_t GetRelation(int32_t teamA, int32_t teamB) const override
    {
        if (teamA == teamB && teamA >= 0)
            return 1;
        return fRelation;
    }
    bool HasStrictLineOfSight(int32_t, int32_t) const override { return fLineOfSight; }

    // The engine time, game time and frame step are three separate fields, and nothing here moves
    // them. A test that steps a set must advance them itself and keep them in agreement, as the
    // peers' Step does.
    double GetEngineTimeMicroseconds() const override { return fEngineTime; }
    float GetFrameStep() const override { return fFrameStep; }
    double GetGameTime() const override { return fGameTime; }
    float GetChargeRate() const override { return fChargeRate; }
    bool GetFullStepCharging() const override { return fFullStepCharging; }
    double GetAverageLag() const override { return fAverageLag; }

    // While a sequence is bound, draws made through this getter do not reach fSequence, so its
    // script stays unused and its count stays put. Script and count on the bound one instead.
    tSequencePart& GetSharedSequence() override
    {
        return fBoundSequence != nullptr ? *fBoundSequence : static_cast<tSequencePart&>(fSequence);
    }
    // With a bound queue, what a system queues through this getter does not show up in fNet. A
    // test that reads fNet.Sent must leave fBoundNet null.
    tNetMsgQueue& GetNetQueue() override
    {
        return fBoundNet != nullptr ? *fBoundNet : static_cast<tNetMsgQueue&>(fNet);
    }

    tEntityShip* fShip = nullptr;
    tEntity* fTarget = nullptr;
    bool fHasShip = true;
    int32_t fShipID = 7;
    int32_t fTargetID = -1;
    tVector3 fPosition{0, 0, 0};
    uint16_t fHeading = 0;
    int32_t fTeam = 0;
    int32_t fRace = 0;
    int32_t fClassType = 4;
    int32_t fSizeClass = 3;
    int32_t fSpecialRole = 0;
    bool fCloaked = false;
    bool fHeldInTractor = false;
    int32_t fTractorLink = -1;
    bool fPlayerShip = false;
    bool fDrivenHere = true;
    float fMaxSpeed = 31.0f;
    float fMoveCost = 1.0f;
    // Entities keyed by id. DamageEntityFromShip, DestroyEntity and EndCraft erase from here, so a
    // reference into the map must not be held across those calls.
    std::map<int32_t, tOther> fOthers;
    // The relation between two different teams.
    int32_t fRelation = 5;
    bool fLineOfSight = true;
    double fEngineTime = 0.0;
    float fFrameStep = 0.03125f;
    double fGameTime = 0.0;
    float fChargeRate = 1.0f;
    bool fFullStepCharging = false;
    double fAverageLag = 0.0;
    tCountedSequence fSequence;
    tRecordingNetQueue fNet;
    // A sequence and a queue shared with other services (a peer's), used instead of the
    // own ones when set.
    tSequencePart* fBoundSequence = nullptr;
    // Borrowed, like the bound sequence. Whoever sets it keeps it alive for as long as a system
    // may ask for the queue.
    tNetMsgQueue* fBoundNet = nullptr;

    // The set-up draws: the scripted values first, then a C-runtime-style sequence of
    // its own; every draw is counted.
    int32_t DrawSetupRandom() override
    {
        // Counted before the script is looked at, so scripted and generated draws both raise
        // fSetupDraws. A scripted value does not move fSetupSequence on.
        ++fSetupDraws;
        if (!fSetupScript.empty()) {
            const int32_t value = fSetupScript.front();
            fSetupScript.pop_front();
            return value;
        }
        return static_cast<int32_t>(fSetupSequence.mDraw());
    }
    // Any rank is allowed: with the default table rank 3 gives 20, while -1 and 6 lie outside its
    // six entries and give 0.
    int32_t GetRankValue(int32_t rank) const override
    {
        return rank >= 0 && rank < static_cast<int32_t>(fRankValues.size()) ? fRankValues[rank] : 0;
    }
    int32_t GetPlayerShipTeam() const override { return fPlayerShipTeam; }
    void PostScriptEvent(uint32_t event, const std::array<int32_t, 10>& values) override
    {
        fScriptEvents.push_back(tScriptEvent{event, values});
    }

    // Sounds are logged in three places. Those of the ship go to fSounds and are lost without a
    // ship, PlaySound fills fPlainSounds, and PlayShipSoundHandle fills fHandleSounds.
    void PlayShipSound(int32_t soundId) override
    {
        if (fHasShip)
            fSounds.push_back(soundId);
    }
    bool IsNebulaActive() const override { return fNebulaActive; }
    // Accepts each event, so a caller's branch for a refused event is reached only with an
    // override.
    bool QueueGameEvent(uint32_t code) override
    {
        fGameEvents.push_back(code);
        return true;
    }
    std::string GetShipClassName() const override { return fHasShip ? fClassName : std::string(); }
    void SetControlValue(int32_t id, int32_t value) override { fControlValues.emplace_back(id, value); }
    std::string fClassName = "CA";
    // Every control set, in order: id and value.
    std::vector<std::pair<int32_t, int32_t>> fControlValues;

    void NotifyShipScript(uint32_t event, int32_t value) override { fShipScriptNotes.push_back({event, value}); }
    void ClearLocalHailsFor(int32_t shipID) override { fHailsCleared.push_back(shipID); }
    // The new team is seen at once by GetShipTeam. The player's team in fPlayerShipTeam and an
    // entry of the ship in fOthers keep their old values. The count rises even when the team is
    // the same as before.
    void SetShipTeam(int32_t team) override
    {
        fTeam = team;
        ++fTeamChanges;
    }
    void OrderShipCaptainDisengage(bool disengage) override { fCaptainOrders.push_back(disengage); }
    void ShowScrollingMessage(const char* key, int32_t variant, float duration) override
    {
        // The key is copied into a string, so the record outlives the caller's text. It must not
        // be null.
        fScrollingMessages.push_back({key, variant, duration});
    }
    void PlaySound(int32_t soundId) override { fPlainSounds.push_back(soundId); }
    int32_t GetShipValue() const override { return fShipValue; }
    // Adds to a running total that starts at 0 for a new pair. Adding 5 and then -2 to counter 3
    // of team 1 leaves 3.
    void AddToTeamCounter(int32_t team, int32_t counter, int32_t value) override
    {
        fTeamCounters[{team, counter}] += value;
    }
    void PlayVoiceCue(int32_t shipID, int32_t cue) override { fVoiceCues.push_back({shipID, cue}); }
    int32_t GetLocalGameMode() const override { return fGameMode; }
    // The check for 0 or more keeps an unknown entity, whose team is -1, from matching a player
    // team that is itself set to -1.
    bool IsPlayerShipOnTeamOf(int32_t entityID) const override
    {
        return GetEntityTeam(entityID) >= 0 && GetEntityTeam(entityID) == fPlayerShipTeam;
    }
    void CountShipCaptured() override { ++fCapturesCounted; }

    struct tScriptEvent {
        uint32_t fEvent = 0;
        std::array<int32_t, 10> fValues{};
    };
    struct tScrolling {
        std::string fKey;
        int32_t fVariant = 0;
        float fDuration = 0.0f;
        bool operator==(const tScrolling&) const = default;
    };
    std::vector<std::pair<uint32_t, int32_t>> fShipScriptNotes;
    std::vector<int32_t> fHailsCleared;
    int32_t fTeamChanges = 0;
    std::vector<bool> fCaptainOrders;
    std::vector<tScrolling> fScrollingMessages;
    std::vector<int32_t> fPlainSounds;
    int32_t fShipValue = 0;
    std::map<std::pair<int32_t, int32_t>, int32_t> fTeamCounters;
    std::vector<std::pair<int32_t, int32_t>> fVoiceCues;
    int32_t fGameMode = 0;
    int32_t fCapturesCounted = 0;
    std::deque<int32_t> fSetupScript;
    uint32_t fSetupDraws = 0;
    // Must stay declared before fSetupSequence. Members are built in declaration order, and the
    // sequence is handed this state's address.
    tCrtState fSetupState;
    tCRandomSequence fSetupSequence{1u, 0u, &fSetupState};
    std::array<int32_t, 6> fRankValues{0, 0, 5, 20, 50, 200};
    int32_t fPlayerShipTeam = 0;
    std::vector<tScriptEvent> fScriptEvents;
    std::vector<int32_t> fSounds;
    bool fNebulaActive = false;
    std::vector<uint32_t> fGameEvents;

    // Handed out by reference, so a position moved by one hit is still moved at the next. With a
    // bound table, ships that share it also move each other's positions.
    std::array<int32_t, 11>& GetDamageRowPositions() override
    {
        return fBoundRowPositions != nullptr ? *fBoundRowPositions : fRowPositions;
    }
    int32_t GetShipHullType() const override { return fHasShip ? fHullType : -1; }
    float GetShipRadius() const override { return fRadius; }
    bool IsRulesMode() const override { return fRulesMode; }
    void SubmitVoiceRequest(int32_t request) override { fVoiceRequests.push_back(request); }
    void ShowHudScrollText(const char* key, const char*, float) override { fScrollTexts.emplace_back(key); }
    bool HasShipModel() const override { return fHasModel; }
    // Needs both fHasModel and an entry of that name. On false the caller's position is left
    // untouched, so it must look at the answer before using it.
    bool FindShipModelPoint(const char* name, tVector3& position) const override
    {
        const auto at = fModelPoints.find(name);
        if (!fHasModel || at == fModelPoints.end())
            return false;
        position = at->second;
        return true;
    }
    void AddShipTrait(const char* trait, const tVector3* places, int32_t count, float strength) override
    {
        tTrait added{trait, {}, strength};
        // The places are copied, so the caller's array may be a temporary. count must not be
        // negative.
        added.fPlaces.assign(places, places + count);
        fTraits.push_back(std::move(added));
    }

    float GetClockRate() const override { return fClockRate; }
    void OrderShipMoveInDirection(int16_t heading) override { fMoveOrders.push_back(heading); }
    void SetShipTurnPermission(bool on) override { fTurnStates.push_back(on); }
    void SetShipDecelerationRate(float rate) override { fDecelerationRate = rate; }
    float fDecelerationRate = 4.0f;
    int32_t GetShipWildWeasel() const override { return fWildWeasel; }
    // Only counts the order. fWildWeasel keeps its value, so GetShipWildWeasel goes on naming the
    // weasel until the test resets it.
    void SpendShipWildWeasel() override { ++fWeaselsSpent; }
    void ShowPlainScrollText(const char* text) override { fPlainTexts.emplace_back(text); }
    // Shares fPlainTexts with ShowPlainScrollText, so keys and ready texts stand in one list in
    // the order of the calls. The second argument is not kept.
    void ShowPlainScrollUiText(const char* key, int32_t) override { fPlainTexts.emplace_back(key); }

    float fClockRate = 0.0f;
    std::vector<int16_t> fMoveOrders;
    std::vector<bool> fTurnStates;
    int32_t fWildWeasel = -1;
    int32_t fWeaselsSpent = 0;
    std::vector<std::string> fPlainTexts;

    // Electronic warfare: other ships by id, and a mission map of 1 unit per cell.
    struct tOtherShip {
        // Borrowed and null by default. A ship listed without a set reports fShip as true with
        // fSystems null.
        tShipSystems* fSet = nullptr;
        bool fSmallCraft = false;
        int32_t fHullType = 0;
        bool fWildWeasel = false;
    };
    // Listing an id in fShips makes it a ship but gives it neither existence nor a position. For a
    // ship seen in full, fill fOthers under the same id as well.
    virtual bool IsEntityShip(int32_t id) const { return fShips.count(id) != 0; }
    virtual bool IsEntitySmallCraft(int32_t id) const
    {
        const auto at = fShips.find(id);
        return at != fShips.end() && at->second.fSmallCraft;
    }
    virtual int32_t GetEntityHullType(int32_t id) const
    {
        const auto at = fShips.find(id);
        return at != fShips.end() ? at->second.fHullType : -1;
    }
    virtual bool HasEntityWildWeasel(int32_t id) const
    {
        const auto at = fShips.find(id);
        return at != fShips.end() && at->second.fWildWeasel;
    }
    virtual tShipSystems* GetEntityShipSystems(int32_t id) const
    {
        const auto at = fShips.find(id);
        return at != fShips.end() ? at->second.fSet : nullptr;
    }
    bool IsShipDrivenByAI() const override { return fDrivenByAI; }
    float GetShipStealth() const override { return fStealth; }
    // The cast cuts towards zero, so a position of (3.9, -0.5) lies in cell (3, 0). Height plays
    // no part. Without a map the answer is false and x and y keep their values.
    bool GetMapCellOf(const tVector3& position, int32_t& x, int32_t& y) const override
    {
        if (!fHasMap)
            return false;
        x = static_cast<int32_t>(position.fX);
        y = static_cast<int32_t>(position.fY);
        return true;
    }
    // Each read is counted per cell, unlisted ones included, so a test can check how often a cell
    // was looked up. A cell without an entry has terrain 0 and density 0.
    void GetMapCell(int32_t x, int32_t y, int32_t& terrain, int32_t& density) const override
    {
        ++fCellReads[{x, y}];
        const auto at = fMapCells.find({x, y});
        terrain = at != fMapCells.end() ? at->second.first : 0;
        density = at != fMapCells.end() ? at->second.second : 0;
    }
    virtual int32_t GetEntityTargetID(int32_t id) const
    {
        const auto at = fEntityTargets.find(id);
        return at != fEntityTargets.end() ? at->second : -1;
    }
    // The damage takes the entity away.
    void DamageEntityFromShip(int32_t id, int32_t points) override
    {
        // The amount does not matter: even 0 points remove the entity from fOthers. Its entries in
        // the other maps remain, but IsEntityAlive turns false because it also asks for existence.
        fEntityDamage.push_back({id, points});
        fOthers.erase(id);
    }
    // The id is logged even when the answer is false, so fHandedSeekers lists the attempts and not
    // just the seekers taken over. One flag feeds this answer and HasTeamFleetGroup.
    bool HandSeekerToFleetGroup(int32_t id) override
    {
        fHandedSeekers.push_back(id);
        return fFleetGroup;
    }
    bool HasTeamFleetGroup() const override { return fFleetGroup; }
    std::map<int32_t, int32_t> fEntityTargets;
    std::vector<std::pair<int32_t, int32_t>> fEntityDamage;
    std::vector<int32_t> fHandedSeekers;
    bool fFleetGroup = false;
    std::map<int32_t, tOtherShip> fShips;
    bool fDrivenByAI = false;
    float fStealth = 0.0f;
    bool fHasMap = false;
    // (x, y) -> (terrain, density).
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> fMapCells;
    mutable std::map<std::pair<int32_t, int32_t>, int32_t> fCellReads;

    struct tTrait {
        std::string fName;
        std::vector<tVector3> fPlaces;
        float fStrength = 0.0f;
    };
    std::array<int32_t, 11> fRowPositions{};
    // A peer's table, used instead of the own one when set.
    std::array<int32_t, 11>* fBoundRowPositions = nullptr;
    int32_t fHullType = 0;
    float fRadius = 100.0f;
    bool fRulesMode = false;
    std::vector<int32_t> fVoiceRequests;
    std::vector<std::string> fScrollTexts;
    bool fHasModel = false;
    std::map<std::string, tVector3> fModelPoints;
    std::vector<tTrait> fTraits;

    // Fire decisions: IDs counted up from fNextFreeID; the surface distance to an entity
    // from fSurfaceDistances by the far entity's id, else between the centres; damage to
    // the own ship recorded; the entity sequence a real mode-0 one whose draws are
    // counted and which gives the scripted values first.
    struct tShipDamage {
        int32_t fAttackerID = -1;
        uint16_t fDirection = 0;
        int32_t fAmount = 0;
        uint32_t fSeed = 0;
        uint8_t fKind = 0;
        bool operator==(const tShipDamage&) const = default;
    };
    // Gives 1000, then 1001 and so on, without looking at the ids in use. Entities that a test
    // places itself should keep clear of that range.
    int32_t NextFreeID() override { return fNextFreeID++; }
    void SelfDestructShip(int32_t mode) override { fSelfDestructs.push_back(mode); }
    void ReportShipTampered() override { ++fTamperReports; }
    std::vector<int32_t> fSelfDestructs;
    int32_t fTamperReports = 0;
    // An entry in fSurfaceDistances is found by b alone and wins whatever a is, even if b has no
    // position. Otherwise the distance runs between the centres: from (0, 0, 0) to (3, 4, 0) it is
    // 5. If either place is unknown the answer is -1. Swapping a and b looks up a different entry.
    float GetSurfaceDistance(int32_t a, int32_t b) const override
    {
        const auto at = fSurfaceDistances.find(b);
        if (at != fSurfaceDistances.end())
            return at->second;
        const tVector3* from = PositionOf(a);
        const tVector3* to = PositionOf(b);
        if (from == nullptr || to == nullptr)
            return -1.0f;
        return (*to - *from).mLength();
    }
    void SendDamageToShip(int32_t attackerID, uint16_t direction, int32_t amount, uint32_t seed, uint8_t kind) override
    {
        fShipDamage.push_back({attackerID, direction, amount, seed, kind});
    }
    uint32_t EntityRandom() override
    {
        // Scripted entity draws behave like the set-up ones: counted first, and given without
        // moving fEntitySequence on.
        ++fEntityRandomDraws;
        if (!fEntityRandomScript.empty()) {
            const uint32_t value = fEntityRandomScript.front();
            fEntityRandomScript.pop_front();
            return value;
        }
        return fEntitySequence.mDraw();
    }
    int32_t fNextFreeID = 1000;
    std::map<int32_t, float> fSurfaceDistances;
    std::vector<tShipDamage> fShipDamage;
    std::deque<uint32_t> fEntityRandomScript;
    uint32_t fEntityRandomDraws = 0;
    // Declared ahead of fEntitySequence for the same reason as the set-up state: the sequence is
    // handed its address.
    tCrtState fEntityState;
    tCRandomSequence fEntitySequence{1u, 0u, &fEntityState};

    // Lumenar defence and capacitor: the threats around the ship. Distances run between
    // the ship's position (its own ID) and those of fOthers; an entity's further traits
    // are in fThreatEntities (fOthers holds its position, team and weapon type).
    struct tThreatEntity {
        // An entry made with the defaults is a living weapon, but the entity is reported alive
        // only if fOthers holds the id too. Its health is 0 until set.
        bool fAlive = true;
        bool fWeapon = true;
        uint32_t fPropertyFlags = 2;
        int32_t fHealth = 0;
    };
    // The own ship's team comes from fTeam and the others' from fOthers. With fTeam 1, an entity
    // of team 1 is related by 1 and one of team 2 by fRelation. Without a ship the own id is -1,
    // so the id -1 then stands for fTeam.
    int32_t GetRelationOfEntities(int32_t a, int32_t b) const override
    {
        const auto team = [this](int32_t id) { return id == GetShipID() ? fTeam : GetEntityTeam(id); };
        return GetRelation(team(a), team(b));
    }
    // An entity that exists but has no threat entry counts as alive. IsEntityWeapon does the
    // opposite: without an entry it answers false, whatever weapon type fOthers gives.
    virtual bool IsEntityAlive(int32_t id) const
    {
        const auto at = fThreatEntities.find(id);
        return EntityExists(id) && (at == fThreatEntities.end() || at->second.fAlive);
    }
    virtual bool IsEntityWeapon(int32_t id) const
    {
        const auto at = fThreatEntities.find(id);
        return at != fThreatEntities.end() && at->second.fWeapon;
    }
    // One shared bit is enough. Flags of 2 match a mask of 6.
    virtual bool HasEntityPropertyFlag(int32_t id, uint32_t flag) const
    {
        const auto at = fThreatEntities.find(id);
        return at != fThreatEntities.end() && (at->second.fPropertyFlags & flag) != 0;
    }
    uint32_t PropertyFlagsOf(int32_t id) const
    {
        const auto at = fThreatEntities.find(id);
        return at != fThreatEntities.end() ? at->second.fPropertyFlags : 0;
    }
    virtual int32_t GetEntityCurrentHealth(int32_t id) const
    {
        const auto at = fThreatEntities.find(id);
        return at != fThreatEntities.end() ? at->second.fHealth : 0;
    }
    // The count and the entries answer from fShipThreats even when this is false, so a caller has
    // to ask here first.
    bool HasShipThreatList() const override { return fHasShip && fHasThreatList; }
    int32_t GetShipThreatCount() const override { return static_cast<int32_t>(fShipThreats.size()); }
    int32_t GetShipThreat(int32_t index) const override
    {
        return index >= 0 && index < GetShipThreatCount() ? fShipThreats[static_cast<std::size_t>(index)] : -1;
    }
    int32_t GetThreatCount(int32_t team) const override
    {
        const auto at = fTeamThreats.find(team);
        return at != fTeamThreats.end() ? static_cast<int32_t>(at->second.size()) : 0;
    }
    // A team without a list or an index outside it gives a default pair, not an error.
    // GetThreatCount gives the limit for the index.
    tThreatPair GetThreat(int32_t team, int32_t index) const override
    {
        const auto at = fTeamThreats.find(team);
        if (at == fTeamThreats.end() || index < 0 || index >= static_cast<int32_t>(at->second.size()))
            return {};
        return at->second[static_cast<std::size_t>(index)];
    }
    // Finds its pair by position, while AddThreat goes by id. An index read before a removal may
    // name another threat afterwards, and one out of range is ignored.
    void SetThreatStrength(int32_t team, int32_t index, int32_t strength) override
    {
        const auto at = fTeamThreats.find(team);
        if (at != fTeamThreats.end() && index >= 0 && index < static_cast<int32_t>(at->second.size()))
            at->second[static_cast<std::size_t>(index)].fStrength = strength;
    }
    // Keeps one pair per id within a team. Adding id 9 with strength 3 and then with 5 leaves a
    // single pair of strength 5 in its old place, so indices do not shift.
    void AddThreat(int32_t team, int32_t id, int32_t strength) override
    {
        auto& pairs = fTeamThreats[team];
        for (tThreatPair& pair : pairs) {
            if (pair.fID == id) {
                pair.fStrength = strength;
                return;
            }
        }
        pairs.push_back({id, strength});
    }
    // Takes the id first and the team second, the reverse of AddThreat; both are plain integers,
    // so a swap compiles. The removal is noted even if the id was not listed, and adding the
    // threat again does not clear the note, so WasThreatRemoved stays true. Later pairs move down
    // one place.
    void RemoveThreat(int32_t id, int32_t team) override
    {
        auto& pairs = fTeamThreats[team];
        std::erase_if(pairs, [id](const tThreatPair& pair) { return pair.fID == id; });
        fRemovedThreats.insert({id, team});
    }
    bool WasThreatRemoved(int32_t id, int32_t team) const override { return fRemovedThreats.count({id, team}) != 0; }

    std::map<int32_t, tThreatEntity> fThreatEntities;
    bool fHasThreatList = true;
    std::vector<int32_t> fShipThreats;
    std::map<int32_t, std::vector<tThreatPair>> fTeamThreats;
    std::set<std::pair<int32_t, int32_t>> fRemovedThreats;

    // Racks: the difficulty level.
    int32_t GetDifficulty() const override { return fDifficulty; }
    int32_t fDifficulty = 0;

    // Plasma, QXL and QRB: a weapons state of its own, or a peer's when bound.
    tMachineWeaponsState& GetMachineWeaponsState() override
    {
        // Handed out by reference, so changes last. With a bound state, ships of one peer share it
        // and fWeaponsState is not reached through this getter.
        return fBoundWeaponsState != nullptr ? *fBoundWeaponsState : fWeaponsState;
    }
    tMachineWeaponsState fWeaponsState;
    tMachineWeaponsState* fBoundWeaponsState = nullptr;
    // Cloak states by entity; the entities whose cloak is down for a moment.
    virtual int32_t GetEntityCloakState(int32_t id) const
    {
        const auto at = fCloakStates.find(id);
        return at != fCloakStates.end() ? at->second : 0;
    }
    // Held apart from the cloak state, so a test can mark a cloak as briefly down without changing
    // the state it reports.
    virtual bool IsEntityCloakTemporarilyDown(int32_t id) const { return fCloaksDown.count(id) != 0; }
    std::map<int32_t, int32_t> fCloakStates;
    std::set<int32_t> fCloaksDown;
    // Class types of ships by id; a fired entity of fOthers (its weapon type 0 or more)
    // chases the entity fEntityTargets names for it.
    virtual int32_t GetEntityClassType(int32_t id) const
    {
        const auto at = fClassTypes.find(id);
        return at != fClassTypes.end() ? at->second : -1;
    }
    // A chaser must be in fOthers, be alive, have this weapon type and have the id as its target
    // in fEntityTargets. The check for 0 or more keeps a question about type -1 from matching
    // entities that are no weapons. A destroyed shot stops counting although its target entry
    // remains.
    bool IsEntityChasedByWeaponType(int32_t id, int32_t weaponType) const override
    {
        for (const auto& [other, traits] : fOthers)
            if (traits.fWeaponType >= 0 && traits.fWeaponType == weaponType && IsEntityAlive(other) &&
                GetEntityTargetID(other) == id)
                return true;
        return false;
    }
    std::map<int32_t, int32_t> fClassTypes;

    // Tractor beams: the traits of other entities, the ship's links and the sounds with
    // handles (each a new handle, playing until stopped).
    virtual bool IsEntityPhysical(int32_t id) const { return fPhysical.count(id) != 0; }
    virtual bool HasEntityClassification(int32_t id, uint32_t bits) const
    {
        // True when at least one of the asked bits is set. This reads the map itself, so an
        // override of GetEntityClassification does not change it.
        const auto at = fClassifications.find(id);
        return at != fClassifications.end() && (at->second & bits) != 0;
    }
    virtual bool CanEntityBeTractored(int32_t id) const { return fTractorable.count(id) != 0; }
    // Speaks of entities by id. Whether the own ship is held comes from fHeldInTractor, which is
    // set separately.
    virtual bool IsEntityHeld(int32_t id) const { return fHeld.count(id) != 0; }
    int32_t GetShipLinkCount() const override { return static_cast<int32_t>(fShipLinks.size()); }
    int32_t GetShipLink(int32_t index) const override
    {
        return index >= 0 && index < GetShipLinkCount() ? fShipLinks[static_cast<std::size_t>(index)] : -1;
    }
    // Both kinds of sound take their handles from one counter, so no two share a handle: a hold
    // sound started first gets 1 and a ship sound after it 2. Counting from 1 keeps 0 out of the
    // first handles.
    uint32_t StartShipHoldSound() override
    {
        fPlaying.insert(fNextHandle);
        fHoldSounds.push_back(fNextHandle);
        return fNextHandle++;
    }
    // The stop is logged even if the handle was no longer playing, so a repeated stop shows up as
    // a second entry. Stops made through StopSound go to their own list.
    void StopShipHoldSound(uint32_t handle) override
    {
        fPlaying.erase(handle);
        fStoppedHoldSounds.push_back(handle);
    }
    uint32_t PlayShipSoundHandle(int32_t soundId) override
    {
        // This list holds sound ids, whereas fHoldSounds holds handles, so the two cannot be
        // compared with each other.
        fHandleSounds.push_back(soundId);
        fPlaying.insert(fNextHandle);
        return fNextHandle++;
    }
    bool IsSoundPlaying(uint32_t handle) const override { return fPlaying.count(handle) != 0; }
    void StopSound(uint32_t handle) override
    {
        fPlaying.erase(handle);
        fStoppedSounds.push_back(handle);
    }
    std::set<int32_t> fPhysical, fTractorable, fHeld;
    std::map<int32_t, uint32_t> fClassifications;
    std::vector<int32_t> fShipLinks;
    uint32_t fNextHandle = 1;
    std::set<uint32_t> fPlaying;
    std::vector<uint32_t> fHoldSounds, fStoppedHoldSounds, fStoppedSounds;
    std::vector<int32_t> fHandleSounds;

    // Transporters: bearings by (from, to), the bearing of any point, races and roles of
    // other ships, the locally driven ids and the game's switches.
    uint16_t GetRelativeBearing(int32_t from, int32_t to) const override
    {
        // The pair is ordered: an entry for (7, 9) says nothing about (9, 7), which gives 0 until
        // it is set as well.
        const auto at = fBearings.find({from, to});
        return at != fBearings.end() ? at->second : 0;
    }
    // Gives the same bearing for each point asked about. A test that needs two different ones has
    // to change fPointBearing in between or override this.
    uint16_t GetShipBearingToPoint(const tVector3&) const override { return fPointBearing; }
    virtual int32_t GetEntityRace(int32_t id) const
    {
        const auto at = fRaces.find(id);
        return at != fRaces.end() ? at->second : -1;
    }
    virtual int32_t GetEntitySpecialRole(int32_t id) const
    {
        const auto at = fRoles.find(id);
        return at != fRoles.end() ? at->second : -1;
    }
    // Not linked to fDrivenHere. The own ship's id counts as controlled here only when the test
    // puts it in the set.
    virtual bool IsEntityControlledLocally(int32_t id) const { return fLocallyControlled.count(id) != 0; }
    bool IsNetworkGame() const override { return fNetworkGame; }
    bool IsPassThePurrletsRunning() const override { return fPurrlets; }
    int32_t GetDebugTransportCaptain() const override { return fTransportCaptain; }
    void NotifyShipScriptWords(uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4) override
    {
        // The event stands first, turned into a signed number, followed by the four words in
        // order.
        fScriptWords.push_back({static_cast<int32_t>(event), d1, d2, d3, d4});
    }
    std::map<std::pair<int32_t, int32_t>, uint16_t> fBearings;
    uint16_t fPointBearing = 0;
    std::map<int32_t, int32_t> fRaces, fRoles;
    std::set<int32_t> fLocallyControlled;
    bool fNetworkGame = false;
    bool fPurrlets = false;
    int32_t fTransportCaptain = 0;
    std::vector<std::array<int32_t, 5>> fScriptWords;

    // Seeker launchers and the field generator: further traits of the entities by id,
    // the grid's answer, and every entity destroyed or damaged.
    struct tEntityDamage {
        int32_t fTargetID = -1;
        int32_t fAttackerID = -1;
        uint16_t fDirection = 0;
        int32_t fAmount = 0;
        uint32_t fSeed = 0;
        uint8_t fKind = 0;
        bool operator==(const tEntityDamage&) const = default;
    };
    struct tShotTraits {
        int32_t fFiringShip = -1;
        int32_t fDamage = 0;
    };
    virtual uint32_t GetEntityClassification(int32_t id) const
    {
        const auto at = fClassifications.find(id);
        return at != fClassifications.end() ? at->second : 0;
    }
    void DestroyEntity(int32_t id) override
    {
        // Logged even for an id that is not there, so destroying one entity twice leaves two
        // entries. Only fOthers is cleared; a ship entry in fShips stays, unlike in EndCraft.
        fDestroyed.push_back(id);
        fOthers.erase(id);
    }
    // The place and the radius are ignored. The list replaces what the caller had in found instead
    // of being added to it, and ids in it need not exist.
    void QueryNeighbours(const tVector3&, float, std::vector<int32_t>& found) const override { found = fNeighbours; }
    virtual int32_t GetShotFiringShip(int32_t id) const
    {
        const auto at = fShots.find(id);
        return at != fShots.end() ? at->second.fFiringShip : -1;
    }
    virtual int32_t GetShotDamage(int32_t id) const
    {
        const auto at = fShots.find(id);
        return at != fShots.end() ? at->second.fDamage : 0;
    }
    virtual int32_t GetMineStrength(int32_t id) const
    {
        const auto at = fMineStrengths.find(id);
        return at != fMineStrengths.end() ? at->second : 0;
    }
    // Only logs the damage. The entity stays in fOthers, in contrast to DamageEntityFromShip,
    // which removes it.
    void SendDamageToEntity(int32_t targetID, int32_t attackerID, uint16_t direction, int32_t amount, uint32_t seed,
                            uint8_t kind) override
    {
        fEntityDamages.push_back({targetID, attackerID, direction, amount, seed, kind});
    }
    float GetPlasmaILaunchDelay() const override { return fPlasmaILaunchDelay; }
    void SetPlasmaILaunchDelay(float delay) override { fPlasmaILaunchDelay = delay; }
    float GetPlasmaIDefenceDelay() const override { return fPlasmaIDefenceDelay; }
    // Sets 1/32, the same as the default frame step. The delay does not run down by itself; the
    // test lowers it when it wants the time to pass.
    void StartPlasmaIDefenceDelay() override { fPlasmaIDefenceDelay = 0.03125f; }
    std::vector<int32_t> fDestroyed;
    std::vector<int32_t> fNeighbours;
    std::map<int32_t, tShotTraits> fShots;
    std::map<int32_t, int32_t> fMineStrengths;
    std::vector<tEntityDamage> fEntityDamages;
    float fPlasmaILaunchDelay = 0.0f;
    float fPlasmaIDefenceDelay = 0.0f;

    // Script managers: every id's owner is fOwner unless fOwners names another; the
    // machine-local draws come from a C-runtime-style state of this object, seeded by
    // fLocalState.
    int32_t GetOwnerOfId(int32_t id) const override
    {
        // With the defaults an id belongs to player 2 while the host is player 1, so a test for a
        // ship of the host must set fOwner or name the id in fOwners.
        const auto at = fOwners.find(id);
        return at != fOwners.end() ? at->second : fOwner;
    }
    int32_t GetHostPlayer() const override { return fHostPlayer; }
    // Counts the order and leaves fHasShip true, so a system goes on seeing its ship afterwards.
    void DestroyShip() override { ++fShipDestroyed; }
    int32_t LocalRand() override
    {
        // Counted apart from the shared, set-up and entity draws, so a test can see which source a
        // decision used.
        ++fLocalDraws;
        return nPlatform::CrtRandStep(fLocalState);
    }
    int32_t fOwner = 2;
    std::map<int32_t, int32_t> fOwners;
    int32_t fHostPlayer = 1;
    int32_t fShipDestroyed = 0;
    uint32_t fLocalState = 1;
    uint32_t fLocalDraws = 0;
    // The shuttle bay: the ship's speed and deck crews, class names of other ships, the
    // local player's ship and its target, and every craft order and craft end.
    float GetShipSpeed() const override { return fSpeed; }
    int32_t GetShipDeckCrews() const override { return fDeckCrews; }
    void ClearShipVoidedWildWeasels() override { ++fVoidedWeaselClears; }
    // Covers the ids in fClassNames only. The own ship's name sits in fClassName and is not found
    // here by its id; an unlisted id gives an empty string.
    std::string GetEntityClassName(int32_t id) const override
    {
        const auto at = fClassNames.find(id);
        return at != fClassNames.end() ? at->second : std::string();
    }
    // Does not follow fShipID, not even when fPlayerShip is true. A test in which the own ship is
    // the local player's sets both ids, and likewise both target ids.
    int32_t GetPlayerShipID() const override { return fPlayerShipID; }
    int32_t GetPlayerShipTargetID() const override { return fPlayerShipTargetID; }
    void OrderCraft(const tCraftOrder& order) override { fCraftOrders.push_back(order); }
    void EndCraft(int32_t id, bool quiet) override
    {
        // Takes the craft out of fOthers and fShips, so it no longer exists and is no longer a
        // ship. The log keeps its id and whether the end was quiet.
        fEndedCraft.push_back({id, quiet});
        fOthers.erase(id);
        fShips.erase(id);
    }
    float fSpeed = 0.0f;
    int32_t fDeckCrews = 0;
    int32_t fVoidedWeaselClears = 0;
    std::map<int32_t, std::string> fClassNames;
    int32_t fPlayerShipID = -1;
    int32_t fPlayerShipTargetID = -1;
    std::vector<tCraftOrder> fCraftOrders;
    std::vector<std::pair<int32_t, bool>> fEndedCraft;

private:
    // Tells an unknown place from the origin by returning null. The own ship is tried first, so an
    // entry in fOthers under its id is not used here. It reads the fields directly, so an
    // overridden GetEntityPosition has no effect on distances. The pointer is good only until the
    // entity is erased.
    const tVector3* PositionOf(int32_t id) const
    {
        if (fHasShip && id == fShipID)
            return &fPosition;
        const auto at = fOthers.find(id);
        return at != fOthers.end() ? &at->second.fPosition : nullptr;
    }
};

// A system set that only carries its services, for the tests of single systems.
class tServicesOwner : public tTestShipSystems {
public:
    // The services are taken by reference and must outlive this set, so declare them before it.
    explicit tServicesOwner(tShipServices& services) : tTestShipSystems(services) {}
};

}  // namespace nShipSysTest
