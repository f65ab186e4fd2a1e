/*
 * Turns one ship-table row into a live ship and hands it to the caller unregistered. The row is
 * copied into the ship first and its table indices are checked there, so the setters that follow
 * read the checked copy. Marking or naming comes next and may draw a random number, so its place
 * in the sequence of steps matters on every machine. Systems, model, hard points and weapon groups
 * follow, and ownership leaves the function at the very end.
 */
#include "entity/ship/ShipFromSpec.h"

#include "Vantor/Base/String/String.h"
#include "entity/binding/ShipWorldServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecs.h"
#include "lockstep/RandomSequence.h"
#include "platform/TextCase.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/ShipSystemsFighter.h"
#include "sound/SndMgr.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int32_t kFirstSystemID = 2;
constexpr const char* kNoVariant = "???";

constexpr std::array<const char*, 17> kPlanetClasses = {"PL1", "PL2",  "PL3",  "PL4",  "PL5",  "PL6",
                                                        "PL7", "PL8",  "PL9",  "PL10", "PL11", "PL12",
                                                        "PL0", "PL13", "PL14", "PL15", "PL16"};
constexpr std::array<const char*, 3> kSpecialClasses = {"CY", "CR", "CW"};

// Compares without regard to case, so a row's "pl1" counts as "PL1".
template <std::size_t N>
bool IsOneOf(const char* text, const std::array<const char*, N>& names)
{
    for (const char* name : names)
        if (nPlatform::EqualNoCase(text, name))
            return true;
    return false;
}

// Valid indices run from 0 to count - 1: with a count of 10, 9 stays 9, while 10 and -3 both
// become -1.
int32_t WithinTable(int32_t value, int32_t count)
{
    return value >= 0 && value < count ? value : -1;
}

void KeepWithinTables(tShipSpecs& spec)
{
    spec.fRaceType = WithinTable(spec.fRaceType, kRaceCount);
    spec.fHullType = WithinTable(spec.fHullType, kHullTypeCount);
    spec.fClassType = WithinTable(spec.fClassType, kClassTypeCount);
    spec.fTurnMode = WithinTable(spec.fTurnMode, kTurnModeCount);
}

// The class's name variant: one of its alternatives, or "???" when it has none.
tString NameVariant(tEntityMgr& manager, const char* className, int32_t entityID)
{
    // A class without variants returns before the draw and leaves the sequence where it was.
    // Machines must therefore agree on the variant counts, or their later set-up draws drift
    // apart.
    tEntityNameManager& names = EntityNameManager();
    const int32_t count = names.mGetVariantCount(className);
    if (count <= 0)
        return tString(kNoVariant);
    tCRandomSequence& random = entityID >= 0 ? manager.SetupRandomSequence() : LocalRandom();
    // The remainder keeps the index below count: a draw of 17 among 5 variants takes number 2.
    return names.mGetVariant(className, static_cast<int32_t>(random.mDraw() % static_cast<uint32_t>(count)));
}

// Planets and special ships get their classification and return early, so they take no instance
// name here and draw nothing.
void MarkAndName(tEntityMgr& manager, tEntityShip& ship, const char* className, int32_t entityID, const char* name)
{
    if (IsOneOf(className, kPlanetClasses)) {
        ship.AddClassification(kEntityPlanet);
        return;
    }
    if (IsOneOf(className, kSpecialClasses)) {
        ship.AddClassification(kEntitySpecialShip);
        return;
    }
    const tString variant = NameVariant(manager, className, entityID);
    char text[tEntityShip::kClassNameSize + 1] = {};
    variant.mCopyChars(text, sizeof text);
    // The last byte is forced to zero, so a variant longer than the buffer is cut but still ends.
    text[tEntityShip::kClassNameSize] = '\0';
    ship.SetInstanceName(name != nullptr && nPlatform::EqualNoCase(text, kNoVariant) ? name : text);
}

}  // namespace

tEntityShip* CreateShipFromSpec(tEntityMgr& manager, const tShipSpecs& spec, int32_t entityID, bool loadModel,
                                const char* name, int32_t sessionSlot)
{
    // Holds the ship until release(), so an exception in a later step frees it.
    std::unique_ptr<tEntityShip> ship;
    try {
        ship = std::make_unique<tEntityShip>(manager);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    ship->fID = entityID;
    // The snapshot's ship lives on this machine alone: its build (officer names) and
    // anything it runs draw the local generator, never the battle's sequences.
    if (entityID == kSnapshotShipID)
        ship->GetShipServices().BindToLocalGenerator();
    // Restarts the numbering for each ship, so that its system ids don't depend on how many ships
    // were built before.
    SetSystemIDCounter(kFirstSystemID);

    ship->SetSessionSlot(sessionSlot);
    tShipSpecs& own = *ship->GetSpecs();
    own = spec;
    KeepWithinTables(own);
    ship->SetSpecialRole(own.fSpecialRole);
    ship->SetYearsAvailable(own.fFirstYearAvailable, own.fLastYearAvailable);
    ship->SetSizeClass(own.fSizeClass);
    ship->SetMovementRatio(own.fMoveCost);
    ship->SetClassName(own.fClassName);

    MarkAndName(manager, *ship, own.fClassName, entityID, name);

    ship->SetRace(own.fRaceType);
    ship->SetHullType(own.fHullType);
    ship->SetClassType(own.fClassType);
    ship->SetTurnMode(own.fTurnMode);
    ship->SetStealth(own.fStealth);
    ship->SetDeckCrews(own.fDeckCrews);

    // The full set or a fighter's (a test's own set, or none, is left as it is).
    tShipSystems* set = ship->GetSystems();
    if (dynamic_cast<tShipSystemsExt*>(set) != nullptr || dynamic_cast<tShipSystemsFighter*>(set) != nullptr)
        BuildShipSystems(*set, spec);

    if (loadModel)
        ship->LoadModel(own.fGeometryFileName);
    ship->PlaceHardpoints();
    ship->SetUIName(own.fUIName);
    ship->LoadWeaponGroups();
    manager.Sound().mUpdate();
    return ship.release();
}
