#pragma once
// The GL device layer: the only code that makes OpenGL calls. It makes an OpenGL 2.1
// compatibility context (through SDL, entry points through libepoxy) on a platform
// window, windowed or full screen at a display mode, optionally with a depth buffer,
// and offers the hardware view what it needs in the view's own terms: render states
// and texture-stage states by name (each call reaches GL at once, the caller keeps the
// caches), clearing a rectangle, textures by id, pre-transformed vertices drawn as an
// indexed triangle list, a point list or a line list, the 2D overlay composited over the
// frame as one texture, and present by swap.
//
// Vertices are in screen coordinates with 1/w (rhw); the vertex shader rebuilds clip
// coordinates with w = 1/rhw so texturing is perspective-correct. The fragment shader
// does the texture combine (modulate, select texture, add) and the alpha test.
//
// A failure is a false or 0 result with a per-thread text (GLDeviceErrorText). Main
// thread only. Tests replace the device by a counting fake (SetGLDevice).
#include "platform/Window.h"

#include <cstdint>
#include <string>

namespace nPlatform {

// Render states, with the values they take.
enum class tGLState : uint8_t {
    kCullMode,         // 1 none (the view culls)
    kShadeMode,        // 1 flat (first vertex's colour), 2 smooth
    kPerspective,      // 1 perspective-correct texturing (always)
    kDepthEnable,      // 0 or 1
    kDepthWrite,       // 0 or 1
    kDepthFunc,        // tGLCompare
    kFillMode,         // 1 points, 2 lines, 3 solid
    kDither,           // 0 or 1
    kSpecular,         // 0 or 1 (specular colours are not added)
    kAntialias,        // 0 or 1 (ignored)
    kFogEnable,        // 0 or 1 (ignored: the view has no fog)
    kFogColor,         // 0xAARRGGBB (ignored)
    kBlendEnable,      // 0 or 1
    kSrcBlend,         // tGLBlend
    kDestBlend,        // tGLBlend
    kAlphaTestEnable,  // 0 or 1
    kAlphaRef,         // 0 to 255
    kAlphaFunc,        // tGLCompare
};

enum tGLCompare : uint32_t {
    kCompareNever = 1,
    kCompareLess = 2,
    kCompareEqual = 3,
    kCompareLessEqual = 4,
    kCompareGreater = 5,
    kCompareNotEqual = 6,
    kCompareGreaterEqual = 7,
    kCompareAlways = 8,
};

enum tGLBlend : uint32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInvDestColor = 10,
    kBlendSrcAlphaSat = 11,
};

// Texture-stage states of stage 0 and 1 (only stage 0 draws).
enum class tGLStageState : uint8_t { kColorOp, kColorArg1, kColorArg2, kAlphaOp, kAlphaArg1, kMinFilter, kMagFilter };
enum tGLStageOp : uint32_t { kOpDisable = 1, kOpSelectArg1 = 2, kOpModulate = 4, kOpAdd = 7 };
enum tGLStageArg : uint32_t { kArgDiffuse = 0, kArgTexture = 2 };
enum tGLFilter : uint32_t { kFilterPoint = 1, kFilterLinear = 2 };

// Pixel layouts a texture is uploaded from (host-order 16- and 32-bit values).
enum class tGLTexLayout : uint8_t { kRgb565, kArgb1555, kArgb4444, kArgb8888 };

// One pre-transformed vertex: screen x, y, z (-1 near to 1 far), 1/w, diffuse and
// specular colours 0xAARRGGBB, texture coordinates.
struct tGLVertex {
    float fX, fY, fZ, fRHW;
    uint32_t fDiffuse;
    uint32_t fSpecular;
    float fU, fV;
};
static_assert(sizeof(tGLVertex) == 32, "eight words");

// The 2D overlay as the composite reads it: width × height (the drawable's size) 5-6-5
// pixels (pitch bytes a row) and coverage (one byte a pixel, width bytes a row), and
// one flag byte a row for the rows to send and the rows to show.
struct tGLOverlayFrame {
    const uint16_t* fPixels = nullptr;
    int32_t fPitch = 0;
    const uint8_t* fCoverage = nullptr;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    const uint8_t* fSendRows = nullptr;
    const uint8_t* fShowRows = nullptr;
};

struct tGLContextSpec {
    bool fFullScreen = false;
    tDisplayMode fMode;   // full screen only
    bool fDepth = false;  // a depth buffer (SDL_GL_DEPTH_SIZE); without, no depth test
};

class tGLDevice {
public:
    virtual ~tGLDevice() = default;

    // The renderer's name (GL_RENDERER) from a context on a hidden window, found once;
    // empty when no GL context can be made.
    virtual std::string RendererName() = 0;

    // Makes the context on the window (its 2D renderer is released first: the next
    // Present of the window after Close makes it again). Full screen sets the mode.
    virtual bool Open(tWindow* window, const tGLContextSpec& spec) = 0;
    // Deletes every GL object and the context, and leaves full screen.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Depth bits of the context (0 without a depth buffer), its drawable size, the
    // largest texture side.
    virtual int32_t DepthBits() = 0;
    virtual bool DrawableSize(int32_t& width, int32_t& height) = 0;
    virtual int32_t MaxTextureSize() = 0;

    // The window's placement as the window system has it.
    virtual bool IsMinimised(tWindow* window) = 0;
    virtual bool IsAlwaysOnTop(tWindow* window) = 0;
    virtual bool SetAlwaysOnTop(tWindow* window, bool onTop) = 0;
    virtual bool WindowPosition(tWindow* window, int32_t& x, int32_t& y) = 0;
    // Whether the user may size the window (and maximise it), and setting it.
    virtual bool IsUserResizable(tWindow* window) = 0;
    virtual bool SetUserResizable(tWindow* window, bool resizable) = 0;
    // The pointer shown or hidden over the program's windows.
    virtual void SetCursorVisible(bool visible) = 0;
    // Whether the screen saver and the monitor's power-down may start, and setting it.
    virtual bool IsScreenSaverAllowed() = 0;
    virtual void SetScreenSaverAllowed(bool allowed) = 0;

    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual bool SetState(tGLState state, uint32_t value) = 0;
    virtual bool SetStageState(int32_t stage, tGLStageState state, uint32_t value) = 0;
    // Always true: both multi-pass combinations draw.
    virtual bool Validate() = 0;
    // Clears the rectangle (top-left origin) of the colour and/or depth buffer.
    virtual bool Clear(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth, uint32_t argb,
                       float depthValue) = 0;

    // A texture of that size (contents undefined); 0 on failure (a GL error).
    virtual uint32_t CreateTexture(int32_t width, int32_t height) = 0;
    // Replaces the whole texture; false on a GL error.
    virtual bool UploadTexture(uint32_t texture, tGLTexLayout layout, int32_t width, int32_t height, const void* pixels,
                               int32_t pitch) = 0;
    virtual void DeleteTexture(uint32_t texture) = 0;
    // Binds a texture to stage 0 (0: none).
    virtual bool BindTexture(uint32_t texture) = 0;

    virtual void DrawTriangles(const tGLVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                               uint32_t indexCount) = 0;
    virtual void DrawPoints(const tGLVertex* vertices, uint32_t count) = 0;
    virtual bool DrawLines(const tGLVertex* vertices, uint32_t count) = 0;

    // Sends the overlay's rows flagged in fSendRows and draws its rows flagged in
    // fShowRows over the frame with the coverage as opacity; rows shown are the only
    // ones read, so a row need not be sent again until it holds pixels again. The GPU
    // widens the pixels, so nothing is converted here. States are restored afterwards.
    virtual bool CompositeOverlay(const tGLOverlayFrame& overlay) = 0;
    virtual bool Present() = 0;
    // Waits until GL has done everything asked so far (for measurements).
    virtual void Finish() = 0;
};

// The system's device (OpenGL), and the one in use (a test's fake, or the system's).
tGLDevice& SystemGLDevice();
tGLDevice& GLDevice();
// Null puts the system's device back.
void SetGLDevice(tGLDevice* device);

std::string GLDeviceErrorText();

}  // namespace nPlatform
