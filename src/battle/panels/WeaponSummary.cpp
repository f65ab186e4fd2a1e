#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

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

template <class... tArgs>
std::string Printed(const char* format, tArgs... args)
{
    std::array<char, 96> text{};
    std::snprintf(text.data(), text.size(), format, args...);
    return text.data();
}

std::string UIText(const char* tag, int32_t variant)
{
    tString text;
    LookupUIString(tag, variant, text);
    return text.mGetChars() != nullptr ? std::string(text.mGetChars()) : std::string();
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

    std::array<tTypeSums, kImageTypes> sums{};
    tShipSystems* set = player.GetSystems();
    for (int32_t i = 0; set != nullptr && i < kMounts; ++i) {
        tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + i);
        if (weapon == nullptr || !weapon->IsSelected())
            continue;
        const int32_t type = weapon->GetKind();
        if (type < 0 || type >= kImageTypes)
            continue;
        tTypeSums& sum = sums[static_cast<size_t>(type)];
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

    if (target == nullptr) {
        AddLine(list, "", kYellow);
    } else {
        AddLine(list,
                UIText("HUDText", 6) + Printed("%.1f, ", static_cast<double>(distance / 10.0f)) + UIText("HUDText", 7) +
                    Printed("%.1f", static_cast<double>(speed)),
                kRed);
        const bool german = GetASCIICharacterSet() != 0;
        AddLine(list, Printed(german ? "Verteidigung's Bonus : %d" : "Defense Shift: %d", DefenseShift(set)), kGreen);
        AddLine(list,
                Printed(german ? "Angriffsstrafe : %d" : "Attack Shift: %d",
                        set != nullptr ? set->GetSensorDegradation(0) : 0),
                kRed);
    }
    const std::array<uint8_t, 4> hud = tState_Namespace_Tactical::tState_Tactical::GetHudColourB();
    // The bytes run blue, green, red, alpha.
    const uint32_t hudColour = 0xFF000000u | (static_cast<uint32_t>(hud[2]) << 16) |
                               (static_cast<uint32_t>(hud[1]) << 8) | static_cast<uint32_t>(hud[0]);
    for (int32_t type = 0; type < nSchematicShadow::kImageTypes; ++type) {
        const tTypeSums& sum = sums[static_cast<size_t>(type)];
        if (sum.fCount <= 0)
            continue;
        tString name;
        SetScreenTextValueInt("Powerup", 8, "Weapon", type, name);
        const std::string text = Printed("%dX ", sum.fCount) + (name.mGetChars() != nullptr ? name.mGetChars() : "") +
                                 Printed(" %d-%d (%d) ", sum.fMinimum, sum.fMaximum, sum.fExpected);
        AddLine(list, text, sum.fReady ? kRed : hudColour);
    }
}
