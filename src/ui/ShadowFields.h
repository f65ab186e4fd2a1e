#pragma once
// The set-and-notify members of the shadows' value fields: each compares the new value
// with the stored field and, when it differs, stores it and tells the observers (change
// code 3). Integers and flags compare exactly; floats follow the float rule.
#include "values/FloatRule.h"
#include "values/Notifier.h"

#include <cstdint>

inline void SetFieldAndNotify(tNotifier& notifier, int32_t& field, int32_t value)
{
    if (field == value)
        return;
    field = value;
    notifier.mNotify(tNotifier::kChanged);
}

inline void SetFieldAndNotify(tNotifier& notifier, uint8_t& field, uint8_t value)
{
    if (field == value)
        return;
    field = value;
    notifier.mNotify(tNotifier::kChanged);
}

// Stored whenever it differs; observers hear of it only when it moved by 1e-5 or more.
inline void SetFieldAndNotify(tNotifier& notifier, float& field, float value)
{
    if (field == value)
        return;
    const float old = field;
    field = value;
    if (FloatMovedEnough(old, value))
        notifier.mNotify(tNotifier::kChanged);
}
