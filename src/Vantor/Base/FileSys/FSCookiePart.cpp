/*
 * Publishes a process-wide I/O manager while the part runs; stopping or destroying the part
 * withdraws that pointer before the manager is deleted, and leaves it alone when another manager
 * has become current.
 */
#include "Vantor/Base/FileSys/FSCookiePart.h"

#include "Vantor/Base/FileSys/IOWorker.h"

tPart* tFSCookiePart::fInstance = nullptr;

tFSCookiePart::tFSCookiePart() = default;

tFSCookiePart::~tFSCookiePart()
{
    if (fIOManager && twIOManager::Current() == fIOManager.get())
        twIOManager::SetCurrent(nullptr);
}

tFSCookiePart* tFSCookiePart::Instance()
{
    return mFindKind<tFSCookiePart>(fInstance);
}

void tFSCookiePart::mStart()
{
    fIOManager = std::make_unique<twIOManager>();
    twIOManager::SetCurrent(fIOManager.get());
}

void tFSCookiePart::mStop()
{
    if (twIOManager::Current() == fIOManager.get())
        twIOManager::SetCurrent(nullptr);
    fIOManager.reset();
}
