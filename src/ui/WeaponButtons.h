#pragma once
// The battle panels' weapon buttons: a variable button that observes a weapon status
// value and shows the weapon's picture (by readiness), its barrel count picture, one
// charge bar per barrel, its firing arc and its selection. The charge bars split the
// button's height into one band per barrel; a band is drawn charged (the charged picture
// cut to the barrel's charge), empty (the button's own picture for value 1), or, for the
// barrel after the last whole one in display mode 2, not at all. Non-finite charges,
// fractions and full-charge values count as 0; barrels beyond 4 and weapon types
// outside 0 to 40 are left out. The flashing weapon button answers its flashing first.
// Main thread only.
#include "Vantor/UI/Core/Rect16.h"
#include "ui/BattleButtons.h"
#include "ui/Flasher.h"
#include "ui/SystemButtons.h"
#include "ui/ValueWeaponStat.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class tWeaponButtonBase : public tVariableBtn {
public:
    static constexpr int32_t kMaxCount = 4;
    static constexpr int32_t kLabelChars = 30;
    static constexpr int32_t kPictureChars = 40;
    static const char* CountTemplate(int32_t index);
    static bool IsBeamType(int32_t type) { return type >= 33 && type <= 37; }
    static bool IsPlasmaType(int32_t type) { return type >= 11 && type <= 15; }

    void mSetPicture(const tString* name) override;
    // Stands for the system without observing it: a weapon button observes its weapon
    // status value.
    void mSetSystem(tUIShipSystem* system) override;
    void mSetState(int32_t state) override;
    virtual void mSetCount(int32_t count);
    virtual void mSetBarrelCharge(int32_t index, float charge);
    virtual void mSetChargeFraction(float fraction);
    virtual void mSetFullCharge(float full);
    virtual void mSetHighlight(uint8_t highlight);
    virtual void mOnCharged();

    int32_t mGetCount() const { return fCountIndex; }
    float mGetBarrelCharge(int32_t index) const;
    float mGetChargeFraction() const { return fChargeFraction; }
    float mGetFullCharge() const { return fFullCharge; }
    uint32_t mGetChargedPicture() const { return fChargedPicture; }
    uint32_t mGetCountPicture() const { return fCountPicture; }
    const std::string& mGetLabel() const { return fLabel; }

protected:
    void mTakeLabel(const tString& text) override;
    // The control value (the weapon's display mode) and the picture of that value.
    void mSetDisplayValue(int32_t value);
    // Mode 1: blank with state 13 when the fraction is above 0.8 (while not blank) or
    // full, else shown with state 0.
    void mBlankByFraction();
    // Mode 1: blank (hidden) when the fraction is above 0.8 or full, else shown.
    void mBlankWhenCharged();

    float fChargedWidth = 0.0f;
    float fChargedHeight = 0.0f;
    std::array<float, 5> fBarrelCharge{};
    float fFullCharge = 0.0f;
    float fChargeFraction = 1.0f;
    int32_t fCountIndex = -1;
    uint8_t fHighlight = 0;
    uint32_t fChargedPicture = 0;
    uint32_t fCountPicture = 0;
    uint32_t fHighlightPicture = 0;
    std::string fLabel;
};

// One band of the charge bars: charged (cut to its width from the left) or empty.
struct tChargeBar {
    tRect16 fBand;
    int32_t fWidth = 0;
    bool fCharged = false;
    bool operator==(const tChargeBar&) const = default;
};

class tWeaponButton : public tWeaponButtonBase {
public:
    static constexpr const char* kArcTemplate = "A3_WEAPONARC";
    static constexpr const char* kBorderTemplate = "SELECT_BORDER";

    tWeaponButton();
    void mDraw(const tRect16* clip) override;
    void mSetPicture(const tString* name) override;
    void mOnNotify(int32_t code) override;
    virtual void mSetFlag(uint8_t selected);
    virtual void mSetArc(int32_t arc);

    // The bands the charge bars take now, top to bottom (none while no bar is shown).
    std::vector<tChargeBar> mChargeBars() const;
    uint32_t mGetArcPicture() const { return fArcPicture; }
    int32_t mGetArc() const { return fArc; }

protected:
    // The status image: count picture, charge bars, arc and selection pictures.
    void mDrawStatus(const tRect16* clip);
    void mReadStat();

    uint32_t fArcPicture = 0;
    uint32_t fBorderPicture = 0;
    int32_t fArc = -1;
};

// The weapon status of the weapon panel: one bar over the button's height for the first
// barrel, the arc shown on its arc button and the weapon's groups on its defence and group
// buttons, which it finds among its siblings by its three-character id and owns as their
// panel owner.
class tA3WeaponButton : public tWeaponButtonBase, public tWeaponPanelOwner {
public:
    static constexpr int32_t kGroupValues = 10;
    static constexpr int32_t kIdChars = 3;

    void mLoadFromAsset(int32_t assetId) override;
    void mDraw(const tRect16* clip) override;
    void mSetPicture(const tString* name) override;
    void mSetSystem(tUIShipSystem* system) override;
    void mOnNotify(int32_t code) override;
    virtual void mSetArc(int32_t arc);
    virtual void mSetGroupValue(int32_t index, int32_t value);
    void mPanelAction(int32_t index) override;

    // The one bar's width in pixels; 0 without a charged picture.
    int32_t mBarWidth() const;
    const std::string& mGetId() const { return fId; }
    tArcButton* mGetArcButton() const { return fArcButton; }
    tA3WpPnlBtn* mGetPanel(int32_t index) const;
    int32_t mGetGroupValue(int32_t index) const;

private:
    void mReadStat();
    void mFindPartners();

    std::array<int32_t, kGroupValues> fGroupValues{};
    std::string fId;
    bool fPartnersFound = false;
    int32_t fArc = -1;
    tArcButton* fArcButton = nullptr;
    std::array<tA3WpPnlBtn*, 5> fPanels{};
};

class tFlashWeaponButton : public tWeaponButton, public tFlasher {
public:
    tFlashWeaponButton() { mSetActive(1); }
    void mTick() override;
    void mPress(tPoint16 point) override;
    void mDraw(const tRect16* clip) override;
};

// The weapon status record with its floats made finite (non-finite as 0), its barrel
// count kept to 0 to 4 and a weapon type outside 0 to 40 as none (-1).
tWeaponStat SafeWeaponStat(const tWeaponStat& record);
