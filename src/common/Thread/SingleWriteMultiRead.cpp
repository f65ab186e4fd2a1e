/*
 * Turns both waits into an enter of one recursive lock and Done into a leave, so a thread that is
 * reading may also wait to write, with one Done for each wait.
 */
#include "common/Thread/SingleWriteMultiRead.h"

tSingleWriteMultiRead::tSingleWriteMultiRead(uint32_t threadSafe) : fThreadSafe(threadSafe), fOptex(threadSafe) {}

tSingleWriteMultiRead::~tSingleWriteMultiRead() = default;

void tSingleWriteMultiRead::WaitToRead()
{
    if (fThreadSafe != 0)
        fOptex.Enter();
}

void tSingleWriteMultiRead::WaitToWrite()
{
    if (fThreadSafe != 0)
        fOptex.Enter();
}

void tSingleWriteMultiRead::Done()
{
    if (fThreadSafe != 0)
        fOptex.Leave();
}

tSWMRGuard::tSWMRGuard(tSingleWriteMultiRead* lock, void (tSingleWriteMultiRead::*wait)()) : fLock(lock)
{
    (fLock->*wait)();
}

tSWMRGuard::~tSWMRGuard()
{
    Release();
}

void tSWMRGuard::Release()
{
    // Keeps an early Release and the destructor from leaving twice.
    if (fReleased == 0) {
        fLock->Done();
        fReleased = 1;
    }
}
