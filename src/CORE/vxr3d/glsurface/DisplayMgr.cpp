/*
 * Keeps a list of the system's display modes and moves the display between them through a back
 * end. mEnumerate has to fill the list before mSetMode or mForEachMode can succeed. The first
 * successful mode change also registers a restore with the fault handler; mReset, which the
 * destructor calls too, undoes both.
 */
#include "CORE/vxr3d/glsurface/DisplayMgr.h"

#include "platform/FaultHandler.h"
#include "platform/Window.h"

namespace {

class tSdlDisplayModes : public tDisplayModeBackEnd {
public:
    bool mList(std::vector<tDisplayModeEntry>& modes) override
    {
        modes.clear();
        return nPlatform::ListDisplayModes([&](const nPlatform::tDisplayMode& mode) {
            modes.push_back({mode.fWidth, mode.fHeight, mode.fBitsPerPixel});
        });
    }
    bool mApply(const tDisplayModeEntry& mode) override { return mTest(mode); }
    bool mTest(const tDisplayModeEntry& mode) override
    {
        bool listed = false;
        nPlatform::ListDisplayModes([&](const nPlatform::tDisplayMode& m) {
            listed = listed ||
                     (m.fWidth == mode.fWidth && m.fHeight == mode.fHeight && m.fBitsPerPixel == mode.fBitsPerPixel);
        });
        return listed;
    }
    bool mRestore() override { return true; }
    void mRestoreAfterFault() override {}
};

}  // namespace

tDisplayModeBackEnd& SystemDisplayModes()
{
    // gDisplayMgr's constructor reaches this static, so it is complete before the manager is and
    // destroyed after it; the manager's destructor can still call it.
    static tSdlDisplayModes modes;
    return modes;
}

twDisplayMgr::twDisplayMgr(tDisplayModeBackEnd* backEnd) : fBackEnd(backEnd ? backEnd : &SystemDisplayModes()) {}

twDisplayMgr::~twDisplayMgr()
{
    mReset();
}

bool twDisplayMgr::mEnumerate()
{
    if (!fModes.empty())
        return true;
    std::vector<tDisplayModeEntry> modes;
    if (!fBackEnd->mList(modes) || modes.empty())
        return false;
    fModes = std::move(modes);
    return true;
}

void twDisplayMgr::mReset()
{
    fModes.clear();
    if (fModeChanged) {
        fModeChanged = false;
        // The fault handler holds a raw pointer to this manager, so the registration must go
        // before the manager does.
        nPlatform::RemoveFaultRestore(fFaultSlot);
        fFaultSlot = -1;
        fBackEnd->mRestore();
    }
}

bool twDisplayMgr::mSetMode(int width, int height, int bitsPerPixel)
{
    for (const tDisplayModeEntry& mode : fModes) {
        if (mode.fWidth != width || mode.fHeight != height || mode.fBitsPerPixel != bitsPerPixel)
            continue;
        // Only the first match is tried: when the back end refuses it, the search ends with false.
        if (!fBackEnd->mApply(mode))
            return false;
        // One registration covers a run of mode changes; a second change keeps the slot.
        if (!fModeChanged)
            fFaultSlot = nPlatform::AddFaultRestore(RestoreAfterFault, this);
        fModeChanged = true;
        return true;
    }
    return false;
}

bool twDisplayMgr::mForEachMode(tModeCallback callback, void* user)
{
    if (fModes.empty())
        return false;
    for (const tDisplayModeEntry& mode : fModes) {
        // A refused mode is skipped without a callback. The callback must not reset this manager,
        // since the loop walks fModes itself.
        if (fBackEnd->mTest(mode) && !callback(mode.fWidth, mode.fHeight, mode.fBitsPerPixel, user))
            break;
    }
    return true;
}

void twDisplayMgr::RestoreAfterFault(void* self)
{
    static_cast<twDisplayMgr*>(self)->fBackEnd->mRestoreAfterFault();
}

namespace {
twDisplayMgr gDisplayMgr;
}

tOSDisplayMgr* gOSDisplayMgr = &gDisplayMgr;
