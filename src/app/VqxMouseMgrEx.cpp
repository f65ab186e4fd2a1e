/*
 * Keeps the named mouse cursor sets read from a list file and hands the chosen set's first image
 * to the one cursor object, which does the locking, drawing and flip handling. A single global
 * manager serves the program, and the shell reaches it through a hook object that forwards each
 * call. The sets must be loaded before the cursor is attached, because loading starts with mClear,
 * which detaches it. Selecting a set comes after loading, as an unknown name changes nothing.
 */
#include "app/VqxMouseMgrEx.h"

#include "Vantor/Base/File/BasicFile.h"
#include "app/ShellHooks.h"
#include "platform/TextCase.h"
#include "platform/Window.h"

#include <iterator>
#include <memory>

namespace {

// The byte-at-a-time reader of the list: false at the end or on a failed read.
class tListReader {
public:
    explicit tListReader(tBasicFile& file) : fFile(file) {}
    // Anything but exactly one byte read counts as the end, so a read error simply ends the list.
    bool mNext(char& c) { return fFile.mRead(&c, 1) == 1; }

private:
    tBasicFile& fFile;
};

// Reads up to a stop character (dropped) or the end; keeps at most kMaxName characters.
// False when the end came first.
template <class tStop>
bool ReadField(tListReader& reader, std::string& text, tStop stop)
{
    text.clear();
    char c = 0;
    while (reader.mNext(c)) {
        if (stop(c))
            return true;
        // Characters beyond the limit are dropped but still read, so the reader stays in step with
        // the fields that follow.
        if (text.size() < tVqxMouseMgr_Ex::kMaxName)
            text.push_back(c);
    }
    return false;
}

class tMouseMgrHook : public tMouseHook {
public:
    bool mLoadCursorSets() override
    {
        // The hook answers true even when the list could not be opened; start-up then goes on
        // without cursor sets.
        GetVqxMouseMgr().mLoadCursorSets();
        return true;
    }
    bool mAttach(nPlatform::tWindow* window, void* secondary, tGLSurfMgr* owner, bool async, bool hwblit) override
    {
        return GetVqxMouseMgr().mAttach(window, secondary, owner, async, hwblit);
    }
    void mShow(bool show) override { GetVqxMouseMgr().mShow(show); }
    void mSelectCursorSet(const char* name) override { GetVqxMouseMgr().mSelectCursorSet(name); }
    void mLock() override { GetVqxMouseMgr().mLock(); }
    void mUnlock() override { GetVqxMouseMgr().mUnlock(); }
    void mDrawToSurface(tGLSurface* surface) override { GetVqxMouseMgr().mDrawToSurface(surface); }
    void mSurfaceFlipped(tGLSurface* front) override { GetVqxMouseMgr().mSurfaceFlipped(front); }
    void mClearCursorSets() override { GetVqxMouseMgr().mClear(); }
};

// Being a global, the manager hides the system cursor during static initialisation and shows it
// again when the program's statics are destroyed.
tVqxMouseMgr_Ex gMouseMgr;
tMouseMgrHook gMouseMgrHook;

}  // namespace

tVqxMouseMgr_Ex& GetVqxMouseMgr()
{
    return gMouseMgr;
}

tMouseHook& GetMouseMgrHook()
{
    return gMouseMgrHook;
}

tVqxMouseMgr_Ex::tVqxMouseMgr_Ex()
{
    nPlatform::tWindow::SetCursorVisible(false);
}

tVqxMouseMgr_Ex::~tVqxMouseMgr_Ex()
{
    mClear();
    nPlatform::tWindow::SetCursorVisible(true);
}

// Each entry has the form text|name|path. From "x|arrow|a.cur", a line end and "||b.cur", the set
// "arrow" gets both cursors, because an empty name adds the path to the set named last. A missing
// list leaves the manager empty.
void tVqxMouseMgr_Ex::mLoadCursorSets()
{
    mClear();
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (!file || !file->mOpenRead(kListPath))
        return;
    tListReader reader(*file);
    std::string name, path;
    tCursorSet* receiving = nullptr;
    const auto bar = [](char c) { return c == '|'; };
    for (;;) {
        // The text before the line's first '|' is skipped.
        if (!ReadField(reader, name, bar))
            break;
        // False means the list ended inside the name; a set with that name is still made, but
        // without cursors.
        const bool named = ReadField(reader, name, bar);
        if (!name.empty()) {
            auto set = std::make_unique<tCursorSet>();
            set->fName = name;
            // The plain pointer stays valid while later sets are inserted, because the vector
            // moves only the owning pointers and not the sets.
            receiving = set.get();
            // New sets go to the front, so of two sets with the same name the later one in the
            // list is found first.
            fSets.insert(fSets.begin(), std::move(set));
        }
        if (!named)
            break;
        // With a CR LF line end the path stops at the CR, and the LF becomes part of the skipped
        // text of the next line. A path cut off by the end of the file is still loaded before the
        // loop ends.
        const bool more = ReadField(reader, path, [](char c) { return c == '\r' || c == '\n'; });
        if (!path.empty() && receiving != nullptr)
            receiving->fCursors.push_back(LoadCursorFile(path.c_str()));
        if (!more)
            break;
    }
}

void tVqxMouseMgr_Ex::mClear()
{
    // The cursor was given pointers into the sets' image data, so it is detached before the sets
    // are freed; fCurrent would otherwise point to a freed set.
    fCursor.mDetach();
    fSets.clear();
    fCurrent = nullptr;
}

bool tVqxMouseMgr_Ex::mAttach(nPlatform::tWindow* window, void* secondary, tGLSurfMgr* owner, bool async, bool hwblit)
{
    fCursor.mDetach();
    return fCursor.mAttach(window, secondary, owner, async, hwblit);
}

void tVqxMouseMgr_Ex::mDetach()
{
    fCursor.mDetach();
}

void tVqxMouseMgr_Ex::mRefresh()
{
    fCursor.mRefresh();
}

bool tVqxMouseMgr_Ex::mShow(bool show)
{
    return fCursor.mShow(show);
}

void tVqxMouseMgr_Ex::mLock()
{
    fCursor.mLock();
}

void tVqxMouseMgr_Ex::mUnlock()
{
    fCursor.mUnlock();
}

// Ignores case and gives null for a null or unknown name. The result is owned by fSets and is
// valid until the next mClear.
const tCursorSet* tVqxMouseMgr_Ex::mFindSet(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& set : fSets) {
        if (nPlatform::EqualNoCase(set->fName, name))
            return set.get();
    }
    return nullptr;
}

void tVqxMouseMgr_Ex::mSelectCursorSet(const char* name)
{
    auto* set = const_cast<tCursorSet*>(mFindSet(name));
    // An unknown name or a set without cursors leaves the present cursor and fCurrent as they are;
    // the check also protects front() from an empty list.
    if (set == nullptr || set->fCursors.empty())
        return;
    const tCursorImage& cursor = set->fCursors.front();
    fCursor.mSetImage(cursor.fImage.data(), cursor.fWidth, cursor.fHeight, cursor.fImageRowLength,
                      cursor.fPalette.data(), cursor.mPaletteCount(), cursor.fHotX, cursor.fHotY, cursor.fMask.data(),
                      cursor.fMaskRowLength);
    fCurrent = set;
}

void tVqxMouseMgr_Ex::mSelectRaceCursorSet(int32_t race)
{
    // Indexed by race from 0 to 8, so race 2 selects "svr3", and 0 and 8 share "starrow". Other
    // values are ignored.
    static constexpr const char* kRaceSets[] = {"starrow", "vorkesh", "svr3",    "pardaxi", "vessori",
                                                "ruvash",  "qeh",     "tovashi", "starrow"};
    if (race < 0 || race >= static_cast<int32_t>(std::size(kRaceSets)))
        return;
    mSelectCursorSet(kRaceSets[race]);
}

bool tVqxMouseMgr_Ex::mDrawToSurface(tGLSurface* surface)
{
    return fCursor.mDrawToSurface(surface);
}

void tVqxMouseMgr_Ex::mSurfaceFlipped(tGLSurface* surface)
{
    fCursor.mSurfaceFlipped(surface);
}
