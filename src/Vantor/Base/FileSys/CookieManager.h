/*
 * Hands out cookies for records, finds the records again and releases them, through private
 * templates that the typed methods call with the matching table. An added record gets a reference
 * that a later remove has to give back, and the live count follows those two calls across the
 * tables. When a session record goes, its release calls back into the manager on the same thread,
 * which is why the lock must be recursive.
 */
#pragma once
// The cookie part's seven tables and the count of live references in all of them.
// Every table operation runs under one recursive lock, so the I/O worker's look-ups
// never meet a change made on the main thread; the worker also holds it while it uses a
// record (mLockTables).
#include "Vantor/Base/FileSys/CookieTable.h"
#include "Vantor/Base/FileSys/FSSession.h"
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/FileSys/IterParents.h"
#include "platform/DebugOutput.h"

#include <cstdint>
#include <mutex>

// The parameters are the record types for volumes, folders and files; sessions and iterators use
// fixed record types.
template <class tVolumeRecord, class tDirRecord, class tPathRecord>
class tFileSystemCookieManager {
public:
    tFileSystemCookieManager() = default;
    tFileSystemCookieManager(const tFileSystemCookieManager&) = delete;
    tFileSystemCookieManager& operator=(const tFileSystemCookieManager&) = delete;

    // Reports live references without throwing; records still registered then release
    // nothing more, since the tables go with the manager.
    virtual ~tFileSystemCookieManager()
    {
        std::lock_guard<std::recursive_mutex> guard(fLock);
        if (fLive > 0)
            nPlatform::DebuggerOutput("Hey! you're leaking!\n");
        // Set before the members are destroyed: session records release their cookies from their
        // destructors, and those calls must not reach tables that are being torn down.
        fClosing = true;
    }

    // Adding a volume, folder or file equal to a registered one returns the existing id with one
    // more reference, so each add needs its own remove.
    tVolume mAddVolume(const tVolumeRecord& v) { return mAdd(fVolumes, v); }
    tDir mAddDir(const tDirRecord& v) { return mAdd(fDirs, v); }
    tPath mAddPath(const tPathRecord& v) { return mAdd(fPaths, v); }
    tSession mAddSession(const tFSSession& v) { return mAdd(fSessions, v); }
    tVolIterator mAddVolIterator(const tVolIterParent& v) { return mAdd(fVolIterators, v); }
    tDirIterator mAddDirIterator(const tDirIterParent& v) { return mAdd(fDirIterators, v); }
    tPathIterator mAddPathIterator(const tPathIterParent& v) { return mAdd(fPathIterators, v); }
    // The two overloads let a template choose the folder or file table by the type of its list, as
    // twDir's listing does.
    tDirIterator mAddIterator(const tDirIterParent& v) { return mAddDirIterator(v); }
    tPathIterator mAddIterator(const tPathIterParent& v) { return mAddPathIterator(v); }

    // These return the table's own record, so changes made through the reference are seen by later
    // look-ups. The reference holds until the entry's last reference is removed.
    tVolumeRecord& mResolveVolume(const tVolume& k) { return mResolve(fVolumes, k); }
    tDirRecord& mResolveDir(const tDir& k) { return mResolve(fDirs, k); }
    tPathRecord& mResolvePath(const tPath& k) { return mResolve(fPaths, k); }
    tFSSession& mResolveSession(const tSession& k) { return mResolve(fSessions, k); }
    tVolIterParent& mResolveVolIterator(const tVolIterator& k) { return mResolve(fVolIterators, k); }
    tDirIterParent& mResolveDirIterator(const tDirIterator& k) { return mResolve(fDirIterators, k); }
    tPathIterParent& mResolvePathIterator(const tPathIterator& k) { return mResolve(fPathIterators, k); }

    void mRemoveVolume(const tVolume& k) { mRemove(fVolumes, k); }
    void mRemoveDir(const tDir& k) { mRemove(fDirs, k); }
    void mRemovePath(const tPath& k) { mRemove(fPaths, k); }
    void mRemoveSession(const tSession& k) { mRemove(fSessions, k); }
    void mRemoveVolIterator(const tVolIterator& k) { mRemove(fVolIterators, k); }
    void mRemoveDirIterator(const tDirIterator& k) { mRemove(fDirIterators, k); }
    void mRemovePathIterator(const tPathIterator& k) { mRemove(fPathIterators, k); }

    bool mContains(const tVolume& k) { return mCount(k) > 0; }
    bool mContains(const tDir& k) { return mCount(k) > 0; }
    bool mContains(const tPath& k) { return mCount(k) > 0; }
    bool mContains(const tVolIterator& k) { return mCount(k) > 0; }
    bool mContains(const tDirIterator& k) { return mCount(k) > 0; }
    bool mContains(const tPathIterator& k) { return mCount(k) > 0; }

    // Reference counts of single entries (0 when absent).
    uint32_t mCount(const tVolume& k) { return mCountIn(fVolumes, k); }
    uint32_t mCount(const tDir& k) { return mCountIn(fDirs, k); }
    uint32_t mCount(const tPath& k) { return mCountIn(fPaths, k); }
    uint32_t mCount(const tSession& k) { return mCountIn(fSessions, k); }
    uint32_t mCount(const tVolIterator& k) { return mCountIn(fVolIterators, k); }
    uint32_t mCount(const tDirIterator& k) { return mCountIn(fDirIterators, k); }
    uint32_t mCount(const tPathIterator& k) { return mCountIn(fPathIterators, k); }

    uint32_t mGetLiveCount()
    {
        std::lock_guard<std::recursive_mutex> guard(fLock);
        return fLive;
    }

    // The caller owns the returned lock and keeps the tables still for as long as it lives. Calls
    // to the manager from the same thread still work meanwhile.
    std::unique_lock<std::recursive_mutex> mLockTables() { return std::unique_lock<std::recursive_mutex>(fLock); }

private:
    template <class K, class V>
    K mAdd(tCookieTable<K, V>& table, const V& value)
    {
        std::lock_guard<std::recursive_mutex> guard(fLock);
        K key = table.mAdd(value);
        // Counts references, not entries: registering the same path twice leaves one entry but
        // raises this by 2. It comes after the add, so an add that throws is not counted.
        ++fLive;
        return key;
    }

    template <class K, class V>
    V& mResolve(tCookieTable<K, V>& table, const K& key)
    {
        // The lock covers only the look-up and is released as the reference is returned.
        std::lock_guard<std::recursive_mutex> guard(fLock);
        return table.mResolve(key);
    }

    // The count drops only when a reference really goes.
    template <class K, class V>
    void mRemove(tCookieTable<K, V>& table, const K& key)
    {
        std::lock_guard<std::recursive_mutex> guard(fLock);
        if (fClosing)
            return;
        // Throws for an unknown key, which skips the decrement below. Removing the last reference
        // to a session can run further removes inside this call, each lowering the count for
        // itself.
        table.mRemove(key);
        --fLive;
    }

    template <class K, class V>
    uint32_t mCountIn(tCookieTable<K, V>& table, const K& key)
    {
        std::lock_guard<std::recursive_mutex> guard(fLock);
        return table.mCount(key);
    }

    // The lock and the closing flag are declared before the tables and so are destroyed after
    // them; releases that come back during the tables' destruction still use both.
    std::recursive_mutex fLock;
    bool fClosing = false;
    uint32_t fLive = 0;
    tCookieTable<tVolume, tVolumeRecord> fVolumes;
    tCookieTable<tDir, tDirRecord> fDirs;
    tCookieTable<tPath, tPathRecord> fPaths;
    tCookieTable<tSession, tFSSession> fSessions;
    tCookieTable<tVolIterator, tVolIterParent> fVolIterators;
    tCookieTable<tDirIterator, tDirIterParent> fDirIterators;
    tCookieTable<tPathIterator, tPathIterParent> fPathIterators;
};
