#pragma once
// The ship systems' services bound to the battle world: one per ship, answering from
// the ship and the entity manager it lives in (resolved at each call, so a ship made
// before it is registered answers from its manager once it is). "Driven here" is the
// manager's IsControlledLocally; the queue is the manager's network queue (nothing is
// sent while it is unbound).
//
// A ship that lives on one machine only (the snapshot's temporary ship) is bound to the
// machine-local generator: its shared, set-up and entity draws and its lockstep state
// then come from there, so building or updating it never moves the sequences that every
// machine of the battle keeps alike.
#include "lockstep/RandomSequence.h"
#include "shipsys/seams/ShipServicesInOne.h"

class tEntityMgr;

class tShipWorldServices final : public tShipServicesInOne {
public:
    explicit tShipWorldServices(tEntityShip& ship) : fShip(ship) {}

    // From now on every draw comes from the machine-local generator (LocalRandom()).
    void BindToLocalGenerator() { fLocalDraws = true; }
    bool IsBoundToLocalGenerator() const { return fLocalDraws; }
    // The driving machine has queued the ship's kill message: it decides the end once.
    bool IsKillSent() const { return fKillSent; }
    void NoteKillSent() { fKillSent = true; }

    tEntityShip* GetShip() const override;
    bool HasShip() const override { return true; }
    int32_t GetShipID() const override;
    int32_t GetShipTargetID() const override;
    tEntity* GetShipTarget() const override;
    tVector3 GetShipPosition() const override;
    uint16_t GetShipHeading() const override;
    int32_t GetShipTeam() const override;
    int32_t GetShipRace() const override;
    int32_t GetShipClassType() const override;
    int32_t GetShipSizeClass() const override;
    int32_t GetShipSpecialRole() const override;
    bool IsShipCloaked() const override;
    bool IsShipHeldInTractor() const override;
    int32_t GetShipTractorLink() const override;
    bool IsPlayerShip() const override;
    bool IsShipDrivenHere() const override;
    float GetShipMaxSpeed() const override;
    float GetShipMoveCost() const override;
    void SetShipMaxSpeed(float speed) override;

    int32_t GetRelation(int32_t teamA, int32_t teamB) const override;
    bool HasStrictLineOfSight(int32_t fromID, int32_t toID) const override;

    double GetEngineTimeMicroseconds() const override;
    float GetFrameStep() const override;
    double GetGameTime() const override;
    float GetChargeRate() const override;
    bool GetFullStepCharging() const override;
    double GetAverageLag() const override;

    tSequencePart& GetSharedSequence() override;
    // The world's queue; the dropping queue while the world has none bound.
    tNetMsgQueue& GetNetQueue() override;

    int32_t DrawSetupRandom() override;
    int32_t GetRankValue(int32_t rank) const override;
    int32_t GetPlayerShipTeam() const override;
    void PostScriptEvent(uint32_t event, const std::array<int32_t, 10>& values) override;
    void PlayShipSound(int32_t soundId) override;
    bool IsNebulaActive() const override;
    bool QueueGameEvent(uint32_t code) override;
    std::string GetShipClassName() const override;
    void SetControlValue(int32_t id, int32_t value) override;

    void NotifyShipScript(uint32_t event, int32_t value) override;
    void ClearLocalHailsFor(int32_t shipID) override;
    void SetShipTeam(int32_t team) override;
    void OrderShipCaptainDisengage(bool disengage) override;
    void ShowScrollingMessage(const char* key, int32_t variant, float duration) override;
    void PlaySound(int32_t soundId) override;
    int32_t GetShipValue() const override;
    void AddToTeamCounter(int32_t team, int32_t counter, int32_t value) override;
    void PlayVoiceCue(int32_t shipID, int32_t cue) override;
    int32_t GetLocalGameMode() const override;
    bool IsPlayerShipOnTeamOf(int32_t entityID) const override;
    void CountShipCaptured() override;
    std::array<int32_t, 11>& GetDamageRowPositions() override;
    tMachineWeaponsState& GetMachineWeaponsState() override;
    int32_t GetShipHullType() const override;
    float GetShipRadius() const override;
    bool IsRulesMode() const override;
    void SubmitVoiceRequest(int32_t request) override;
    void ShowHudScrollText(const char* key, const char* extra, float interval) override;
    bool HasShipModel() const override;
    bool FindShipModelPoint(const char* name, tVector3& position) const override;
    void AddShipTrait(const char* trait, const tVector3* places, int32_t count, float strength) override;
    float GetClockRate() const override;
    void OrderShipMoveInDirection(int16_t heading) override;
    void SetShipTurnPermission(bool on) override;
    void SetShipDecelerationRate(float rate) override;
    int32_t GetShipWildWeasel() const override;
    void SpendShipWildWeasel() override;
    void ShowPlainScrollText(const char* text) override;
    void ShowPlainScrollUiText(const char* key, int32_t index) override;

    // What is known of an entity of the world, in one look-up.
    tShipEntityFacts Facts(int32_t id) const override;
    tShipEntityFacts BriefFacts(int32_t id) const override;

    // Electronic warfare, from the own ship.
    bool IsShipDrivenByAI() const override;
    void DamageEntityFromShip(int32_t id, int32_t amount) override;
    float GetShipStealth() const override;

    // Fire decisions.
    int32_t NextFreeID() override;
    float GetSurfaceDistance(int32_t a, int32_t b) const override;
    void SendDamageToShip(int32_t attackerID, uint16_t direction, int32_t amount, uint32_t seed, uint8_t kind) override;
    uint32_t EntityRandom() override;
    // Officers: the ship's driver destroys it, which tells every machine.
    void SelfDestructShip(int32_t mode) override;

    // Lumenar defence and capacitor: the entity manager's IDs and distances, the
    // entities' traits and the ship's own threat list (the teams keep no shared list yet).
    int32_t GetRelationOfEntities(int32_t a, int32_t b) const override;
    bool HasShipThreatList() const override { return true; }
    int32_t GetShipThreatCount() const override;
    int32_t GetShipThreat(int32_t index) const override;

    // The team threat lists are the AI hub's, which binds them; until then the teams keep
    // no shared list: every list is empty and nothing is removed from one.
    int32_t GetThreatCount(int32_t) const override { return 0; }
    tThreatPair GetThreat(int32_t, int32_t) const override { return {}; }
    void SetThreatStrength(int32_t, int32_t, int32_t) override {}
    void AddThreat(int32_t, int32_t, int32_t) override {}
    void RemoveThreat(int32_t, int32_t) override {}
    bool WasThreatRemoved(int32_t, int32_t) const override { return false; }
    // The fleet group of the ship's team, which the teams make for the local player's
    // team alone.
    bool HasTeamFleetGroup() const override;
    bool HandSeekerToFleetGroup(int32_t id) override;

    // The difficulty comes with the mission set-up, which binds it; until then the game
    // plays the easiest level. The mission map's cells are the session's.
    int32_t GetDifficulty() const override { return 0; }
    bool GetMapCellOf(const tVector3& position, int32_t& x, int32_t& y) const override;
    void GetMapCell(int32_t x, int32_t y, int32_t& terrain, int32_t& density) const override;
    // The in-memory tamper check has no report in the game yet: a changed count is not
    // shown.
    void ReportShipTampered() override {}
    // The manager's machine-local generator.
    int32_t LocalRand() override;

    // Defence racks: the class type of a ship, the cloak of a ship's set, and the
    // manager's fired entities that chase an entity.
    bool IsEntityChasedByWeaponType(int32_t id, int32_t weaponType) const override;

    // Tractor beams and transporters (ShipWorldServicesTransport.cpp).
    int32_t GetShipLinkCount() const override;
    int32_t GetShipLink(int32_t index) const override;
    uint32_t StartShipHoldSound() override;
    void StopShipHoldSound(uint32_t handle) override;
    uint32_t PlayShipSoundHandle(int32_t soundId) override;
    bool IsSoundPlaying(uint32_t handle) const override;
    void StopSound(uint32_t handle) override;
    uint16_t GetRelativeBearing(int32_t from, int32_t to) const override;
    uint16_t GetShipBearingToPoint(const tVector3& point) const override;
    bool IsNetworkGame() const override;
    bool IsPassThePurrletsRunning() const override;
    int32_t GetDebugTransportCaptain() const override;
    void NotifyShipScriptWords(uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4) override;

    // Seeker launchers and the field generator.
    void DestroyEntity(int32_t id) override;
    void QueryNeighbours(const tVector3& position, float radius, std::vector<int32_t>& found) const override;
    void SendDamageToEntity(int32_t targetID, int32_t attackerID, uint16_t direction, int32_t amount, uint32_t seed,
                            uint8_t kind) override;
    float GetPlasmaILaunchDelay() const override;
    void SetPlasmaILaunchDelay(float turns) override;
    float GetPlasmaIDefenceDelay() const override;
    void StartPlasmaIDefenceDelay() override;

    // Script managers: the manager's owners and host, and the ship's destruction.
    int32_t GetOwnerOfId(int32_t id) const override;
    int32_t GetHostPlayer() const override;
    void DestroyShip() override;

    // The shuttle bay: the ship's speed and deck crews, another ship's class, the local
    // player's ship and its target, and the end of a craft driven here.
    float GetShipSpeed() const override;
    int32_t GetShipDeckCrews() const override;
    void ClearShipVoidedWildWeasels() override;
    std::string GetEntityClassName(int32_t id) const override;
    int32_t GetPlayerShipID() const override;
    int32_t GetPlayerShipTargetID() const override;
    void EndCraft(int32_t id, bool quiet) override;
    // The craft orders go to the AI (tEntityAI::OrderCraft), which turns them into the
    // craft's commands; dropped while the world has no AI bound.
    void OrderCraft(const tCraftOrder& order) override;

private:
    tEntityShip* ShipOf(int32_t id) const;
    // The facts of the entity; a ship's health only with shipHealth.
    tShipEntityFacts mFacts(int32_t id, bool shipHealth) const;
    tEntityMgr& Manager() const;

    tEntityShip& fShip;
    bool fLocalDraws = false;
    bool fKillSent = false;
};
