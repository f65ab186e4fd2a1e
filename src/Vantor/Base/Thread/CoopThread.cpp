/*
 * Gives a record the same starting state whether it is newly built or reused.
 */
#include "Vantor/Base/Thread/CoopThread.h"

void tCoopThread::mReset()
{
    fClient = nullptr;
    fNative = nullptr;
    fEnded = false;
    fSerial = 0;
    fRate = kDefaultRate;
    fShare = 0;
    fPeriod = kDefaultPeriod;
    fNext = 0.0;
    fBudgetStep = 0.0;
    fSwitchTime = 0.0;
    fRestTime = 0.0;
}
