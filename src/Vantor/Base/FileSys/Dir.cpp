/*
 * Implements the folder record on top of the cookie tables and the platform's file calls. A record
 * stores its full path when it is built, and each disk access converts that path to the form the
 * system needs. Children are built as new records with this folder as parent and registered in the
 * tables, so callers get cookies and not records. Listings, sizes and removal are built from those
 * cookies, and the last two recurse through subfolders.
 */
#include "Vantor/Base/FileSys/Dir.h"

#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "Vantor/Base/FileSys/Path.h"
#include "Vantor/Base/FileSys/Volume.h"
#include "platform/FileAccess.h"

#include <vector>

namespace {

const char* const kDirNoName = "You cannot get a named object without giving a valid name!";

// The folder's own spelling of a name asked for inside it.
tString RealName(const tString& folder, const tString& name)
{
    if (name.mLength() == 0)
        throw kDirNoName;
    return nNativeText::FromNative(nNativeText::RealName(nNativeText::ToNative(folder), nNativeText::ToNative(name)));
}

}  // namespace

// For "data" in "/games" the full path is "/games/data" and the full name "data/games/data"; a
// volume's root has an empty name, so both are "/". The parent or volume must still be registered,
// since its record is resolved here.
twDir::twDir(const tString& name, const tVolume& volume, const tDir& parent) : tgDir(name, volume, parent)
{
    std::string full;
    if (fParent.mIsValid())
        full = nNativeText::Join(nNativeText::ToNative(tFSCookiePart::Cookies().mResolveDir(fParent).fFullPath),
                                 nNativeText::ToNative(fName));
    else {
        full = nNativeText::ToNative(tFSCookiePart::Cookies().mResolveVolume(fVolume).mGetRoot());
        if (fName.mLength() != 0)
            full = nNativeText::Join(full, nNativeText::ToNative(fName));
    }
    fFullPath = nNativeText::FromNative(full);
    fFullName = fName;
    fFullName += fFullPath;
}

bool twDir::mIsRoot() const
{
    return fName.mLength() == 0 && !fParent.mIsValid();
}

std::string twDir::mOsPath() const
{
    return nNativeText::OsPath(nNativeText::ToNative(fFullPath));
}

bool twDir::mExists() const
{
    // A root with a valid volume counts as existing without asking the disk.
    if (mIsRoot() && fVolume.mIsValid())
        return true;
    return nPlatform::IsFolder(mOsPath());
}

tFileTime twDir::mGetTime() const
{
    if (!mExists())
        return tFileTime();
    uint64_t time = 0;
    // A missing folder has already given an empty time above, so a failure here means that an
    // existing folder could not be read.
    if (!nPlatform::FolderTime(mOsPath(), time))
        throw "Failed to get file time";
    return tFileTime::FromValue(time);
}

// The iterator is registered with an empty list first and then filled with a cookie for each
// matching entry. make builds the child, which lets folders and files share this code.
template <class tIterator, class tList, class tMake>
tIterator twDir::mList(bool folders, tMake make) const
{
    tList list;
    list.mSetSession(fSession);
    tIterator it = tFSCookiePart::Cookies().mAddIterator(list);
    std::vector<nPlatform::tEntry> entries;
    nPlatform::ListFolder(mOsPath(), entries);
    for (const nPlatform::tEntry& e : entries) {
        if (e.fIsFolder == folders)
            it.mAdd(make(nNativeText::FromNative(e.fName)));
    }
    return it;
}

tDir twDir::mAddChildDir(const tString& name) const
{
    // fSelf is set when this record is registered, so children can be made only from a registered
    // record; with an invalid parent the path would start at the volume root.
    twDir dir(name, fVolume, fSelf);
    // The session must be set before registration, because it is part of the record's identity and
    // adopts the new cookie.
    dir.mSetSession(fSession);
    return tFSCookiePart::Cookies().mAddDir(dir);
}

tPath twDir::mAddChildPath(const tString& name) const
{
    twPath path(name, fSelf);
    path.mSetSession(fSession);
    return tFSCookiePart::Cookies().mAddPath(path);
}

tDirIterator twDir::mGetDirIterator() const
{
    return mList<tDirIterator, tDirIterParent>(true, [this](const tString& name) { return mAddChildDir(name); });
}

tPathIterator twDir::mGetPathIterator() const
{
    return mList<tPathIterator, tPathIterParent>(false, [this](const tString& name) { return mAddChildPath(name); });
}

tDir twDir::mGetNamedDir(const tString& name) const
{
    return mAddChildDir(RealName(fFullPath, name));
}

tPath twDir::mGetNamedPath(const tString& name) const
{
    return mAddChildPath(RealName(fFullPath, name));
}

uint32_t twDir::mGetTotalSize() const
{
    if (!mExists())
        return 0;
    uint32_t total = 0;
    tPathIterator files = mGetPathIterator();
    for (tPath p = files.mGetFirst(); p.mIsValid(); p = files.mNext(p)) {
        total += p.mGetSize();
        p.mClose();
    }
    tDirIterator dirs = mGetDirIterator();
    // Links to folders are listed among the files, so the recursion does not enter them.
    for (tDir d = dirs.mGetFirst(); d.mIsValid(); d = dirs.mNext(d))
        total += d.mGetTotalSize();
    return total;
}

bool twDir::mCreate()
{
    if (mExists())
        return false;
    // Makes this one folder only; a missing parent makes it fail.
    return nPlatform::MakeFolder(mOsPath());
}

bool twDir::mRemove()
{
    if (mIsRoot())
        return false;
    std::string os = mOsPath();
    // Asked before mExists, so that removing a link does not depend on what it points at.
    if (nPlatform::IsLink(os))
        return nPlatform::RemoveName(os);
    if (!mExists())
        return false;
    tPathIterator files = mGetPathIterator();
    // The contents go first so that the folder is empty when it is removed. Results of the single
    // deletions are not looked at; the folder's own removal decides the return value.
    for (tPath p = files.mGetFirst(); p.mIsValid(); p = files.mNext(p))
        p.mDelete();
    tDirIterator dirs = mGetDirIterator();
    for (tDir d = dirs.mGetFirst(); d.mIsValid(); d = dirs.mNext(d))
        d.mRemove();
    return nPlatform::RemoveFolder(os);
}
