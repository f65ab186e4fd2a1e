/*
 * The choice runs in a fixed order, and the first manager found ends it, so a test override is
 * returned before the debug file is even opened. The file is read again at each choice that gets
 * that far. The two setters change process-wide pointers that later choices use.
 */
#include "CORE/vxr3d/view3d/SWSurfChoice.h"

#include "CORE/vxr3d/glsurface/DDSurfMgr.h"
#include "CORE/vxr3d/glsurface/GDISurfMgr.h"
#include "Vantor/Base/Ini/INIFile.h"

namespace {

tSurfMgrMaker gWindowMaker = nullptr;
tGLSurfMgr* gOverride = nullptr;

tGLSurfMgr* MakeWindowManager()
{
    return gWindowMaker ? gWindowMaker() : GetDDSurfMgr();
}

}  // namespace

bool SoftwareViewDebugMode()
{
    tINIFile* file = OpenINIFile("ZPDEBUG.INI", GetCrtFileSystem);
    if (file == nullptr)
        return false;
    // The same value serves as start and as lookup default, so a missing section and a missing key
    // both end as off.
    uint32_t value = 0xFFFFFFFFu;
    if (tINISection* section = file->mGetSection("Software3D", false))
        value = section->mGetULong("debug", 0xFFFFFFFFu);
    file->mRelease();
    return value != 0 && value != 0xFFFFFFFFu;
}

tGLSurfMgr* ChooseSurfaceManager()
{
    if (gOverride != nullptr) {
        gOverride->mAddRef();
        return gOverride;
    }
    if (SoftwareViewDebugMode())
        return GetGDISurfMgr();
    if (tGLSurfMgr* manager = MakeWindowManager())
        return manager;
    return GetGDISurfMgr();
}

void SetWindowSurfMgrMakerForTesting(tSurfMgrMaker maker)
{
    gWindowMaker = maker;
}

void SetSurfaceManagerOverrideForTesting(tGLSurfMgr* manager)
{
    gOverride = manager;
}
