/*
 * Executing passes both arguments to the stored function unchanged; the user side recovers its
 * action by a run-time cast of its notifier.
 */
#include "Vantor/UI/Values/Action.h"

int32_t tActionBase::mExecute(int32_t, int32_t)
{
    return 0;
}

int32_t tGlobalAction::mExecute(int32_t a, int32_t b)
{
    return fFunction != nullptr ? fFunction(a, b) : 0;
}

void tUIActionBase::mOnScriptEvent(tNotifiee*, int32_t, int32_t, const tString&) {}

tActionBase* tActionUser::mGetAction() const
{
    return dynamic_cast<tActionBase*>(mGetNotifier());
}
