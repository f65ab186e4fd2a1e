// Entry point of the model viewer: the framework's run loop driving the viewer's
// application over the fourteen engine parts. QV_HULLSCOPE_MODEL names a model to
// open at start (for demos and tests).
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "CORE/vxr3d/glsurface/AppSettingsHook.h"
#include "CORE/vxr3d/view3d/SWView3D.h"
#include "Hullforge/app/ViewerShell.h"
#include "Vantor/Base/FileSys/FileDialogs.h"
#include "app/App3dBase.h"
#include "app/EngineParts.h"
#include "app/ShellArchives.h"
#include "platform/CloseRequests.h"
#include "platform/VideoHandlers.h"

namespace {

tEngineParts gEngineParts;
nHullscope::tMyApp gMyApp;

tView3D* MakeView(bool software)
{
    return software ? CreateSoftwareView3D() : CreateDirect3DView();
}

}  // namespace

int main()
{
    // A close asked for while the viewer starts still reaches its run loop, which then
    // shuts down in order, as the game's does.
    nPlatform::TakeCloseRequests();
    // The message boxes and the debug window of the layers below the window.
    nPlatform::RegisterVideoHandlers();
    nHullscope::tMyApp::Install(&gMyApp);
    SetViewFactory(MakeView);
    // No outside program: the open dialog is the viewer's own chooser.
    tFileDialogs::Install(&gMyApp.mTest3D().mChooser());
    nSurface::SetInstanceSettingsQuery(nHullscope::NeverRefuseSecondInstance);
    // The overlay's glyph fonts come from the shell's font list and archive.
    UseShellFontSource();
    const int32_t result = RunApplication("", 0);
    // A failed start has written its report; the viewer ends with 1.
    return result < 0 ? 1 : result;
}
