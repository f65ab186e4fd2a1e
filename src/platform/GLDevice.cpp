/*
 * Draws through OpenGL 2.1 for callers that use top-left screen coordinates and numbered render
 * states. Open makes the context, shaders and buffers on a window. State setters record values in
 * fShadow and pass many of them to GL at once, while PrepareDraw sends the shader's inputs with
 * each draw. CompositeOverlay lays a 16-bit picture with a coverage plane over the scene and then
 * has ApplyAll put the recorded state back; Present swaps the buffers. GLDevice hands out this
 * device or one set in its place. Failure texts are kept per thread.
 */
#include "platform/GLDevice.h"

#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <epoxy/gl.h>
#include <vector>

namespace nPlatform {

namespace {

thread_local std::string tlGLDeviceError;

bool GLDeviceFail(const std::string& what)
{
    tlGLDeviceError = what;
    return false;
}

// Vertices arrive in screen coordinates, with the reciprocal of w in aPos.w. The position is
// multiplied by w so that GL's own division gives the screen place back while texture coordinates
// are interpolated in perspective; 0 or less falls back to w = 1. With a viewport 640 wide at 0, x
// = 319.5 gives 320 * 2 / 640 - 1 = 0, the centre. The colour is reordered from blue-first bytes
// and goes through gl_FrontColor because glShadeModel acts on the built-in colour.
constexpr const char* kSceneVertex = R"(#version 120
attribute vec4 aPos;
attribute vec4 aColor;
attribute vec2 aUV;
uniform vec4 uViewport;
varying vec2 vUV;
void main()
{
    float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;
    // Pixel centres lie on whole screen coordinates; z is already -1 (near) to 1 (far),
    // the clip volume the view keeps.
    vec3 ndc = vec3((aPos.x + 0.5 - uViewport.x) * 2.0 / uViewport.z - 1.0,
                    1.0 - (aPos.y + 0.5 - uViewport.y) * 2.0 / uViewport.w,
                    aPos.z);
    gl_Position = vec4(ndc * w, w);
    gl_FrontColor = aColor.zyxw;
    vUV = aUV;
}
)";

// Combines texture and vertex colour by uCombine: 1 takes the texture, 2 adds and caps at 1, other
// values multiply. A textured pixel takes its alpha from the texture alone. The alpha test works
// on alpha scaled to 0 to 255 and rounded, so equality compares whole numbers: 0.5 becomes
// floor(127.5 + 0.5) = 128.
constexpr const char* kSceneFragment = R"(#version 120
uniform sampler2D uTex;
uniform int uTextured;
uniform int uCombine;
uniform int uAlphaTest;
uniform float uAlphaRef;
uniform int uAlphaFunc;
varying vec2 vUV;
bool Passes(float a, float ref, int func)
{
    if (func == 1) return false;
    if (func == 2) return a < ref;
    if (func == 3) return a == ref;
    if (func == 4) return a <= ref;
    if (func == 5) return a > ref;
    if (func == 6) return a != ref;
    if (func == 7) return a >= ref;
    return true;
}
void main()
{
    vec4 d = gl_Color;
    vec4 c = d;
    if (uTextured != 0) {
        vec4 t = texture2D(uTex, vUV);
        if (uCombine == 1)
            c.rgb = t.rgb;
        else if (uCombine == 2)
            c.rgb = min(t.rgb + d.rgb, vec3(1.0));
        else
            c.rgb = t.rgb * d.rgb;
        c.a = t.a;
    }
    if (uAlphaTest != 0 && !Passes(floor(c.a * 255.0 + 0.5), uAlphaRef, uAlphaFunc))
        discard;
    gl_FragColor = c;
}
)";

// Covers the whole viewport with one quad. v is turned so that the top of the screen, y = 1, reads
// row 0 of the overlay.
constexpr const char* kOverlayVertex = R"(#version 120
attribute vec2 aPos;
varying vec2 vUV;
void main()
{
    vUV = vec2((aPos.x + 1.0) * 0.5, (1.0 - aPos.y) * 0.5);
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// Alpha carries the coverage, which the blend factors set in CompositeOverlay use to mix the
// overlay with the scene.
constexpr const char* kOverlayFragment = R"(#version 120
uniform sampler2D uTex;
uniform sampler2D uCover;
varying vec2 vUV;
void main()
{
    gl_FragColor = vec4(texture2D(uTex, vUV).rgb, texture2D(uCover, vUV).a);
}
)";

// Rows wholly covered: the coverage there is 255, so it is neither read nor blended.
constexpr const char* kOpaqueOverlayFragment = R"(#version 120
uniform sampler2D uTex;
varying vec2 vUV;
void main()
{
    gl_FragColor = vec4(texture2D(uTex, vUV).rgb, 1.0);
}
)";

// Unlisted values fall to GL_ALWAYS, the same outcome that Passes in the fragment shader gives for
// unknown numbers.
GLenum CompareOf(uint32_t value)
{
    switch (value) {
    case kCompareNever:
        return GL_NEVER;
    case kCompareLess:
        return GL_LESS;
    case kCompareEqual:
        return GL_EQUAL;
    case kCompareLessEqual:
        return GL_LEQUAL;
    case kCompareGreater:
        return GL_GREATER;
    case kCompareNotEqual:
        return GL_NOTEQUAL;
    case kCompareGreaterEqual:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// kBlendOne has no case of its own and takes the default.
GLenum BlendOf(uint32_t value)
{
    switch (value) {
    case kBlendZero:
        return GL_ZERO;
    case kBlendSrcColor:
        return GL_SRC_COLOR;
    case kBlendInvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha:
        return GL_DST_ALPHA;
    case kBlendInvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor:
        return GL_DST_COLOR;
    case kBlendInvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case kBlendSrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

bool GLFailed(const char* what)
{
    // GL can hold several error flags at once, and leftovers would be blamed on the next call
    // checked. The first is reported and the others are read away. Callers also use this before an
    // operation, ignoring the result, so that an older error is not taken for theirs.
    GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return false;
    while (glGetError() != GL_NO_ERROR) {}
    tlGLDeviceError = std::string(what) + ": GL error " + std::to_string(error);
    return true;
}

GLuint Compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        tlGLDeviceError = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment, bool scene)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    // The fragment shader is not tried after a failed vertex shader, which keeps the first error
    // text.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment) : 0;
    if (!fs) {
        if (vs)
            glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect only at the link, so they are bound before it. PrepareDraw and
    // CompositeOverlay rely on the fixed numbers 0, 1 and 2.
    glBindAttribLocation(program, 0, "aPos");
    if (scene) {
        glBindAttribLocation(program, 1, "aColor");
        glBindAttribLocation(program, 2, "aUV");
    }
    glLinkProgram(program);
    // GL keeps attached shaders until the program is deleted, so these calls only give up the
    // handles.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        tlGLDeviceError = std::string("program: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The GL state the view set, kept to restore it after the overlay pass.
struct tShadow {
    // These defaults are also the state a freshly opened device starts in, since Open resets the
    // record and applies it.
    bool fDepthEnable = true;
    bool fDepthWrite = true;
    uint32_t fDepthFunc = kCompareLessEqual;
    // 1 draws points, 2 lines, 3 filled triangles.
    uint32_t fFill = 3;
    bool fFlat = false;
    bool fBlend = false;
    uint32_t fSrcBlend = kBlendOne;
    uint32_t fDestBlend = kBlendZero;
    bool fAlphaTest = false;
    uint32_t fAlphaRef = 0;
    uint32_t fAlphaFunc = kCompareAlways;
    bool fDither = true;
    uint32_t fColorOp = kOpModulate;
    uint32_t fFilter = kFilterLinear;
    uint32_t fTexture = 0;
    // Left, top, width and height, with y going down. SetViewport keeps width and height at 1 or
    // more, as the vertex shader divides by them.
    int32_t fViewport[4] = {0, 0, 1, 1};
};

// Once open, drawing and state calls go through Current first, and fail or do nothing without a
// context. Queries about a window work on the window passed in and do not need an open device.
class tOpenGLDevice final : public tGLDevice {
public:
    std::string RendererName() override;
    bool Open(tWindow* window, const tGLContextSpec& spec) override;
    void Close() override;
    bool IsOpen() const override { return fContext != nullptr; }
    int32_t DepthBits() override;
    bool DrawableSize(int32_t& width, int32_t& height) override;
    int32_t MaxTextureSize() override;
    bool IsMinimised(tWindow* window) override;
    bool IsAlwaysOnTop(tWindow* window) override;
    bool SetAlwaysOnTop(tWindow* window, bool onTop) override;
    bool WindowPosition(tWindow* window, int32_t& x, int32_t& y) override;
    bool IsUserResizable(tWindow* window) override { return window && window->IsUserResizable(); }
    bool SetUserResizable(tWindow* window, bool resizable) override
    {
        return window && window->SetResizable(resizable);
    }
    void SetCursorVisible(bool visible) override { tWindow::SetCursorVisible(visible); }
    bool IsScreenSaverAllowed() override { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }
    void SetScreenSaverAllowed(bool allowed) override
    {
        if (allowed)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool SetState(tGLState state, uint32_t value) override;
    bool SetStageState(int32_t stage, tGLStageState state, uint32_t value) override;
    bool Validate() override { return true; }
    bool Clear(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth, uint32_t argb,
               float depthValue) override;
    uint32_t CreateTexture(int32_t width, int32_t height) override;
    bool UploadTexture(uint32_t texture, tGLTexLayout layout, int32_t width, int32_t height, const void* pixels,
                       int32_t pitch) override;
    void DeleteTexture(uint32_t texture) override;
    bool BindTexture(uint32_t texture) override;
    void DrawTriangles(const tGLVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                       uint32_t indexCount) override;
    void DrawPoints(const tGLVertex* vertices, uint32_t count) override;
    bool DrawLines(const tGLVertex* vertices, uint32_t count) override;
    bool CompositeOverlay(const tGLOverlayFrame& overlay) override;
    bool Present() override;
    void Finish() override
    {
        if (Current())
            glFinish();
    }

private:
    // Whether the context is open. SDL's window framebuffer may hold a GL context of its
    // own on the same window, which each size change of the window makes current: ours
    // is made current again when another context is.
    bool Current()
    {
        if (!fContext)
            return false;
        if (SDL_GL_GetCurrentContext() != fContext)
            SDL_GL_MakeCurrent(fNative, fContext);
        return true;
    }
    bool MakeObjects();
    void ApplyDepth();
    void ApplyBlend();
    void ApplyAll();
    void PrepareDraw(const tGLVertex* vertices, uint32_t count);
    int32_t DrawableHeight();

    // Borrowed from the caller of Open. The window must outlive the open device, because Close
    // uses it to leave full screen.
    tWindow* fWindow = nullptr;
    SDL_Window* fNative = nullptr;
    SDL_GLContext fContext = nullptr;
    // Set when Open itself switched the window to full screen, so that Close undoes just that.
    bool fFullScreen = false;
    // Asked for without a depth buffer, the context may still have one (the window
    // system's visual); nothing clears it, so depth testing stays off.
    bool fDepthBuffer = false;
    GLuint fScene = 0, fOverlay = 0, fOpaqueOverlay = 0;
    GLuint fVertexBuffer = 0, fIndexBuffer = 0, fQuadBuffer = 0;
    GLuint fOverlayTexture = 0, fCoverTexture = 0;
    int32_t fOverlayWidth = 0, fOverlayHeight = 0;
    // The shown rows of the frame being composited, parted into wholly covered and others.
    std::vector<uint8_t> fOpaqueRows, fBlendedRows;
    GLint fViewportLoc = -1, fTexturedLoc = -1, fCombineLoc = -1, fAlphaTestLoc = -1, fAlphaRefLoc = -1,
          fAlphaFuncLoc = -1, fSceneTexLoc = -1, fOverlayTexLoc = -1, fCoverTexLoc = -1, fOpaqueTexLoc = -1;
    tShadow fShadow;
    std::string fRendererName;
    // Set on the first try whatever its outcome, so a failed probe is not repeated and the name
    // stays empty.
    bool fRendererProbed = false;
};

std::string tOpenGLDevice::RendererName()
{
    if (fRendererProbed)
        return fRendererName;
    fRendererProbed = true;
    if (!StartSdlVideo()) {
        GLDeviceFail(SdlVideoErrorText());
        return fRendererName;
    }
    // Creating a context makes it current, so whatever was current before is remembered and put
    // back at the end.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_Window* window = SDL_CreateWindow("GL device", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        GLDeviceFail(std::string("SDL_CreateWindow: ") + SDL_GetError());
        return fRendererName;
    }
    // SDL's GL attributes are global, so they are reset before use and again afterwards to keep
    // them out of contexts made elsewhere.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context) {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (name && epoxy_gl_version() >= 21)
            fRendererName = name;
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    } else {
        GLDeviceFail(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
    }
    SDL_DestroyWindow(window);
    SDL_GL_ResetAttributes();
    if (previous)
        SDL_GL_MakeCurrent(previousWindow, previous);
    return fRendererName;
}

bool tOpenGLDevice::Open(tWindow* window, const tGLContextSpec& spec)
{
    // An open device is closed first, so opening twice does not leak the earlier context.
    Close();
    if (!window || !window->IsOpen())
        return GLDeviceFail("no window");
    if (!window->ReleaseRendererForGL())
        return GLDeviceFail(WindowErrorText());
    if (spec.fFullScreen && !window->SetFullScreen(true, spec.fMode))
        return GLDeviceFail(WindowErrorText());
    // Stored before the context is made: from here on a failure goes through Close, which then
    // leaves full screen and forgets the window.
    fWindow = window;
    fNative = static_cast<SDL_Window*>(window->NativeWindow());
    fFullScreen = spec.fFullScreen;
    fDepthBuffer = spec.fDepth;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The size is a minimum asked of SDL. 0 does not rule a depth buffer out, which is why
    // fDepthBuffer records the request and not the result.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, spec.fDepth ? 16 : 0);
    fContext = SDL_GL_CreateContext(fNative);
    SDL_GL_ResetAttributes();
    if (!fContext) {
        // SDL's message is read before Close makes further SDL calls that could replace it.
        GLDeviceFail(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
        Close();
        return false;
    }
    if (epoxy_gl_version() < 21) {
        GLDeviceFail("OpenGL 2.1 or later is needed");
        Close();
        return false;
    }
    // Swaps do not wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);
    if (!MakeObjects()) {
        std::string why = tlGLDeviceError;
        Close();
        return GLDeviceFail(why);
    }
    fShadow = tShadow{};
    int32_t w = 0, h = 0;
    DrawableSize(w, h);
    fShadow.fViewport[2] = std::max(w, 1);
    fShadow.fViewport[3] = std::max(h, 1);
    ApplyAll();
    return true;
}

bool tOpenGLDevice::MakeObjects()
{
    // Each link is tried only if the one before worked, so testing the last handle tests all
    // three. Programs already made are left for Close to delete.
    fScene = Link(kSceneVertex, kSceneFragment, true);
    fOverlay = fScene ? Link(kOverlayVertex, kOverlayFragment, false) : 0;
    fOpaqueOverlay = fOverlay ? Link(kOverlayVertex, kOpaqueOverlayFragment, false) : 0;
    if (!fOpaqueOverlay)
        return false;
    fViewportLoc = glGetUniformLocation(fScene, "uViewport");
    fTexturedLoc = glGetUniformLocation(fScene, "uTextured");
    fCombineLoc = glGetUniformLocation(fScene, "uCombine");
    fAlphaTestLoc = glGetUniformLocation(fScene, "uAlphaTest");
    fAlphaRefLoc = glGetUniformLocation(fScene, "uAlphaRef");
    fAlphaFuncLoc = glGetUniformLocation(fScene, "uAlphaFunc");
    fSceneTexLoc = glGetUniformLocation(fScene, "uTex");
    fOverlayTexLoc = glGetUniformLocation(fOverlay, "uTex");
    fCoverTexLoc = glGetUniformLocation(fOverlay, "uCover");
    fOpaqueTexLoc = glGetUniformLocation(fOpaqueOverlay, "uTex");
    glGenBuffers(1, &fVertexBuffer);
    glGenBuffers(1, &fIndexBuffer);
    glGenBuffers(1, &fQuadBuffer);
    static const float kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, fQuadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Flat shading takes the first vertex's colour, as the view's primitives expect.
    if (epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_EXT_provoking_vertex"))
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    return !GLFailed("GL objects");
}

void tOpenGLDevice::Close()
{
    if (fContext) {
        // GL deletes act on the current context, so ours is made current for them. Textures from
        // CreateTexture that are still alive go with the context.
        SDL_GL_MakeCurrent(fNative, fContext);
        if (fOverlayTexture)
            glDeleteTextures(1, &fOverlayTexture);
        if (fCoverTexture)
            glDeleteTextures(1, &fCoverTexture);
        GLuint buffers[] = {fVertexBuffer, fIndexBuffer, fQuadBuffer};
        glDeleteBuffers(3, buffers);
        if (fScene)
            glDeleteProgram(fScene);
        if (fOverlay)
            glDeleteProgram(fOverlay);
        if (fOpaqueOverlay)
            glDeleteProgram(fOpaqueOverlay);
        SDL_GL_MakeCurrent(fNative, nullptr);
        SDL_GL_DeleteContext(fContext);
    }
    if (fWindow && fFullScreen)
        fWindow->SetFullScreen(false, tDisplayMode{});
    // Clearing the handles lets Close run again without deleting anything twice and keeps the next
    // Open from using names of the deleted context. fOverlayTexture at 0 is what makes
    // CompositeOverlay build its planes again.
    fContext = nullptr;
    fWindow = nullptr;
    fNative = nullptr;
    fFullScreen = false;
    fDepthBuffer = false;
    fScene = fOverlay = fOpaqueOverlay = 0;
    fVertexBuffer = fIndexBuffer = fQuadBuffer = 0;
    fOverlayTexture = fCoverTexture = 0;
    fOverlayWidth = fOverlayHeight = 0;
}

int32_t tOpenGLDevice::DepthBits()
{
    if (!Current())
        return 0;
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits;
}

bool tOpenGLDevice::DrawableSize(int32_t& width, int32_t& height)
{
    // Cleared first, so a caller that ignores the result gets 0 by 0.
    width = height = 0;
    if (!fNative)
        return GLDeviceFail("not open");
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(fNative, &w, &h);
    width = w;
    height = h;
    return true;
}

int32_t tOpenGLDevice::DrawableHeight()
{
    int32_t w = 0, h = 0;
    DrawableSize(w, h);
    return h;
}

int32_t tOpenGLDevice::MaxTextureSize()
{
    if (!Current())
        return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool tOpenGLDevice::IsMinimised(tWindow* window)
{
    auto* native = window ? static_cast<SDL_Window*>(window->NativeWindow()) : nullptr;
    return native && (SDL_GetWindowFlags(native) & SDL_WINDOW_MINIMIZED) != 0;
}

bool tOpenGLDevice::IsAlwaysOnTop(tWindow* window)
{
    auto* native = window ? static_cast<SDL_Window*>(window->NativeWindow()) : nullptr;
    return native && (SDL_GetWindowFlags(native) & SDL_WINDOW_ALWAYS_ON_TOP) != 0;
}

bool tOpenGLDevice::SetAlwaysOnTop(tWindow* window, bool onTop)
{
    return window && window->SetAlwaysOnTop(onTop);
}

bool tOpenGLDevice::WindowPosition(tWindow* window, int32_t& x, int32_t& y)
{
    return window && window->GetPosition(x, y);
}

void tOpenGLDevice::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    fShadow.fViewport[0] = x;
    fShadow.fViewport[1] = y;
    fShadow.fViewport[2] = std::max(width, 1);
    fShadow.fViewport[3] = std::max(height, 1);
    // GL measures from the bottom edge, so the top is turned: in a drawable 480 high, y = 10 with
    // height 100 starts at 480 - 10 - 100 = 370. The record above is kept even without a context.
    if (Current())
        glViewport(x, DrawableHeight() - y - fShadow.fViewport[3], fShadow.fViewport[2], fShadow.fViewport[3]);
}

void tOpenGLDevice::ApplyDepth()
{
    // Drawing neither tests nor writes depth while GL_DEPTH_TEST is off, so for draws the mask and
    // function below matter only with the test on.
    if (fShadow.fDepthEnable && fDepthBuffer)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(fShadow.fDepthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareOf(fShadow.fDepthFunc));
}

void tOpenGLDevice::ApplyBlend()
{
    if (fShadow.fBlend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glBlendFunc(BlendOf(fShadow.fSrcBlend), BlendOf(fShadow.fDestBlend));
}

void tOpenGLDevice::ApplyAll()
{
    // Open calls this to start from a known state and CompositeOverlay to return to it. The filter
    // and the alpha test are missing here because BindTexture and PrepareDraw send them.
    ApplyDepth();
    ApplyBlend();
    glPolygonMode(GL_FRONT_AND_BACK, fShadow.fFill == 1 ? GL_POINT : fShadow.fFill == 2 ? GL_LINE : GL_FILL);
    glShadeModel(fShadow.fFlat ? GL_FLAT : GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    if (fShadow.fDither)
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
    glUseProgram(fScene);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fShadow.fTexture);
    SetViewport(fShadow.fViewport[0], fShadow.fViewport[1], fShadow.fViewport[2], fShadow.fViewport[3]);
}

bool tOpenGLDevice::SetState(tGLState state, uint32_t value)
{
    if (!Current())
        return GLDeviceFail("not open");
    switch (state) {
    // Accepted without effect, so callers may set them and go on.
    case tGLState::kCullMode:
    case tGLState::kPerspective:
    case tGLState::kSpecular:
    case tGLState::kAntialias:
    case tGLState::kFogEnable:
    case tGLState::kFogColor:
        return true;
    case tGLState::kShadeMode:
        fShadow.fFlat = value == 1;
        glShadeModel(fShadow.fFlat ? GL_FLAT : GL_SMOOTH);
        return true;
    case tGLState::kDepthEnable:
        fShadow.fDepthEnable = value != 0;
        ApplyDepth();
        return true;
    case tGLState::kDepthWrite:
        fShadow.fDepthWrite = value != 0;
        ApplyDepth();
        return true;
    case tGLState::kDepthFunc:
        fShadow.fDepthFunc = value;
        ApplyDepth();
        return true;
    case tGLState::kFillMode:
        // Checked before the record changes, so a refused value leaves the old state in force.
        if (value < 1 || value > 3)
            return GLDeviceFail("fill mode");
        fShadow.fFill = value;
        glPolygonMode(GL_FRONT_AND_BACK, value == 1 ? GL_POINT : value == 2 ? GL_LINE : GL_FILL);
        return true;
    case tGLState::kDither:
        fShadow.fDither = value != 0;
        if (fShadow.fDither)
            glEnable(GL_DITHER);
        else
            glDisable(GL_DITHER);
        return true;
    case tGLState::kBlendEnable:
        fShadow.fBlend = value != 0;
        ApplyBlend();
        return true;
    case tGLState::kSrcBlend:
        if (value < kBlendZero || value > kBlendSrcAlphaSat)
            return GLDeviceFail("blend factor");
        fShadow.fSrcBlend = value;
        ApplyBlend();
        return true;
    case tGLState::kDestBlend:
        if (value < kBlendZero || value > kBlendSrcAlphaSat)
            return GLDeviceFail("blend factor");
        fShadow.fDestBlend = value;
        ApplyBlend();
        return true;
    case tGLState::kAlphaTestEnable:
        // The alpha test lives in the fragment shader, so its three states are only recorded here;
        // PrepareDraw sends them with the next draw.
        fShadow.fAlphaTest = value != 0;
        return true;
    case tGLState::kAlphaRef:
        // Only the low byte counts: 0x180 becomes 128, on the same scale as the alpha the shader
        // compares.
        fShadow.fAlphaRef = value & 0xFF;
        return true;
    case tGLState::kAlphaFunc:
        fShadow.fAlphaFunc = value;
        return true;
    }
    return GLDeviceFail("unknown state");
}

bool tOpenGLDevice::SetStageState(int32_t stage, tGLStageState state, uint32_t value)
{
    if (!Current())
        return GLDeviceFail("not open");
    // The shader has a single texture stage, so settings for other stages succeed without effect.
    if (stage != 0)
        return true;
    switch (state) {
    case tGLStageState::kColorOp:
        fShadow.fColorOp = value;
        return true;
    case tGLStageState::kMinFilter:
    case tGLStageState::kMagFilter:
        // Both filters share one field, so the last one set wins. It reaches GL in BindTexture and
        // has to be set before the bind it is meant for.
        fShadow.fFilter = value;
        return true;
    default:
        return true;
    }
}

bool tOpenGLDevice::Clear(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth,
                          uint32_t argb, float depthValue)
{
    if (!Current())
        return GLDeviceFail("not open");
    // An empty rectangle is nothing to clear, not an error, and glScissor would refuse a negative
    // size.
    if (right <= left || bottom <= top)
        return true;
    GLbitfield mask = 0;
    if (colour) {
        mask |= GL_COLOR_BUFFER_BIT;
        // argb holds alpha in the top byte: 0xFF804000 gives red 128/255, green 64/255, blue 0 and
        // alpha 1.
        glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                     ((argb >> 24) & 0xFF) / 255.0f);
    }
    if (depth) {
        mask |= GL_DEPTH_BUFFER_BIT;
        glClearDepth(depthValue);
        // glClear obeys the depth mask, so the mask is opened for the clear and the recorded value
        // put back afterwards.
        glDepthMask(GL_TRUE);
    }
    glEnable(GL_SCISSOR_TEST);
    // The scissor limits the clear to the rectangle, measured from the bottom: in a drawable 480
    // high, bottom = 200 starts at 280.
    glScissor(left, DrawableHeight() - bottom, right - left, bottom - top);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(fShadow.fDepthWrite ? GL_TRUE : GL_FALSE);
    return !GLFailed("glClear");
}

uint32_t tOpenGLDevice::CreateTexture(int32_t width, int32_t height)
{
    if (!Current()) {
        GLDeviceFail("not open");
        return 0;
    }
    GLFailed("before a texture");
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // This makes storage only; the pixels are undefined until they are uploaded. A size GL refuses
    // shows up as an error, and the texture is deleted again.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    bool failed = GLFailed("glTexImage2D");
    glBindTexture(GL_TEXTURE_2D, fShadow.fTexture);
    if (failed) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

bool tOpenGLDevice::UploadTexture(uint32_t texture, tGLTexLayout layout, int32_t width, int32_t height,
                                  const void* pixels, int32_t pitch)
{
    if (!Current())
        return GLDeviceFail("not open");
    // ARGB words are described to GL as BGRA with a reversed packed type, which puts alpha in the
    // top bits whatever the machine's byte order. The 565 layout has no alpha and needs another
    // format.
    GLenum format = GL_BGRA, type = GL_UNSIGNED_INT_8_8_8_8_REV;
    int32_t bytes = 4;
    switch (layout) {
    case tGLTexLayout::kRgb565:
        format = GL_RGB;
        type = GL_UNSIGNED_SHORT_5_6_5;
        bytes = 2;
        break;
    case tGLTexLayout::kArgb1555:
        type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
        bytes = 2;
        break;
    case tGLTexLayout::kArgb4444:
        type = GL_UNSIGNED_SHORT_4_4_4_4_REV;
        bytes = 2;
        break;
    case tGLTexLayout::kArgb8888:
        break;
    }
    // GL takes the row length in whole pixels, so the pitch must be a multiple of the pixel size
    // and cover a row. At 2 bytes and width 100, a pitch of 256 gives a row length of 128, while
    // 201 and 198 are refused.
    if (!pixels || pitch <= 0 || pitch % bytes != 0 || pitch / bytes < width)
        return GLDeviceFail("texture pixels");
    GLFailed("before an upload");
    glBindTexture(GL_TEXTURE_2D, texture);
    // With GL's default alignment of 4, rows of 101 16-bit pixels would be read 204 bytes apart,
    // not 202.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / bytes);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, type, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    bool failed = GLFailed("glTexSubImage2D");
    glBindTexture(GL_TEXTURE_2D, fShadow.fTexture);
    return !failed;
}

void tOpenGLDevice::DeleteTexture(uint32_t texture)
{
    if (!Current() || texture == 0)
        return;
    GLuint id = texture;
    glDeleteTextures(1, &id);
    // GL unbinds a deleted texture and may hand its number out again, so the record must not keep
    // it.
    if (fShadow.fTexture == texture)
        fShadow.fTexture = 0;
}

bool tOpenGLDevice::BindTexture(uint32_t texture)
{
    if (!Current())
        return GLDeviceFail("not open");
    fShadow.fTexture = texture;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Filter and wrap belong to the texture object, so they are set again at each bind. Texture 0
    // means none and is left alone.
    if (texture) {
        GLint filter = fShadow.fFilter == kFilterPoint ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    return !GLFailed("glBindTexture");
}

void tOpenGLDevice::PrepareDraw(const tGLVertex* vertices, uint32_t count)
{
    glUseProgram(fScene);
    glUniform4f(fViewportLoc, static_cast<float>(fShadow.fViewport[0]), static_cast<float>(fShadow.fViewport[1]),
                static_cast<float>(fShadow.fViewport[2]), static_cast<float>(fShadow.fViewport[3]));
    glUniform1i(fSceneTexLoc, 0);
    // Without a texture, or with the operation disabled, the shader uses the vertex colour alone.
    const bool textured = fShadow.fTexture != 0 && fShadow.fColorOp != kOpDisable;
    glUniform1i(fTexturedLoc, textured ? 1 : 0);
    glUniform1i(fCombineLoc, fShadow.fColorOp == kOpSelectArg1 ? 1 : fShadow.fColorOp == kOpAdd ? 2 : 0);
    glUniform1i(fAlphaTestLoc, fShadow.fAlphaTest ? 1 : 0);
    glUniform1f(fAlphaRefLoc, static_cast<float>(fShadow.fAlphaRef));
    glUniform1i(fAlphaFuncLoc, static_cast<GLint>(fShadow.fAlphaFunc));
    glBindBuffer(GL_ARRAY_BUFFER, fVertexBuffer);
    // Each draw refills the whole buffer. GL copies the data, so the caller may reuse its vertices
    // once this returns.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(tGLVertex)), vertices, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The offsets follow tGLVertex: four position floats take 16 bytes, the colour sits at 16 and
    // the texture coordinates at 24; bytes 20 to 23 are not read. A change to the struct must be
    // matched here. GL_TRUE scales the colour bytes to 0 to 1.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(tGLVertex), reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(tGLVertex), reinterpret_cast<const void*>(16));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(tGLVertex), reinterpret_cast<const void*>(24));
}

void tOpenGLDevice::DrawTriangles(const tGLVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                                  uint32_t indexCount)
{
    if (!Current() || vertexCount == 0 || indexCount == 0)
        return;
    PrepareDraw(vertices, vertexCount);
    // Indexes are 16-bit, so one call can reach at most 65536 vertices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint16_t)), indices,
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void tOpenGLDevice::DrawPoints(const tGLVertex* vertices, uint32_t count)
{
    if (!Current() || count == 0)
        return;
    PrepareDraw(vertices, count);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
}

bool tOpenGLDevice::DrawLines(const tGLVertex* vertices, uint32_t count)
{
    if (!Current())
        return GLDeviceFail("not open");
    // Each pair of vertices is a line of its own. Fewer than two draw nothing, and GL ignores an
    // odd last one.
    if (count < 2)
        return true;
    GLFailed("before lines");
    PrepareDraw(vertices, count);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count));
    return !GLFailed("glDrawArrays");
}

namespace {

// A texture of the overlay's size in one plane's layout, nearest sampling, cleared.
void MakePlane(GLuint& texture, GLint internal, GLenum format, GLenum type, int32_t width, int32_t height,
               const void* clear)
{
    // An existing texture keeps its name and only gets new storage, so a size change adds no
    // texture.
    if (!texture)
        glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, type, clear);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Rows [first, first + count) of a plane, rowLength pixels apart in memory.
void UploadRows(GLuint texture, GLenum format, GLenum type, int32_t width, int32_t first, int32_t count,
                const uint8_t* rows, int32_t pitch, int32_t rowLength)
{
    // rows points to row 0 of the whole plane. The first row is found by pitch in bytes while GL
    // steps by rowLength in pixels, so both must describe the same stride.
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, width, count, format, type,
                    rows + static_cast<ptrdiff_t>(first) * pitch);
}

// The next run of flagged rows from row y on: [first, end); false when none is left.
bool NextRun(const uint8_t* flags, int32_t height, int32_t& y, int32_t& first, int32_t& end)
{
    // y is left just past the run, so the next call goes on from there. Flags 0 1 1 0 1 give [1,
    // 3) and then [4, 5).
    while (y < height && !flags[y])
        ++y;
    if (y >= height)
        return false;
    first = y;
    while (y < height && flags[y])
        ++y;
    end = y;
    return true;
}

// Whether every byte of the row is 255.
bool WhollyCovered(const uint8_t* coverage, int32_t width)
{
    // The bytes are ANDed together eight at a time, so a single zero bit anywhere shows at the
    // end. memcpy needs no alignment of the row. A width of 10 takes one word and two single
    // bytes.
    uint64_t all = ~uint64_t{0};
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t word;
        std::memcpy(&word, coverage + x, 8);
        all &= word;
    }
    // The upper bits are filled with ones so that a single byte can clear only its own eight.
    for (; x < width; ++x)
        all &= coverage[x] | ~uint64_t{0xFF};
    return all == ~uint64_t{0};
}

}  // namespace

bool tOpenGLDevice::CompositeOverlay(const tGLOverlayFrame& overlay)
{
    if (!Current())
        return GLDeviceFail("not open");
    const int32_t width = overlay.fWidth, height = overlay.fHeight;
    // Nothing to lay over counts as success. Pixels take 2 bytes each, so a pitch below width * 2
    // cannot hold a row.
    if (width <= 0 || height <= 0 || !overlay.fPixels || !overlay.fCoverage || overlay.fPitch < width * 2)
        return true;
    GLFailed("before the overlay");
    // Both planes go up as they are: 16-bit pixels into a 5-6-5 texture and the coverage
    // into an alpha texture, so the GPU widens them and nothing is converted here.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only flagged rows are uploaded; the others keep what the textures already hold. A null list
    // uploads nothing.
    const uint8_t* send = overlay.fSendRows;
    if (!fOverlayTexture || fOverlayWidth != width || fOverlayHeight != height) {
        // Zeroes for both planes: the colour needs two bytes per pixel, and the coverage reads
        // only half of them.
        const std::vector<uint16_t> clear(static_cast<size_t>(width) * height, 0);
        glActiveTexture(GL_TEXTURE1);
        MakePlane(fCoverTexture, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, width, height, clear.data());
        glActiveTexture(GL_TEXTURE0);
        // GL_RGB565 keeps the 6-bit green; without it the nearest sized format is GL_RGB5.
        const GLint colour = epoxy_has_gl_extension("GL_ARB_ES2_compatibility") ? GL_RGB565 : GL_RGB5;
        MakePlane(fOverlayTexture, colour, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, width, height, clear.data());
        fOverlayWidth = width;
        fOverlayHeight = height;
        // A new texture holds nothing yet: every row shown goes up.
        send = overlay.fShowRows;
    }
    const auto* pixels = reinterpret_cast<const uint8_t*>(overlay.fPixels);
    int32_t first = 0, end = 0;
    for (int32_t y = 0; send && NextRun(send, height, y, first, end);) {
        glActiveTexture(GL_TEXTURE1);
        UploadRows(fCoverTexture, GL_ALPHA, GL_UNSIGNED_BYTE, width, first, end - first, overlay.fCoverage, width,
                   width);
        glActiveTexture(GL_TEXTURE0);
        UploadRows(fOverlayTexture, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, width, first, end - first, pixels, overlay.fPitch,
                   overlay.fPitch / 2);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fCoverTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fOverlayTexture);
    int32_t w = 0, h = 0;
    DrawableSize(w, h);
    glViewport(0, 0, w, h);
    // The overlay lies over everything, so depth is neither tested nor written, and it is filled
    // even when the scene is drawn as lines or points.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindBuffer(GL_ARRAY_BUFFER, fQuadBuffer);
    // The quad has positions only. PrepareDraw turns the colour and texture arrays on again for
    // the scene.
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Only the bands of rows that hold pixels are drawn: the rest is transparent.
    const auto drawBands = [&](const uint8_t* rows) {
        for (int32_t y = 0; rows && NextRun(rows, height, y, first, end);) {
            // The top is rounded down and the bottom up, so a scaled band leaves no gap: with 480
            // rows on 720 pixels, row 1 covers pixels 1 and 2. The 64-bit product avoids overflow.
            const int32_t top = static_cast<int32_t>(static_cast<int64_t>(first) * h / height);
            const int32_t bottom = static_cast<int32_t>((static_cast<int64_t>(end) * h + height - 1) / height);
            glScissor(0, h - bottom, w, bottom - top);
            // The full quad is drawn each time and the scissor cuts the band out, so the texture
            // coordinates need no adjusting.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    };
    glEnable(GL_SCISSOR_TEST);
    // Wholly covered rows give the texel blended or not (a coverage of 255 leaves nothing
    // of the frame), so they are drawn unblended without reading the coverage. The split
    // needs the overlay at the drawable's size: scaled, two bands could share a row.
    const uint8_t* blended = overlay.fShowRows;
    if (blended && w == width && h == height) {
        fOpaqueRows.assign(static_cast<size_t>(height), 0);
        fBlendedRows.assign(static_cast<size_t>(height), 0);
        for (int32_t y = 0; y < height; ++y) {
            if (!overlay.fShowRows[y])
                continue;
            const bool opaque = WhollyCovered(overlay.fCoverage + static_cast<ptrdiff_t>(y) * width, width);
            (opaque ? fOpaqueRows : fBlendedRows)[static_cast<size_t>(y)] = 1;
        }
        glDisable(GL_BLEND);
        glUseProgram(fOpaqueOverlay);
        glUniform1i(fOpaqueTexLoc, 0);
        drawBands(fOpaqueRows.data());
        blended = fBlendedRows.data();
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(fOverlay);
    glUniform1i(fOverlayTexLoc, 0);
    glUniform1i(fCoverTexLoc, 1);
    drawBands(blended);
    glDisable(GL_SCISSOR_TEST);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Unit 1 goes back to no texture: the scene samples unit 0 only.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    ApplyAll();
    return !GLFailed("overlay");
}

bool tOpenGLDevice::Present()
{
    if (!Current())
        return GLDeviceFail("not open");
    // The back buffer's content is undefined after a swap, so the next frame has to be drawn in
    // full.
    SDL_GL_SwapWindow(fNative);
    return !GLFailed("swap");
}

// Shared by all threads, unlike the error text. Null stands for the system device.
tGLDevice* gDevice = nullptr;

}  // namespace

tGLDevice& SystemGLDevice()
{
    static tOpenGLDevice device;
    return device;
}

tGLDevice& GLDevice()
{
    return gDevice ? *gDevice : SystemGLDevice();
}

void SetGLDevice(tGLDevice* device)
{
    // The pointer is borrowed and must stay valid until it is replaced; null brings the system
    // device back.
    gDevice = device;
}

std::string GLDeviceErrorText()
{
    // A later success does not clear the text, so it has meaning only right after a failure.
    return tlGLDeviceError;
}

}  // namespace nPlatform
