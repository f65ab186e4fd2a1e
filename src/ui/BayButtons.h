#pragma once
// The shuttle and transporter buttons of the battle panels. A shuttle button's press
// selects its slot of the shuttle bay (mode 0) and sets up its radio group for the
// slot's choices, or (other modes) shows the slot's current choice; a second press lets
// go. A transporter button's press sets the transporter's mode, a second press lets go.
// The flashing shuttle button answers its flashing first.
// Main thread only.
#include <cstdint>

#include "ui/Flasher.h"
#include "ui/Toggles.h"
#include "values/UIShipSystem.h"

class tVQXRadio;

class tShuttleButton : public tVarImageBtn {
public:
    void mPress(tPoint16 point) override;
    // Clears the state and the blank flag, then takes the template's pictures (null: a
    // blank, hidden, disabled button).
    virtual void mSetPicture(const tString* name);
    void mSetUp(int32_t mode, tUIShuttleBay* bay, int32_t slot, tVQXRadio* radio);
    int32_t mGetSlot() const { return fSlot; }

private:
    int32_t fMode = 0;
    tUIShuttleBay* fBay = nullptr;
    int32_t fSlot = 0;
    tVQXRadio* fRadio = nullptr;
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
