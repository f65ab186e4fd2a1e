/*
 * Connects the application's callbacks to fTest3D. mInit brings up the engine parts, the file
 * root, the window settings and then fTest3D; a failure on the way is thrown, reported and
 * followed by mShutdown. Once mShutdown has set fQuitting, commands, keys, characters, mouse
 * events and idle turns are turned away before they reach fTest3D.
 */
#include "Hullforge/app/ViewerShell.h"

#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/Part/PartStartup.h"
#include "app/ShellTrace.h"
#include "platform/Window.h"

#include <exception>
#include <string>

namespace nHullscope {
namespace {

constexpr const char* kModule = "shellApp";
// Not owned: Install only stores the pointer, so the object must stay alive until Install is
// called with another one or with null.
tMyApp* gInstalled = nullptr;

tApplication* InstalledApplication()
{
    return gInstalled;
}

[[noreturn]] void ThrowLocated(int32_t line, const char* text)
{
    tErrInfo info;
    // The text goes through "%s", so a percent sign in it is not read as a format.
    throw FormatLocatedMessage(info, kModule, line, "%s", text);
}

}  // namespace

bool NeverRefuseSecondInstance()
{
    return false;
}

void tMyApp::Install(tMyApp* app)
{
    gInstalled = app;
    SetApplicationAccessor(app ? InstalledApplication : nullptr);
}

tMyApp::~tMyApp() = default;

bool tMyApp::mInit()
{
    try {
        std::string failure;
        if (!StartEngineParts(failure))
            ThrowLocated(__LINE__, failure.c_str());
        if (!InitCRTFileRoot(true))
            ThrowLocated(__LINE__, "Could not initialize file system");
        mSetWindowTitle("Hullforge");
        if (nPlatform::tWindow* window = GetMainWindow()) {
            window->SetResizable(true);
            // The lambda holds this, which is why mShutdown takes the observer away again.
            window->SetObserver([this](const nPlatform::tWindowEvent& event) {
                if (event.fKind == nPlatform::tWindowEventKind::kSize)
                    fTest3D.mResize(event.fWidth, event.fHeight);
                return false;
            });
        }
        if (!fTest3D.mInit())
            ThrowLocated(__LINE__, "fTest3D.mInit() failed");
        return true;
    } catch (const tErrInfo& info) {
        // A located failure is traced as two lines, place and then message; other standard
        // exceptions go to the error output instead.
        nShell::WriteTrace(std::string(info.fLocation) + "\n");
        nShell::WriteTrace(std::string(info.fMessage) + "\n");
    } catch (const std::exception& error) {
        nShell::WriteError(std::string("EXCEPTION:  ") + error.what() + "\n");
    }
    // After the report, what the start made is released in order.
    mShutdown();
    return false;
}

bool tMyApp::mShutdown()
{
    // The observer goes first, so that a late size event can't reach fTest3D after its shutdown.
    if (nPlatform::tWindow* window = GetMainWindow())
        window->SetObserver(nullptr);
    fTest3D.mShutdown();
    ShutdownFileSearchPaths();
    ShutdownCRTFileRoot();
    // mInit calls mShutdown when it fails, so a further call is possible; the flag keeps the
    // engine parts from being stopped twice. The calls above it are repeated each time.
    if (!fPartsStopped) {
        fPartsStopped = true;
        StopEngineParts();
    }
    fQuitting = true;
    return true;
}

bool tMyApp::mOnCommand(uint16_t id)
{
    if (fQuitting)
        return false;
    const bool handled = fTest3D.mOnCommand(id);
    // fTest3D sees the command first; 40001 quits only if it was left unhandled there.
    if (!handled && id == 40001)
        ThrowApplicationQuit(0);
    return handled;
}

bool tMyApp::mOnKeyDown(int32_t key)
{
    if (fQuitting)
        return false;
    // The open chooser or menu takes its keys (Esc closes it rather than the program).
    if (fTest3D.mOverlayKeyDown(key))
        return true;
    fTest3D.mKeyDown(key);
    // Esc gets here only when no overlay took it, and after fTest3D has seen the key.
    if (key == 27)
        ThrowApplicationQuit(0);
    return false;
}

bool tMyApp::mOnChar(int32_t character)
{
    return !fQuitting && fTest3D.mChar(character);
}

bool tMyApp::mOnMouse(int32_t x, int32_t y, uint32_t flags, int32_t kind)
{
    if (fQuitting)
        return false;
    fTest3D.mMouseEvent(x, y, flags, kind);
    return true;
}

bool tMyApp::mIdle()
{
    if (fQuitting)
        return false;
    return fTest3D.mFrame();
}

}  // namespace nHullscope
