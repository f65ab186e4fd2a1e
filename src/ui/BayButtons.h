#pragma once
// The shuttle and transporter buttons of the battle panels. A shuttle button's press
// selects its slot of the shuttle bay (mode 0) and sets up its radio group for the
// slot's choices, or (other modes) shows the slot's current choice; a second press lets
// go. A transporter button's press sets the transporter's mode, a second press lets go.
// The flashing shuttle button answers its flashing first.
// Main thread only.
#include "ui/Flasher.h"
#include "ui/Toggles.h"
#include "values/UIShipSystem.h"

#include <cstdint>

class tVQXRadio;

class tShuttleButton : public tVarImageBtn {
public:
    void mPress(tPoint16 point) override;
    // Clears the state and the blank flag, then takes the template's pictures (null: a
    // blank, hidden, disabled button).
    virtual void mSetPicture(const tString* name);
    void mSetUp(int32_t mode, tUIShuttleBay* bay, int32_t slot, tVQXRadio* radio);
    int32_t mGetSlot() const { return fSlot; }
    // mSetPicture (null: none, else enabled), mSetUp and a redraw, as a panel's refresh
    // gives them. A button that already shows that picture in that set-up and in its rest
    // state would not change: it is left as it is and not drawn again.
    void mShowCraft(const tString* picture, int32_t mode, tUIShuttleBay* bay, int32_t slot, tVQXRadio* radio);

private:
    // mSetPicture's work; true when the template was taken.
    bool mTakePicture(const tString* name);
    bool mShowsAlready(const tString* picture, int32_t mode, tUIShuttleBay* bay, int32_t slot, const tVQXRadio* radio);

    int32_t fMode = 0;
    tUIShuttleBay* fBay = nullptr;
    int32_t fSlot = 0;
    tVQXRadio* fRadio = nullptr;
    // The template last taken by mShowCraft and the asset id it gave (0: none).
    tString fShownPicture;
    int32_t fShownAsset = 0;
};

class tFlashShuttle : public tShuttleButton, public tFlasher {
public:
    tFlashShuttle() { mSetActive(1); }
    void mTick() override;
    void mPress(tPoint16 point) override;
};

class tTransporterButton : public tVarImageBtn {
public:
    void mPress(tPoint16 point) override;
    void mSetUp(tUITransporter* transporter, int32_t mode);

private:
    tUITransporter* fTransporter = nullptr;
    int32_t fTransporterMode = 0;
};
