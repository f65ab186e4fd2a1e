#include "entity/specs/ShipSpecs.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "common/DataStore/FieldStream.h"
#include "platform/Crc32.h"

namespace {

bool IsMount(int32_t mount)
{
    return mount >= 1 && mount <= kWeaponMounts;
}

bool IsBay(int32_t bay)
{
    return bay >= 0 && bay < kFighterBays;
}

template <std::size_t N>
void CopyText(char (&field)[N], const char* text)
{
    CopySpecText(field, static_cast<uint32_t>(N), text);
}

void StreamMount(tShipSpecs::tWeaponMount& mount, tFieldStream& stream, uint32_t mode)
{
    StreamFieldI32(mount.fNumber, stream, mode, "fNumber");
    if (mount.fNumber >= 1) {
        // The type and the arc are streamed under the count's name.
        StreamFieldI32(mount.fWeaponType, stream, mode, "fNumber");
        StreamFieldI32(mount.fArc, stream, mode, "fNumber");
        int8_t shots = static_cast<int8_t>(mount.fNumberOfShots);
        StreamFieldByte(shots, stream, mode, "fNumberOfShots");
        mount.fNumberOfShots = static_cast<uint8_t>(shots);
    } else if ((mode & tFieldStream::kWrite) == 0) {
        mount.fWeaponType = -1;
        mount.fArc = -1;
        mount.fNumberOfShots = 255;
    }
}

}  // namespace

void CopySpecText(char* field, uint32_t capacity, const char* text)
{
    if (field == nullptr || capacity == 0)
        return;
    const std::size_t length = text != nullptr ? strnlen(text, capacity - 1) : 0;
    if (length > 0)
        std::memcpy(field, text, length);
    field[length] = 0;
}

tShipSpecs::tShipSpecs(const tShipSpecs& source) : tListMember()
{
    *this = source;
    fFighterHitPoints = source.fFighterHitPoints;
    fSquadronField1 = source.fSquadronField1;
    fSquadronField2 = source.fSquadronField2;
    fMaxEccm = source.fMaxEccm;
    fMaxEcm = source.fMaxEcm;
    fMaxSpeed = source.fMaxSpeed;
}

tShipSpecs& tShipSpecs::operator=(const tShipSpecs& source)
{
    if (this == &source)
        return *this;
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
    fFighterHitPoints = squadron[0];
    fSquadronField1 = squadron[1];
    fSquadronField2 = squadron[2];
    fMaxEccm = squadron[3];
    fMaxEcm = squadron[4];
    fMaxSpeed = squadron[5];
    return *this;
}

tShipSpecs* tShipSpecs::Clone(const tShipSpecs& source)
{
    auto* copy = new tShipSpecs;
    *copy = source;
    return copy;
}

int32_t tShipSpecs::GetShield(int32_t facing) const
{
    return facing >= 1 && facing <= kShieldFacings ? fShield[facing - 1] : 0;
}

void tShipSpecs::SetShield(int32_t facing, int32_t value)
{
    if (facing >= 1 && facing <= kShieldFacings)
        fShield[facing - 1] = value;
}

tShipSpecs::tWeaponMount tShipSpecs::GetWeaponMount(int32_t mount) const
{
    return IsMount(mount) ? fWeaponMount[mount - 1] : tWeaponMount{};
}

void tShipSpecs::SetWeaponMount(int32_t mount, const tWeaponMount& value)
{
    if (IsMount(mount))
        fWeaponMount[mount - 1] = value;
}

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

const std::string& tShipSpecs::GetFighterType(int32_t bay) const
{
    static const std::string kNone;
    return IsBay(bay) ? fFighterType[bay] : kNone;
}

void tShipSpecs::SetFighterType(int32_t bay, const char* type)
{
    if (!IsBay(bay))
        return;
    // The stream passes the text through a buffer of kFighterTypeSize.
    const std::size_t length = type != nullptr ? strnlen(type, kFighterTypeSize - 1) : 0;
    fFighterType[bay].assign(type != nullptr ? type : "", length);
}

void tShipSpecs::SetClassName(const char* text) { CopyText(fClassName, text); }
void tShipSpecs::SetGeometryFileName(const char* text) { CopyText(fGeometryFileName, text); }
void tShipSpecs::SetUIName(const char* text) { CopyText(fUIName, text); }
void tShipSpecs::SetFullName(const char* text) { CopyText(fFullName, text); }
void tShipSpecs::SetRefits(const char* text) { CopyText(fRefits, text); }
void tShipSpecs::SetRefitBaseClass(const char* text) { CopyText(fRefitBaseClass, text); }

void tShipSpecs::Stream(tFieldStream& stream, uint32_t mode)
{
    auto i32 = [&](int32_t& field, const char* name) { StreamFieldI32(field, stream, mode, name); };
    auto text = [&](auto& field, const char* name) { StreamFieldChars(field, stream, mode, name); };
    const bool isText = (mode & tFieldStream::kText) != 0;
    stream.EndBlock(mode);
    stream.BeginBlock("Ship Spec:", mode);
    stream.IncreaseDepth();
    i32(fRaceType, "fRaceType");
    i32(fHullType, "fHullType");
    text(fClassName, "fClassName");
    i32(fClassType, "fClassType");
    text(fGeometryFileName, "fGeometryFileName");
    text(fUIName, "fUIName");
    text(fFullName, "fFullName");
    text(fRefits, "fRefits");
    i32(fSpecialRole, "fSpecialRole");
    i32(fHET, "fHET");
    i32(fHETBreakDown, "fHETBreakDown");
    i32(fStealth, "fStealth");
    i32(fSizeClass, "fSizeClass");
    i32(fTurnMode, "fTurnMode");
    StreamFieldFloat(fMoveCost, stream, mode, "fMoveCost");
    i32(fRegularCrew, "fRegularCrew");
    i32(fBoardingPartiesBase, "fBoardingPartiesBase");
    i32(fBoardingPartiesMax, "fBoardingPartiesMax");
    i32(fDeckCrews, "fDeckCrews");
    i32(fTotalCrew, "fTotalCrew");
    i32(fMinCrew, "fMinCrew");
    for (int32_t& shield : fShield)
        i32(shield, "fShield[i]");
    i32(fCloakCost, "fCloakCost");
    for (int32_t n = 0; n < kWeaponMounts; ++n) {
        char heading[32] = "";
        if (isText)
            std::snprintf(heading, sizeof heading, "weapon %ld:", static_cast<long>(n));
        stream.BeginBlock(heading, mode);
        stream.IncreaseDepth();
        StreamMount(fWeaponMount[n], stream, mode);
        stream.DecreaseDepth();
    }
    i32(fProbes, "fProbes");
    i32(fTBombBase, "fTBombBase");
    i32(fTBombMax, "fTBombMax");
    i32(fNuclearMineBase, "fNuclearMineBase");
    i32(fNuclearMineMax, "fNuclearMineMax");
    i32(fDroneRackB, "fDroneRackB");
    i32(fADD_6, "fADD_6");
    i32(fADD_12, "fADD_12");
    i32(fShuttleSize, "fShuttleSize");
    i32(fShuttleLaunchRate, "fShuttleLaunchRate");
    i32(fShuttlesGenBase, "fShuttlesGenBase");
    i32(fShuttlesGenMax, "fShuttlesGenMax");
    i32(fShuttlesSPBase, "fShuttlesSPBase");
    // Three of the names end in a blank, as stored streams have them.
    i32(fShuttlesSPMax, "fShuttlesSPMax ");
    i32(fShuttlesSuBase, "fShuttlesSuBase");
    i32(fShuttlesSuMax, "fShuttlesSuMax ");
    i32(fShuttlesWWBase, "fShuttlesWWBase");
    i32(fShuttlesWWMax, "fShuttlesWWMax ");
    i32(fReplShuttles, "fReplShuttles");
    for (int32_t n = 0; n < kFighterBays; ++n) {
        // The names count only in the text form.
        char name[32] = "";
        if (isText)
            std::snprintf(name, sizeof name, "fFighterBay %ld:", static_cast<long>(n));
        i32(fFighterBay[n], name);
        char type[kFighterTypeSize];
        CopySpecText(type, sizeof type, fFighterType[n].c_str());
        if (isText)
            std::snprintf(name, sizeof name, "fFighterType %ld:", static_cast<long>(n));
        text(type, name);
        if ((mode & tFieldStream::kWrite) == 0)
            fFighterType[n] = type;
    }
    i32(fArmor, "fArmor");
    i32(fForwardHull, "fForwardHull");
    i32(fCenterHull, "fCenterHull");
    i32(fAftHull, "fAftHull");
    i32(fCargo, "fCargo");
    i32(fBarracks, "fBarracks");
    i32(fRepair, "fRepair");
    i32(fLeftWarp, "fLeftWarp");
    i32(fRightWarp, "fRightWarp");
    i32(fCenterWarp, "fCenterWarp");
    i32(fBPV, "fBPV");
    i32(fFirstYearAvailable, "fFirstYearAvailable");
    i32(fLastYearAvailable, "fLastYearAvailable");
    i32(fImpulse, "fImpulse");
    i32(fAPR, "fAPR");
    i32(fBattery, "fBattery");
    i32(fBridge, "fBridge");
    i32(fSecurity, "fSecurity");
    i32(fLab, "fLab");
    i32(fTransporters, "fTransporters");
    i32(fTractors, "fTractors");
    i32(fMechTractors, "fMechTractors");
    i32(fSpecialSensors, "fSpecialSensors");
    i32(fSensors, "fSensors");
    i32(fScanners, "fScanners");
    i32(fDroneControl, "fDroneControl");
    i32(fExplosionStrength, "fExplosionStrength");
    i32(fAcceration, "fAcceration");
    i32(fDamageControl, "fDamageControl");
    i32(fExtraDamage, "fExtraDamage");
    StreamFieldFloat(fShipCost, stream, mode, "fShipCost");
    text(fRefitBaseClass, "fRefitBaseClass");
    i32(fRefitCost, "fRefitCost");
    i32(fFighterHitPoints, "fFighterHitPoints");
    // Both squadron fields go under one name.
    i32(fSquadronField1, "fNumberOfShuttleBaysUsed");
    i32(fSquadronField2, "fNumberOfShuttleBaysUsed");
    i32(fMaxEccm, "fMaxEccm");
    i32(fMaxEcm, "fMaxEcm");
    i32(fMaxSpeed, "fMaxSpeed");
    stream.DecreaseDepth();
}

void tShipSpecs::AddToCRC(nPlatform::tCrc32& crc) const
{
    auto add = [&crc](int32_t value) { crc.AddU32(static_cast<uint32_t>(value)); };
    for (int32_t value : {fRaceType, fHullType, fSpecialRole, fHET, fHETBreakDown, fStealth, fSizeClass, fTurnMode})
        add(value);
    crc.AddU32(std::bit_cast<uint32_t>(fMoveCost));
    for (int32_t value : {fRegularCrew, fBoardingPartiesBase, fBoardingPartiesMax, fDeckCrews, fTotalCrew, fMinCrew,
                          fCloakCost})
        add(value);
    for (int32_t shield : fShield)
        add(shield);
    for (const tWeaponMount& mount : fWeaponMount) {
        add(mount.fNumber);
        add(mount.fWeaponType);
        add(mount.fArc);
    }
    for (int32_t value : {fProbes, fTBombBase, fTBombMax, fNuclearMineBase, fNuclearMineMax, fDroneRackB, fADD_6,
                          fADD_12, fShuttleSize, fShuttleLaunchRate, fShuttlesGenBase, fShuttlesGenMax,
                          fShuttlesSPBase, fShuttlesSPMax, fShuttlesSuBase, fShuttlesSuMax, fShuttlesWWBase,
                          fShuttlesWWMax, fReplShuttles})
        add(value);
    for (int32_t bay : fFighterBay)
        add(bay);
    for (int32_t value : {fArmor, fForwardHull, fCenterHull, fAftHull, fCargo, fBarracks, fRepair, fLeftWarp,
                          fRightWarp, fCenterWarp, fImpulse, fAPR, fBattery, fBPV, fFirstYearAvailable,
                          fLastYearAvailable, fBridge, fSecurity, fLab, fTransporters, fTractors, fMechTractors,
                          fSpecialSensors, fSensors, fScanners, fDroneControl, fExplosionStrength, fAcceration,
                          fDamageControl, fExtraDamage})
        add(value);
    crc.AddU32(std::bit_cast<uint32_t>(fShipCost));
    add(fRefitCost);
}
