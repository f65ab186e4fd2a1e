/*
 * Finds out which OpenGL version a window can get by making a throwaway context and reading its
 * version back. ProbeGLVersion starts the video system, tries up to two requests on one small
 * hidden window and leaves the reason for a shortfall in gShortfall, which GLProbeShortfall hands
 * out later. That text belongs to the latest probe, since each probe overwrites it.
 */
#include "platform/GLProbe.h"

#include "platform/DebugOutput.h"
#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <string>

namespace nPlatform {

namespace {

std::string gShortfall;

void Trace(const char* what)
{
    DebuggerOutput(std::string(what) + ": " + SDL_GetError() + "\r\n");
}

// A context of the asked version on the window (1.0 without a profile: the legacy
// request, which gives whatever the driver has); its version, or none.
bool TryContext(SDL_Window* window, int major, int minor, tGLVersion& out)
{
    // SDL keeps these attributes globally, so whatever an earlier request set is cleared first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, major > 1 ? SDL_GL_CONTEXT_PROFILE_COMPATIBILITY : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Trace("Couldn't create a GL context");
        return false;
    }
    // Needs a current context, which SDL_GL_CreateContext has just provided. The number is ten
    // times the major version plus the minor: 46 gives 4 and 6.
    int version = epoxy_gl_version();
    out.fMajor = version / 10;
    out.fMinor = version % 10;
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    return version > 0;
}

std::string ShortfallOf(const tGLVersion& version)
{
    if (version.fMajor > 2 || (version.fMajor == 2 && version.fMinor >= 1))
        return std::string();
    if (version.fMajor == 0)
        return std::string("no OpenGL context can be made (") + SDL_GetError() + ")";
    return "the display offers OpenGL " + std::to_string(version.fMajor) + "." + std::to_string(version.fMinor);
}

}  // namespace

tGLVersion ProbeGLVersion()
{
    tGLVersion version;
    if (!StartSdlVideo()) {
        Trace("Couldn't start the window system");
        gShortfall = SdlVideoErrorText();
        return version;
    }
    SDL_Window* window = SDL_CreateWindow("GL probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        Trace("Couldn't create a GL window");
    } else {
        // The looser request runs only when the first gave no version; with it an old driver can
        // still report, say, 1.4 for the shortfall text.
        if (!TryContext(window, 2, 1, version))
            TryContext(window, 1, 0, version);
        SDL_DestroyWindow(window);
    }
    gShortfall = ShortfallOf(version);
    SDL_GL_ResetAttributes();
    return version;
}

std::string GLProbeShortfall()
{
    return gShortfall;
}

}  // namespace nPlatform
