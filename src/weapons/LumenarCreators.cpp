/*
 * Builds Lumenar banks from the rows of the shared table of variants. The eight global creators
 * are constructed at start-up; each finds its row by name, keeps a reference to it and joins the
 * list of weapon creators. Create later turns that row into a bank, first through the spec record
 * and then through the setters.
 */
#include "weapons/LumenarCreators.h"

#include "entity/specs/SpecCodes.h"
#include "shipsys/set/SystemKind.h"
#include "weapons/LumenarBank.h"
#include "weapons/WeaponCreators.h"

#include <array>
#include <cstring>

namespace {

// The row of that name; the table holds every Lumenar variant.
int32_t RowOfName(const char* name)
{
    const auto& rows = WeaponCreatorRows();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (std::strcmp(rows[row].fName, name) == 0)
            return static_cast<int32_t>(row);
    // No match gives -1, which SettingsOfRow turns into the empty row.
    return -1;
}

const tCreatorRow& SettingsOfRow(int32_t row)
{
    // A local static exists from its first use, which matters because the global creators call
    // this while they are being constructed, and they keep the reference.
    static const tCreatorRow kNone{};
    return row >= 0 ? WeaponCreatorRows()[static_cast<std::size_t>(row)] : kNone;
}

// In the order they register.
tHeavyLumenar_Creator gHeavyLumenar;
tMediumLumenar_Creator gMediumLumenar;
tLightLumenar_Creator gLightLumenar;
tXtraHeavyLumenar_Creator gXtraHeavyLumenar;
tQv1_Creator gQv1;
tQv2_Creator gQv2;
tQv3_Creator gQv3;
tQvG_Creator gQvG;

}  // namespace

// The base is initialised before fSettings, so its arguments look the row up again instead of
// reading the member.
tLumenarCreator::tLumenarCreator(const char* rowName)
    : tWeaponCreator(RowOfName(rowName), SettingsOfRow(RowOfName(rowName)).fName),
      fSettings(SettingsOfRow(RowOfName(rowName)))
{
}

// The shot count is ignored. The caller receives a new bank that is not yet in any set.
tBaseWeapon* tLumenarCreator::Create(tShipSystems* owner, int32_t) const
{
    const tBaseWeapon::tSpecRecord record{fSettings.fWeaponType, 0, fSettings.fRecordLastElement};
    auto* bank = new tLumenarBank(owner, record);
    bank->SetKind(fSettings.fKind);
    bank->SetPowerPriority(fSettings.fPowerPriority);
    bank->SetRepairImportance(fSettings.fRepairImportance);
    bank->SetRepairCost(fSettings.fRepairCostPerBox, fSettings.fKind);
    return bank;
}

const char* tLumenarCreator::GetSpecCode() const
{
    // A negative kind has no code, so the answer is null.
    return fSettings.fKind >= 0 ? WeaponCodeName(fSettings.fKind) : nullptr;
}

int32_t LumenarCreatorAnchor()
{
    const std::array<const tWeaponCreator*, 8> creators = {
        &gHeavyLumenar, &gMediumLumenar, &gLightLumenar, &gXtraHeavyLumenar, &gQv1, &gQv2, &gQv3, &gQvG};
    int32_t linked = 0;
    // Compares addresses, so a creator counts only if that very object is in the list.
    for (const tWeaponCreator* creator : creators)
        for (const tWeaponCreator* in = tWeaponCreator::First(); in != nullptr; in = in->GetNext())
            if (in == creator)
                ++linked;
    return linked;
}
