#pragma once
// The player shadow: the connector whose 96 named values the battle panels' controls
// watch for the player's own ship. Shadow observers mirror the ship's values into them,
// a refresh each frame computes the rest, and the area-6 panels tell it which weapon
// they show. Six values a control may change (desired speed, shield and system power,
// the beam and QRB charge rates) are written back through drag-bar shadows: only into
// the ship this machine drives, the speed as a speed order (message 1) every machine
// runs, the others through the system set's setters.
//
// No ship or weapon pointer survives a call: the ship is kept by its id, the shown
// weapon and the recorded racks by their mounts, and each is looked up again. A ship
// value that goes away detaches its shadows (and drops its write-back's target).
// One global instance (GetActualPlayer). Main thread only.
#include "Vantor/UI/Values/Connector.h"
#include "ui/Shadows.h"
#include "values/MinMaxFloat.h"
#include "values/MinMaxInt.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class tBaseWeapon;
class tEntityShip;
class tIndividualShipSystem;
class tShipSystems;
class tUIShipSystem;
class tUIShipSystemAdapter;
class tUIShuttleBay;
class tUIShuttleBayAdapter;
class tUITransporter;
class tUITransporterAdapter;

class tPlayerShadow : public tConnector {
public:
    ~tPlayerShadow() override = default;
    virtual void BindShip(tEntityShip* ship) = 0;
    virtual void SelectDisruptor(tBaseWeapon* weapon) = 0;
    virtual void SelectQRB(tBaseWeapon* weapon) = 0;
    virtual void SelectFusion(tBaseWeapon* weapon) = 0;
    virtual void SelectVortane(tBaseWeapon* weapon) = 0;
    virtual void SelectMissileRack(tBaseWeapon* weapon) = 0;
    virtual void SelectMultiple() = 0;
    virtual void SelectLumenar(tBaseWeapon* weapon) = 0;
    virtual void SelectQuellon(tBaseWeapon* weapon) = 0;
    virtual void SelectPlasma(tBaseWeapon* weapon) = 0;
    virtual void SelectQXL(tBaseWeapon* weapon) = 0;
    virtual void SelectAMD(tBaseWeapon* weapon) = 0;
    virtual void SelectPlasmaD(tBaseWeapon* weapon) = 0;
    virtual void Refresh() = 0;
};

namespace nPlayerShadow {

inline constexpr int32_t kNameCount = 96;
// The arc mask of an arc code (12 sector bits); 0 outside 0 to 69.
uint32_t ArcMask(int32_t arcCode);
// The first arc code whose mask is the mask; -1 when none is.
int32_t ArcCodeOfMask(uint32_t mask);
// The health code of a weapon for "WeaponHealth": 2 off line, 2 under repair on the
// machine that drives its ship, 0 ready, 1 below one box, else 3.
int32_t GetWeaponHealthCode(const tBaseWeapon& weapon, bool drivenHere);
// The charge of stage 0 to 3 (the current, second, third and fourth); later stages read
// as the fourth.
float StageCharge(const tBaseWeapon& weapon, int32_t stage);

}  // namespace nPlayerShadow

class tActualPlayer : public tPlayerShadow {
public:
    tActualPlayer();
    // Releases the write-backs, then every shadow detaches itself.
    ~tActualPlayer() override;

    void BindShip(tEntityShip* ship) override;
    void SelectDisruptor(tBaseWeapon* weapon) override;
    void SelectQRB(tBaseWeapon* weapon) override;
    void SelectFusion(tBaseWeapon* weapon) override;
    void SelectVortane(tBaseWeapon* weapon) override;
    void SelectMissileRack(tBaseWeapon* weapon) override;
    void SelectMultiple() override;
    void SelectLumenar(tBaseWeapon* weapon) override;
    void SelectQuellon(tBaseWeapon* weapon) override;
    void SelectPlasma(tBaseWeapon* weapon) override;
    void SelectQXL(tBaseWeapon* weapon) override;
    void SelectAMD(tBaseWeapon* weapon) override;
    void SelectPlasmaD(tBaseWeapon* weapon) override;
    void Refresh() override;
    // No control change reaches a ship any more.
    void ReleaseShip();

    int32_t GetBoundShipId() const { return fShipId; }
    // What the system buttons watch of a system of the bound ship, refreshed each frame
    // while the ship is bound; null for none or a system of another set. Dropped (their
    // buttons told) when the ship is let go.
    tUIShipSystem* SystemAdapter(tIndividualShipSystem* system);
    // Whether the adapter is the one made for the system (none is made here).
    bool IsAdapterOf(const tUIShipSystem& adapter, const tIndividualShipSystem* system) const;
    // The same for the bound ship's shuttle bay and transporters; null without them.
    tUIShuttleBay* ShuttleBayAdapter();
    tUITransporter* TransporterAdapter();
    // The mount of the shown weapon; -1 for none.
    int32_t GetShownMount() const { return fShownMount; }

    // The families of weapon status values, in the order of the selection operations.
    enum tFamily : int32_t { kDisruptor, kQRB, kFusion, kVortane, kMissile, kQuellon, kPlasma, kQXL, kFamilies };

    // The published values by kind; each row of a table has its published name.
    static constexpr int32_t kSetRows = 25;
    static constexpr int32_t kWriteBacks = 6;
    static constexpr int32_t kTransporters = 6;
    static constexpr int32_t kTexts = 7;

    // A mirror of a ship value whose write-back, when it has one, loses its target with it.
    class tMirror : public tShadowGaugeStr {
    public:
        void mOnNotify(int32_t code) override;
        tShadowDragBar* fWriteBack = nullptr;
    };
    // The write-back's target: a value that stores nothing and orders the ship.
    class tOrderValue : public tMinMaxFloat {
    public:
        void mSetValue(float value) override;
        tActualPlayer* fOwner = nullptr;
        int32_t fRow = -1;
    };

private:
    void AttachToShip(tEntityShip& ship);
    void PublishFirst();
    void PublishRest();
    void WireTargets();
    void AttachSystems(tShipSystems& systems);
    void AttachTarget(tEntityShip* target);
    void WriteBack(int32_t row, float value);
    void ResetWeaponValues();
    // The selection of a weapon into the family's status values.
    void SelectInto(tBaseWeapon* weapon, tMinMaxFloat* s1, tMinMaxFloat* s2, tMinMaxFloat* s3, tMinMaxFloat* s4);
    void SelectFamily(tBaseWeapon* weapon, int32_t family);
    void SetRackTexts(tBaseWeapon& rack, bool missile);
    void RefreshShownWeapon(tShipSystems& systems, tEntityShip& ship);
    void RefreshMultiple(tShipSystems& systems);
    void RefreshComputed(tShipSystems& systems);
    tShipSystems* BoundSystems() const;

    // The bound ship: its id (-1 none) and the identity of its system set, compared only.
    int32_t fShipId = -1;
    const void* fBoundSet = nullptr;
    int32_t fTargetId = -2;
    bool fTractorOnLine = false;

    // Placeholders of the values a ship lacks.
    tValue<int32_t> fIntPlaceholder{0};
    tMinMaxFloat fFloatPlaceholder;

    // Computed and selection values.
    tValue<int32_t> fPlayerRace{0};
    tValue<int32_t> fWeaponArc{0};
    tValue<int32_t> fWeaponHealth{0};
    std::array<std::array<tMinMaxFloat, 4>, kFamilies> fStatus;
    tMinMaxFloat fShuttleStatus1;
    tMinMaxFloat fMultStatus1;
    tMinMaxFloat fAMDStatus1;
    tMinMaxFloat fPlasmaDStatus1;
    tMinMaxFloat fScanPower;
    tMinMaxFloat fCloakPower;
    tValue<int32_t> fCloakStatus{3};
    tMinMaxFloat fEngineRepairProg;
    tValue<int32_t> fNumFighters{0};
    tValue<int32_t> fNumAwayTeams{0};
    tValue<int32_t> fNumMines{0};
    tValue<int32_t> fNumPlasma{0};

    // The set's values (table of kSetRows), their mirrors and the six write-backs.
    std::array<tMinMaxFloat, kSetRows> fSetValues;
    std::array<tMirror, kSetRows> fSetMirrors;
    std::array<tShadowDragBar, kWriteBacks> fWriteBacks;
    std::array<tOrderValue, kWriteBacks> fOrders;
    tValue<float> fShipPower{0.0f};
    tShadowFloatV fShipPowerShadow;
    tShadowFloatStr fShipPowerText;

    // The systems' values.
    tValue<int32_t> fNumShuttles{0}, fNumWeasels{0}, fQuickCharge{0}, fNumProbes{0}, fNumMissiles{0}, fNumBombs{0};
    tShadowInt fNumShuttlesShadow, fNumWeaselsShadow, fQuickChargeShadow, fNumProbesShadow, fNumMissilesShadow,
        fNumBombsShadow, fNumPlasmaShadow;
    tMinMaxFloat fECM, fECCM, fTargetECM, fTargetECCM, fTractorReady, fProbeEnergy, fMineTime, fHETBar, fSpareParts,
        fRepairProgress, fPseudoGauge;
    tShadowFloat fECMShadow, fECCMShadow, fTargetECMShadow, fTargetECCMShadow, fTractorReadyShadow, fProbeEnergyShadow,
        fMineTimeShadow, fHETBarShadow, fSparePartsShadow, fRepairProgressShadow, fPseudoGaugeShadow;
    std::array<tValueTransporterStat, kTransporters> fTransporters;
    std::array<tShadowTrans, kTransporters> fTransporterShadows;
    tShadowMinMaxRadio fECMRadio, fECCMRadio;
    std::array<tShadowTStr, 3> fCommTexts;
    tShadowIntStr fMinesText;

    // Unpublished integers shown as texts: missile ready, reload, rack number, marines,
    // and the AMD or plasma-D rack's ready, per-rack and reload counts.
    std::array<tValue<int32_t>, kTexts> fTextValues;
    std::array<tShadowIntStr, kTexts> fTextShadows;

    std::map<const tIndividualShipSystem*, std::unique_ptr<tUIShipSystemAdapter>> fAdapters;
    std::unique_ptr<tUIShuttleBayAdapter> fBayAdapter;
    std::unique_ptr<tUITransporterAdapter> fTransporterAdapter;
    // Drops every adapter (their buttons are told).
    void DropAdapters();
    void RefreshAdapters();

    // The selection: the shown weapon's mount (-1 none), its four status values, the
    // recorded racks' mounts.
    int32_t fShownMount = -1;
    std::array<tMinMaxFloat*, 4> fShownStatus{};
    int32_t fMissileMount = -1;
    int32_t fAMDMount = -1;
    int32_t fPlasmaDMount = -1;
};

// The global player shadow: created on first use.
tActualPlayer*& GetActualPlayer();
void DestroyActualPlayer();
