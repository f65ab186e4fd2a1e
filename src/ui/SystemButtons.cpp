/*
 * Connects battle-panel buttons to ship systems through notifications and turns presses into panel
 * actions. Setting a system attaches the button as its observer; mOnNotify then enables or
 * disables the button and calls mReadSystem, which each class may override to fill its state,
 * value and blank flag. A press runs the script event and then, by class and mode, opens a panel
 * or changes a selection, queue or list.
 */
#include "ui/SystemButtons.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "ui/BattleButtons.h"
#include "ui/PushButtons.h"
#include "ui/ShipPanelActions.h"
#include "ui/ValueIntStat.h"
#include "ui/WidgetServices.h"

// tSystemButton.

void tSystemButton::mSetSystem(tUIShipSystem* system)
{
    // The old notifier is left before the new one is attached, so the button observes one system
    // at a time; null ends here with nothing attached.
    if (mGetNotifier() != nullptr)
        Detach();
    fSystem = system;
    if (system != nullptr)
        system->mAttach(this);
}

void tSystemButton::mLoadFromAsset(int32_t assetId)
{
    tValueBtn::mLoadFromAsset(assetId);
    const auto* asset =
        assetId > 0 ? dynamic_cast<const tValueBtnAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId))) : nullptr;
    if (asset == nullptr || asset->fLabel.fText.mLength() == 0)
        return;
    // The text names the button's picture: it is not shown as a label of its own.
    DropLoadedLabel(*this);
    // The base mTakeLabel ignores the text, so a class must override it to use the name.
    mTakeLabel(asset->fLabel.fText);
}

void tSystemButton::mOnNotify(int32_t code)
{
    switch (code) {
    case tNotifier::kAttached:
        // Enabled before reading, because reading may blank the button.
        mSetDisabled(0);
        mReadSystem();
        break;
    case tNotifier::kDetached:
        mSetDisabled(1);
        break;
    case tNotifier::kChanged:
        mReadSystem();
        break;
    default:
        break;
    }
}

void tSystemButton::mReadSystem()
{
    // Reads through the notifier, not fSystem, so a button attached to something other than a ship
    // system keeps its values.
    const auto* system = dynamic_cast<const tUIShipSystem*>(mGetNotifier());
    if (system == nullptr)
        return;
    fValue = system->mGetReadings().fType;
    if (fMode == 1 && fValue == kNoStateYet)
        mSetBlank(1);
}

void tSystemButton::mSetPicture(const tString* name)
{
    if (name == nullptr) {
        mInvalidate();
        fBlank = 1;
        mHide();
        mSetDisabled(1);
        return;
    }
    // A name that gives no template leaves the button undrawn again and its blank flag as it was.
    if (mTakeTemplate(*name))
        mInvalidate();
}

void tSystemButton::mPressScript()
{
    mRunScriptEvent(2, 0);
    mUpdateState();
}

// tVariableBtn.

void tVariableBtn::mSetSystem(tUIShipSystem* system)
{
    // The weapon flag is set before the base attaches the button; a later read of the system
    // refreshes it.
    fWeapon = system != nullptr && system->mGetReadings().fWeapon;
    tSystemButton::mSetSystem(system);
}

void tVariableBtn::mReadSystem()
{
    // A schematic's system button (mode 0) shows the schematic's record of its system:
    // the record's state is the button's (0 shown, 13 nothing known yet). A repair or
    // security button that a record answers under its name shows its own system.
    if (const auto* record = mGetMode() == 0 ? dynamic_cast<const tValueIntStat*>(mGetNotifier()) : nullptr) {
        const tInternalStat& stat = record->Get();
        // A system type given after the record's reset takes the record's state again.
        if (fWeaponType == -1 && stat.fSystemType != -1)
            fFirstUpdate = 1;
        // The type goes before the state, because mSetState looks at fWeaponType to decide whether
        // the button is blank.
        mSetWeaponType(stat.fSystemType);
        mSetState(stat.fState);
        return;
    }
    const auto* system = dynamic_cast<const tUIShipSystem*>(mGetNotifier());
    if (system == nullptr)
        return;
    const tShipSystemReadings& readings = system->mGetReadings();
    fWeapon = readings.fWeapon;
    mSetWeaponType(readings.fType);
    fValue = readings.fMaxHealth;
    if (fMode != 1) {
        mSetState(readings.fHealth);
        return;
    }
    const float ratio = system->mHealthRatio();
    // A repair button goes blank once its system is healthy enough: at a ratio of 0.85 most types
    // are blank, while type 76 stays up until the ratio passes 0.99.
    if ((ratio > 0.8f && readings.fType != kCommonShieldType) || ratio > 0.99f) {
        fBlank = 1;
        fValue = kBlankState;
        mSetState(kBlankState);
    } else {
        mSetState(readings.fHealth);
    }
}

// States below 7 show the button, provided a type is known. fFirstUpdate forces the work for an
// unchanged state: with type -1 the button was blanked, so when a type arrives and the state is
// still 0, the early return would leave it hidden.
void tVariableBtn::mSetState(int32_t state)
{
    if (state == fState && fFirstUpdate == 0)
        return;
    fFirstUpdate = 0;
    fState = state;
    mSetBlank(state < 7 && fWeaponType != -1 ? 0 : 1);
}

// Type -1 blanks the button, but a real type does not show it again; that is left to mSetState.
void tVariableBtn::mSetWeaponType(int32_t type)
{
    fWeaponType = type;
    if (type == -1)
        mSetBlank(1);
}

void tVariableBtn::mSetMode(int32_t mode)
{
    fMode = mode;
    // The state defaults to 0, so a fresh button put in mode 1 starts hidden.
    if (mode == 1 && fState == 0) {
        fBlank = 1;
        mHide();
    }
}

void tVariableBtn::mDraw(const tRect16* clip)
{
    if (fBlank != 0) {
        mHide();
        return;
    }
    tValueBtn::mDraw(clip);
}

void tVariableBtn::mSetPicture(const tString* name)
{
    // Null takes the base's blanking path; a new picture appears at once unless the blank flag is
    // set.
    if (name == nullptr)
        tSystemButton::mSetPicture(nullptr);
    else if (mTakeTemplate(*name))
        mShowIfNotBlank();
}

void tVariableBtn::mPress(tPoint16)
{
    mPressScript();
    if (fSystem != nullptr)
        mAct();
}

void tVariableBtn::mAct()
{
    if (fSystem == nullptr)
        return;
    switch (fMode) {
    case 0:
        // A plain press on a weapon makes it the sole selection and opens its panel. With Control
        // or Shift held, it toggles that weapon, keeps the others and opens the multi-weapon
        // panel. A system that is no weapon just opens its panel.
        if (!fWeapon) {
            PanelOpenDetail(*fSystem);
        } else if (!WidgetControlDown() && !WidgetShiftDown()) {
            PanelDeselectAllWeapons();
            PanelSelectWeapon(*fSystem, true);
            PanelOpenDetail(*fSystem);
        } else {
            PanelSelectWeapon(*fSystem, !PanelIsWeaponSelected(*fSystem));
            PanelOpenMultiWeapon(*fSystem);
        }
        break;
    case 1:
        PanelQueueRepair(*fSystem);
        break;
    case 2:
        PanelAddRaidTarget(*fSystem);
        break;
    default:
        break;
    }
}

// tShieldBtn.

void tShieldBtn::mPress(tPoint16)
{
    mPressScript();
    mAct();
}

void tShieldBtn::mAct()
{
    if (fSystem != nullptr)
        PanelOpenDetail(*fSystem);
}

// tRepairBtn and tHitNRunBtn.

void tRepairBtn::mPress(tPoint16)
{
    mRunScriptEvent(2, 0);
    // Hidden before the state update. The list is then changed if there is a system and a player
    // ship, -1 meaning none; which list depends on the override of mRemoveFromList.
    mHide();
    mUpdateState();
    if (fSystem != nullptr && WidgetPlayerShipId() != -1)
        mRemoveFromList(*fSystem);
}

void tRepairBtn::mRemoveFromList(tUIShipSystem& system)
{
    PanelRemoveRepair(system);
}

void tHitNRunBtn::mRemoveFromList(tUIShipSystem& system)
{
    PanelRemoveRaidTarget(system);
}

// tFlashVarButton.

void tFlashVarButton::mTick()
{
    tVariableBtn::mTick();
    // Runs after the base tick, so the flash picture is the last one chosen. The button is passed
    // twice, once as the control and once as its own flasher.
    ShowFlashPicture(*this, *this, fValue);
}

void tFlashVarButton::mPress(tPoint16 point)
{
    // Flashing stops before the press acts, so the script and the panel action meet a button that
    // no longer flashes.
    mSetFlashing(0);
    tVariableBtn::mPress(point);
}
