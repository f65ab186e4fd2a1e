#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/SchematicShadows.h"
#include "battle/screen/StateTactical.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "fx/hud/HUDText.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "ui/UITextFormat.h"
#include "weapons/BaseWeapon.h"

namespace nWeaponSummary {
namespace {

using namespace nSchematicShadow;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr int32_t kShiftLimit = 5;
constexpr int32_t kStages = 4;
constexpr int32_t kQRBType = 17;

struct tTypeSums {
    int32_t fCount = 0;
    int32_t fMinimum = 0;
    int32_t fMaximum = 0;
    int32_t fExpected = 0;
    bool fReady = false;
};

// A sum kept whole after each addition; saturates rather than overflows.
int32_t AddWhole(int32_t sum, float amount)
{
    const double total = static_cast<double>(sum) + (std::isfinite(amount) ? static_cast<double>(amount) : 0.0);
    return static_cast<int32_t>(std::clamp(std::trunc(total), -2147483647.0, 2147483647.0));
}

// The boxes of the first ones whose charge stage is full.
int32_t FullStages(const tBaseWeapon& weapon, int32_t boxes)
{
    const float maximum = weapon.GetMaxCharge();
    int32_t full = 0;
    for (int32_t i = 0; i < boxes && i < kStages; ++i) {
        const float left = maximum > 0.0f ? (maximum - nPlayerShadow::StageCharge(weapon, i)) / maximum : 1.0f;
        if (left <= 1e-6f)
            ++full;
    }
    return full;
}

// The sensor group's own shift level, read without refreshing it.
int32_t DefenseShift(tShipSystems* set)
{
    const tSensorGroupSystem* sensors = set != nullptr ? set->GetSensorGroup() : nullptr;
    if (sensors == nullptr)
        return 0;
    const float margin = sensors->GetLockMargin(0);
    if (!(margin < 0.0f))
        return 0;
    return std::clamp(static_cast<int32_t>(std::sqrt(std::min(-margin, 1.0e6f))), 0, kShiftLimit);
}

// Appends the number as "%d" prints it.
void AppendInt(std::string& text, int32_t value)
{
    std::array<char, 16> digits{};
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text.append(digits.data(), written.ptr);
}

// Appends the number as "%.1f" prints it (the same correctly rounded digits).
void AppendTenths(std::string& text, double value)
{
    std::array<char, 400> digits{};
    const std::to_chars_result written =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 1);
    if (written.ec == std::errc{})
        text.append(digits.data(), written.ptr);
}

void AppendUIText(std::string& text, const char* tag, int32_t variant)
{
    tString found;
    LookupUIString(tag, variant, found);
    if (found.mGetChars() != nullptr)
        text += found.mGetChars();
}

void AddLine(tHUDText_Base& list, const std::string& text, uint32_t colour)
{
    list.mAddLine(text.c_str(), &colour);
}

}  // namespace
}  // namespace nWeaponSummary

using namespace nWeaponSummary;

void WriteWeaponSummary(tEntityShip& player, tHUDText_Base& list)
{
    tEntityMgr& entities = player.Manager();
    const int32_t targetId = player.GetTargetID();
    tEntity* target = targetId >= 0 ? entities.GetEntity(targetId) : nullptr;
    const float distance = target != nullptr ? entities.SurfaceDistanceByID(player.fID, targetId) : 0.0f;
    const auto* physical = dynamic_cast<const tPhysicalEntity*>(target);
    const float speed = physical != nullptr ? physical->GetSpeed() / 10.0f : 0.0f;
    list.mClear();

    // The sums of the types met, at most one per mount, and where each type's sum is.
    std::array<tTypeSums, kMounts> sums{};
    std::array<int32_t, kMounts> types{};
    std::array<int8_t, kImageTypes> slotOf;
    slotOf.fill(-1);
    int32_t met = 0;
    tShipSystems* set = player.GetSystems();
    for (int32_t i = 0; set != nullptr && i < kMounts; ++i) {
        tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + i);
        if (weapon == nullptr || !weapon->IsSelected())
            continue;
        const int32_t type = weapon->GetKind();
        if (type < 0 || type >= kImageTypes)
            continue;
        int8_t& slot = slotOf[static_cast<size_t>(type)];
        if (slot < 0) {
            slot = static_cast<int8_t>(met);
            types[static_cast<size_t>(met++)] = type;
        }
        tTypeSums& sum = sums[static_cast<size_t>(slot)];
        const int32_t boxes = weapon->GetIntactBoxes();
        sum.fCount = AddWhole(sum.fCount, static_cast<float>(boxes));
        const uint8_t bracket = weapon->GetRangeBracket(distance);
        const bool bears = target != nullptr && bracket < 255 && weapon->BearsOn(targetId);
        if (!bears && type != kQRBType)
            continue;
        const float n = static_cast<float>(FullStages(*weapon, boxes));
        sum.fMinimum = AddWhole(sum.fMinimum, weapon->GetMinDamage(bracket) * n);
        sum.fMaximum = AddWhole(sum.fMaximum, weapon->GetMaxDamage(bracket) * n);
        sum.fExpected = AddWhole(sum.fExpected, weapon->GetExpectedDamageAtRange(distance, 0, 0) * n);
        sum.fReady = weapon->IsReady();
    }

    // Without a string table every lookup leaves its text empty: none is made.
    const bool texts = tStrManagerPart::IsAvailable();
    // One text for every line, so that the summary allocates once.
    std::string line;
    line.reserve(128);
    if (target == nullptr) {
        AddLine(list, line, kYellow);
    } else {
        if (texts)
            AppendUIText(line, "HUDText", 6);
        AppendTenths(line, static_cast<double>(distance / 10.0f));
        line += ", ";
        if (texts)
            AppendUIText(line, "HUDText", 7);
        AppendTenths(line, static_cast<double>(speed));
        AddLine(list, line, kRed);
        const bool german = GetASCIICharacterSet() != 0;
        line.assign(german ? "Verteidigung's Bonus : " : "Defense Shift: ");
        AppendInt(line, DefenseShift(set));
        AddLine(list, line, kGreen);
        line.assign(german ? "Angriffsstrafe : " : "Attack Shift: ");
        AppendInt(line, set != nullptr ? set->GetSensorDegradation(0) : 0);
        AddLine(list, line, kRed);
    }
    const std::array<uint8_t, 4> hud = tState_Namespace_Tactical::tState_Tactical::GetHudColourB();
    // The bytes run blue, green, red, alpha.
    const uint32_t hudColour = 0xFF000000u | (static_cast<uint32_t>(hud[2]) << 16) |
                               (static_cast<uint32_t>(hud[1]) << 8) | static_cast<uint32_t>(hud[0]);
    // In type order.
    std::sort(types.begin(), types.begin() + met);
    for (int32_t i = 0; i < met; ++i) {
        const int32_t type = types[static_cast<size_t>(i)];
        const tTypeSums& sum = sums[static_cast<size_t>(slotOf[static_cast<size_t>(type)])];
        if (sum.fCount <= 0)
            continue;
        // "%dX " name " %d-%d (%d) "
        line.clear();
        AppendInt(line, sum.fCount);
        line += "X ";
        if (texts) {
            tString name;
            SetScreenTextValueInt("Powerup", 8, "Weapon", type, name);
            if (name.mGetChars() != nullptr)
                line += name.mGetChars();
        }
        line += ' ';
        AppendInt(line, sum.fMinimum);
        line += '-';
        AppendInt(line, sum.fMaximum);
        line += " (";
        AppendInt(line, sum.fExpected);
        line += ") ";
        AddLine(list, line, sum.fReady ? kRed : hudColour);
    }
}
