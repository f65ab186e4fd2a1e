/*
 * Turns a creation message into an entity registered with the manager, shifts a position by a
 * formation code, and picks a race for a computer team. The three entry points share no state.
 * CreatePhysicalEntity checks the id before it builds anything and then chooses the class by kind.
 * ChooseTeamRace works on a bit mask of races: the mode narrows it, the allowed races narrow it
 * further, and seeded draws then pick one of the bits left.
 */
#include "network/session/SessionBodies.h"

#include "entity/core/EntityMgr.h"
#include "entity/props/Asteroid.h"
#include "entity/props/Astral.h"
#include "entity/props/Corpses.h"
#include "entity/props/DustCloud.h"
#include "entity/specs/ShipEnums.h"
#include "platform/CrtRand.h"

#include <new>

namespace {

// One bit for each race; ten races give 0x3FF.
constexpr uint32_t kAllRaces = (1u << kRecordRaceCount) - 1;
constexpr int32_t kFirstSideRole = 2;
constexpr int32_t kSecondSideRole = 3;
constexpr float kStep = 25.0f;

// These sit in the upper 16 bits of a rule, and the team id fills the lower 16: 0x20004 is the
// tension mode for team 4.
enum : uint32_t {
    kModeFound = 0x10000,
    kModeTension = 0x20000,
    kModeFirstExtra = 0x30000,
    kModeCloseTension = 0x40000,
    kModeSecondExtra = 0x50000,
    kModeAllButFound = 0x70000,
};

// The asteroid belongs to this function until AddEntity accepts it, so a refusal has to delete it.
// The id is set first because AddEntity is given only the entity.
tEntity* CreateAsteroid(tEntityMgr& manager, int32_t id, const tVector3& at, int32_t size)
{
    auto* asteroid = new (std::nothrow) tEntityAsteroid(manager);
    if (asteroid == nullptr)
        return nullptr;
    asteroid->SetSize(size);
    asteroid->fID = id;
    asteroid->SetPosition(at);
    if (!manager.AddEntity(asteroid)) {
        delete asteroid;
        return nullptr;
    }
    return asteroid;
}

// A race out of range gives an empty mask, so clearing or testing it changes nothing, and the
// shift stays within the ten bits.
uint32_t Bit(int32_t race)
{
    return race >= 0 && race < kRecordRaceCount ? 1u << race : 0u;
}

// Removes every race of the tension list whose value lies outside low to high.
void RemoveByTension(uint32_t& races, const std::vector<tTeamRaceMission::tTension>& tensions, float low, float high)
{
    // Races without an entry are never looked at and stay in the mask, as does a value equal to
    // either bound. With 0.5 to 1.0, a value of 0.1 for race 0 clears bit 0.
    for (const auto& tension : tensions)
        if (tension.fValue < low || tension.fValue > high)
            races &= ~Bit(tension.fRace);
}

}  // namespace

tEntity* CreatePhysicalEntity(tEntityMgr& manager, const kNetMsg_CreatePhysicalEntity& body)
{
    const int32_t id = body.fWord1;
    const int32_t kind = body.fWord2;
    const tVector3& at = body.fPosition;
    // An id in use is turned away, so a repeated message cannot replace the body already there.
    if (id < 0 || id >= tEntityMgr::kSlots || manager.GetEntity(id) != nullptr)
        return nullptr;
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        // For these kinds the kind itself is the asteroid's size.
        return CreateAsteroid(manager, id, at, kind);
    case 6:
        return tEntity_Corpses::Create(manager, id, at, "");
    case 7:
        return CreateHazard<tEntity_Astral_Sun>(manager, id, at, "yellowsun");
    case 8:
        return CreateHazard<tEntity_Astral_Hypermass>(manager, id, at, "");
    case 9:
        return CreateHazard<tEntity_Astral_Edge_O_Space>(manager, id, at, "");
    case 10:
        // The same class as kind 9, told apart only by the text passed.
        return CreateHazard<tEntity_Astral_Edge_O_Space>(manager, id, at, "\x01");
    case 11:
    case 12:
    case 13:
        // The creation call's result is not used; looking the id up gives null when no cloud was
        // registered.
        tEntity_DustCloud::CreateDustCloud(manager, at, id);
        return manager.GetEntity(id);
    case 14:
        return CreateHazard<tEntity_Astral_WormHole>(manager, id, at, "");
    case 15:
        return CreateHazard<tEntity_Astral_Fissure>(manager, id, at, "");
    case 16:
        return CreateHazard<tEntity_Astral_Ethranian>(manager, id, at, "");
    case 17:
        return CreateHazard<tEntity_Astral_Pulsar>(manager, id, at, "");
    default:
        return CreateAsteroid(manager, id, at, 0);
    }
}

tVector3 FormationOffset(int32_t flags, const tVector3& position)
{
    float dx = 0, dy = 0;
    // Only bits 4 to 7 count: 0x185 is read as 0x80 and moves both axes by +25. Codes without a
    // case leave the position as it was.
    switch (flags & 0xF0) {
    case 0x10:
        dy = -kStep;
        break;
    case 0x20:
        dy = kStep;
        break;
    case 0x30:
        dx = -kStep, dy = -kStep;
        break;
    case 0x40:
        dx = -kStep, dy = kStep;
        break;
    case 0x50:
        dx = -kStep;
        break;
    case 0x60:
        dx = kStep;
        break;
    case 0x70:
        dx = kStep, dy = -kStep;
        break;
    case 0x80:
        dx = kStep, dy = kStep;
        break;
    default:
        break;
    }
    return tVector3(position.fX + dx, position.fY + dy, position.fZ);
}

int32_t ChooseTeamRace(uint32_t rule, uint32_t allowed, const tTeamRaceMission* mission, uint32_t seed)
{
    const int32_t team = int32_t(rule & 0xFFFF);
    const uint32_t mode = rule & 0xFFFF0000u;
    // The state is local, so other calls cannot shift the sequence. The sum is unsigned and may
    // wrap without harm.
    uint32_t state = seed + uint32_t(team);
    const auto draw = [&state] { return nPlatform::CrtRandStep(state) % kRecordRaceCount; };
    int32_t found = kRaceNone;
    bool firstSide = false, secondSide = false;
    // The search goes on after a match. A team listed under both sides gets the later entry's
    // race, but both flags are set and both tension lists apply.
    if (mission != nullptr)
        for (const auto& participant : mission->fParticipants) {
            if (participant.fTeam != team)
                continue;
            if (participant.fRole == kFirstSideRole) {
                found = mission->fFirstSideRace;
                firstSide = true;
            } else if (participant.fRole == kSecondSideRole) {
                found = mission->fSecondSideRace;
                secondSide = true;
            }
        }
    // The team has no side here, so neither the mode nor the allowed races are applied.
    if (found == kRaceNone || mission == nullptr)
        return draw();
    uint32_t races = kAllRaces;
    switch (mode) {
    case kModeFound:
        races = Bit(found);
        break;
    case kModeTension:
    case kModeCloseTension: {
        const float low = mode == kModeTension ? 0.5f : 0.0f;
        const float high = mode == kModeTension ? 1.0f : 0.25f;
        if (firstSide)
            RemoveByTension(races, mission->fFirstSideTensions, low, high);
        if (secondSide)
            RemoveByTension(races, mission->fSecondSideTensions, low, high);
        break;
    }
    case kModeFirstExtra:
        // An extra race outside the range empties the mask, which the check after the first draw
        // handles.
        races = Bit(mission->fExtraRaces[0]);
        break;
    case kModeSecondExtra:
        races = Bit(mission->fExtraRaces[1]);
        break;
    case kModeAllButFound:
        races &= ~Bit(found);
        break;
    default:
        break;
    }
    // Allowed races narrow the mask only if something is left. With race 3 ruled out by the mode,
    // allowing 3 and 5 leaves 5, while allowing 3 alone is ignored.
    if ((races & allowed) != 0)
        races &= allowed;
    // Drawn before the empty check because it is also the answer for an empty mask, where the loop
    // below would never end.
    const int32_t first = draw();
    if (races == 0)
        return first;
    // Draws again until the race is in the mask, so the number of draws varies but is the same for
    // the same arguments.
    for (int32_t race = first;; race = draw())
        if ((races & Bit(race)) != 0)
            return race;
}
