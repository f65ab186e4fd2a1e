/*
 * Translates mouse input through a table search and keys through range checks and an offset table,
 * then puts the Ctrl and Shift values on top; both functions return nullopt where the UI gets no
 * event.
 */
#include "Vantor/UI/Glue/GlueInput.h"

#include "Vantor/UI/App/Application.h"

std::optional<tUIEvent> MouseEventFor(int32_t x, int32_t y, uint32_t flags, int32_t button)
{
    struct tButton {
        int32_t fCode;
        int32_t fType;
        int32_t fHeld;  // the button's own held value, added to the flags
    };
    static constexpr tButton kButtons[] = {
        {1, nUIEvent::kMouseMove, 0},
        {2, nUIEvent::kLeftDown, nUIEvent::kLeftHeld},
        {3, nUIEvent::kLeftUp, nUIEvent::kLeftHeld},
        {5, nUIEvent::kMiddleDown, nUIEvent::kMiddleHeld},
        {6, nUIEvent::kMiddleUp, nUIEvent::kMiddleHeld},
        {8, nUIEvent::kRightDown, nUIEvent::kRightHeld},
        {9, nUIEvent::kRightUp, nUIEvent::kRightHeld},
    };
    for (const tButton& b : kButtons) {
        if (b.fCode != button)
            continue;
        // The three held bits pass through unchanged, so they need the same values in both flag
        // sets. The button's own bit is set even if the incoming flags lack it.
        int32_t ui = static_cast<int32_t>(flags & (kMouseLeftHeld | kMouseMiddleHeld | kMouseRightHeld)) | b.fHeld;
        if ((flags & kMouseCtrl) != 0)
            ui |= nUIEvent::kCtrlHeld;
        if ((flags & kMouseShift) != 0)
            ui |= nUIEvent::kShiftHeld;
        return tUIEvent::Mouse(b.fType, x, y, ui);
    }
    return std::nullopt;
}

std::optional<int32_t> UIKeyCodeFor(int32_t engineKey, bool ctrl, bool shift)
{
    // Page Up to Delete (256 to 265).
    static constexpr int32_t kSpecial[] = {11, 12, 4, 1, 28, 30, 29, 31, 5, 127};
    if (engineKey >= kKeyF1 && engineKey <= kKeyF12)
        return std::nullopt;
    int32_t code = engineKey;
    // Key 256 takes entry 0 and becomes 11; key 265 takes entry 9 and becomes 127.
    if (engineKey >= kKeyPageUp && engineKey <= kKeyDelete)
        code = kSpecial[engineKey - kKeyPageUp];
    // Adding equals setting the bit only while the code has it clear.
    if (ctrl)
        code += nUIEvent::kCtrlHeld;
    if (shift)
        code += nUIEvent::kShiftHeld;
    return code;
}
