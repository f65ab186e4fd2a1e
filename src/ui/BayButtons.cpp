/*
 * Handles the shuttle bay and transporter buttons: what they show and what a press passes on.
 * mShowCraft sets picture and target together and skips the work when mShowsAlready finds nothing
 * changed. A press turns fValue on or off, and only turning it on reaches the bay, the radio or
 * the transporter.
 */
#include "ui/BayButtons.h"

#include "ui/ButtonGroups.h"

namespace {

// A picture button's form without a picture: blank, hidden and disabled.
void ShowNoPicture(tVarImageBtn& button)
{
    button.mInvalidate();
    button.mSetBlank(1);
    button.mSetDisabled(1);
}

}  // namespace

void tShuttleButton::mSetUp(int32_t mode, tUIShuttleBay* bay, int32_t slot, tVQXRadio* radio)
{
    fMode = mode;
    fBay = bay;
    fSlot = slot;
    fRadio = radio;
}

void tShuttleButton::mSetPicture(const tString* name)
{
    mTakePicture(name);
}

bool tShuttleButton::mTakePicture(const tString* name)
{
    // Cleared first, so that after a template that could not be taken the next mShowCraft tries
    // again instead of trusting the old picture.
    fShownAsset = 0;
    fValue = 0;
    fBlank = 0;
    if (name == nullptr) {
        ShowNoPicture(*this);
        return false;
    }
    if (!mTakeTemplate(*name))
        return false;
    mInvalidate();
    return true;
}

bool tShuttleButton::mShowsAlready(const tString* picture, int32_t mode, tUIShuttleBay* bay, int32_t slot,
                                   const tVQXRadio* radio)
{
    // A pressed button never counts as showing already, so mShowCraft goes on and sets it back to
    // 0.
    if (fValue != 0 || fMode != mode || fBay != bay || fSlot != slot || fRadio != radio)
        return false;
    if (picture == nullptr)
        return mIsBlank() && mIsDisabled();
    return fShownAsset != 0 && mGetAssetId() == fShownAsset && !mIsBlank() && !mIsDisabled() &&
           fShownPicture == *picture;
}

void tShuttleButton::mShowCraft(const tString* picture, int32_t mode, tUIShuttleBay* bay, int32_t slot,
                                tVQXRadio* radio)
{
    if (mShowsAlready(picture, mode, bay, slot, radio))
        return;
    const bool taken = mTakePicture(picture);
    if (picture != nullptr)
        mSetDisabled(0);
    // Only a template taken here counts as shown.
    if (taken) {
        fShownPicture = *picture;
        fShownAsset = mGetAssetId();
    }
    mSetUp(mode, bay, slot, radio);
    mInvalidate();
}

void tShuttleButton::mPress(tPoint16)
{
    if (fValue == 0 && fBay != nullptr) {
        if (fMode == 0) {
            fBay->mSelectSlot(fSlot);
            if (fRadio != nullptr) {
                // Slots 1 to 3 offer one choice; other slots offer four, with the bay's mode
                // preselected: a mode of 2 selects item 3.
                const bool single = fSlot >= 1 && fSlot <= 3;
                fRadio->SetEnabledCount(single ? 1 : 4);
                fRadio->mSelectItem(single ? 1 : fBay->mGetReadings().fMode + 1);
            }
        } else if (fRadio != nullptr) {
            fRadio->SetEnabledCount(5);
            // Radio items count from 1, slot values from 0: slot 7 asks for mSlotValue(2), where 3
            // selects item 4 and -1 clears the selection.
            const int32_t choice = fBay->mSlotValue(fSlot - 5) + 1;
            if (choice > 0)
                fRadio->mSelectItem(choice);
            else
                fRadio->ClearSelection();
        }
        fValue = 1;
    } else {
        fValue = 0;
    }
    mUpdateState();
    mInvalidate();
}

void tFlashShuttle::mTick()
{
    tShuttleButton::mTick();
    ShowFlashPicture(*this, *this, fValue);
}

void tFlashShuttle::mPress(tPoint16 point)
{
    // Any press ends the flashing, even one that only releases the button.
    mSetFlashing(0);
    tShuttleButton::mPress(point);
}

void tTransporterButton::mSetUp(tUITransporter* transporter, int32_t mode)
{
    fTransporter = transporter;
    fTransporterMode = mode;
}

void tTransporterButton::mPress(tPoint16)
{
    if (fTransporter != nullptr) {
        // Releasing changes only the button; the transporter is not told. Values other than 0 and
        // 1 stay as they are.
        if (fValue == 0) {
            fTransporter->mSetMode(fTransporterMode);
            fValue = 1;
        } else if (fValue == 1) {
            fValue = 0;
        }
    }
    mUpdateState();
}
