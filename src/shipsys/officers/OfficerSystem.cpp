/*
 * Sets up what the officer kinds share: one box of health, a BPV, a drawn name and a streamed
 * rank. The constructor leaves the name until last, so its early return still yields an otherwise
 * complete officer with an empty name. The rank is stored as given and is checked when
 * GetRankValue turns it into a value.
 */
#include "shipsys/officers/OfficerSystem.h"

#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "entity/specs/ShipEnums.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemSetUp.h"

#include <string>

namespace {

// The name tag of an officer of the race; empty for a race outside the table.
std::string NameTag(int32_t race, const char* title)
{
    // The race is checked before it indexes the name table, and the title because adding a null
    // pointer to a string is undefined.
    if (race < 0 || race >= kRaceCount || title == nullptr)
        return {};
    return std::string(kRaceNames[static_cast<size_t>(race)]) + title;
}

}  // namespace

const char* tOfficerSystem::TitleOf(int32_t kind)
{
    // The titles start with a space because NameTag joins them directly to the race name, as in
    // "Pardaxi Helm Officer".
    switch (kind) {
    case kKindWeaponsOfficer:
        return " Weapons Officer";
    case kKindEngineeringOfficer:
        return " Engineer Officer";
    case kKindScienceOfficer:
        return " Science Officer";
    case kKindCommunicationsOfficer:
        return " Comm Officer";
    case kKindHelmOfficer:
        return " Helm Officer";
    case kKindSecurityOfficer:
        return " Security Officer";
    case kKindCaptainOfficer:
        return " Captain";
    default:
        return nullptr;
    }
}

tOfficerSystem::tOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, int32_t kind)
{
    fParent = parent;
    SetOwner(owner);
    const tSystemDescriptor oneBox{kHealthPerBox, kHealthPerBox, kind, 1};
    nSystemSetUp::Apply(*this, {kind, 20, 0, 0}, &oneBox);
    SetBPV(LookUpBPV("Officer", 1));
    // The draw is the set-up sequence's, taken modulo the variant count as the C runtime
    // draw would be: every machine builds the ship from the same message and names alike.
    tShipServices* services = Services();
    const std::string tag = services != nullptr ? NameTag(services->GetShipRace(), TitleOf(kind)) : std::string();
    // An empty tag also covers missing services, so the pointer can be used below; returning here
    // spends no set-up draw.
    if (tag.empty() || !tStrManagerPart::IsAvailable())
        return;
    tStrManagerPart* strings = tStrManagerPart::Instance();
    const int32_t count = strings->mGetVariantCount(tag.c_str());
    // Without variants no draw is made and the index is 0; a draw of 7 among 3 variants gives 1,
    // the second name.
    const int32_t variant = count > 0 ? services->Draws().DrawSetupRandom() % count : 0;
    // A remainder takes the sign of the draw, so -7 % 3 is -1 and falls back to the first variant.
    fOfficerName = strings->mGetVariant(tag.c_str(), variant < 0 ? 0 : variant);
}

uint32_t tOfficerSystem::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    // The base streams first, and the flags it returns decide whether the rank follows; they are
    // handed back so that a derived officer can continue in the same way.
    flags = tRepairableShipSystem::StreamOwnFields(stream, flags, mode);
    if (!StreamsOwnFields(flags))
        return flags;
    flags = StreamHeader(stream, flags, mode);
    StreamFieldI32(fOfficerRank, stream, mode, "fOfficerRank");
    return flags;
}

int32_t tOfficerSystem::GetPowerCategory() const
{
    return 2;
}

void tOfficerSystem::SetOfficerRank(int32_t rank)
{
    fOfficerRank = rank;
}

int32_t tOfficerSystem::GetOfficerRank() const
{
    return fOfficerRank;
}

void tOfficerSystem::SetOfficerState(int32_t state)
{
    fOfficerState = state;
}

int32_t tOfficerSystem::GetOfficerState() const
{
    return fOfficerState;
}

int32_t tOfficerSystem::GetRankValue() const
{
    // Ranks also arrive from the campaign's records: the table has six entries only.
    const tShipServices* services = Services();
    if (services == nullptr || fOfficerRank < 0 || fOfficerRank > kHighestRank)
        return 0;
    return services->Session().GetRankValue(fOfficerRank);
}

void tOfficerSystem::SetOfficerName(const tString& name)
{
    fOfficerName = name;
}

const tString& tOfficerSystem::GetOfficerName() const
{
    return fOfficerName;
}
