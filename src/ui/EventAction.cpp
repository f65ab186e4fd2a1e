#include "ui/EventAction.h"

int32_t tEventAction::mExecute(int32_t source, int32_t phase)
{
    return tGlobalAction::mExecute(source, phase < 2 ? fFirstCode : fSecondCode);
}
