// The ship texts of the battle panels and the ship information panel: a fleet row's ship
// name, a ship class's scene name and the panel's texts of a class. The input, split at
// zero bytes, gives the class name, the ship name, the class's UI name, the scene name's
// base, the full name and the refits, one byte a character; its first two bytes are also
// the race and the hull type (signed), bytes 2 to 5 the move cost's bits and bytes 6 to 9
// every number of the class. The UI name fills the record's whole field when it is long,
// without a terminator. Both names must stay within their lengths and keep what they are
// built from in front; the panel's index text is no longer than the class it lists.
#include "FuzzSupport.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipSpecs.h"
#include "ui/FleetShipName.h"
#include "ui/ShipSpecLabel.h"
#include "ui/ShipUI.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(6);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (++part == parts.size())
                break;
            continue;
        }
        parts[part].push_back(static_cast<char>(data[i]));
    }
    const int32_t race = size > 0 ? static_cast<int8_t>(data[0]) : 0;
    const int32_t hull = size > 1 ? static_cast<int8_t>(data[1]) : 0;

    const std::string shown = FormatShipName(parts[0], parts[1], race);
    if (shown.size() > kFleetShipNameLength)
        std::abort();
    nFuzz::Observe(shown.size());

    tShipSpecs spec;
    std::memcpy(spec.fUIName, parts[2].data(), std::min(parts[2].size(), sizeof spec.fUIName));
    spec.fRaceType = race;
    spec.fHullType = hull;
    const std::string label = BuildShipSpecLabel(spec, parts[3]);
    if (label.size() > kShipSpecLabelLength)
        std::abort();
    // The base leads, as far as it fits.
    const size_t lead = std::min(parts[3].size(), kShipSpecLabelLength);
    if (label.compare(0, lead, parts[3], 0, lead) != 0)
        std::abort();
    nFuzz::Observe(label.size());

    // The panel over a table of this one class.
    uint32_t costBits = 0;
    int32_t number = 0;
    if (size >= 10) {
        std::memcpy(&costBits, data + 2, sizeof costBits);
        std::memcpy(&number, data + 6, sizeof number);
    }
    auto Copy = [](char* field, size_t fieldSize, const std::string& text) {
        std::memcpy(field, text.data(), std::min(text.size(), fieldSize - 1));
    };
    Copy(spec.fClassName, sizeof spec.fClassName, parts[0]);
    Copy(spec.fFullName, sizeof spec.fFullName, parts[4]);
    Copy(spec.fRefits, sizeof spec.fRefits, parts[5]);
    std::memcpy(&spec.fMoveCost, &costBits, sizeof costBits);
    for (int32_t* field : {&spec.fTurnMode, &spec.fFirstYearAvailable, &spec.fCloakCost, &spec.fLeftWarp,
                           &spec.fRightWarp, &spec.fCenterWarp, &spec.fImpulse, &spec.fAPR, &spec.fBPV})
        *field = number;
    for (int32_t facing = 1; facing <= kShieldFacings; ++facing)
        spec.SetShield(facing, number);
    for (int32_t m = 1; m <= kWeaponMounts; ++m) {
        spec.SetWeaponCount(m, number);
        spec.SetWeaponType(m, static_cast<int32_t>((int64_t{number} + m) % 50) - 5);
    }
    for (int32_t bay = 0; bay < kFighterBays; ++bay)
        spec.SetFighterBay(bay, number);
    ShipSpecManager().Reset();
    ShipSpecManager().AddSpecCopy(spec);
    {
        tShipUI panel;
        panel.mSetup(race, hull, tString(""), nullptr);
        panel.mShowWeaponsScene(nullptr);
        panel.mUpdateTexts();
        const std::string index = "HULL TYPE: " + panel.mClassName(panel.mGetIndex());
        if (ShipUIValues().fVariantText.mGetText().mLength() > static_cast<int32_t>(index.size()))
            std::abort();
        panel.mSetLibraryMode(true);
        panel.mNext();
        panel.mUpdateTexts();
        for (int32_t type = -1; type <= tShipUI::kWeaponTypes; ++type)
            nFuzz::Observe(static_cast<size_t>(panel.mGetWeaponCount(type) & 0xFF));
        nFuzz::Observe(static_cast<size_t>(ShipUIValues().fVesselStats.mGetText().mLength()));
    }
    ShipSpecManager().Reset();
    return 0;
}
