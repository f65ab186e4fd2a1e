/*
 * Carries a std::thread through start, stop and destruction, with fStopped as the shared flag that
 * decides whether Start or Stop does anything.
 */
#include "online/WONAPI/Thread.h"

#include "common/Log/LogStream.h"

#include <cstdlib>
#include <exception>

namespace WONAPI {

Thread::~Thread()
{
    // A derived thread stops itself in its own destructor; this is the last guard.
    if (fThread.joinable()) {
        if (fThread.get_id() == std::this_thread::get_id())
            fThread.detach();
        else
            fThread.join();
    }
}

void Thread::Start()
{
    if (!IsStopped())
        return;
    // Assigning to a std::thread that is still joinable ends the process, so the old one is joined
    // first.
    if (fThread.joinable())
        fThread.join();
    fStopped.store(false, std::memory_order_release);
    fThread = std::thread([this] { ThreadFunc(); });
}

void Thread::Stop()
{
    if (IsStopped())
        return;
    // Flag first, signal second: a thread woken by Signal must find IsStopped true.
    fStopped.store(true, std::memory_order_release);
    Signal();
    if (!fThread.joinable())
        return;
    if (fThread.get_id() == std::this_thread::get_id())
        fThread.detach();
    else
        fThread.join();
}

void Thread::ThreadFunc()
{
    try {
        ThreadRun();
    } catch (...) {
        nLog::ErrorStream << "WONAPI::ThreadFunc unhandled exception, closing down" << nLog::EndMessage;
        nLog::ErrorStream.flush();
        std::_Exit(1);
    }
}

}  // namespace WONAPI
