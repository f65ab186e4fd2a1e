#pragma once
// One ship class as the ship table describes it: race, hull, crew, shields, the 25
// weapon mounts, stores, shuttle and fighter bays, boxes and the values a ship is built
// from. Fields are public and named as the stream names them; the numbered parts
// (shield facings 1 to 6, mounts 1 to 25, fighter bays 0 to 3) go through accessors
// that ignore numbers out of range.
#include "Vantor/Base/List/ListMember.h"

#include <cstdint>
#include <string>

class tFieldStream;
namespace nPlatform {
class tCrc32;
}

inline constexpr int32_t kShieldFacings = 6;
inline constexpr int32_t kWeaponMounts = 25;
inline constexpr int32_t kFighterBays = 4;
// A fighter type text passes the stream through a buffer of this size.
inline constexpr uint32_t kFighterTypeSize = 256;

class tShipSpecs : public tListMember {
public:
    struct tWeaponMount {
        int32_t fNumber = 0;       // weapons on the mount
        int32_t fWeaponType = -1;  // weapon code, -1 none
        int32_t fArc = 8;          // arc code
        uint8_t fNumberOfShots = 255;

        bool operator==(const tWeaponMount&) const = default;
    };

    tShipSpecs() = default;
    // A whole copy, squadron values included, unlinked.
    tShipSpecs(const tShipSpecs& source);
    ~tShipSpecs() override = default;

    // Every field but the six squadron values (fFighterHitPoints to fMaxSpeed), which
    // only a squadron sets and which keep the target's.
    tShipSpecs& operator=(const tShipSpecs& source);
    // A new unlinked record assigned from source: squadron values at their defaults.
    static tShipSpecs* Clone(const tShipSpecs& source);

    // Facing 1 to 6; 0 outside.
    int32_t GetShield(int32_t facing) const;
    void SetShield(int32_t facing, int32_t value);
    // Mount 1 to 25; a default mount outside.
    tWeaponMount GetWeaponMount(int32_t mount) const;
    void SetWeaponMount(int32_t mount, const tWeaponMount& value);
    void SetWeaponCount(int32_t mount, int32_t count);
    void SetWeaponType(int32_t mount, int32_t type);
    void SetWeaponArc(int32_t mount, int32_t arc);
    // Bay 0 to 3; 0 and "" outside.
    int32_t GetFighterBay(int32_t bay) const;
    void SetFighterBay(int32_t bay, int32_t count);
    const std::string& GetFighterType(int32_t bay) const;
    void SetFighterType(int32_t bay, const char* type);

    // The texts are cut to their field's size less one.
    void SetClassName(const char* text);
    void SetGeometryFileName(const char* text);
    void SetUIName(const char* text);
    void SetFullName(const char* text);
    void SetRefits(const char* text);
    void SetRefitBaseClass(const char* text);

    // Writes or reads the record as the block "Ship Spec:" of the named-field stream.
    void Stream(tFieldStream& stream, uint32_t mode);
    // The checksummed fields, 608 bytes: every number but fClassType and the squadron
    // values, each as 4 little-endian bytes (reals as their bits), mount shots left out.
    void AddToCRC(nPlatform::tCrc32& crc) const;

    int32_t fRaceType = -1;
    int32_t fHullType = -1;
    char fClassName[32] = {};
    int32_t fClassType = -1;
    char fGeometryFileName[256] = {};
    char fUIName[256] = {};
    char fFullName[256] = {};
    char fRefits[64] = {};
    int32_t fSpecialRole = -1;
    int32_t fSizeClass = 0;
    int32_t fTurnMode = -1;
    float fMoveCost = 0.0f;
    int32_t fHET = 0;
    int32_t fHETBreakDown = 0;
    int32_t fStealth = 0;
    int32_t fRegularCrew = 0;
    int32_t fBoardingPartiesBase = 0;
    int32_t fBoardingPartiesMax = 0;
    int32_t fDeckCrews = 0;
    int32_t fTotalCrew = 0;
    int32_t fMinCrew = 0;
    int32_t fShield[kShieldFacings] = {};
    int32_t fCloakCost = 0;
    tWeaponMount fWeaponMount[kWeaponMounts];
    int32_t fProbes = 0;
    int32_t fTBombBase = 0;
    int32_t fTBombMax = 0;
    int32_t fNuclearMineBase = 0;
    int32_t fNuclearMineMax = 0;
    int32_t fDroneRackB = 0;
    int32_t fADD_6 = 0;
    int32_t fADD_12 = 0;
    int32_t fShuttleSize = 0;
    int32_t fShuttleLaunchRate = 0;
    int32_t fShuttlesGenBase = 0;
    int32_t fShuttlesGenMax = 0;
    int32_t fShuttlesSPBase = 0;
    int32_t fShuttlesSPMax = 0;
    int32_t fShuttlesSuBase = 0;
    int32_t fShuttlesSuMax = 0;
    int32_t fShuttlesWWBase = 0;
    int32_t fShuttlesWWMax = 0;
    int32_t fReplShuttles = 0;
    int32_t fFighterBay[kFighterBays] = {};
    int32_t fArmor = 0;
    int32_t fForwardHull = 0;
    int32_t fCenterHull = 0;
    int32_t fAftHull = 0;
    int32_t fCargo = 0;
    int32_t fBarracks = 0;
    int32_t fRepair = 0;
    int32_t fLeftWarp = 0;
    int32_t fRightWarp = 0;
    int32_t fCenterWarp = 0;
    int32_t fImpulse = 0;
    int32_t fAPR = 0;
    int32_t fBattery = 0;
    int32_t fBPV = 0;
    int32_t fFirstYearAvailable = 0;
    int32_t fLastYearAvailable = 0;
    int32_t fBridge = 0;
    int32_t fSecurity = 0;
    int32_t fLab = 0;
    int32_t fTransporters = 0;
    int32_t fTractors = 0;
    int32_t fMechTractors = 0;
    int32_t fSpecialSensors = 0;
    int32_t fSensors = 0;
    int32_t fScanners = 0;
    int32_t fDroneControl = 0;
    int32_t fExplosionStrength = 0;
    int32_t fAcceration = 0;
    int32_t fDamageControl = 0;
    int32_t fExtraDamage = 0;
    float fShipCost = 0.0f;
    char fRefitBaseClass[32] = {};
    int32_t fRefitCost = 0;
    // Squadron values.
    int32_t fFighterHitPoints = 1;
    int32_t fSquadronField1 = 5;
    int32_t fSquadronField2 = 1;
    int32_t fMaxEccm = 1000;
    int32_t fMaxEcm = 1000;
    int32_t fMaxSpeed = 31;
    std::string fFighterType[kFighterBays];
};

// Copies text into a fixed array of capacity bytes, cut to capacity - 1 characters.
void CopySpecText(char* field, uint32_t capacity, const char* text);
