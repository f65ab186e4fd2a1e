/*
 * Implements the ship class record: bounded text copies, assignment, range-checked access to the
 * numbered parts, streaming and the checksum. StreamRow is one field list for both directions, and
 * the cursor it is given decides whether fields are read or written and whether their names
 * matter. Assignment, streaming and checksum each list the fields by hand and in their own order,
 * so a new field has to be considered in all three. The six squadron values are treated apart:
 * they are streamed and taken by the copy constructor, but kept by assignment and left out of the
 * checksum.
 */
#include "entity/specs/ShipSpecs.h"

#include "common/DataStore/FieldCursors.h"
#include "platform/Crc32.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// Mounts count from 1, so callers subtract one: mount 1 is element 0 and mount 25 is element 24.
bool IsMount(int32_t mount)
{
    return mount >= 1 && mount <= kWeaponMounts;
}

// Bays count from 0, unlike mounts and shield facings, and index their arrays directly.
bool IsBay(int32_t bay)
{
    return bay >= 0 && bay < kFighterBays;
}

// The size is deduced from the array itself, so it cannot disagree with the field, and a plain
// pointer does not compile.
template <std::size_t N>
void CopyText(char (&field)[N], const char* text)
{
    CopySpecText(field, static_cast<uint32_t>(N), text);
}

// Serves both directions. The count decides whether the type, arc and shots are in the stream at
// all, so an empty mount takes up a single field.
template <class tCursor>
void StreamMount(tShipSpecs::tWeaponMount& mount, tCursor& cursor)
{
    // Has to come first: when reading, the test below uses the count that was just read.
    cursor.Field(mount.fNumber, "fNumber");
    if (mount.fNumber >= 1) {
        // The type and the arc are streamed under the count's name.
        cursor.Field(mount.fWeaponType, "fNumber");
        cursor.Field(mount.fArc, "fNumber");
        // The shots travel as a signed byte and are turned back afterwards: 255 goes out as -1 and
        // returns as 255. When writing, this leaves the member as it was.
        int8_t shots = static_cast<int8_t>(mount.fNumberOfShots);
        cursor.Field(shots, "fNumberOfShots");
        mount.fNumberOfShots = static_cast<uint8_t>(shots);
    } else if (!cursor.Writes()) {
        // Only reading clears the members that the stream left out; writing must not alter the
        // record. The arc becomes -1 here, whereas a new mount starts with 8.
        mount.fWeaponType = -1;
        mount.fArc = -1;
        mount.fNumberOfShots = 255;
    }
}

}  // namespace

// A null text empties the field, and a null field or a capacity of 0 does nothing. Bytes behind
// the new terminator keep their old contents.
void CopySpecText(char* field, uint32_t capacity, const char* text)
{
    if (field == nullptr || capacity == 0)
        return;
    // The search stops at capacity - 1, which leaves room for the terminator: a field of 32 takes
    // at most 31 characters. The text itself needs no terminator within that range.
    const std::size_t length = text != nullptr ? strnlen(text, capacity - 1) : 0;
    // Keeps a null text away from memcpy, which does not accept one even for zero bytes.
    if (length > 0)
        std::memcpy(field, text, length);
    field[length] = 0;
}

// The list base is built afresh and not from the source, so the copy does not take over the
// source's place in a list.
tShipSpecs::tShipSpecs(const tShipSpecs& source) : tListMember()
{
    *this = source;
    // The assignment above kept this new record's default squadron values, so the source's must be
    // copied after it.
    fFighterHitPoints = source.fFighterHitPoints;
    fSquadronField1 = source.fSquadronField1;
    fSquadronField2 = source.fSquadronField2;
    fMaxEccm = source.fMaxEccm;
    fMaxEcm = source.fMaxEcm;
    fMaxSpeed = source.fMaxSpeed;
}

// The list base is not assigned, so a record that sits in a list stays where it is. Fields are
// copied one by one, and one missing here would silently keep the target's old value.
tShipSpecs& tShipSpecs::operator=(const tShipSpecs& source)
{
    // Without this, the text copies would hand memcpy the same memory as source and target, which
    // it does not allow.
    if (this == &source)
        return *this;
    // The order here must match the indices used at the end, where the values are put back.
    const int32_t squadron[] = {fFighterHitPoints, fSquadronField1, fSquadronField2, fMaxEccm, fMaxEcm, fMaxSpeed};
    fRaceType = source.fRaceType;
    fHullType = source.fHullType;
    CopyText(fClassName, source.fClassName);
    fClassType = source.fClassType;
    CopyText(fGeometryFileName, source.fGeometryFileName);
    CopyText(fUIName, source.fUIName);
    CopyText(fFullName, source.fFullName);
    CopyText(fRefits, source.fRefits);
    // The numbers from fSpecialRole to fRefitCost are copied field by field.
    fSpecialRole = source.fSpecialRole;
    fSizeClass = source.fSizeClass;
    fTurnMode = source.fTurnMode;
    fMoveCost = source.fMoveCost;
    fHET = source.fHET;
    fHETBreakDown = source.fHETBreakDown;
    fStealth = source.fStealth;
    fRegularCrew = source.fRegularCrew;
    fBoardingPartiesBase = source.fBoardingPartiesBase;
    fBoardingPartiesMax = source.fBoardingPartiesMax;
    fDeckCrews = source.fDeckCrews;
    fTotalCrew = source.fTotalCrew;
    fMinCrew = source.fMinCrew;
    for (int32_t i = 0; i < kShieldFacings; ++i)
        fShield[i] = source.fShield[i];
    fCloakCost = source.fCloakCost;
    // Copies whole mounts, including the shots that the checksum leaves out.
    for (int32_t i = 0; i < kWeaponMounts; ++i)
        fWeaponMount[i] = source.fWeaponMount[i];
    fProbes = source.fProbes;
    fTBombBase = source.fTBombBase;
    fTBombMax = source.fTBombMax;
    fNuclearMineBase = source.fNuclearMineBase;
    fNuclearMineMax = source.fNuclearMineMax;
    fDroneRackB = source.fDroneRackB;
    fADD_6 = source.fADD_6;
    fADD_12 = source.fADD_12;
    fShuttleSize = source.fShuttleSize;
    fShuttleLaunchRate = source.fShuttleLaunchRate;
    fShuttlesGenBase = source.fShuttlesGenBase;
    fShuttlesGenMax = source.fShuttlesGenMax;
    fShuttlesSPBase = source.fShuttlesSPBase;
    fShuttlesSPMax = source.fShuttlesSPMax;
    fShuttlesSuBase = source.fShuttlesSuBase;
    fShuttlesSuMax = source.fShuttlesSuMax;
    fShuttlesWWBase = source.fShuttlesWWBase;
    fShuttlesWWMax = source.fShuttlesWWMax;
    fReplShuttles = source.fReplShuttles;
    for (int32_t i = 0; i < kFighterBays; ++i)
        fFighterBay[i] = source.fFighterBay[i];
    fArmor = source.fArmor;
    fForwardHull = source.fForwardHull;
    fCenterHull = source.fCenterHull;
    fAftHull = source.fAftHull;
    fCargo = source.fCargo;
    fBarracks = source.fBarracks;
    fRepair = source.fRepair;
    fLeftWarp = source.fLeftWarp;
    fRightWarp = source.fRightWarp;
    fCenterWarp = source.fCenterWarp;
    fImpulse = source.fImpulse;
    fAPR = source.fAPR;
    fBattery = source.fBattery;
    fBPV = source.fBPV;
    fFirstYearAvailable = source.fFirstYearAvailable;
    fLastYearAvailable = source.fLastYearAvailable;
    fBridge = source.fBridge;
    fSecurity = source.fSecurity;
    fLab = source.fLab;
    fTransporters = source.fTransporters;
    fTractors = source.fTractors;
    fMechTractors = source.fMechTractors;
    fSpecialSensors = source.fSpecialSensors;
    fSensors = source.fSensors;
    fScanners = source.fScanners;
    fDroneControl = source.fDroneControl;
    fExplosionStrength = source.fExplosionStrength;
    fAcceration = source.fAcceration;
    fDamageControl = source.fDamageControl;
    fExtraDamage = source.fExtraDamage;
    fShipCost = source.fShipCost;
    CopyText(fRefitBaseClass, source.fRefitBaseClass);
    fRefitCost = source.fRefitCost;
    for (int32_t i = 0; i < kFighterBays; ++i)
        fFighterType[i] = source.fFighterType[i];
    // From here the target's own six values are put back, so assigning from a record with
    // fMaxSpeed 20 to one with 31 leaves 31.
    fFighterHitPoints = squadron[0];
    fSquadronField1 = squadron[1];
    fSquadronField2 = squadron[2];
    fMaxEccm = squadron[3];
    fMaxEcm = squadron[4];
    fMaxSpeed = squadron[5];
    return *this;
}

// The caller owns the new record.
tShipSpecs* tShipSpecs::Clone(const tShipSpecs& source)
{
    // Built empty and then assigned, because the copy constructor would bring the source's
    // squadron values along.
    auto* copy = new tShipSpecs;
    *copy = source;
    return copy;
}

// Facing 1 is element 0. The 0 for a facing out of range looks the same as a shield of 0.
int32_t tShipSpecs::GetShield(int32_t facing) const
{
    return facing >= 1 && facing <= kShieldFacings ? fShield[facing - 1] : 0;
}

void tShipSpecs::SetShield(int32_t facing, int32_t value)
{
    if (facing >= 1 && facing <= kShieldFacings)
        fShield[facing - 1] = value;
}

// Returns a copy, so changing the result does not change the record; use the setters for that. Out
// of range it is count 0, type -1, arc 8 and shots 255.
tShipSpecs::tWeaponMount tShipSpecs::GetWeaponMount(int32_t mount) const
{
    return IsMount(mount) ? fWeaponMount[mount - 1] : tWeaponMount{};
}

void tShipSpecs::SetWeaponMount(int32_t mount, const tWeaponMount& value)
{
    if (IsMount(mount))
        fWeaponMount[mount - 1] = value;
}

// This and the next two setters each change one member and leave the rest of the mount, so a mount
// can be filled in any order. The count is not checked; one below 1 makes the stream treat the
// mount as empty.
void tShipSpecs::SetWeaponCount(int32_t mount, int32_t count)
{
    if (IsMount(mount))
        fWeaponMount[mount - 1].fNumber = count;
}

void tShipSpecs::SetWeaponType(int32_t mount, int32_t type)
{
    if (IsMount(mount))
        fWeaponMount[mount - 1].fWeaponType = type;
}

void tShipSpecs::SetWeaponArc(int32_t mount, int32_t arc)
{
    if (IsMount(mount))
        fWeaponMount[mount - 1].fArc = arc;
}

int32_t tShipSpecs::GetFighterBay(int32_t bay) const
{
    return IsBay(bay) ? fFighterBay[bay] : 0;
}

void tShipSpecs::SetFighterBay(int32_t bay, int32_t count)
{
    if (IsBay(bay))
        fFighterBay[bay] = count;
}

// In range, the reference is to the record's own string and follows later changes to it.
const std::string& tShipSpecs::GetFighterType(int32_t bay) const
{
    // Static, so that the reference returned for a bay out of range stays valid after the call.
    static const std::string kNone;
    return IsBay(bay) ? fFighterType[bay] : kNone;
}

void tShipSpecs::SetFighterType(int32_t bay, const char* type)
{
    if (!IsBay(bay))
        return;
    // The stream passes the text through a buffer of kFighterTypeSize.
    const std::size_t length = type != nullptr ? strnlen(type, kFighterTypeSize - 1) : 0;
    // At most 255 characters are kept, the same cut the stream would make. A null type stores an
    // empty text.
    fFighterType[bay].assign(type != nullptr ? type : "", length);
}

// This and the setters below take their limit from the field: 31 characters for the class name and
// refit base class, 63 for the refits and 255 for the other three. Null empties the field.
void tShipSpecs::SetClassName(const char* text)
{
    CopyText(fClassName, text);
}
void tShipSpecs::SetGeometryFileName(const char* text)
{
    CopyText(fGeometryFileName, text);
}
void tShipSpecs::SetUIName(const char* text)
{
    CopyText(fUIName, text);
}
void tShipSpecs::SetFullName(const char* text)
{
    CopyText(fFullName, text);
}
void tShipSpecs::SetRefits(const char* text)
{
    CopyText(fRefits, text);
}
void tShipSpecs::SetRefitBaseClass(const char* text)
{
    CopyText(fRefitBaseClass, text);
}

namespace {

// The row's fields in stream order, for each of the stream's cursors.
template <class tCursor>
void StreamRow(tShipSpecs& row, tCursor& cursor)
{
    // Labels with a number in them are formatted only for a cursor that uses names.
    const bool isText = cursor.Named();
    cursor.EndBlock();
    cursor.BeginBlock("Ship Spec:");
    cursor.IncreaseDepth();
    // From here on the order of the calls is the stream's layout. It differs from the order of the
    // members, for instance fHET comes before fSizeClass, and moving a line would break reading of
    // stored streams.
    cursor.Field(row.fRaceType, "fRaceType");
    cursor.Field(row.fHullType, "fHullType");
    cursor.Field(row.fClassName, "fClassName");
    cursor.Field(row.fClassType, "fClassType");
    cursor.Field(row.fGeometryFileName, "fGeometryFileName");
    cursor.Field(row.fUIName, "fUIName");
    cursor.Field(row.fFullName, "fFullName");
    cursor.Field(row.fRefits, "fRefits");
    cursor.Field(row.fSpecialRole, "fSpecialRole");
    cursor.Field(row.fHET, "fHET");
    cursor.Field(row.fHETBreakDown, "fHETBreakDown");
    cursor.Field(row.fStealth, "fStealth");
    cursor.Field(row.fSizeClass, "fSizeClass");
    cursor.Field(row.fTurnMode, "fTurnMode");
    cursor.Field(row.fMoveCost, "fMoveCost");
    cursor.Field(row.fRegularCrew, "fRegularCrew");
    cursor.Field(row.fBoardingPartiesBase, "fBoardingPartiesBase");
    cursor.Field(row.fBoardingPartiesMax, "fBoardingPartiesMax");
    cursor.Field(row.fDeckCrews, "fDeckCrews");
    cursor.Field(row.fTotalCrew, "fTotalCrew");
    cursor.Field(row.fMinCrew, "fMinCrew");
    // Taken by reference so that reading stores into the record. The six facings share one literal
    // name, so just their order tells them apart.
    for (int32_t& shield : row.fShield)
        cursor.Field(shield, "fShield[i]");
    cursor.Field(row.fCloakCost, "fCloakCost");
    // The headings count from 0 while the accessors count from 1: mount 1 is written as "weapon
    // 0:" and mount 25 as "weapon 24:".
    for (int32_t n = 0; n < kWeaponMounts; ++n) {
        char heading[32] = "";
        if (isText)
            std::snprintf(heading, sizeof heading, "weapon %ld:", static_cast<long>(n));
        cursor.BeginBlock(heading);
        cursor.IncreaseDepth();
        StreamMount(row.fWeaponMount[n], cursor);
        cursor.DecreaseDepth();
    }
    cursor.Field(row.fProbes, "fProbes");
    cursor.Field(row.fTBombBase, "fTBombBase");
    cursor.Field(row.fTBombMax, "fTBombMax");
    cursor.Field(row.fNuclearMineBase, "fNuclearMineBase");
    cursor.Field(row.fNuclearMineMax, "fNuclearMineMax");
    cursor.Field(row.fDroneRackB, "fDroneRackB");
    cursor.Field(row.fADD_6, "fADD_6");
    cursor.Field(row.fADD_12, "fADD_12");
    cursor.Field(row.fShuttleSize, "fShuttleSize");
    cursor.Field(row.fShuttleLaunchRate, "fShuttleLaunchRate");
    cursor.Field(row.fShuttlesGenBase, "fShuttlesGenBase");
    cursor.Field(row.fShuttlesGenMax, "fShuttlesGenMax");
    cursor.Field(row.fShuttlesSPBase, "fShuttlesSPBase");
    // Three of the names end in a blank, as stored streams have them.
    cursor.Field(row.fShuttlesSPMax, "fShuttlesSPMax ");
    cursor.Field(row.fShuttlesSuBase, "fShuttlesSuBase");
    cursor.Field(row.fShuttlesSuMax, "fShuttlesSuMax ");
    cursor.Field(row.fShuttlesWWBase, "fShuttlesWWBase");
    cursor.Field(row.fShuttlesWWMax, "fShuttlesWWMax ");
    cursor.Field(row.fReplShuttles, "fReplShuttles");
    for (int32_t n = 0; n < kFighterBays; ++n) {
        // The names count only in the text form.
        char name[32] = "";
        if (isText)
            std::snprintf(name, sizeof name, "fFighterBay %ld:", static_cast<long>(n));
        cursor.Field(row.fFighterBay[n], name);
        // The cursor gets a fixed array in place of the std::string. It is filled with the current
        // text first, which is what a writing cursor stores.
        char type[kFighterTypeSize];
        CopySpecText(type, sizeof type, row.fFighterType[n].c_str());
        if (isText)
            std::snprintf(name, sizeof name, "fFighterType %ld:", static_cast<long>(n));
        cursor.Field(type, name);
        // Only reading copies the buffer back to the record.
        if (!cursor.Writes())
            row.fFighterType[n] = type;
    }
    cursor.Field(row.fArmor, "fArmor");
    cursor.Field(row.fForwardHull, "fForwardHull");
    cursor.Field(row.fCenterHull, "fCenterHull");
    cursor.Field(row.fAftHull, "fAftHull");
    cursor.Field(row.fCargo, "fCargo");
    cursor.Field(row.fBarracks, "fBarracks");
    cursor.Field(row.fRepair, "fRepair");
    cursor.Field(row.fLeftWarp, "fLeftWarp");
    cursor.Field(row.fRightWarp, "fRightWarp");
    cursor.Field(row.fCenterWarp, "fCenterWarp");
    // BPV and the two years come before fImpulse here but after fBattery in AddToCRC; the two
    // orders are independent.
    cursor.Field(row.fBPV, "fBPV");
    cursor.Field(row.fFirstYearAvailable, "fFirstYearAvailable");
    cursor.Field(row.fLastYearAvailable, "fLastYearAvailable");
    cursor.Field(row.fImpulse, "fImpulse");
    cursor.Field(row.fAPR, "fAPR");
    cursor.Field(row.fBattery, "fBattery");
    cursor.Field(row.fBridge, "fBridge");
    cursor.Field(row.fSecurity, "fSecurity");
    cursor.Field(row.fLab, "fLab");
    cursor.Field(row.fTransporters, "fTransporters");
    cursor.Field(row.fTractors, "fTractors");
    cursor.Field(row.fMechTractors, "fMechTractors");
    cursor.Field(row.fSpecialSensors, "fSpecialSensors");
    cursor.Field(row.fSensors, "fSensors");
    cursor.Field(row.fScanners, "fScanners");
    cursor.Field(row.fDroneControl, "fDroneControl");
    cursor.Field(row.fExplosionStrength, "fExplosionStrength");
    cursor.Field(row.fAcceration, "fAcceration");
    cursor.Field(row.fDamageControl, "fDamageControl");
    cursor.Field(row.fExtraDamage, "fExtraDamage");
    cursor.Field(row.fShipCost, "fShipCost");
    cursor.Field(row.fRefitBaseClass, "fRefitBaseClass");
    cursor.Field(row.fRefitCost, "fRefitCost");
    // The squadron values are part of the stream, so a record read from it can carry others than
    // the defaults.
    cursor.Field(row.fFighterHitPoints, "fFighterHitPoints");
    // Both squadron fields go under one name.
    cursor.Field(row.fSquadronField1, "fNumberOfShuttleBaysUsed");
    cursor.Field(row.fSquadronField2, "fNumberOfShuttleBaysUsed");
    cursor.Field(row.fMaxEccm, "fMaxEccm");
    cursor.Field(row.fMaxEcm, "fMaxEcm");
    cursor.Field(row.fMaxSpeed, "fMaxSpeed");
    cursor.DecreaseDepth();
}

}  // namespace

void tShipSpecs::Stream(tFieldStream& stream, uint32_t mode)
{
    // The lambda is generic because the cursors differ in type; StreamRow is instantiated for each
    // one that StreamThroughCursor passes.
    StreamThroughCursor(stream, mode, [this](auto& cursor) { StreamRow(*this, cursor); });
}

// The order of the values is part of the result, so moving one changes the checksum of the same
// table. Records that differ only in their texts give the same sum.
void tShipSpecs::AddToCRC(nPlatform::tCrc32& crc) const
{
    // The cast keeps the bits of negative numbers, so -1 goes in as 0xFFFFFFFF.
    auto add = [&crc](int32_t value) { crc.AddU32(static_cast<uint32_t>(value)); };
    for (int32_t value : {fRaceType, fHullType, fSpecialRole, fHET, fHETBreakDown, fStealth, fSizeClass, fTurnMode})
        add(value);
    // The float's bits go in unrounded: 1.5 is added as 0x3FC00000.
    crc.AddU32(std::bit_cast<uint32_t>(fMoveCost));
    for (int32_t value :
         {fRegularCrew, fBoardingPartiesBase, fBoardingPartiesMax, fDeckCrews, fTotalCrew, fMinCrew, fCloakCost})
        add(value);
    for (int32_t shield : fShield)
        add(shield);
    // Empty mounts are added too, so the mounts account for 25 times 3, or 75 values, whatever the
    // ship carries.
    for (const tWeaponMount& mount : fWeaponMount) {
        add(mount.fNumber);
        add(mount.fWeaponType);
        add(mount.fArc);
    }
    for (int32_t value :
         {fProbes, fTBombBase, fTBombMax, fNuclearMineBase, fNuclearMineMax, fDroneRackB, fADD_6, fADD_12, fShuttleSize,
          fShuttleLaunchRate, fShuttlesGenBase, fShuttlesGenMax, fShuttlesSPBase, fShuttlesSPMax, fShuttlesSuBase,
          fShuttlesSuMax, fShuttlesWWBase, fShuttlesWWMax, fReplShuttles})
        add(value);
    for (int32_t bay : fFighterBay)
        add(bay);
    for (int32_t value :
         {fArmor,    fForwardHull,  fCenterHull,         fAftHull,           fCargo,          fBarracks,
          fRepair,   fLeftWarp,     fRightWarp,          fCenterWarp,        fImpulse,        fAPR,
          fBattery,  fBPV,          fFirstYearAvailable, fLastYearAvailable, fBridge,         fSecurity,
          fLab,      fTransporters, fTractors,           fMechTractors,      fSpecialSensors, fSensors,
          fScanners, fDroneControl, fExplosionStrength,  fAcceration,        fDamageControl,  fExtraDamage})
        add(value);
    crc.AddU32(std::bit_cast<uint32_t>(fShipCost));
    // The last of 152 values: 8 + 1 + 7, 6 shields, 75 for the mounts, 19 stores and shuttles, 4
    // bays, 30 boxes and others, and these 2. At 4 bytes each that is 608 bytes, so a field added
    // above changes that size as well.
    add(fRefitCost);
}
