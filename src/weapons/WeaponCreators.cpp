// The program's weapon creators, one static object for each variant, in the order of
// the table of variants. Where two rows answer one code ("Qv1", "Qv2", "Qv3") the later
// row wins, so the heavy, medium and light Lumenar rows are never chosen.
#include "weapons/WeaponCreators.h"

#include "entity/specs/SpecCodes.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemKind.h"
#include "weapons/AntiDroneRack.h"
#include "weapons/DisruptorTube.h"
#include "weapons/DroneRack.h"
#include "weapons/FusionCannon.h"
#include "weapons/LumenarCreators.h"
#include "weapons/PlasmaDRackTube.h"
#include "weapons/PlasmaLauncher.h"
#include "weapons/QRB2.h"
#include "weapons/QXL.h"
#include "weapons/QuellonTube.h"
#include "weapons/StandInWeapon.h"
#include "weapons/Vortane.h"

#include <string_view>

namespace {

// Fills in the values that every variant gives; the rest of the row keeps tCreatorRow's own
// defaults. The helpers below take a row by value and hand back a changed copy, so they can be
// nested around this call inside a constant table.
constexpr tCreatorRow WeaponCreatorsRow(const char* name, int32_t kind, int32_t type, int32_t priority,
                                        int32_t importance, int32_t cost)
{
    tCreatorRow row;
    row.fName = name;
    row.fKind = kind;
    row.fWeaponType = type;
    row.fPowerPriority = priority;
    row.fRepairImportance = importance;
    row.fRepairCostPerBox = cost;
    return row;
}

// Without this mark Create drops the mount's number of shots.
constexpr tCreatorRow Shots(tCreatorRow row)
{
    row.fTakesShots = true;
    return row;
}

// Create will also set the weapon's health, from its number of elements.
constexpr tCreatorRow HealthAndShots(tCreatorRow row)
{
    row.fSetsHealth = true;
    row.fTakesShots = true;
    return row;
}

// On a tDroneRack the factor becomes the default reload time and the count the capacity.
constexpr tCreatorRow Drones(tCreatorRow row, float factor, int32_t count)
{
    row.fDroneFactor = factor;
    row.fDroneCount = count;
    return row;
}

// The step is the length of the one TakeEnergy call that Create makes on a new weapon; a longer
// step starts it with more charge, up to its capacity.
constexpr tCreatorRow PreCharge(tCreatorRow row, tPreCharge when, float step)
{
    row.fPreCharge = when;
    row.fPreChargeStep = step;
    return row;
}

// The index counts from 0, so 3 means four elements.
constexpr tCreatorRow LastElement(tCreatorRow row, int32_t index)
{
    row.fRecordLastElement = index;
    return row;
}

// Gives each weapon class a plain function of one common signature, whose address fits in a row.
// The caller owns the new weapon.
template <class tWeapon>
tBaseWeapon* Build(tShipSystems* owner, const tBaseWeapon::tSpecRecord& record)
{
    return new tWeapon(owner, record);
}

// A row whose fBuild is null gets a tStandInWeapon from tRowCreator::Create.
template <class tWeapon>
constexpr tCreatorRow Builds(tCreatorRow row)
{
    row.fBuild = &Build<tWeapon>;
    return row;
}

// Changes only the kind written into the weapon; the specification code still comes from fKind.
constexpr tCreatorRow CreatesKind(tCreatorRow row, int32_t kind)
{
    row.fCreatedKind = kind;
    return row;
}

// A row's place in this list is its number, which gCreators and the choice between equal codes
// both use, so adding a row in the middle renumbers those after it. For "Qv1", rows 21 and 24 both
// answer and Find picks 24. The table is a compile-time constant, so static creators can read it
// while they are being constructed, in whatever order files are initialised.
constexpr std::array<tCreatorRow, kWeaponCreatorCount> kRows = {
    Builds<tAntiDroneRack>(WeaponCreatorsRow("tAntiDroneRack12", kKindADD12, 44, 20, 59, 4)),
    Builds<tAntiDroneRack>(Shots(WeaponCreatorsRow("tAntiDroneRack6", kKindADD6, 43, 20, 59, 3))),
    Builds<tDisruptorTube>(
        PreCharge(Shots(WeaponCreatorsRow("tDisruptor1_Creator", kKindDis1, 18, 45, 96, 5)), tPreCharge::kOnPF, 0.75f)),
    Builds<tDisruptorTube>(Shots(WeaponCreatorsRow("tDisruptor2_Creator", kKindDis2, 19, 45, 97, 7))),
    Builds<tDisruptorTube>(Shots(WeaponCreatorsRow("tDisruptor3_Creator", kKindDis3, 20, 45, 98, 8))),
    Builds<tDisruptorTube>(Shots(WeaponCreatorsRow("tDisruptor4_Creator", kKindDis4, 21, 45, 99, 10))),
    // The fighter form's creator gives the kind of Disruptor 4; the set files it as its own.
    Builds<tDisruptorTube>(
        CreatesKind(PreCharge(Shots(WeaponCreatorsRow("tDisruptorF_Creator", kKindDisF, 22, 45, 99, 10)),
                              tPreCharge::kAlways, 0.75f),
                    kKindDis4)),
    Builds<tDroneRack>(Drones(WeaponCreatorsRow("tDroneRackA_Creator", kKindDroA, 25, 20, 72, 3), 1.0f, 4)),
    Builds<tDroneRack>(Drones(WeaponCreatorsRow("tDroneRackB_Creator", kKindDroB, 26, 20, 72, 3), 1.0f, 6)),
    Builds<tDroneRack>(Drones(WeaponCreatorsRow("tDroneRackC_Creator", kKindDroC, 27, 20, 72, 3), 0.5f, 4)),
    Builds<tDroneRack>(Drones(WeaponCreatorsRow("tDroneRackD_Creator", kKindDroD, 28, 20, 72, 3), 1.0f, 4)),
    Builds<tDroneRack>(Drones(WeaponCreatorsRow("tDroneRackE_Creator", kKindDroE, 29, 20, 72, 3), 0.5f, 8)),
    Builds<tDroneRack>(Drones(WeaponCreatorsRow("tDroneRackF_Creator", kKindDroF, 30, 20, 72, 3), 2.0f, 4)),
    Builds<tDroneRack>(Shots(Drones(WeaponCreatorsRow("tDroneRackFighter1", kKindDroI, 33, 20, 72, 3), 0.5f, 1))),
    Builds<tDroneRack>(Shots(Drones(WeaponCreatorsRow("tDroneRackFighter4", kKindDroVI, 34, 20, 72, 3), 0.5f, 1))),
    Builds<tDroneRack>(Drones(WeaponCreatorsRow("tDroneRackG_Creator", kKindDroG, 31, 20, 72, 3), 1.0f, 4)),
    Builds<tQRB2>(HealthAndShots(WeaponCreatorsRow("tQRB_Creator", kKindQRB, 24, 30, 96, 15))),
    Builds<tFusionCannon>(HealthAndShots(WeaponCreatorsRow("tStandard_Fusion_Creator", kKindFus, 14, 31, 61, 6))),
    Builds<tFusionCannon>(
        PreCharge(HealthAndShots(WeaponCreatorsRow("tStandard_Fusion_Fighter_Creator", kKindFusF, 15, 31, 61, 6)),
                  tPreCharge::kAlways, 0.75f)),
    Builds<tVortane>(HealthAndShots(WeaponCreatorsRow("tStandard_Vortane_Creator", kKindQJ, 16, 25, 120, 15))),
    Builds<tVortane>(
        PreCharge(HealthAndShots(WeaponCreatorsRow("tStandard_Vortane_Fighter_Creator", kKindVrtf, 17, 25, 120, 15)),
                  tPreCharge::kAlways, 0.75f)),
    LastElement(WeaponCreatorsRow("tHeavyLumenar_Creator", kKindQv1, 6, 50, 68, 5), 3),
    WeaponCreatorsRow("tLightLumenar_Creator", kKindQv3, 8, 55, 12, 2),
    WeaponCreatorsRow("tMediumLumenar_Creator", kKindQv2, 7, 50, 30, 4),
    WeaponCreatorsRow("tQv1_Creator", kKindQv1, 6, 50, 68, 5),
    WeaponCreatorsRow("tQv2_Creator", kKindQv2, 7, 50, 30, 4),
    WeaponCreatorsRow("tQv3_Creator", kKindQv3, 8, 55, 12, 2),
    WeaponCreatorsRow("tQvG_Creator", kKindQvG, 10, 60, 70, 6),
    WeaponCreatorsRow("tXtraHeavyLumenar_Creator", kKindQv4, 9, 50, 250, 10),
    Builds<tQuellonTube>(HealthAndShots(WeaponCreatorsRow("tStandard_Quellon_Creator", kKindQlot, 11, 30, 98, 8))),
    Builds<tQuellonTube>(
        PreCharge(HealthAndShots(WeaponCreatorsRow("tStandard_Quellon_Fighter_Creator", kKindQloF, 12, 30, 98, 8)),
                  tPreCharge::kAlways, 0.75f)),
    Builds<tPlasmaLauncher>(
        PreCharge(Shots(WeaponCreatorsRow("tPlasmaF_Creator", kKindPlaF, 3, 39, 65, 5)), tPreCharge::kOnPF, 2.75f)),
    Builds<tPlasmaLauncher>(Shots(WeaponCreatorsRow("tPlasmaG_Creator", kKindPlaG, 2, 35, 100, 10))),
    Builds<tPlasmaLauncher>(Shots(WeaponCreatorsRow("tPlasmaI_Creator", kKindPlaI, 4, 25, 32, 5))),
    Builds<tPlasmaLauncher>(Shots(WeaponCreatorsRow("tPlasmaR_Creator", kKindPlaR, 0, 25, 200, 20))),
    Builds<tPlasmaLauncher>(Shots(WeaponCreatorsRow("tPlasmaS_Creator", kKindPlaS, 1, 30, 125, 15))),
    Builds<tPlasmaDRackTube>(Shots(WeaponCreatorsRow("tPlasmaDRackTube12", kKindPlaD, 5, 25, 30, 4))),
    Builds<tQXL>(Shots(WeaponCreatorsRow("tQXL_Creator", kKindQXL, 23, 30, 100, 15))),
};

// Constructed in row order, as they link themselves in. The Lumenar rows (21 to 28)
// have the creators of their family (LumenarCreators.cpp).
tRowCreator gCreators[] = {
    tRowCreator(0),  tRowCreator(1),  tRowCreator(2),  tRowCreator(3),  tRowCreator(4),  tRowCreator(5),
    tRowCreator(6),  tRowCreator(7),  tRowCreator(8),  tRowCreator(9),  tRowCreator(10), tRowCreator(11),
    tRowCreator(12), tRowCreator(13), tRowCreator(14), tRowCreator(15), tRowCreator(16), tRowCreator(17),
    tRowCreator(18), tRowCreator(19), tRowCreator(20), tRowCreator(29), tRowCreator(30), tRowCreator(31),
    tRowCreator(32), tRowCreator(33), tRowCreator(34), tRowCreator(35), tRowCreator(36), tRowCreator(37),
};

// Decides whether a new weapon starts with some charge. kOnPF needs an owner with a ship, and
// HasShip is asked before the class type, so a set without a ship gets no charge. kAlways does not
// look at the owner, which may then be null.
bool PreChargesOn(const tCreatorRow& row, const tShipSystems* owner)
{
    switch (row.fPreCharge) {
    case tPreCharge::kAlways:
        return true;
    case tPreCharge::kOnPF:
        return owner != nullptr && owner->GetServices().HasShip() &&
               owner->GetServices().GetShipClassType() == kClassTypePF;
    case tPreCharge::kNever:
        break;
    }
    return false;
}

}  // namespace

const std::array<tCreatorRow, kWeaponCreatorCount>& WeaponCreatorRows()
{
    return kRows;
}

// row must be an index of the table, since the operator does not check it. The name handed to the
// base is the table's own pointer, by which AnchorWeaponCreators recognises the creator.
tRowCreator::tRowCreator(int32_t row)
    : tWeaponCreator(row, kRows[static_cast<std::size_t>(row)].fName),
      fSettings(kRows[static_cast<std::size_t>(row)])
{
}

// Builds the weapon, then writes the row's settings over what its constructor chose. The caller
// owns the result.
tBaseWeapon* tRowCreator::Create(tShipSystems* owner, int32_t shots) const
{
    const tBaseWeapon::tSpecRecord record{fSettings.fWeaponType, 0, fSettings.fRecordLastElement};
    tBaseWeapon* weapon = nullptr;
    if (fSettings.fBuild != nullptr) {
        weapon = fSettings.fBuild(owner, record);
        // The two drone values are meant for a tDroneRack; for another class the cast gives null
        // and they are skipped.
        if (auto* rack = dynamic_cast<tDroneRack*>(weapon)) {
            rack->SetDefaultReloadTime(fSettings.fDroneFactor);
            rack->SetCapacity(fSettings.fDroneCount);
        }
    } else {
        auto* standIn = new tStandInWeapon(owner, record);
        // A count of 0 marks a row without drone values.
        if (fSettings.fDroneCount != 0)
            standIn->SetDroneValues(fSettings.fDroneFactor, fSettings.fDroneCount);
        weapon = standIn;
    }
    weapon->SetKind(CreatedKind(fSettings));
    weapon->SetPowerPriority(fSettings.fPowerPriority);
    weapon->SetRepairImportance(fSettings.fRepairImportance);
    weapon->SetRepairCost(fSettings.fRepairCostPerBox, -1);
    // The index is the last element's, so index 3 gives 4 × kHealthPerBox.
    if (fSettings.fSetsHealth)
        weapon->SetHealthAndMaximum((record.fLastElementIndex + 1) * tBaseWeapon::kHealthPerBox);
    if (fSettings.fTakesShots)
        weapon->SetShotsLeft(shots);
    // Comes after the shots because the base TakeEnergy reads them: with 0 shots element 1 gains
    // nothing. At a charge rate and clock rate of 1 and no limit on shots, a step of 0.75 puts
    // 0.75 on an empty element, provided the energy covers it. The energy left over is not used.
    if (PreChargesOn(fSettings, owner))
        weapon->TakeEnergy(kPreChargeEnergy, fSettings.fPreChargeStep);
    return weapon;
}

const char* tRowCreator::GetSpecCode() const
{
    // Taken from fKind and not from the created kind: the fighter disruptor answers to the code of
    // kKindDisF although its weapon carries kKindDis4.
    return WeaponCodeName(fSettings.fKind);
}

// Returns how many rows of the table have a creator in the list, counting a row once, so a result
// below kWeaponCreatorCount shows that a row's creator is not linked in.
int32_t AnchorWeaponCreators()
{
    // The creators live in this file and the families' own: a call of this function
    // keeps them in a program.
    LumenarCreatorAnchor();
    DroneRackCreatorAnchor();
    PlasmaCreatorAnchor();
    std::array<bool, kWeaponCreatorCount> seen{};
    int32_t count = 0;
    for (const tWeaponCreator* creator = tWeaponCreator::First(); creator != nullptr; creator = creator->GetNext()) {
        const int32_t row = creator->GetRow();
        // The list may hold creators from outside the table, so the bounds are tested before the
        // row is used as an index. A row already counted is passed over too.
        if (row < 0 || row >= kWeaponCreatorCount || seen[static_cast<std::size_t>(row)])
            continue;
        // Compares pointers, not text: a creator counts only if its name is the table's own
        // string.
        if (creator->GetName() == kRows[static_cast<std::size_t>(row)].fName) {
            seen[static_cast<std::size_t>(row)] = true;
            ++count;
        }
    }
    return count;
}

// Compares the text of the names, so equal strings from anywhere match. Each matching pair counts:
// a name given twice, or two creators with one name, adds two.
int32_t CountLinkedCreators(std::initializer_list<const char*> names)
{
    int32_t count = 0;
    for (const tWeaponCreator* creator = tWeaponCreator::First(); creator != nullptr; creator = creator->GetNext())
        for (const char* name : names)
            if (std::string_view(creator->GetName()) == name)
                ++count;
    return count;
}
