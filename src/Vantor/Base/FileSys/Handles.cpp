#include "Vantor/Base/FileSys/Handles.h"

#include "Vantor/Base/FileSys/FSCookiePart.h"

namespace {

tFSCookieManager& Manager() { return tFSCookiePart::Instance()->mGetManager(); }

template <class tHandle>
bool Registered(const tHandle& handle)
{
    return handle.mGetId() != tCookie::kNoId && Manager().mContains(handle);
}

}  // namespace

void tPathCallback::mComplete(tPath, uint8_t incomplete, uint32_t count)
{
    fIncomplete = incomplete;
    fCount = count;
    fDone.store(1, std::memory_order_release);
}

void tPathCallback::mReset()
{
    fDone.store(0, std::memory_order_release);
    fIncomplete = 0;
    fCount = 0;
}

// Adoption: the session's record takes a copy of the new cookie.
void tSession::mAdopt(tVolume& c) const { Manager().mResolveSession(*this).mAdopt(c); }
void tSession::mAdopt(tDir& c) const { Manager().mResolveSession(*this).mAdopt(c); }
void tSession::mAdopt(tPath& c) const { Manager().mResolveSession(*this).mAdopt(c); }
void tSession::mAdopt(tVolIterator& c) const { Manager().mResolveSession(*this).mAdopt(c); }
void tSession::mAdopt(tDirIterator& c) const { Manager().mResolveSession(*this).mAdopt(c); }
void tSession::mAdopt(tPathIterator& c) const { Manager().mResolveSession(*this).mAdopt(c); }

bool tVolume::mIsValid() const { return Registered(*this); }
const tString* tVolume::mGetName() const { return Manager().mResolveVolume(*this).mGetName(); }
tString tVolume::mGetFullName() const { return Manager().mResolveVolume(*this).mGetFullName(); }
uint32_t tVolume::mGetClusterSize() const { return Manager().mResolveVolume(*this).mGetClusterSize(); }
uint32_t tVolume::mGetTotalClusters() const { return Manager().mResolveVolume(*this).mGetTotalClusters(); }
uint32_t tVolume::mGetFreeClusters() const { return Manager().mResolveVolume(*this).mGetFreeClusters(); }
uint32_t tVolume::mGetType() const { return Manager().mResolveVolume(*this).mGetType(); }
bool tVolume::mQueryFlag() const { return Manager().mResolveVolume(*this).mQueryFlag(); }
bool tVolume::mSetFlag(uint8_t flag) const { return Manager().mResolveVolume(*this).mSetFlag(flag); }
tDir tVolume::mGetRootDir() const { return Manager().mResolveVolume(*this).mGetRootDir(); }

bool tDir::mIsValid() const { return Registered(*this); }
const tString* tDir::mGetName() const { return Manager().mResolveDir(*this).mGetName(); }
tString tDir::mGetFullName() const { return Manager().mResolveDir(*this).mGetFullName(); }
tVolume tDir::mGetVolume() const { return Manager().mResolveDir(*this).mGetVolume(); }
tDir tDir::mGetParent() const { return Manager().mResolveDir(*this).mGetParent(); }
tFileTime tDir::mGetTime() const { return Manager().mResolveDir(*this).mGetTime(); }
uint32_t tDir::mGetTotalSize() const { return Manager().mResolveDir(*this).mGetTotalSize(); }
bool tDir::mExists() const { return Manager().mResolveDir(*this).mExists(); }
tDirIterator tDir::mGetDirIterator() const { return Manager().mResolveDir(*this).mGetDirIterator(); }
tPathIterator tDir::mGetPathIterator() const { return Manager().mResolveDir(*this).mGetPathIterator(); }
tDir tDir::mGetNamedDir(const tString& name) const { return Manager().mResolveDir(*this).mGetNamedDir(name); }
tPath tDir::mGetNamedPath(const tString& name) const { return Manager().mResolveDir(*this).mGetNamedPath(name); }
bool tDir::mCreate() const { return Manager().mResolveDir(*this).mCreate(); }
bool tDir::mRemove() const { return Manager().mResolveDir(*this).mRemove(); }

bool tPath::mIsValid() const { return Registered(*this); }
const tString* tPath::mGetName() const { return Manager().mResolvePath(*this).mGetName(); }
tString tPath::mGetFullName() const { return Manager().mResolvePath(*this).mGetFullName(); }
tDir tPath::mGetDir() const { return Manager().mResolvePath(*this).mGetDir(); }
tFileTime tPath::mGetTime() const { return Manager().mResolvePath(*this).mGetTime(); }
bool tPath::mExists() const { return Manager().mResolvePath(*this).mExists(); }
uint32_t tPath::mGetSize() const { return Manager().mResolvePath(*this).mGetSize(); }
bool tPath::mCreate() const { return Manager().mResolvePath(*this).mCreate(); }
bool tPath::mDelete() const { return Manager().mResolvePath(*this).mDelete(); }
bool tPath::mSetReadOnly(bool r) const { return Manager().mResolvePath(*this).mSetReadOnly(r); }
bool tPath::mIsReadOnly() const { return Manager().mResolvePath(*this).mIsReadOnly(); }
bool tPath::mSetHidden(bool h) const { return Manager().mResolvePath(*this).mSetHidden(h); }
bool tPath::mIsHidden() const { return Manager().mResolvePath(*this).mIsHidden(); }
uint32_t tPath::mRead(void* buffer, int32_t offset, uint32_t count, tPathCallback* callback) const
{
    return Manager().mResolvePath(*this).mRead(buffer, offset, count, callback);
}
uint32_t tPath::mWrite(const void* buffer, int32_t offset, uint32_t count,
                       tPathCallback* callback) const
{
    return Manager().mResolvePath(*this).mWrite(buffer, offset, count, callback);
}
void tPath::mClose() const { Manager().mResolvePath(*this).mClose(); }
bool tPath::mExecute(const tString& args) const { return Manager().mResolvePath(*this).mExecute(args); }

bool tVolIterator::mIsValid() const { return Registered(*this); }
bool tVolIterator::mAdd(const tVolume& e) const
{
    Manager().mResolveVolIterator(*this).mPush(e);
    return true;
}
tVolume tVolIterator::mGetFirst() const { return Manager().mResolveVolIterator(*this).mFirst(); }
tVolume tVolIterator::mNext(const tVolume& c) const { return Manager().mResolveVolIterator(*this).mNext(c); }

bool tDirIterator::mIsValid() const { return Registered(*this); }
bool tDirIterator::mAdd(const tDir& e) const
{
    Manager().mResolveDirIterator(*this).mPush(e);
    return true;
}
tDir tDirIterator::mGetFirst() const { return Manager().mResolveDirIterator(*this).mFirst(); }
tDir tDirIterator::mNext(const tDir& c) const { return Manager().mResolveDirIterator(*this).mNext(c); }

bool tPathIterator::mIsValid() const { return Registered(*this); }
bool tPathIterator::mAdd(const tPath& e) const
{
    Manager().mResolvePathIterator(*this).mPush(e);
    return true;
}
tPath tPathIterator::mGetFirst() const { return Manager().mResolvePathIterator(*this).mFirst(); }
tPath tPathIterator::mNext(const tPath& c) const { return Manager().mResolvePathIterator(*this).mNext(c); }
