/*
 * Turns menu ids and keys into changes of the viewer's settings. Both entry points end in the same
 * setters, which store the value and then mark the menu, so a key and its menu item cannot drift
 * apart. The host is asked for what concerns the model, the view or a dialog. The level marks
 * depend on fAutoLOD and fForcedLOD, so these must be set before the menu is updated.
 */
#include "Hullforge/app/ViewerCommands.h"

using namespace nViewerIds;

// The application passes itself while its own members are still being built, so only the reference
// is kept and no host method may be called here.
tViewerCommands::tViewerCommands(tViewerHost& host) : fHost(host) {}

bool tViewerCommands::mOnCommand(int32_t id)
{
    switch (id) {
    case kLoadModel:
        fHost.mBrowseModel();
        return true;
    case kRefresh:
        fHost.mRefreshModel();
        return true;
    case kResetCamera:
        mResetCamera();
        return true;
    case kAbout:
        fHost.mShowAbout();
        return true;
    case kAutoLOD:
        mSetAutoLOD();
        return true;
    case kNoShade:
    case kFlatShade:
    case kSmoothShade:
        // Needs the three ids to be consecutive: 40010 gives mode 3, 40012 gives mode 5.
        mSetShadeMode(id - kNoShade + 3);
        return true;
    case kPoints:
    case kLines:
    case kSolid:
        mSetPolygonMode(id - kPoints + 8);
        return true;
    case kZBuffer:
        mSetZBuffer(!fZBuffer);
        return true;
    case kDecals:
        mSetDecals(!fDecals);
        return true;
    case kSurfaceNormals:
        mSetSurfaceNormals(!fSurfaceNormals);
        return true;
    case kVertexNormals:
        mSetVertexNormals(!fVertexNormals);
        return true;
    default:
        if (id >= kLOD1 && id <= kLOD5) {
            // Ids count from 101 but levels from 0, so 103 forces level 2.
            mForceLOD(id - kLOD1);
            return true;
        }
        return false;
    }
}

bool tViewerCommands::mKeyDown(int32_t key)
{
    if (key >= '1' && key <= '5') {
        mForceLOD(key - '1');
        return true;
    }
    switch (key) {
    case 'A':
        mSetAutoLOD();
        return true;
    case 'N':
        mSetShadeMode(3);
        return true;
    case 'F':
        mSetShadeMode(4);
        return true;
    case 'S':
        mSetShadeMode(5);
        return true;
    case 'P':
        mSetPolygonMode(8);
        return true;
    case 'I':
        mSetPolygonMode(9);
        return true;
    case 'D':
        mSetPolygonMode(10);
        return true;
    case 'H':
        mSetDecals(!fDecals);
        return true;
    case 'Z':
        mSetZBuffer(!fZBuffer);
        return true;
    case 'L':
        fHost.mBrowseModel();
        return true;
    case 'R':
        mResetCamera();
        return true;
    case nViewerKeys::kF5:
        fHost.mRefreshModel();
        return true;
    case '-':
    case nViewerKeys::kKeypadMinus:
        fZoom.mStepFarther();
        return true;
    case '=':
    case nViewerKeys::kKeypadPlus:
        fZoom.mStepNearer();
        return true;
    default:
        return false;
    }
}

void tViewerCommands::mApplyStartSettings()
{
    // Passes the current value to its own setter, which brings the menu mark and the host's view
    // in line with it.
    mSetZBuffer(fZBuffer);
    mSetShadeMode(5);
    mSetPolygonMode(10);
}

void tViewerCommands::mSetZBuffer(bool on)
{
    fZBuffer = on;
    fMenu.mCheck(kZBuffer, on);
    fMenu.mRequestRedraw();
    fHost.mSetViewZBuffer(on);
}

void tViewerCommands::mSetDecals(bool on)
{
    fDecals = on;
    fMenu.mCheck(kDecals, on);
    fMenu.mRequestRedraw();
}

void tViewerCommands::mSetSurfaceNormals(bool on)
{
    fSurfaceNormals = on;
    fMenu.mCheck(kSurfaceNormals, on);
    fMenu.mRequestRedraw();
}

void tViewerCommands::mSetVertexNormals(bool on)
{
    fVertexNormals = on;
    fMenu.mCheck(kVertexNormals, on);
    fMenu.mRequestRedraw();
}

void tViewerCommands::mSetShadeMode(int32_t mode)
{
    if (mode < 3 || mode > 5)
        return;
    fShadeMode = mode;
    // The reverse of the step in mOnCommand: mode 4 marks item 40011 and clears the others of the
    // group.
    fMenu.mRadioCheck(kNoShade, kSmoothShade, mode + 40007);
}

void tViewerCommands::mSetPolygonMode(int32_t mode)
{
    if (mode < 8 || mode > 10)
        return;
    fPolygonMode = mode;
    fMenu.mRadioCheck(kPoints, kSolid, mode + 40022);
}

void tViewerCommands::mForceLOD(int32_t index)
{
    if (!fHost.mHasModel())
        return;
    fAutoLOD = false;
    // The host may refuse the index, so the level it reports is stored and marked, not the one
    // asked for.
    fForcedLOD = fHost.mUseLOD(index);
    fMenu.mRadioCheck(kAutoLOD, kLOD5, kLOD1 + fForcedLOD);
}

void tViewerCommands::mSetAutoLOD()
{
    if (!fHost.mHasModel())
        return;
    // fForcedLOD keeps its last value; it has no effect on the mark while fAutoLOD is true.
    fAutoLOD = true;
    fMenu.mRadioCheck(kAutoLOD, kLOD5, kAutoLOD);
}

void tViewerCommands::mUpdateLODMenu()
{
    const int32_t count = fHost.mHasModel() ? fHost.mLODCount() : 0;
    // One level leaves nothing to choose, so at least 2 are needed. With 3 levels, ids up to 100 +
    // 3 = 103 are enabled.
    for (int32_t id = kLOD1; id <= kLOD5; ++id)
        fMenu.mEnable(id, count >= 2 && id <= kAutoLOD + count);
    fMenu.mRadioCheck(kAutoLOD, kLOD5, fAutoLOD ? kAutoLOD : kLOD1 + fForcedLOD);
}

void tViewerCommands::mResetCamera()
{
    fTrackball.mReset();
    fZoom.mReset();
}
