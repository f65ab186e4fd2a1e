/*
 * Answers the ship systems' questions and carries out their requests by forwarding to the bound
 * ship, or through that ship to its entity manager and the manager's services. World state is read
 * afresh at each call and not cached here. Teams, network queue, AI, head-up text and player
 * record may be unbound: the answer is then neutral or the request is dropped. Session, clocks and
 * presentation are used without a test, so they must be bound before a call that needs them. The
 * local generator must likewise be chosen before the first draw that may not touch the manager's
 * sequences.
 */
#include "entity/binding/ShipWorldServices.h"

#include "common/ProcessSwitches.h"
#include "entity/core/ETrait.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/core/SpatialGrid.h"
#include "entity/fired/Mine.h"
#include "entity/fired/Seeker.h"
#include "entity/fired/WeaponEntity.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"
#include "lockstep/RandomSequence.h"
#include "platform/CrtRand.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/CloakSystem.h"
#include "sound/SndMgr.h"
#include "values/ControlPresentation.h"

#include <cmath>
#include <cstring>

tEntityMgr& tShipWorldServices::Manager() const
{
    return fShip.Manager();
}

tEntityShip* tShipWorldServices::GetShip() const
{
    return &fShip;
}

int32_t tShipWorldServices::GetShipID() const
{
    return fShip.fID;
}

int32_t tShipWorldServices::GetShipTargetID() const
{
    return fShip.GetTargetID();
}

// Looks the target up by ID at each call, so a target that has left the world gives null and not a
// stale pointer. Callers should not keep the result across steps.
tEntity* tShipWorldServices::GetShipTarget() const
{
    return Manager().GetEntity(fShip.GetTargetID());
}

tVector3 tShipWorldServices::GetShipPosition() const
{
    return fShip.GetPosition();
}

uint16_t tShipWorldServices::GetShipHeading() const
{
    return fShip.GetHeading();
}

int32_t tShipWorldServices::GetShipTeam() const
{
    return fShip.GetTeam();
}

int32_t tShipWorldServices::GetShipRace() const
{
    return fShip.GetRace();
}

int32_t tShipWorldServices::GetShipClassType() const
{
    return fShip.GetClassTypeOfShip();
}

int32_t tShipWorldServices::GetShipSizeClass() const
{
    return fShip.GetSizeClass();
}

int32_t tShipWorldServices::GetShipSpecialRole() const
{
    return fShip.GetSpecialRole();
}

bool tShipWorldServices::GetMapCellOf(const tVector3& position, int32_t& x, int32_t& y) const
{
    return Manager().Services().fSession->MapCellOf(position, x, y);
}

void tShipWorldServices::GetMapCell(int32_t x, int32_t y, int32_t& terrain, int32_t& density) const
{
    Manager().Services().fSession->MapCell(x, y, terrain, density);
}

bool tShipWorldServices::IsShipCloaked() const
{
    return fShip.IsCloaked();
}

bool tShipWorldServices::IsShipHeldInTractor() const
{
    return fShip.IsBeingTractored();
}

// Reports the first entry of the ship's tractored list alone, or -1 for an empty list. With 1100
// and 1200 held in that order the answer is 1100.
int32_t tShipWorldServices::GetShipTractorLink() const
{
    return fShip.Tractored().Count() > 0 ? fShip.Tractored()[0] : -1;
}

// The sign test comes first so that a ship with a negative ID never counts as the player's, even
// if the manager should answer the same negative number.
bool tShipWorldServices::IsPlayerShip() const
{
    return fShip.fID >= 0 && Manager().GetPlayerShipID() == fShip.fID;
}

bool tShipWorldServices::IsShipDrivenHere() const
{
    return Manager().IsControlledLocally(fShip.fID);
}

float tShipWorldServices::GetShipMaxSpeed() const
{
    return fShip.GetMaxSpeed();
}

float tShipWorldServices::GetShipMoveCost() const
{
    return fShip.GetSpecs()->fMoveCost;
}

void tShipWorldServices::SetShipMaxSpeed(float speed)
{
    fShip.SetMaxSpeed(speed);
}

// Without teams every pair gets relation 0, so callers must be able to live with that value as the
// answer for an unbound world.
int32_t tShipWorldServices::GetRelation(int32_t teamA, int32_t teamB) const
{
    const tEntityTeams* teams = Manager().Services().fTeams;
    return teams != nullptr ? teams->Relation(teamA, teamB) : 0;
}

bool tShipWorldServices::HasTeamFleetGroup() const
{
    tEntityTeams* teams = Manager().Services().fTeams;
    return teams != nullptr && teams->Fleet(fShip.GetTeam()) != nullptr;
}

// False covers three cases: no teams are bound, the ship's team has no fleet, or the fleet did not
// take the seeker. In each of them the seeker is still the caller's to steer.
bool tShipWorldServices::HandSeekerToFleetGroup(int32_t id)
{
    tEntityTeams* teams = Manager().Services().fTeams;
    tTeamFleet* fleet = teams != nullptr ? teams->Fleet(fShip.GetTeam()) : nullptr;
    return fleet != nullptr && fleet->AddSeeker(id);
}

bool tShipWorldServices::HasStrictLineOfSight(int32_t fromID, int32_t toID) const
{
    return Manager().Grid().HasLineOfSightByID(fromID, toID, true);
}

double tShipWorldServices::GetEngineTimeMicroseconds() const
{
    return Manager().RealMicros();
}

float tShipWorldServices::GetFrameStep() const
{
    return Manager().FrameStep();
}

double tShipWorldServices::GetGameTime() const
{
    return Manager().GameSeconds();
}

float tShipWorldServices::GetChargeRate() const
{
    return Manager().ChargeRate();
}

bool tShipWorldServices::GetFullStepCharging() const
{
    return Manager().FullStepCharging();
}

// Hands out the sequence itself and not a copy, so each draw by the caller moves it on. For a ship
// that is not locally bound, a draw made on one machine alone would put that machine out of step
// with the others.
tSequencePart& tShipWorldServices::GetSharedSequence()
{
    return fLocalDraws ? static_cast<tSequencePart&>(LocalRandom()) : Manager().SharedRandom();
}

// Returns a reference, so callers queue messages without a null test. The queue is chosen anew at
// each call; a reference kept from before the world bound its own would go on dropping messages.
tNetMsgQueue& tShipWorldServices::GetNetQueue()
{
    tNetMsgQueue* queue = Manager().Services().fNet;
    return queue != nullptr ? *queue : DroppingNetMsgQueue();
}

int32_t tShipWorldServices::GetOwnerOfId(int32_t id) const
{
    return Manager().OwnerOfId(id);
}

int32_t tShipWorldServices::GetHostPlayer() const
{
    return Manager().HostPlayer();
}

void tShipWorldServices::DestroyShip()
{
    fShip.Destroy();
}

double tShipWorldServices::GetAverageLag() const
{
    return Manager().Services().fClocks->AverageLag();
}

// The mask keeps the low 15 bits, so the result lies in 0 to 32767 and stays non-negative after
// the cast: a draw of 0x12345 gives 0x2345, which is 9029. Each call uses up one draw of the
// chosen sequence.
int32_t tShipWorldServices::DrawSetupRandom()
{
    tCRandomSequence& sequence = fLocalDraws ? LocalRandom() : Manager().SetupRandomSequence();
    return static_cast<int32_t>(sequence.mGenerate() & 0x7FFF);
}

int32_t tShipWorldServices::GetRankValue(int32_t rank) const
{
    return Manager().Services().fSession->RankValue(rank);
}

// Gives -1 while there is no player ship, so a caller that compares teams must not take two values
// of -1 for a match.
int32_t tShipWorldServices::GetPlayerShipTeam() const
{
    const tEntity* ship = Manager().GetPlayerShip();
    return ship != nullptr ? ship->GetTeam() : -1;
}

void tShipWorldServices::PostScriptEvent(uint32_t event, const std::array<int32_t, 10>& values)
{
    Manager().Services().fSession->PostScriptEvent(event, values.data(), static_cast<int32_t>(values.size()));
}

void tShipWorldServices::PlayShipSound(int32_t soundId)
{
    Manager().Sound().mPlay(soundId, fShip.fID);
}

bool tShipWorldServices::IsNebulaActive() const
{
    return Manager().Services().fSession->NebulaActive();
}

bool tShipWorldServices::QueueGameEvent(uint32_t code)
{
    return Manager().Services().fPresentation->QueueGameEvent(code);
}

// The name may fill its buffer with no closing zero. The length is therefore cut at
// kClassNameSize, where building the string from the bare pointer could read past the end.
std::string tShipWorldServices::GetShipClassName() const
{
    const char* name = fShip.GetClassName();
    return std::string(name, strnlen(name, tEntityShip::kClassNameSize));
}

// The battle screen's controls, as the game binds them (machine-local presentation).
void tShipWorldServices::SetControlValue(int32_t id, int32_t value)
{
    // Controls() may be null when no battle screen is up, and the value is then dropped and not
    // kept for later. The presentation service itself must be bound.
    if (tControlPresentation* controls = Manager().Services().fPresentation->Controls())
        controls->SetControlValue(id, value);
}

// The capture's effects. The hails, the AI captain's orders, the ship's value, the team
// counters and the statistics have no binding in the world yet: they do nothing here.

void tShipWorldServices::NotifyShipScript(uint32_t event, int32_t value)
{
    // Only the first of the four data words carries a value; the other three are sent as zero.
    fShip.NotifyScript(event, value, 0, 0, 0);
}

void tShipWorldServices::ClearLocalHailsFor(int32_t) {}

void tShipWorldServices::SetShipTeam(int32_t team)
{
    fShip.SetTeam(team, 0);
}

void tShipWorldServices::OrderShipCaptainDisengage(bool disengage)
{
    if (tEntityAI* ai = Manager().Services().fAI)
        ai->DisengageCaptain(fShip, disengage);
}

void tShipWorldServices::OrderCraft(const tCraftOrder& order)
{
    if (tEntityAI* ai = Manager().Services().fAI)
        ai->OrderCraft(fShip, order.fOrder, order.fCraftID, order.fTargetID);
}

// The world's head-up output shows it (nothing without one).
void tShipWorldServices::ShowScrollingMessage(const char* key, int32_t variant, float duration)
{
    if (tEntityHudText* hud = Manager().Services().fHudText)
        hud->ShowKeyed(key, variant, duration);
}

// Passes -1 where PlayShipSound passes the ship's ID, so the sound is not tied to this ship.
void tShipWorldServices::PlaySound(int32_t soundId)
{
    Manager().Sound().mPlay(soundId, -1);
}

int32_t tShipWorldServices::GetShipValue() const
{
    return 0;
}

void tShipWorldServices::AddToTeamCounter(int32_t, int32_t, int32_t) {}

// Works on any ship of the world, not just the bound one. An ID that names nothing, or an entity
// that is not a ship, makes the cast give null and the cue is skipped.
void tShipWorldServices::PlayVoiceCue(int32_t shipID, int32_t cue)
{
    if (auto* ship = dynamic_cast<tEntityShip*>(Manager().GetEntity(shipID)))
        ship->PlayVoiceCue(cue);
}

int32_t tShipWorldServices::GetLocalGameMode() const
{
    const tEntityPlayerRecord* player = Manager().Services().fPlayer;
    return player != nullptr ? player->GetMode() : 0;
}

// Both entities must exist. Falling back to team -1 for a missing one, as GetRelationOfEntities
// does, would make two missing entities look like team-mates here.
bool tShipWorldServices::IsPlayerShipOnTeamOf(int32_t entityID) const
{
    const tEntity* player = Manager().GetPlayerShip();
    const tEntity* entity = Manager().GetEntity(entityID);
    return player != nullptr && entity != nullptr && player->GetTeam() == entity->GetTeam();
}

void tShipWorldServices::CountShipCaptured() {}

// One table for every ship of the machine.
std::array<int32_t, 11>& tShipWorldServices::GetDamageRowPositions()
{
    return Manager().DamageRowPositions();
}

tMachineWeaponsState& tShipWorldServices::GetMachineWeaponsState()
{
    return Manager().WeaponsState();
}

int32_t tShipWorldServices::GetShipHullType() const
{
    return fShip.GetHullType();
}

float tShipWorldServices::GetShipRadius() const
{
    return fShip.GetRadius();
}

// Reads a switch of the whole process, so the answer is the same for every ship and can change
// between two calls.
bool tShipWorldServices::IsRulesMode() const
{
    return nCommon::ProcessSwitches().fRulesMode.load();
}

void tShipWorldServices::SubmitVoiceRequest(int32_t request)
{
    Manager().Services().fPresentation->VoiceCue(request);
}

// The key's text, through the repeat filter of the interval; every caller's extra text is
// empty.
void tShipWorldServices::ShowHudScrollText(const char* key, const char* extra, float interval)
{
    (void)extra;
    // ShowKeyed is shared with ShowScrollingMessage; this path has no variant to choose and passes
    // -1 in its place, with the interval where the other passes its duration.
    if (tEntityHudText* hud = Manager().Services().fHudText)
        hud->ShowKeyed(key, -1, interval);
}

// The ship's model offers no named-point look-up yet.
bool tShipWorldServices::HasShipModel() const
{
    return false;
}

bool tShipWorldServices::FindShipModelPoint(const char* name, tVector3& position) const
{
    (void)name, (void)position;
    return false;
}

// Makes the trait by name, hands it to the ship and only then sends it its set-up. An unknown name
// yields no trait and leaves the ship as it was.
void tShipWorldServices::AddShipTrait(const char* trait, const tVector3* places, int32_t count, float strength)
{
    tETrait* made = tETrait_Creator::Create(trait);
    if (made == nullptr)
        return;
    // Ownership passes to the ship only when AddTrait accepts the trait. After a refusal it is
    // still ours and must be deleted here, or it would leak; after success it must not be.
    if (!fShip.AddTrait(made)) {
        delete made;
        return;
    }
    (void)count;
    // The message takes untyped, writable pointers, hence the cast; a handler must not write
    // through the places, which the caller passed as const. The strength is the address of a
    // parameter and is valid only during this call, so a trait that needs it later has to copy it.
    made->HandleMessage(tETrait::kTraitSetup, const_cast<tVector3*>(places), &strength);
}

float tShipWorldServices::GetClockRate() const
{
    return Manager().TimeScale();
}

void tShipWorldServices::OrderShipMoveInDirection(int16_t heading)
{
    tNetMsg_kMoveInDirection order;
    order.fDirection = heading;
    order.fFlag = 0;
    fShip.OrderMoveInDirection(order);
}

// The flight model keeps no turn permission of its own yet.
void tShipWorldServices::SetShipTurnPermission(bool) {}

void tShipWorldServices::SetShipDecelerationRate(float rate)
{
    fShip.SetDecelFactor(rate);
}

int32_t tShipWorldServices::GetShipWildWeasel() const
{
    return fShip.GetWildWeasel();
}

void tShipWorldServices::SpendShipWildWeasel()
{
    fShip.VoidWildWeasels();
}

// Shows the text as given, while ShowPlainScrollUiText passes a key to ShowText. A null text is
// dropped here, before it reaches the head-up output.
void tShipWorldServices::ShowPlainScrollText(const char* text)
{
    if (tEntityHudText* hud = Manager().Services().fHudText; hud != nullptr && text != nullptr)
        hud->ShowLine(text);
}

void tShipWorldServices::ShowPlainScrollUiText(const char* key, int32_t)
{
    if (tEntityHudText* hud = Manager().Services().fHudText)
        hud->ShowText(key);
}

tEntityShip* tShipWorldServices::ShipOf(int32_t id) const
{
    return tEntityShip::Of(Manager().GetEntity(id));
}

// Draws from the machine-local generator whatever fLocalDraws says, so the result differs between
// machines and must not decide anything they have to agree on. The bound is kCrtRandMax + 1 so
// that kCrtRandMax itself can come up.
int32_t tShipWorldServices::LocalRand()
{
    return Manager().LocalRandomBelow(nPlatform::kCrtRandMax + 1);
}

bool tShipWorldServices::IsShipDrivenByAI() const
{
    return fShip.IsAIControlled();
}

// A seeker is destroyed by damage from the ship; no ship allocates it, so it needs no key.
void tShipWorldServices::DamageEntityFromShip(int32_t id, int32_t amount)
{
    // The damage is credited to the bound ship, with direction, seed and kind all zero. An ID that
    // names nothing, or something not physical, is passed over.
    if (tPhysicalEntity* entity = tPhysicalEntity::Of(Manager().GetEntity(id)))
        entity->DealDamage(fShip.fID, 0, amount, 0, 0);
}

float tShipWorldServices::GetShipStealth() const
{
    return static_cast<float>(fShip.GetStealth());
}

int32_t tShipWorldServices::NextFreeID()
{
    return Manager().NextFreeID();
}

// The ship's death hands the local player's control to a teammate first; mode 1 leaves
// quietly.
void tShipWorldServices::SelfDestructShip(int32_t mode)
{
    // Does nothing on a machine that does not drive the ship, so the call may be made on all of
    // them and still only the driver starts the death.
    if (IsShipDrivenHere())
        fShip.Die(mode != 0);
}

float tShipWorldServices::GetSurfaceDistance(int32_t a, int32_t b) const
{
    return Manager().SurfaceDistanceByID(a, b);
}

void tShipWorldServices::SendDamageToShip(int32_t attackerID, uint16_t direction, int32_t amount, uint32_t seed,
                                          uint8_t kind)
{
    fShip.DealDamage(attackerID, direction, amount, seed, kind);
}

// The two branches differ in range: a locally bound ship gets 15 bits, 0 to 32767, while the
// manager's draw is returned unmasked. Callers should reduce the value to the range they need and
// not rely on its size.
uint32_t tShipWorldServices::EntityRandom()
{
    return fLocalDraws ? LocalRandom().mDraw() & 0x7FFF : Manager().EntityRandomSequence().mDraw();
}

// Lumenar defence and capacitor.

int32_t tShipWorldServices::GetRelationOfEntities(int32_t a, int32_t b) const
{
    // A missing entity counts as team -1, so the relation is still asked for and the team table
    // decides. If only the second entity is gone and the first is on team 2, the question becomes
    // Relation(2, -1).
    const auto team = [this](int32_t id) {
        const tEntity* entity = Manager().GetEntity(id);
        return entity != nullptr ? entity->GetTeam() : -1;
    };
    return GetRelation(team(a), team(b));
}

int32_t tShipWorldServices::GetShipThreatCount() const
{
    return fShip.Threats().Count();
}

// The list can shrink between a caller's count and its look-up, so the index is checked again.
// With three threats, indices 0 to 2 answer and 3 gives -1.
int32_t tShipWorldServices::GetShipThreat(int32_t index) const
{
    return index >= 0 && index < fShip.Threats().Count() ? fShip.Threats()[index] : -1;
}

// Defence racks, seeker launchers and the field generator.

namespace {

// A ship may have no system set, and a set may have no cloak; either one gives null, as does a
// null ship.
tCloakSystem* CloakOf(const tEntityShip* ship)
{
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetCloak() : nullptr;
}

}  // namespace

// Every fact of the entity from one look-up; a missing entity keeps the record's neutral
// values, and which machine drives it still follows the id scheme.
tShipEntityFacts tShipWorldServices::Facts(int32_t id) const
{
    return mFacts(id, true);
}

// Leaves out only a ship's health. Other physical entities still report theirs, and all other
// facts are the same as from Facts.
tShipEntityFacts tShipWorldServices::BriefFacts(int32_t id) const
{
    return mFacts(id, false);
}

// Fills the record in layers: first what every entity has, then what physical entities, ships,
// weapons and mines add. A layer that does not apply leaves its fields at their defaults, so a
// reader must test fExists, fPhysical or fShip before trusting a value that could also be a
// default.
tShipEntityFacts tShipWorldServices::mFacts(int32_t id, bool shipHealth) const
{
    tShipEntityFacts facts;
    facts.fControlledHere = Manager().IsControlledLocally(id);
    tEntity* entity = Manager().GetEntity(id);
    if (entity == nullptr)
        return facts;
    facts.fExists = true;
    facts.fPosition = entity->GetPosition();
    facts.fTeam = entity->GetTeam();
    // A seeker whose end by its touch this machine decided is ended for its defences,
    // though it leaves the world when the contact runs on every machine.
    const auto* seeker = entity->IsClassification(kEntitySeeker) ? static_cast<const tEntity_Seeker*>(entity) : nullptr;
    // The seeker test belongs in this line because fIsAlive stays true until the contact has run.
    // Without it the defences would go on firing at a seeker that is already spent.
    facts.fAlive = entity->fIsAlive && (seeker == nullptr || !seeker->IsEndingByContact());
    facts.fClassification = entity->fClassification;
    facts.fPropertyFlags = entity->fProperties;
    facts.fTargetID = entity->GetTargetID();
    facts.fHullType = entity->GetHullType();
    facts.fWeapon = entity->IsWeapon();
    if (const tPhysicalEntity* physical = tPhysicalEntity::Of(entity)) {
        facts.fPhysical = true;
        facts.fTractorable = physical->CanBeTractored();
        facts.fHeld = physical->IsBeingTractored();
    }
    // Health whatever the physical mark says: the object's own type answers (without
    // the cost of a cast).
    const tEntityShip* ship = tEntityShip::Of(entity);
    if (const tPhysicalEntity* physical = entity->AsPhysicalEntityObject();
        physical != nullptr && (shipHealth || ship == nullptr))
        facts.fHealth = physical->GetHealth();
    // The system set is handed over as a pointer and not copied, so the record should be used at
    // once and not kept beyond the life of the ship.
    if (ship != nullptr) {
        facts.fShip = true;
        facts.fSmallCraft = ship->IsFighterOrShuttle();
        facts.fWildWeasel = ship->GetWildWeasel() >= 0;
        facts.fSystems = ship->GetSystems();
        facts.fClassType = ship->GetClassTypeOfShip();
        facts.fRace = ship->GetRace();
        facts.fSpecialRole = ship->GetSpecialRole();
        // A ship without a cloak keeps the record's neutral cloak state, so readers need no
        // separate test for one.
        if (const tCloakSystem* cloak = CloakOf(ship))
            facts.fCloakState = static_cast<tCloakState>(cloak->GetCloakState(facts.fCloakDown));
    }
    if (const tEntity_Weapon* weapon = tEntity_Weapon::Of(entity)) {
        facts.fWeaponType = weapon->GetWeaponType();
        facts.fFiringShip = weapon->GetFromID();
        const float damage = weapon->GetMaxDamage();
        // Converting a float that is not finite or does not fit an int32_t is undefined, so such
        // values become 0 before the cast. The cast drops the fraction: 250.7 gives 250, while
        // 1000000 is already over the limit and gives 0.
        facts.fShotDamage = std::isfinite(damage) && std::fabs(damage) < 1.0e6f ? static_cast<int32_t>(damage) : 0;
    }
    if (const tEntity_Mine* mine = entity->AsMineObject())
        facts.fMineStrength = static_cast<uint8_t>(mine->GetMineDamage());
    return facts;
}

void tShipWorldServices::DestroyEntity(int32_t id)
{
    tEntity* entity = Manager().GetEntity(id);
    if (entity == nullptr)
        return;
    // A ship's own end waits for its kill already (its Destroy).
    tPhysicalEntity* physical = tPhysicalEntity::Of(entity);
    // Physical entities other than ships are ended through EndEverywhere. Ships, and entities that
    // are not physical, go through their own Destroy. Sending a ship down the first path would
    // pass by the wait for its kill.
    if (physical != nullptr && !entity->IsShip())
        physical->EndEverywhere();
    else
        entity->Destroy();
}

void tShipWorldServices::QueryNeighbours(const tVector3& position, float radius, std::vector<int32_t>& found) const
{
    // Emptied first, so a caller can reuse one vector over many queries without old hits staying
    // in it.
    found.clear();
    // IDs are kept in place of pointers, so the caller can still look each one up safely after an
    // entity has left the world. The result may include the asking ship itself, as nothing filters
    // it out.
    for (const tEntity* entity : Manager().Grid().QueryNeighbours(position.fX, position.fY, position.fZ, radius))
        if (entity != nullptr)
            found.push_back(entity->fID);
}

bool tShipWorldServices::IsEntityChasedByWeaponType(int32_t id, int32_t weaponType) const
{
    // Walks the whole entity list and stops at the first live weapon of that type aimed at the ID.
    // When there is none, the cost grows with the number of entities, so avoid calling it in an
    // inner loop.
    for (tEntity* entity = Manager().FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        const tEntity_Weapon* weapon = tEntity_Weapon::Of(entity);
        if (weapon != nullptr && weapon->fIsAlive && weapon->GetWeaponType() == weaponType &&
            weapon->GetTargetID() == id)
            return true;
    }
    return false;
}

void tShipWorldServices::SendDamageToEntity(int32_t targetID, int32_t attackerID, uint16_t direction, int32_t amount,
                                            uint32_t seed, uint8_t kind)
{
    // The attacker is given by the caller and need not be the bound ship, unlike in
    // DamageEntityFromShip. Damage to a missing or non-physical target is dropped without a sign.
    if (tPhysicalEntity* entity = tPhysicalEntity::Of(Manager().GetEntity(targetID)))
        entity->DealDamage(attackerID, direction, amount, seed, kind);
}

float tShipWorldServices::GetPlasmaILaunchDelay() const
{
    return fShip.GetPlasmaILaunchDelay();
}

void tShipWorldServices::SetPlasmaILaunchDelay(float turns)
{
    fShip.SetPlasmaILaunchDelay(turns);
}

float tShipWorldServices::GetPlasmaIDefenceDelay() const
{
    return fShip.GetPlasmaIDefenceDelay();
}

// Takes no length: the ship sets the delay itself, whereas the launch delay is given by the caller
// in turns.
void tShipWorldServices::StartPlasmaIDefenceDelay()
{
    fShip.StartPlasmaIDefenceDelay();
}
