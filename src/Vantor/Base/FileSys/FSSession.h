#pragma once
// Sessions own file-system handles. tFileSession is the client's object: making one
// registers a session record, destroying it removes the record, and removing the record
// releases every handle made through the session.
#include <cstdint>

#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/Map/Queue.h"
#include "Vantor/Base/String/String.h"

// The session record, the value of the session table: copies of every cookie the
// session owns, oldest first, one list per kind.
class tFSSession {
public:
    tFSSession() = default;
    // Records are copied only while they own nothing: a copy starts with empty lists.
    tFSSession(const tFSSession& other);
    tFSSession& operator=(const tFSSession& other);
    // Releases every owned cookie: volumes, directories, paths, then the iterators.
    ~tFSSession();

    bool operator==(const tFSSession&) const { return false; }

    void mAdopt(tVolume& cookie);
    void mAdopt(tDir& cookie);
    void mAdopt(tPath& cookie);
    void mAdopt(tVolIterator& cookie);
    void mAdopt(tDirIterator& cookie);
    void mAdopt(tPathIterator& cookie);

    const tSession& mGetSession() const { return fSession; }
    void mSetSession(const tSession& session) { fSession = session; }
    const tSession& mGetSelf() const { return fSelf; }
    void mSetSelf(const tSession& self) { fSelf = self; }

    tVolIterator mGetVolumeIterator();
    tVolume mGetNamedVolume(const tString& name);
    tPath mGetPath();
    tDir mGetSpecialDir(uint32_t id);
    tPath mRebindPath(const tPath& path);
    tPath mAskOpenPath(const tString& name, const tString& extension, const tDir& start);
    tPath mAskSavePath(const tString& name, const tString& extension, const tDir& start);

private:
    void mRelease();

    tQueue<tVolume> fVolumes;
    tQueue<tDir> fDirs;
    tQueue<tPath> fPaths;
    tQueue<tVolIterator> fVolIterators;
    tQueue<tDirIterator> fDirIterators;
    tQueue<tPathIterator> fPathIterators;
    tSession fSession;
    tSession fSelf;
};

class tFileSession {
public:
    tFileSession();
    tFileSession(const tFileSession&) = delete;
    tFileSession& operator=(const tFileSession&) = delete;
    virtual ~tFileSession();

    const tSession& mGetSession() const { return fSession; }

    // Each resolves the session record ("Use of invalid cookie to resolve an item" when
    // it is gone) and asks the file-system part.
    tVolIterator mGetVolumeIterator();
    tVolume mGetNamedVolume(const tString& name);
    tPath mGetPath();
    tDir mGetSpecialDir(uint32_t id);
    tPath mRebindPath(const tPath& path);
    tPath mAskOpenPath(const tString& name, const tString& extension, const tDir& start);
    tPath mAskOpenPath(const tString& name, const tString& extension);
    tPath mAskSavePath(const tString& name, const tString& extension, const tDir& start);
    tPath mAskSavePath(const tString& name, const tString& extension);

private:
    tFSSession& mRecord() const;

    tSession fSession;
};
