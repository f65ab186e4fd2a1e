/*
 * Declares the abstract bases for volume, folder and file records. Each base keeps the name, the
 * session and the record's own handle, and leaves the work on the disk to pure virtual methods.
 * Records refer to each other by handle, not by pointer: a folder holds its volume and parent, a
 * file holds its folder. The constructors leave session and self at their defaults, so both
 * setters have to run before anything relies on them.
 */
#pragma once
// The portable records behind the handles. A cookie table stores one of the platform
// classes derived from these (Volume.h, Dir.h, Path.h) by value; the session and self
// fields are filled when the record is registered.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/String/String.h"

#include <cstdint>

// Of the three bases, this is the one that defines comparison.
class tgVolume {
public:
    tgVolume() = default;
    explicit tgVolume(const tString& name) : fName(name) {}
    tgVolume(const tgVolume&) = default;
    tgVolume& operator=(const tgVolume&) = default;
    virtual ~tgVolume() = default;

    // Points into the record, so the pointer must not outlive it, and assigning to the record
    // changes the text behind it.
    virtual const tString* mGetName() const { return &fName; }
    virtual tString mGetFullName() const = 0;
    virtual uint32_t mGetClusterSize() const = 0;
    virtual uint32_t mGetTotalClusters() const = 0;
    virtual uint32_t mGetFreeClusters() const = 0;
    // 0 removable, 1 fixed, 2 CD drive, 3 remote.
    virtual uint32_t mGetType() const = 0;
    virtual bool mQueryFlag() const = 0;
    virtual bool mSetFlag(uint8_t flag) = 0;
    virtual tDir mGetRootDir() const = 0;
    // The name alone decides; session and self are ignored, so records of the same volume from two
    // sessions are equal.
    virtual bool operator==(const tgVolume& other) const { return fName == other.fName; }
    // Orders by the same key as operator==, so two equal volumes are never less than one another.
    virtual bool operator<(const tgVolume& other) const { return fName < other.fName; }

    const tSession& mGetSession() const { return fSession; }
    void mSetSession(const tSession& session) { fSession = session; }
    const tVolume& mGetSelf() const { return fSelf; }
    void mSetSelf(const tVolume& self) { fSelf = self; }

protected:
    tString fName;
    tSession fSession;
    tVolume fSelf;
};

class tgDir {
public:
    tgDir() = default;
    // Takes the handles as given and checks nothing; whether the folder exists is a matter for
    // mExists.
    tgDir(const tString& name, const tVolume& volume, const tDir& parent)
        : fVolume(volume),
          fParent(parent),
          fName(name)
    {
    }
    // Copies take session and self along, so a copy still names the registered record as itself
    // until mSetSelf is called.
    tgDir(const tgDir&) = default;
    tgDir& operator=(const tgDir&) = default;
    virtual ~tgDir() = default;

    virtual const tString* mGetName() const { return &fName; }
    virtual tString mGetFullName() const = 0;
    virtual tVolume mGetVolume() const { return fVolume; }
    virtual tDir mGetParent() const { return fParent; }
    // The folder queries are const, while those of tgPath are not: a file record may have to open
    // its handle to answer.
    virtual tFileTime mGetTime() const = 0;
    virtual uint32_t mGetTotalSize() const = 0;
    virtual bool mExists() const = 0;
    virtual tDirIterator mGetDirIterator() const = 0;
    virtual tPathIterator mGetPathIterator() const = 0;
    virtual tDir mGetNamedDir(const tString& name) const = 0;
    virtual tPath mGetNamedPath(const tString& name) const = 0;
    virtual bool mCreate() = 0;
    virtual bool mRemove() = 0;

    const tSession& mGetSession() const { return fSession; }
    void mSetSession(const tSession& session) { fSession = session; }
    const tDir& mGetSelf() const { return fSelf; }
    void mSetSelf(const tDir& self) { fSelf = self; }

protected:
    tVolume fVolume;
    tDir fParent;
    tString fName;
    tSession fSession;
    tDir fSelf;
};

class tgPath {
public:
    tgPath() = default;
    // Stores the folder's handle without resolving it; twPath's constructor does that to build the
    // full path.
    tgPath(const tString& name, const tDir& dir) : fDir(dir), fName(name) {}
    tgPath(const tgPath&) = default;
    // Replaces session and self too. twPath::operator= calls this after closing its file, so the
    // target then carries the source's identity.
    tgPath& operator=(const tgPath&) = default;
    virtual ~tgPath() = default;

    virtual const tString* mGetName() const { return &fName; }
    virtual tString mGetFullName() const = 0;
    virtual tDir mGetDir() const { return fDir; }
    virtual tFileTime mGetTime() = 0;
    virtual bool mExists() = 0;
    virtual uint32_t mGetSize() = 0;
    virtual bool mCreate() = 0;
    virtual bool mDelete() = 0;
    virtual bool mSetReadOnly(bool readOnly) = 0;
    virtual bool mIsReadOnly() = 0;
    virtual bool mSetHidden(bool hidden) = 0;
    virtual bool mIsHidden() = 0;
    // A null callback asks for the transfer at once, and the result is the bytes moved; otherwise
    // the request is queued and the result is count.
    virtual uint32_t mRead(void* buffer, int32_t offset, uint32_t count, tPathCallback* callback) = 0;
    virtual uint32_t mWrite(const void* buffer, int32_t offset, uint32_t count, tPathCallback* callback) = 0;
    virtual void mClose() = 0;
    // The arguments come as one text; splitting it into words is left to the derived class.
    virtual bool mExecute(const tString& arguments) = 0;

    const tSession& mGetSession() const { return fSession; }
    void mSetSession(const tSession& session) { fSession = session; }
    const tPath& mGetSelf() const { return fSelf; }
    // Must be set before a transfer with a callback: twPath puts fSelf into the request, and the
    // callback path knows the file by that handle.
    void mSetSelf(const tPath& self) { fSelf = self; }

protected:
    tDir fDir;
    tString fName;
    tSession fSession;
    tPath fSelf;
};
