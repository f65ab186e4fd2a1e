/*
 * Translates between code texts and positions by giving LookupName just the weapon or the arc part
 * of kSpecCodes, so a text from another part finds nothing.
 */
#include "entity/specs/SpecCodes.h"

#include "entity/specs/ShipEnums.h"

static_assert(kFirstArcCode + kArcCodeCount == kFirstHardPointCode);
static_assert(kSpecCodes[kWeaponCodeCount] == nullptr);

namespace {

// Arc codes count from here: code 8 is entry 42 + 8 = 50, FA.
const char* const* ArcCodes()
{
    return kSpecCodes.data() + kFirstArcCode;
}

}  // namespace

int32_t LookupWeaponCode(std::string_view text)
{
    return LookupName(text, kSpecCodes.data(), kWeaponCodeCount, -1);
}

int32_t LookupArcCode(std::string_view text)
{
    return LookupName(text, ArcCodes(), kArcCodeCount, -1);
}

const char* WeaponCodeName(int32_t kind)
{
    return kind >= 0 && kind < kWeaponCodeCount ? kSpecCodes[static_cast<std::size_t>(kind)] : nullptr;
}

const char* ArcCodeName(int32_t arc)
{
    return arc >= 0 && arc < kArcCodeCount ? ArcCodes()[arc] : nullptr;
}
