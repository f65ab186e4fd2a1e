#pragma once
// A reader/writer lock whose both sides take one Optex (so it is exclusive), with
// its read and write guards. With a zero thread-safety flag nothing ever blocks.
#include "common/Thread/Optex.h"

#include <cstdint>

class tSingleWriteMultiRead {
public:
    // The flag is also the Optex's spin count.
    explicit tSingleWriteMultiRead(uint32_t threadSafe);
    virtual ~tSingleWriteMultiRead();

    void WaitToRead();
    void WaitToWrite();
    void Done();

    tSingleWriteMultiRead(const tSingleWriteMultiRead&) = delete;
    tSingleWriteMultiRead& operator=(const tSingleWriteMultiRead&) = delete;

private:
    uint32_t fThreadSafe;
    tOptex fOptex;
};

// What both guards share: they wait in their constructor, and Release calls Done once.
class tSWMRGuard {
public:
    void Release();

    tSWMRGuard(const tSWMRGuard&) = delete;
    tSWMRGuard& operator=(const tSWMRGuard&) = delete;

protected:
    tSWMRGuard(tSingleWriteMultiRead* lock, void (tSingleWriteMultiRead::*wait)());
    ~tSWMRGuard();

private:
    uint32_t fReleased = 0;
    tSingleWriteMultiRead* fLock;
};

class tSWMRReadLock : public tSWMRGuard {
public:
    explicit tSWMRReadLock(tSingleWriteMultiRead* lock) : tSWMRGuard(lock, &tSingleWriteMultiRead::WaitToRead) {}
};

class tSWMRWriteLock : public tSWMRGuard {
public:
    explicit tSWMRWriteLock(tSingleWriteMultiRead* lock) : tSWMRGuard(lock, &tSingleWriteMultiRead::WaitToWrite) {}
};
