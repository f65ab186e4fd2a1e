/*
 * Picks the code by phase, and returns 0 when a later phase has none.
 */
#include "ui/EventAction.h"

int32_t tEventAction::mExecute(int32_t source, int32_t phase)
{
    if (phase >= 2 && fSecondCode == 0)
        return 0;
    return tGlobalAction::mExecute(source, phase < 2 ? fFirstCode : fSecondCode);
}
