#pragma once
// The cooperative-thread part of this platform: every coroutine runs on a fiber of its
// own on the thread that started the part (see twNativeThread).
#include "Vantor/Base/Thread/CoopThreadPart.h"

class twNativeThread;

class twCoopThreadPart : public tCoopThreadPart {
public:
    twCoopThreadPart() = default;
    // Unwinds the coroutines that a missing mStop left behind.
    ~twCoopThreadPart() override;

    // Frees the record, tells the client (Suspend), then unwinds the coroutine's stack
    // on its own context and destroys its native thread. The record must exist and must
    // not be the running or the main one.
    void mDeleteThread(tClientThread* client) override;
    void CoopRun(tNativeThread* native) override;
    tNativeThread* mMakeMainNativeThread() override;
    // Refuses a stack of 8192 bytes or less; any stack is at least
    // twNativeThread::kMinStackBytes.
    tNativeThread* mMakeNativeThread(int32_t parameter, int32_t stackBytes) override;
    void mDestroyNativeThread(tNativeThread* native) override;

protected:
    tNativeThread* mCallingNative() override;

private:
    static void ThreadEntry(twNativeThread* native, void* part);
};
