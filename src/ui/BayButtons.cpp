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
    fValue = 0;
    fBlank = 0;
    if (name == nullptr)
        ShowNoPicture(*this);
    else if (mTakeTemplate(*name))
        mInvalidate();
}

void tShuttleButton::mPress(tPoint16)
{
    if (fValue == 0 && fBay != nullptr) {
        if (fMode == 0) {
            fBay->mSelectSlot(fSlot);
            if (fRadio != nullptr) {
                const bool single = fSlot >= 1 && fSlot <= 3;
                fRadio->SetEnabledCount(single ? 1 : 4);
                fRadio->mSelectItem(single ? 1 : fBay->mGetReadings().fMode + 1);
            }
        } else if (fRadio != nullptr) {
            fRadio->SetEnabledCount(5);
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
        if (fValue == 0) {
            fTransporter->mSetMode(fTransporterMode);
            fValue = 1;
        } else if (fValue == 1) {
            fValue = 0;
        }
    }
    mUpdateState();
}
