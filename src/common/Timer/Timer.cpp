/*
 * Keeps the target and the timing that a concrete timer stores before it starts, and calls that
 * target when the timer fires. A setter writes the kind together with its own pointer, and Fire
 * reads only the pointer that the kind selects, so one left over from an earlier target is not
 * called.
 */
#include "common/Timer/Timer.h"

#include "common/Debug/Validate.h"

void tTimer::Fire()
{
    switch (fCallbackKind) {
    case kListener:
        QV_VALIDATE(fListener != nullptr);
        if (fListener != nullptr)
            fListener->OnTimer(this);
        break;
    case kFunction:
        QV_VALIDATE(fFunction != nullptr);
        if (fFunction != nullptr)
            fFunction(this, fUserValue);
        break;
    case kCallbackObject:
        QV_VALIDATE(fCallback != nullptr);
        if (fCallback != nullptr)
            fCallback->Call(fUserValue);
        break;
    // kNoCallback ends up here too: firing before a target was stored is reported and calls
    // nothing.
    default:
        QV_VALIDATE_TEXT(false, "fCallbackKind is a listener, a function or a callback");
        break;
    }
}

void tTimer::SetListener(tTimerListener* listener)
{
    fCallbackKind = kListener;
    fListener = listener;
}

void tTimer::SetFunction(tFunction function, uint32_t userValue)
{
    fCallbackKind = kFunction;
    fFunction = function;
    fUserValue = userValue;
}

void tTimer::SetCallbackObject(tTimerCallback* callback, uint32_t userValue)
{
    fCallbackKind = kCallbackObject;
    fCallback = callback;
    fUserValue = userValue;
}

void tTimer::SetTiming(uint32_t delay, uint32_t period)
{
    fDelay = delay;
    fPeriod = period;
    // tWinTimer::OnEvent tells the first event from the periodic ones by this flag.
    fFired = 0;
}
