/*
 * Carries out handle operations by looking up the record behind the handle's id and passing the
 * call on. A handle holds no file state itself, so the lookup is repeated on every call and copies
 * with the same id reach the same record. New handles enter a session through mAdopt, and
 * iterators hand out elements that are used in the same way. The completion object for
 * asynchronous transfers is here too; it works without the tables and is shared between the worker
 * and the waiting thread.
 */
#include "Vantor/Base/FileSys/Handles.h"

#include "Vantor/Base/FileSys/FSCookiePart.h"

namespace {

// The id is compared first, so a handle that was never given a record is answered without asking
// the cookie part.
template <class tHandle>
bool Registered(const tHandle& handle)
{
    return handle.mGetId() != tCookie::kNoId && tFSCookiePart::Cookies().mContains(handle);
}

}  // namespace

// The done flag is stored last, with release order: stored earlier, it could let a reader see done
// together with an old count. An override has to call this version, since nothing else sets the
// private flag and mIsDone would stay false.
void tPathCallback::mComplete(tPath, uint8_t incomplete, uint32_t count)
{
    fIncomplete = incomplete;
    fCount = count;
    fDone.store(1, std::memory_order_release);
}

// Use it only between transfers. The count and the incomplete flag are plain fields, and a reset
// while a worker is completing would race with it or wipe out its result.
void tPathCallback::mReset()
{
    fDone.store(0, std::memory_order_release);
    fIncomplete = 0;
    fCount = 0;
}

// Adoption: the session's record takes a copy of the new cookie.
void tSession::mAdopt(tVolume& c) const
{
    // The overloads differ only in the kind of cookie, which selects the matching mAdopt of the
    // session's record. A new kind of handle needs its own overload here.
    tFSCookiePart::Cookies().mResolveSession(*this).mAdopt(c);
}
void tSession::mAdopt(tDir& c) const
{
    tFSCookiePart::Cookies().mResolveSession(*this).mAdopt(c);
}
void tSession::mAdopt(tPath& c) const
{
    tFSCookiePart::Cookies().mResolveSession(*this).mAdopt(c);
}
void tSession::mAdopt(tVolIterator& c) const
{
    tFSCookiePart::Cookies().mResolveSession(*this).mAdopt(c);
}
void tSession::mAdopt(tDirIterator& c) const
{
    tFSCookiePart::Cookies().mResolveSession(*this).mAdopt(c);
}
void tSession::mAdopt(tPathIterator& c) const
{
    tFSCookiePart::Cookies().mResolveSession(*this).mAdopt(c);
}

bool tVolume::mIsValid() const
{
    return Registered(*this);
}
const tString* tVolume::mGetName() const
{
    return tFSCookiePart::Cookies().mResolveVolume(*this).mGetName();
}
tString tVolume::mGetFullName() const
{
    return tFSCookiePart::Cookies().mResolveVolume(*this).mGetFullName();
}
uint32_t tVolume::mGetClusterSize() const
{
    return tFSCookiePart::Cookies().mResolveVolume(*this).mGetClusterSize();
}
uint32_t tVolume::mGetTotalClusters() const
{
    return tFSCookiePart::Cookies().mResolveVolume(*this).mGetTotalClusters();
}
uint32_t tVolume::mGetFreeClusters() const
{
    return tFSCookiePart::Cookies().mResolveVolume(*this).mGetFreeClusters();
}
uint32_t tVolume::mGetType() const
{
    return tFSCookiePart::Cookies().mResolveVolume(*this).mGetType();
}
bool tVolume::mQueryFlag() const
{
    return tFSCookiePart::Cookies().mResolveVolume(*this).mQueryFlag();
}
// Const like the other operations, because the change is made through the record and the handle's
// id stays as it is.
bool tVolume::mSetFlag(uint8_t flag) const
{
    return tFSCookiePart::Cookies().mResolveVolume(*this).mSetFlag(flag);
}
// A walk down from a volume starts here: for /a/b/f take the root, then mGetNamedDir for a and b,
// then mGetNamedPath for f.
tDir tVolume::mGetRootDir() const
{
    return tFSCookiePart::Cookies().mResolveVolume(*this).mGetRootDir();
}

bool tDir::mIsValid() const
{
    return Registered(*this);
}
const tString* tDir::mGetName() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mGetName();
}
tString tDir::mGetFullName() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mGetFullName();
}
tVolume tDir::mGetVolume() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mGetVolume();
}
// The root directory has no parent and yields an invalid handle; calling anything but mIsValid on
// that handle throws.
tDir tDir::mGetParent() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mGetParent();
}
tFileTime tDir::mGetTime() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mGetTime();
}
uint32_t tDir::mGetTotalSize() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mGetTotalSize();
}
bool tDir::mExists() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mExists();
}
tDirIterator tDir::mGetDirIterator() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mGetDirIterator();
}
tPathIterator tDir::mGetPathIterator() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mGetPathIterator();
}
tDir tDir::mGetNamedDir(const tString& name) const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mGetNamedDir(name);
}
tPath tDir::mGetNamedPath(const tString& name) const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mGetNamedPath(name);
}
bool tDir::mCreate() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mCreate();
}
bool tDir::mRemove() const
{
    return tFSCookiePart::Cookies().mResolveDir(*this).mRemove();
}

// Valid means registered, not present on disk: a path to a missing file can be valid, and mExists
// is the separate question.
bool tPath::mIsValid() const
{
    return Registered(*this);
}
const tString* tPath::mGetName() const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mGetName();
}
tString tPath::mGetFullName() const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mGetFullName();
}
// mQueueRequest follows this directory to its volume's name to pick a worker, so the answer
// decides which transfers run one after another.
tDir tPath::mGetDir() const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mGetDir();
}
tFileTime tPath::mGetTime() const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mGetTime();
}
bool tPath::mExists() const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mExists();
}
uint32_t tPath::mGetSize() const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mGetSize();
}
bool tPath::mCreate() const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mCreate();
}
bool tPath::mDelete() const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mDelete();
}
bool tPath::mSetReadOnly(bool r) const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mSetReadOnly(r);
}
bool tPath::mIsReadOnly() const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mIsReadOnly();
}
bool tPath::mSetHidden(bool h) const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mSetHidden(h);
}
bool tPath::mIsHidden() const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mIsHidden();
}
// With a callback the result is the requested count, not the amount moved: a one-byte read that
// could not be queued still returns 1, while the callback reports it incomplete. Judge such a read
// by the callback alone.
uint32_t tPath::mRead(void* buffer, int32_t offset, uint32_t count, tPathCallback* callback) const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mRead(buffer, offset, count, callback);
}
// With a callback the worker takes the bytes later, so the buffer must stay alive and unchanged
// until the callback has been called.
uint32_t tPath::mWrite(const void* buffer, int32_t offset, uint32_t count, tPathCallback* callback) const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mWrite(buffer, offset, count, callback);
}
void tPath::mClose() const
{
    tFSCookiePart::Cookies().mResolvePath(*this).mClose();
}
bool tPath::mExecute(const tString& args) const
{
    return tFSCookiePart::Cookies().mResolvePath(*this).mExecute(args);
}

bool tVolIterator::mIsValid() const
{
    return Registered(*this);
}
// Returns true whenever it returns at all; an unregistered iterator shows up as a throw from the
// lookup.
bool tVolIterator::mAdd(const tVolume& e) const
{
    tFSCookiePart::Cookies().mResolveVolIterator(*this).mPush(e);
    return true;
}
tVolume tVolIterator::mGetFirst() const
{
    return tFSCookiePart::Cookies().mResolveVolIterator(*this).mFirst();
}
// The element passed in marks the position. A full walk takes mGetFirst, then calls mNext with the
// last result while mIsValid holds; a list of one volume gives one round.
tVolume tVolIterator::mNext(const tVolume& c) const
{
    return tFSCookiePart::Cookies().mResolveVolIterator(*this).mNext(c);
}

bool tDirIterator::mIsValid() const
{
    return Registered(*this);
}
bool tDirIterator::mAdd(const tDir& e) const
{
    tFSCookiePart::Cookies().mResolveDirIterator(*this).mPush(e);
    return true;
}
tDir tDirIterator::mGetFirst() const
{
    return tFSCookiePart::Cookies().mResolveDirIterator(*this).mFirst();
}
// The position must be a directory from this same list, not one found by another iterator.
tDir tDirIterator::mNext(const tDir& c) const
{
    return tFSCookiePart::Cookies().mResolveDirIterator(*this).mNext(c);
}

bool tPathIterator::mIsValid() const
{
    return Registered(*this);
}
bool tPathIterator::mAdd(const tPath& e) const
{
    tFSCookiePart::Cookies().mResolvePathIterator(*this).mPush(e);
    return true;
}
tPath tPathIterator::mGetFirst() const
{
    return tFSCookiePart::Cookies().mResolvePathIterator(*this).mFirst();
}
// The list is a snapshot, so a file deleted since it was taken can still come up; ask mExists
// where that matters.
tPath tPathIterator::mNext(const tPath& c) const
{
    return tFSCookiePart::Cookies().mResolvePathIterator(*this).mNext(c);
}
