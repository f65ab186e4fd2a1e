#pragma once
// Sessions own file-system handles. tFileSession is the client's object: making one
// registers a session record, destroying it removes the record, and removing the record
// releases every handle made through the session.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/Map/Queue.h"
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <unordered_map>

// One list of a session record: every cookie of one kind the session owns, oldest first,
// each once with the number of references the session holds on it. Registering a
// cookie the session already holds adds a reference, not an element, so a session that
// resolves the same names all its life keeps the same size.
template <class tHandle>
class tHeldCookies {
public:
    // True when the cookie is new to the list.
    bool mAdd(const tHandle& cookie)
    {
        if (++fHeld[cookie.mGetId()] != 1)
            return false;
        fOrder.mPush(cookie);
        ++fLength;
        return true;
    }

    // Hands every reference, oldest cookie first, to release and empties the list.
    template <class tRelease>
    void mDrain(tRelease release)
    {
        while (!fOrder.mIsEmpty()) {
            tHandle cookie = fOrder.mFront();
            auto held = fHeld.find(cookie.mGetId());
            uint32_t count = held == fHeld.end() ? 0 : held->second;
            if (held != fHeld.end())
                fHeld.erase(held);
            fOrder.mPop();
            --fLength;
            for (uint32_t i = 0; i < count; ++i)
                release(cookie);
        }
    }

    // Elements of the list, and the references held on one cookie.
    uint32_t mSize() const { return fLength; }
    uint32_t mHeld(const tHandle& cookie) const
    {
        auto held = fHeld.find(cookie.mGetId());
        return held == fHeld.end() ? 0 : held->second;
    }

private:
    tQueue<tHandle> fOrder;
    std::unordered_map<uint32_t, uint32_t> fHeld;
    uint32_t fLength = 0;
};

// The session record, the value of the session table: every cookie the session owns,
// oldest first, one list per kind.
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
    // Elements of all six lists.
    uint32_t mGetEntryCount() const;
    // References the session holds on one path.
    uint32_t mGetHeld(const tPath& path) const { return fPaths.mHeld(path); }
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

    tHeldCookies<tVolume> fVolumes;
    tHeldCookies<tDir> fDirs;
    tHeldCookies<tPath> fPaths;
    tHeldCookies<tVolIterator> fVolIterators;
    tHeldCookies<tDirIterator> fDirIterators;
    tHeldCookies<tPathIterator> fPathIterators;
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
