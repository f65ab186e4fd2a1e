#pragma once
// The hot-keys screen's widgets: tHKEntry ("HKEntry"), a label showing a binding's key
// that is filled dark grey (15-bit components 7, 7, 7) while it is the entry being
// edited, and tHKButton ("HKButton"), the button that picks the entry centred inside it
// and marks it. An entry stops being marked when it is given its new text through its
// value. Main thread only.
#include "Vantor/UI/Control/PushBtn.h"
#include "ui/VQXStatic.h"

#include <cstdint>

class tHKEntry : public tVQXStatic {
public:
    static constexpr uint16_t kMarkColour = 7 << 10 | 7 << 5 | 7;

    tHKEntry() = default;
    ~tHKEntry() override;

    void mDraw(const tRect16* clip) override;
    void mOnNotify(int32_t code) override;

    bool mIsSelected() const { return fSelected != 0; }
    void mSetSelected(bool selected);

private:
    uint8_t fSelected = 0;
};

class tHKButton : public tPushBtn {
public:
    void mPress(tPoint16 point) override;
    tHKEntry* mGetEntry() const { return fEntry; }

private:
    tHKEntry* fEntry = nullptr;
};

// The entry being edited, null when none.
tHKEntry* EditedHotkeyEntry();
