/*
 * Links the framework's application callbacks to one owned tVqxApp3d and brings the process up and
 * down around it. mInit runs its steps in a fixed order, turns a failure at one of them into trace
 * or error text, then calls mShutdown and answers false. mShutdown can be called again, since two
 * flags record what has already been stopped. One of them, fGone, also closes the event and idle
 * methods and makes the accessor registered by Install yield null. The run loop kind is read from
 * the settings apart from mInit.
 */
#include "app/MyApp.h"

#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/Part/PartStartup.h"
#include "app/INIMgr.h"
#include "app/ShellTrace.h"
#include "app/VqxApp3d.h"
#include "platform/CpuAffinity.h"

#include <cstring>
#include <ios>
#include <new>
#include <string>
#include <system_error>

namespace {

constexpr const char* kModule = "app\\shellApp";

tMyApp* gInstalled = nullptr;

// The object can outlive its shutdown, so a set pointer is not enough: once fGone is true callers
// get null.
tApplication* InstalledApplication()
{
    return gInstalled && !gInstalled->mIsGone() ? gInstalled : nullptr;
}

// Leaves by exception, so a failed step in mInit goes through the same handlers and the same
// mShutdown as an exception from deeper down.
[[noreturn]] void ThrowLocated(int32_t line, const char* text)
{
    tErrInfo info;
    throw FormatLocatedMessage(info, kModule, line, "%s", text);
}

std::string CodeLines(const std::error_code& code)
{
    // The code is printed twice, as raised and as its default portable condition, because category
    // and number can differ between the two.
    const std::error_condition fallback = code.default_error_condition();
    return std::string("->category:      ") + code.category().name() + "\n" +
           "-> value:        " + std::to_string(code.value()) + "\n" + "->msg:           " + code.message() + "\n" +
           "->Def category:  " + fallback.category().name() + "\n" +
           "->def value:     " + std::to_string(fallback.value()) + "\n" + "-def msg:        " + fallback.message() +
           "\n";
}

}  // namespace

tMyApp::tMyApp(std::unique_ptr<tVqxApp3d> test3D) : fTest3D(test3D ? test3D.release() : new tVqxApp3d) {}

tMyApp::~tMyApp()
{
    delete fTest3D;
    fTest3D = nullptr;
    if (gInstalled == this)
        gInstalled = nullptr;
}

void tMyApp::Install(tMyApp* app)
{
    gInstalled = app;
    SetApplicationAccessor(app ? InstalledApplication : nullptr);
}

void tMyApp::mGetWindowClass(char* buffer)
{
    std::strcpy(buffer, "VQX");
}

void tMyApp::mGetWindowTitle(char* buffer)
{
    std::strcpy(buffer, "Quorvane Command");
}

int32_t tMyApp::mGetRunLoopKind()
{
    // Opens the settings itself, so the choice does not depend on mInit having run. A missing
    // CatchAll reads as 1 and gives 0.
    tINIMgr* ini = GetINIMgr();
    ini->mOpen(VqxIniPath().c_str());
    return ini->mGetInt("Debug", "CatchAll", 1) == 0 ? 1 : 0;
}

bool tMyApp::mInit()
{
    // Handler order matters: std::ios_base::failure derives from std::system_error, and that and
    // std::bad_alloc from std::exception, so an earlier base handler would hide the fuller
    // reports.
    try {
        // 1. Unless the settings say otherwise.
        OpenVqxIni();
        if (GetINIMgr()->mGetInt("Debug", "PinToFirstCPU", 1) != 0)
            nPlatform::PinProcessToFirstCpu();
        // 2.
        fFramed = 0;
        mShowWindowFrame(false);
        // 3.
        std::string failure;
        if (!StartEngineParts(failure)) {
            nShell::WriteTrace(failure);
            mShutdown();
            return false;
        }
        // 4.
        if (!mInitFileSystem())
            ThrowLocated(__LINE__, "Could not initialize file system");
        // 5.
        // The window takes the keyboard focus when the run loop shows it.
        mSetWindowTitle("Quorvane Command");
        // 6.
        if (!fTest3D->mInit(this))
            ThrowLocated(__LINE__, "fTest3D.mInit() failed");
        return true;
    } catch (const tPart::tPartBindingException&) {
        nShell::WriteTrace("Vantor bind part exception was thrown\n");
        nShell::WriteTrace("A needed part was probably not instantiated\n");
    } catch (const tPart::tPartStartupException&) {
        nShell::WriteTrace("Vantor part startup exception was thrown\n");
    } catch (const char* text) {
        nShell::WriteTrace(std::string("Someone threw the following string: ") + (text ? text : "") + "\n");
    } catch (const tErrInfo& info) {
        nShell::WriteTrace(std::string(info.fLocation) + "\n");
        nShell::WriteTrace(std::string(info.fMessage) + "\n");
    } catch (const std::ios_base::failure& failure) {
        nShell::WriteError(std::string("I/O EXCEPTION:  ") + failure.what() + "\n" + CodeLines(failure.code()));
    } catch (const std::system_error& error) {
        nShell::WriteError(std::string("SYSTEM EXCEPTION:  ") + error.what() + "\n" + CodeLines(error.code()));
    } catch (const std::bad_alloc& error) {
        nShell::WriteError(std::string("MEMORY ALLOCATION:  ") + error.what() + "\n");
    } catch (const std::exception& error) {
        nShell::WriteError(std::string("EXCEPTION:  ") + error.what() + "\n");
    } catch (...) {
        nShell::WriteError("EXCEPTION: (unknown) \n");
    }
    mShutdown();
    return false;
}

bool tMyApp::mShutdown()
{
    // Runs even when fTest3D->mInit failed or was never reached, but not again once fGone is set.
    if (fTest3D && !fGone)
        fTest3D->mShutdown();
    ShutdownFileSearchPaths();
    ShutdownCRTFileRoot();
    if (!fPartsStopped) {
        fPartsStopped = true;
        StopEngineParts();
    }
    // Set last, so until the steps above are done the accessor still yields the installed
    // application.
    fGone = true;
    return true;
}

bool tMyApp::mInitFileSystem()
{
    return InitCRTFileRoot(true);
}

bool tMyApp::mIsControlHeld()
{
    return IsControlKeyDown();
}

bool tMyApp::mOnKeyDown(int32_t key)
{
    if (fGone)
        return false;
    // The 3D application gets the key first, F12 included; the frame toggle comes on top of that
    // and does not consume it.
    fTest3D->mKeyDown(key);
    if (key == kKeyF12 && mIsControlHeld()) {
        fFramed = fFramed ? 0 : 1;
        mShowWindowFrame(fFramed != 0);
    }
    return false;
}

bool tMyApp::mOnChar(int32_t character)
{
    if (fGone)
        return false;
    fTest3D->mKeyUp(character);
    return false;
}

bool tMyApp::mOnMouse(int32_t x, int32_t y, uint32_t flags, int32_t button)
{
    if (fGone)
        return false;
    fTest3D->mMouseButton(x, y, flags, button);
    return true;
}

bool tMyApp::mOnCommandLine(const char* text)
{
    if (fGone)
        return false;
    if (!text || !*text)
        return true;
    fTest3D->mCommandLine(text);
    return true;
}

void tMyApp::mOnActivate(bool active)
{
    if (!fGone)
        fTest3D->mActivate(active ? 1 : 0);
}

void tMyApp::mOnSetFocus()
{
    if (!fGone)
        fTest3D->mResumeRendering();
}

void tMyApp::mOnKillFocus()
{
    if (!fGone)
        fTest3D->mFocusLost();
}

bool tMyApp::mIdle()
{
    return !fGone && fTest3D->mFrame();
}
