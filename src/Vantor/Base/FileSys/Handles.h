#pragma once
// The portable handles of volumes, directories, files and their iterators. Every
// operation resolves the handle's id in the cookie part's table of its kind and forwards
// to the registered record; an id the table does not hold throws "Use of invalid cookie
// to resolve an item". mIsValid never throws that: it only asks whether the table holds
// the id.
#include "Vantor/Base/FileSys/Cookie.h"

#include <atomic>
#include <cstdint>

class tString;

// 64-bit file time in 100-nanosecond units since 1601-01-01 UTC, held as two halves.
class tFileTime {
public:
    tFileTime() = default;
    tFileTime(uint32_t low, uint32_t high) : fLow(low), fHigh(high) {}
    static tFileTime FromValue(uint64_t value)
    {
        return tFileTime(static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32));
    }
    uint64_t mGetValue() const { return (static_cast<uint64_t>(fHigh) << 32) | fLow; }
    uint32_t mGetLow() const { return fLow; }
    uint32_t mGetHigh() const { return fHigh; }
    bool operator==(const tFileTime& other) const { return mGetValue() == other.mGetValue(); }

private:
    uint32_t fLow = 0;
    uint32_t fHigh = 0;
};

// Completion of an asynchronous read or write. The worker thread stores the flag and
// the count before it publishes done; a reader that has seen mIsDone true sees both.
class tPathCallback {
public:
    tPathCallback() = default;
    tPathCallback(const tPathCallback&) = delete;
    tPathCallback& operator=(const tPathCallback&) = delete;
    virtual ~tPathCallback() = default;

    virtual void mComplete(tPath path, uint8_t incomplete, uint32_t count);

    bool mIsDone() const { return fDone.load(std::memory_order_acquire) != 0; }
    uint8_t mIsIncomplete() const { return fIncomplete; }
    uint32_t mGetCount() const { return fCount; }
    void mReset();

private:
    std::atomic<uint8_t> fDone{0};
    uint8_t fIncomplete = 0;
    uint32_t fCount = 0;
};

class tVolume : public tCookie {
public:
    using tCookie::tCookie;
    bool mIsValid() const override;

    const tString* mGetName() const;
    tString mGetFullName() const;
    uint32_t mGetClusterSize() const;
    uint32_t mGetTotalClusters() const;
    uint32_t mGetFreeClusters() const;
    uint32_t mGetType() const;
    bool mQueryFlag() const;
    bool mSetFlag(uint8_t flag) const;
    tDir mGetRootDir() const;
};

class tDir : public tCookie {
public:
    using tCookie::tCookie;
    bool mIsValid() const override;

    const tString* mGetName() const;
    tString mGetFullName() const;
    tVolume mGetVolume() const;
    tDir mGetParent() const;
    tFileTime mGetTime() const;
    uint32_t mGetTotalSize() const;
    bool mExists() const;
    tDirIterator mGetDirIterator() const;
    tPathIterator mGetPathIterator() const;
    tDir mGetNamedDir(const tString& name) const;
    tPath mGetNamedPath(const tString& name) const;
    bool mCreate() const;
    bool mRemove() const;
};

class tPath : public tCookie {
public:
    using tCookie::tCookie;
    bool mIsValid() const override;

    const tString* mGetName() const;
    tString mGetFullName() const;
    tDir mGetDir() const;
    tFileTime mGetTime() const;
    bool mExists() const;
    uint32_t mGetSize() const;
    bool mCreate() const;
    bool mDelete() const;
    bool mSetReadOnly(bool readOnly) const;
    bool mIsReadOnly() const;
    bool mSetHidden(bool hidden) const;
    bool mIsHidden() const;
    uint32_t mRead(void* buffer, int32_t offset, uint32_t count, tPathCallback* callback) const;
    uint32_t mWrite(const void* buffer, int32_t offset, uint32_t count, tPathCallback* callback) const;
    void mClose() const;
    bool mExecute(const tString& arguments) const;
};

// Iterators walk a snapshot taken when the platform made them. mGetFirst returns an
// invalid handle on an empty list; mNext returns an invalid handle after the last
// element and throws "Unable to find the requested object" for a foreign element.
class tVolIterator : public tCookie {
public:
    using tCookie::tCookie;
    bool mIsValid() const override;
    bool mAdd(const tVolume& element) const;
    tVolume mGetFirst() const;
    tVolume mNext(const tVolume& current) const;
};

class tDirIterator : public tCookie {
public:
    using tCookie::tCookie;
    bool mIsValid() const override;
    bool mAdd(const tDir& element) const;
    tDir mGetFirst() const;
    tDir mNext(const tDir& current) const;
};

class tPathIterator : public tCookie {
public:
    using tCookie::tCookie;
    bool mIsValid() const override;
    bool mAdd(const tPath& element) const;
    tPath mGetFirst() const;
    tPath mNext(const tPath& current) const;
};
