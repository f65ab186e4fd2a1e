#pragma once
// What the scene helpers need of the game's radio beyond the framework's radio group
// (tRadioGroup): clearing its selection and limiting how many items are enabled. The
// game's radio implements this beside its tRadioGroup base.
#include <cstdint>

class tUIRadio {
public:
    virtual ~tUIRadio() = default;
    virtual void ClearSelection() = 0;
    virtual void SetEnabledCount(int32_t count) = 0;
};
