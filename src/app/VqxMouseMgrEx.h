#pragma once
// The game's cursor manager: the cursor sets listed in "assets/mouse/cursors.txt", each
// a named list of Windows cursor files, and the engine's software cursor that shows the
// first cursor of the selected set. One process-wide manager (GetVqxMouseMgr); its
// construction hides the system pointer and its destruction shows it again. Main thread
// only, apart from the engine cursor's lock.
//
// cursors.txt is read a byte at a time: text up to a '|' is skipped, the set name runs
// to the next '|', the file name to the line's end (each kept to 259 characters, the
// rest of it dropped). A non-empty set name starts a new set at the head of the list;
// the file is appended to the newest set. A file that fails to load ends the loading
// with its tErrInfo report; the cursors loaded before it stay.
#include "app/CursorFile.h"
#include "app/MouseMgrEx.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tGLSurface;
class tGLSurfMgr;
class tMouseHook;

namespace nPlatform {
class tWindow;
}

class tVqxMouseMgr {
public:
    virtual ~tVqxMouseMgr() = default;
    virtual void mLoadCursorSets() = 0;
    virtual void mClear() = 0;
    virtual bool mAttach(nPlatform::tWindow* window, void* secondary, tGLSurfMgr* owner, bool async, bool hwblit) = 0;
    virtual void mDetach() = 0;
    virtual void mRefresh() = 0;
    virtual bool mShow(bool show) = 0;
    virtual void mLock() = 0;
    virtual void mUnlock() = 0;
    virtual void mSelectCursorSet(const char* name) = 0;
    virtual void mSelectRaceCursorSet(int32_t race) = 0;
    virtual bool mDrawToSurface(tGLSurface* surface) = 0;
    virtual void mSurfaceFlipped(tGLSurface* surface) = 0;
};

struct tCursorSet {
    std::string fName;
    std::vector<tCursorImage> fCursors;
};

class tVqxMouseMgr_Ex : public tVqxMouseMgr {
public:
    static constexpr const char* kListPath = "assets/mouse/cursors.txt";
    static constexpr size_t kMaxName = 259;

    tVqxMouseMgr_Ex();
    ~tVqxMouseMgr_Ex() override;

    void mLoadCursorSets() override;
    void mClear() override;
    bool mAttach(nPlatform::tWindow* window, void* secondary, tGLSurfMgr* owner, bool async, bool hwblit) override;
    void mDetach() override;
    void mRefresh() override;
    bool mShow(bool show) override;
    void mLock() override;
    void mUnlock() override;
    // Without regard to case; a set without cursors or an unknown name changes nothing.
    void mSelectCursorSet(const char* name) override;
    // 0 "starrow", 1 "vorkesh", 2 "svr3", 3 "pardaxi", 4 "vessori", 5 "ruvash", 6 "qeh",
    // 7 "tovashi", 8 "starrow"; any other race changes nothing.
    void mSelectRaceCursorSet(int32_t race) override;
    bool mDrawToSurface(tGLSurface* surface) override;
    void mSurfaceFlipped(tGLSurface* surface) override;

    // The sets, newest first.
    const std::vector<std::unique_ptr<tCursorSet>>& mGetSets() const { return fSets; }
    const tCursorSet* mFindSet(const char* name) const;
    const tCursorSet* mGetCurrentSet() const { return fCurrent; }
    tMouseMgr_Ex& mGetCursor() { return fCursor; }

private:
    std::vector<std::unique_ptr<tCursorSet>> fSets;
    tCursorSet* fCurrent = nullptr;
    tMouseMgr_Ex fCursor;
};

tVqxMouseMgr_Ex& GetVqxMouseMgr();
// The shell's cursor step over the process-wide manager.
tMouseHook& GetMouseMgrHook();
