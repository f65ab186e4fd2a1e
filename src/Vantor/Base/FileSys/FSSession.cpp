/*
 * Keeps, for each session, the handles made through it and gives their references back to the
 * cookie manager when the session record dies. A client object holds only a session id: each
 * request looks the record up by that id, and the record passes the request to the file-system
 * part together with the id it stores. The constructor therefore has to write the id into the
 * record before the first request. Handles enter the record through the adopt overloads, which
 * mark them with the session and count them.
 */
#include "Vantor/Base/FileSys/FSSession.h"

#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"

namespace {

// Drains a list from its oldest element, releasing each reference. A release that
// fails (the part already gone) is skipped: this runs in destructors.
template <class tHandle, class tRemove>
void Drain(tHeldCookies<tHandle>& list, tRemove remove)
{
    // The manager is looked up inside the try, once per reference, so a missing part costs only
    // that release and the loop still empties the list.
    list.mDrain([&remove](const tHandle& cookie) {
        try {
            remove(tFSCookiePart::Cookies(), cookie);
        } catch (...) {
        }
    });
}

}  // namespace

// Copying the lists too would make two destructors release the same references.
tFSSession::tFSSession(const tFSSession& other) : fSession(other.fSession), fSelf(other.fSelf) {}

// Takes over the two ids only. Cookies this record already holds stay in its lists and are still
// released by its destructor.
tFSSession& tFSSession::operator=(const tFSSession& other)
{
    fSession = other.fSession;
    fSelf = other.fSelf;
    return *this;
}

tFSSession::~tFSSession()
{
    mRelease();
}

void tFSSession::mRelease()
{
    Drain(fVolumes, [](tFSCookieManager& m, const tVolume& k) { m.mRemoveVolume(k); });
    Drain(fDirs, [](tFSCookieManager& m, const tDir& k) { m.mRemoveDir(k); });
    Drain(fPaths, [](tFSCookieManager& m, const tPath& k) { m.mRemovePath(k); });
    Drain(fVolIterators, [](tFSCookieManager& m, const tVolIterator& k) { m.mRemoveVolIterator(k); });
    Drain(fDirIterators, [](tFSCookieManager& m, const tDirIterator& k) { m.mRemoveDirIterator(k); });
    Drain(fPathIterators, [](tFSCookieManager& m, const tPathIterator& k) { m.mRemovePathIterator(k); });
}

// The session is written into the caller's own handle, hence the non-const reference, and before
// mAdd, so the stored handle carries it too. Adopting one id three times leaves one element with a
// count of 3, and mRelease then calls mRemoveVolume three times. The other overloads work the same
// way.
void tFSSession::mAdopt(tVolume& c)
{
    c.mSetSession(fSession);
    fVolumes.mAdd(c);
}
void tFSSession::mAdopt(tDir& c)
{
    c.mSetSession(fSession);
    fDirs.mAdd(c);
}
void tFSSession::mAdopt(tPath& c)
{
    c.mSetSession(fSession);
    fPaths.mAdd(c);
}
void tFSSession::mAdopt(tVolIterator& c)
{
    c.mSetSession(fSession);
    fVolIterators.mAdd(c);
}
void tFSSession::mAdopt(tDirIterator& c)
{
    c.mSetSession(fSession);
    fDirIterators.mAdd(c);
}
void tFSSession::mAdopt(tPathIterator& c)
{
    c.mSetSession(fSession);
    fPathIterators.mAdd(c);
}

// Counts distinct cookies, not references: a path adopted five times adds 1 here.
uint32_t tFSSession::mGetEntryCount() const
{
    return fVolumes.mSize() + fDirs.mSize() + fPaths.mSize() + fVolIterators.mSize() + fDirIterators.mSize() +
           fPathIterators.mSize();
}

tVolIterator tFSSession::mGetVolumeIterator()
{
    return tgFileSystemPart::Instance()->mGetVolumeIterator(fSession);
}

tVolume tFSSession::mGetNamedVolume(const tString& name)
{
    return tgFileSystemPart::Instance()->mGetNamedVolume(fSession, name);
}

tPath tFSSession::mGetPath()
{
    return tgFileSystemPart::Instance()->mGetPath(fSession);
}

tDir tFSSession::mGetSpecialDir(uint32_t id)
{
    return tgFileSystemPart::Instance()->mGetSpecialDir(fSession, id);
}

tPath tFSSession::mRebindPath(const tPath& path)
{
    return tgFileSystemPart::Instance()->mRebindPath(fSession, path);
}

tPath tFSSession::mAskOpenPath(const tString& name, const tString& extension, const tDir& start)
{
    return tgFileSystemPart::Instance()->mAskOpenPath(fSession, name, extension, start);
}

tPath tFSSession::mAskSavePath(const tString& name, const tString& extension, const tDir& start)
{
    return tgFileSystemPart::Instance()->mAskSavePath(fSession, name, extension, start);
}

tFileSession::tFileSession()
{
    tFSSession empty;
    tFSCookieManager& manager = tFSCookiePart::Cookies();
    fSession = manager.mAddSession(empty);
    // The id exists only once the record is in the table, so it is stored in a second step, on the
    // record the table resolves to and not on the local one.
    manager.mResolveSession(fSession).mSetSession(fSession);
}

// A destructor is noexcept by default, so an exception leaving it would end the process.
tFileSession::~tFileSession()
{
    try {
        tFSCookiePart::Cookies().mRemoveSession(fSession);
    } catch (...) {
        // the cookie part is gone or the record was already removed
    }
}

// Looked up on every call and not kept, so a removed record shows as an exception and not as a
// dangling reference.
tFSSession& tFileSession::mRecord() const
{
    return tFSCookiePart::Cookies().mResolveSession(fSession);
}

tVolIterator tFileSession::mGetVolumeIterator()
{
    return mRecord().mGetVolumeIterator();
}
tVolume tFileSession::mGetNamedVolume(const tString& name)
{
    return mRecord().mGetNamedVolume(name);
}
tPath tFileSession::mGetPath()
{
    return mRecord().mGetPath();
}
tDir tFileSession::mGetSpecialDir(uint32_t id)
{
    return mRecord().mGetSpecialDir(id);
}
tPath tFileSession::mRebindPath(const tPath& path)
{
    return mRecord().mRebindPath(path);
}
tPath tFileSession::mAskOpenPath(const tString& name, const tString& extension, const tDir& start)
{
    return mRecord().mAskOpenPath(name, extension, start);
}
// The default directory is invalid, which the file-system part takes as no start folder.
tPath tFileSession::mAskOpenPath(const tString& name, const tString& extension)
{
    return mRecord().mAskOpenPath(name, extension, tDir());
}
tPath tFileSession::mAskSavePath(const tString& name, const tString& extension, const tDir& start)
{
    return mRecord().mAskSavePath(name, extension, start);
}
tPath tFileSession::mAskSavePath(const tString& name, const tString& extension)
{
    return mRecord().mAskSavePath(name, extension, tDir());
}
