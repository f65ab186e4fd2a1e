#pragma once
// The socket thread continues pending socket operations whenever their sockets are
// ready, and finishes each when its Continue answers anything but WS_TimedOut (not done
// yet). The extended thread waits in one poll over every wanted socket, with a second
// receive (or send, or connect) for a socket already in that set killing the first; the
// poller's wake cuts its wait short whenever the set of operations changes. The simple
// thread tries every operation at least every 20 ms. Destroying either kills every
// operation still in it.
#include "online/WONAPI/SocketOp.h"
#include "online/WONAPI/Thread.h"
#include "platform/Socket.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace WONAPI {

class SocketThread : public Thread {
public:
    virtual void AddOp(const SocketOpPtr& op) = 0;
    virtual void RemoveOp(const SocketOpPtr& op) = 0;
    virtual void Pump(uint32_t ms) = 0;
    virtual size_t OpCount() const = 0;

protected:
    // Continues a pending operation; true when it is done (no longer pending).
    static bool Process(const SocketOpPtr& op);

    mutable CriticalSection fLock;
};

class SocketThreadSimple : public SocketThread {
public:
    ~SocketThreadSimple() override;
    void AddOp(const SocketOpPtr& op) override;
    void RemoveOp(const SocketOpPtr& op) override;
    void Pump(uint32_t ms) override;
    size_t OpCount() const override;

protected:
    void ThreadRun() override;

private:
    std::set<SocketOpPtr, bool (*)(const SocketOpPtr&, const SocketOpPtr&)> fOps{
        [](const SocketOpPtr& a, const SocketOpPtr& b) { return a.Get() < b.Get(); }};
};

class SocketThreadEx : public SocketThread {
public:
    SocketThreadEx();
    ~SocketThreadEx() override;
    void AddOp(const SocketOpPtr& op) override;
    void RemoveOp(const SocketOpPtr& op) override;
    void Pump(uint32_t ms) override;
    void Signal() override;
    size_t OpCount() const override;
    // Passes that processed an operation (for the tests: a wake alone processes none).
    uint64_t ProcessingPasses() const;

protected:
    void ThreadRun() override;

private:
    struct SetTable {
        std::map<int, SocketOpPtr> fByHandle;
        std::vector<int> fHandles;
        std::vector<SocketOp*> fOps;
    };

    void RemoveLocked(SocketOp* op, int exceptSet);

    SetTable fSets[3];
    nPlatform::tSocketPoller fPoller;
    uint64_t fProcessingPasses = 0;
};

// The running core's socket thread (none when the library is not running). Without one,
// an operation added is killed at once.
SocketThread* GetSocketThread();
void SetSocketThread(SocketThread* thread);

}  // namespace WONAPI
