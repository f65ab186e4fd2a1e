// Entry point of the game program: the framework's run loop driving the one
// application object, over the fourteen engine parts.
//
// With the environment variable QV_PART_TRACE set, the program writes a trace of its
// engine parts to the debugger output: "part registered <n> <name>" for each part in
// registration order, then "part pass <n>" before each start pass and
// "part start <name>" / "part stop <name>" as the parts start and stop.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "CORE/vxr3d/glsurface/AppSettingsHook.h"
#include "CORE/vxr3d/view3d/SWView3D.h"
#include "Vantor/UI/App/Application.h"
#include "app/App3dBase.h"
#include "app/EngineParts.h"
#include "app/GameFxHook.h"
#include "app/GameScreenshotHook.h"
#include "app/GameSoundHook.h"
#include "app/GameTextureTableHook.h"
#include "app/MyApp.h"
#include "app/ProgramRun.h"
#include "app/ShellArchives.h"
#include "app/ShellHooks.h"
#include "app/VqxMouseMgrEx.h"
#include "app/X5GlueHook.h"
#include "common/TokenizedStrings/CommandLineArgs.h"
#include "platform/CloseRequests.h"
#include "platform/DebugOutput.h"
#include "platform/FontFiles.h"
#include "platform/VideoHandlers.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The engine parts first: the application object's game objects may look for them.
tEngineParts gEngineParts;
tMyApp gMyApp;
// The 2D user interface over the game window.
tX5GlueHook gGlueHook;
tGameSoundHook gSoundHook;
tGameFxHook gFxHook;
tGameScreenshotHook gScreenshotHook;
tGameTextureTableHook gTextureTableHook;

int gPass = 0;

std::string gCommandLine;

int RunTheApplication()
{
    const int32_t result = RunApplication(gCommandLine.c_str(), 0);
    // A failed start leaves no window and its own report; the program ends with 1.
    return result < 0 ? 1 : result;
}

std::string NameOf(tPart* part)
{
    const char* name = gEngineParts.mNameOf(part);
    return name ? name : "(unknown)";
}

void TracePart(tPart::tEvent event, tPart* part)
{
    switch (event) {
    case tPart::tEvent::kPass:
        nPlatform::DebuggerOutput("part pass " + std::to_string(++gPass) + "\n");
        break;
    case tPart::tEvent::kStart:
        nPlatform::DebuggerOutput("part start " + NameOf(part) + "\n");
        break;
    case tPart::tEvent::kStop:
        nPlatform::DebuggerOutput("part stop " + NameOf(part) + "\n");
        break;
    }
}

void StartTrace()
{
    for (int32_t i = 0; i < tPart::mRegisteredCount(); ++i)
        nPlatform::DebuggerOutput("part registered " + std::to_string(i + 1) + " " + NameOf(tPart::mRegisteredPart(i)) +
                                  "\n");
    tPart::mSetObserver(TracePart);
}

// The views: the software renderer when the settings ask for it, else the GL view
// (whose back surface, where the loading screen is drawn, is its 2D overlay).
tView3D* MakeView(bool software)
{
    return software ? CreateSoftwareView3D() : CreateDirect3DView();
}

std::string FindFont(const std::string& family, const std::string& style)
{
    const bool bold = style.find("Bold") != std::string::npos;
    const bool italic = style.find("Italic") != std::string::npos || style.find("Oblique") != std::string::npos;
    const std::optional<nPlatform::tFontFile> file = nPlatform::FindFontFile(family, bold, italic);
    return file ? file->fPath : std::string();
}

}  // namespace

int main()
{
    // A close that comes while the program starts, before its window exists, still
    // reaches the run loop, which then shuts down in order.
    nPlatform::TakeCloseRequests();
    // The message boxes and the debug window of the layers below the window.
    nPlatform::RegisterVideoHandlers();
    if (std::getenv("QV_PART_TRACE"))
        StartTrace();
    tMyApp::Install(&gMyApp);
    SetHook<tMouseHook>(&GetMouseMgrHook());
    SetHook<tUiGlueHook>(&gGlueHook);
    SetHook<tSoundHook>(&gSoundHook);
    SetHook<tTextureTableHook>(&gTextureTableHook);
    SetHook<tFxHook>(&gFxHook);
    SetHook<tScreenshotHook>(&gScreenshotHook);
    SetViewFactory(MakeView);
    nSurface::SetInstanceSettingsQuery(tApp3dBase::QueryInstanceSettings);
    nSurface::SetFontFileLookup(FindFont);
    UseShellFontSource();
    gCommandLine = tCommandLineArgs::PlatformCommandLine();
    return nProgramRun::Run(RunTheApplication);
}
