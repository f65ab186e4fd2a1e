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

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

namespace nWeaponSummary {
namespace {

using namespace nSchematicShadow;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr int32_t kShiftLimit = 5;
constexpr int32_t kStages = 4;
constexpr int32_t kQRBType = 17;

// Zeroed when its type is first met (a summary fills few of its 25).
struct tTypeSums {
    int32_t fCount;
    int32_t fMinimum;
    int32_t fMaximum;
    int32_t fExpected;
    bool fReady;
};

// A sum kept whole after each addition; saturates rather than overflows.
int32_t AddWhole(int32_t sum, float amount)
{
    const double total = static_cast<double>(sum) + (std::isfinite(amount) ? static_cast<double>(amount) : 0.0);
    return static_cast<int32_t>(std::clamp(std::trunc(total), -2147483647.0, 2147483647.0));
}

// AddWhole of a whole number, without the floating point.
int32_t AddWholeCount(int32_t sum, int32_t amount)
{
    const auto whole = static_cast<int64_t>(static_cast<float>(amount));
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{sum} + whole, -2147483647, 2147483647));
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

// One summary line, written in place (a HUD line is far shorter than its room; a longer
// one is cut at the room's end).
class tLine {
public:
    void Clear() { fSize = 0; }

    void Append(std::string_view text)
    {
        const size_t n = std::min(text.size(), kRoom - fSize);
        std::memcpy(fText.data() + fSize, text.data(), n);
        fSize += n;
    }

    // A literal: copied by its known length while it fits.
    template <size_t kLength>
    void Append(const char (&text)[kLength])
    {
        constexpr size_t kChars = kLength - 1;
        if (kChars > kRoom - fSize) {
            Append(std::string_view(text, kChars));
            return;
        }
        std::memcpy(fText.data() + fSize, text, kChars);
        fSize += kChars;
    }

    // The number as "%d" prints it.
    template <class tInt>
    void AppendInt(tInt value)
    {
        const std::to_chars_result written = std::to_chars(fText.data() + fSize, fText.data() + kRoom, value);
        if (written.ec == std::errc{})
            fSize = static_cast<size_t>(written.ptr - fText.data());
    }

    // The number as "%.1f" prints it: the exact value rounded to tenths, a tie to the even
    // digit. Ten times a float is exact in a double, so below 10^15 the tenths are found
    // whole; beyond, and for infinities and NaN, the library prints them.
    void AppendTenths(float value)
    {
        const double tenths = std::fabs(static_cast<double>(value) * 10.0);
        if (!(tenths < 1.0e15)) {
            const std::to_chars_result written = std::to_chars(fText.data() + fSize, fText.data() + kRoom,
                                                               static_cast<double>(value), std::chars_format::fixed, 1);
            if (written.ec == std::errc{})
                fSize = static_cast<size_t>(written.ptr - fText.data());
            return;
        }
        const double below = std::floor(tenths);
        auto whole = static_cast<int64_t>(below);
        const double rest = tenths - below;
        if (rest > 0.5 || (rest == 0.5 && whole % 2 != 0))
            ++whole;
        if (std::signbit(value))
            Append("-");
        AppendInt(whole / 10);
        if (fSize + 2 <= kRoom) {
            fText[fSize] = '.';
            fText[fSize + 1] = static_cast<char>('0' + whole % 10);
            fSize += 2;
        }
    }

    void AppendUIText(const char* tag, int32_t variant)
    {
        tString found;
        LookupUIString(tag, variant, found);
        if (found.mGetChars() != nullptr)
            Append(found.mGetChars());
    }

    void AddTo(tHUDText_Base& list, uint32_t colour)
    {
        fText[fSize] = '\0';
        list.mAddLine(fText.data(), &colour);
    }

private:
    static constexpr size_t kRoom = 255;
    std::array<char, kRoom + 1> fText;
    size_t fSize = 0;
};

}  // namespace
}  // namespace nWeaponSummary

using namespace nWeaponSummary;

void WriteWeaponSummary(tEntityShip& player, tHUDText_Base& list)
{
    tEntityMgr& entities = player.Manager();
    const int32_t targetId = player.GetTargetID();
    tEntity* target = targetId >= 0 ? entities.GetEntity(targetId) : nullptr;
    const float distance = target != nullptr ? entities.SurfaceDistanceByID(player.fID, targetId) : 0.0f;
    const tPhysicalEntity* physical = target != nullptr ? target->AsPhysicalEntityObject() : nullptr;
    const float speed = physical != nullptr ? physical->GetSpeed() / 10.0f : 0.0f;
    list.mClear();

    // The sums of the types met, at most one per mount, and where each type's sum is.
    std::array<tTypeSums, kMounts> sums;
    std::array<int32_t, kMounts> types;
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
            sums[static_cast<size_t>(met)] = tTypeSums{};
            types[static_cast<size_t>(met++)] = type;
        }
        tTypeSums& sum = sums[static_cast<size_t>(slot)];
        const int32_t boxes = weapon->GetIntactBoxes();
        sum.fCount = AddWholeCount(sum.fCount, boxes);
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
    tLine line;
    if (target == nullptr) {
        line.AddTo(list, kYellow);
    } else {
        if (texts)
            line.AppendUIText("HUDText", 6);
        line.AppendTenths(distance / 10.0f);
        line.Append(", ");
        if (texts)
            line.AppendUIText("HUDText", 7);
        line.AppendTenths(speed);
        line.AddTo(list, kRed);
        const bool german = GetASCIICharacterSet() != 0;
        line.Clear();
        if (german)
            line.Append("Verteidigung's Bonus : ");
        else
            line.Append("Defense Shift: ");
        line.AppendInt(DefenseShift(set));
        line.AddTo(list, kGreen);
        line.Clear();
        if (german)
            line.Append("Angriffsstrafe : ");
        else
            line.Append("Attack Shift: ");
        line.AppendInt(set != nullptr ? set->GetSensorDegradation(0) : 0);
        line.AddTo(list, kRed);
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
        line.Clear();
        line.AppendInt(sum.fCount);
        line.Append("X ");
        if (texts) {
            tString name;
            SetScreenTextValueInt("Powerup", 8, "Weapon", type, name);
            if (name.mGetChars() != nullptr)
                line.Append(name.mGetChars());
        }
        line.Append(" ");
        line.AppendInt(sum.fMinimum);
        line.Append("-");
        line.AppendInt(sum.fMaximum);
        line.Append(" (");
        line.AppendInt(sum.fExpected);
        line.Append(") ");
        line.AddTo(list, sum.fReady ? kRed : hudColour);
    }
}
