#pragma once
// The screen controls as the battle simulation reaches them: machine-local presentation.
// A ship system that moves a panel's control (the red-alert preset sets the power
// priorities' sliders) asks this interface, which the simulation holds by pointer and
// the game binds to its UI (ui/UIControlHelpers.h); unbound, nothing is shown. No
// answer comes back: what a control shows never feeds a decision that every machine
// runs. Main thread only.
#include <cstdint>

class tControlPresentation {
public:
    virtual ~tControlPresentation() = default;
    // Moves the control of that id to the value (a control that is not there is left).
    virtual void SetControlValue(int32_t id, int32_t value) = 0;
};
