/*
 * Stands in for the GL device and sends nothing to GL: calls that change state, draw or present
 * add a line to fLog, while the plain queries answer from fields the test sets. A line is written
 * before the call checks anything, so refused calls show up too. Open and Close switch fOpen,
 * which is what most calls return, so a test sees failures while the device is closed. Uploads,
 * triangle draws and overlay rows are copied into members, and a test can read them after the
 * caller's buffers are gone.
 */
#include "platform/testing/CountingGLDevice.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace nTesting {

using nPlatform::tGLStageState;
using nPlatform::tGLState;

tCountingGLDevice::tCountingGLDevice()
{
    nPlatform::SetGLDevice(this);
}

tCountingGLDevice::~tCountingGLDevice()
{
    // This clears whichever device is installed at that moment, so two of these must not overlap
    // in lifetime: the first to end would take the other's place away.
    nPlatform::SetGLDevice(nullptr);
}

// The returned text becomes part of the log lines, so changing a name here breaks every Count
// prefix written with it. A value outside the listed enumerators gives "?".
const char* tCountingGLDevice::StateName(tGLState state)
{
    switch (state) {
    case tGLState::kCullMode:
        return "CullMode";
    case tGLState::kShadeMode:
        return "ShadeMode";
    case tGLState::kPerspective:
        return "Perspective";
    case tGLState::kDepthEnable:
        return "DepthEnable";
    case tGLState::kDepthWrite:
        return "DepthWrite";
    case tGLState::kDepthFunc:
        return "DepthFunc";
    case tGLState::kFillMode:
        return "FillMode";
    case tGLState::kDither:
        return "Dither";
    case tGLState::kSpecular:
        return "Specular";
    case tGLState::kAntialias:
        return "Antialias";
    case tGLState::kFogEnable:
        return "FogEnable";
    case tGLState::kFogColor:
        return "FogColor";
    case tGLState::kBlendEnable:
        return "BlendEnable";
    case tGLState::kSrcBlend:
        return "SrcBlend";
    case tGLState::kDestBlend:
        return "DestBlend";
    case tGLState::kAlphaTestEnable:
        return "AlphaTestEnable";
    case tGLState::kAlphaRef:
        return "AlphaRef";
    case tGLState::kAlphaFunc:
        return "AlphaFunc";
    }
    return "?";
}

const char* tCountingGLDevice::StageStateName(tGLStageState state)
{
    switch (state) {
    case tGLStageState::kColorOp:
        return "ColorOp";
    case tGLStageState::kColorArg1:
        return "ColorArg1";
    case tGLStageState::kColorArg2:
        return "ColorArg2";
    case tGLStageState::kAlphaOp:
        return "AlphaOp";
    case tGLStageState::kAlphaArg1:
        return "AlphaArg1";
    case tGLStageState::kMinFilter:
        return "MinFilter";
    case tGLStageState::kMagFilter:
        return "MagFilter";
    }
    return "?";
}

// Matches the plain start of a line, not whole words: "bind 1" also counts "bind 10" and "bind
// 12". An empty prefix counts every line.
int tCountingGLDevice::Count(const std::string& prefix) const
{
    int n = 0;
    for (const std::string& line : fLog)
        n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
}

bool tCountingGLDevice::Open(nPlatform::tWindow*, const nPlatform::tGLContextSpec& spec)
{
    fLog.push_back(spec.fFullScreen ? "open full screen" : "open windowed");
    // A refused open leaves fOpen and fSpec as they were, so a device that was already open stays
    // open with its earlier spec.
    if (fFailOpen)
        return false;
    fOpen = true;
    fSpec = spec;
    return true;
}

void tCountingGLDevice::Close()
{
    fLog.push_back("close");
    fOpen = false;
    // Textures and the binding go with the context, but fNextTexture, fSpec, the log and the
    // recorded draws stay. An id from before a Close is therefore not given out again after the
    // next Open.
    fTextures.clear();
    fBound = 0;
}

// Full screen reports the mode from the last successful Open, and windowed reports the size set by
// the test. Both outputs are written even when the device is closed; only the result tells the
// difference.
bool tCountingGLDevice::DrawableSize(int32_t& width, int32_t& height)
{
    width = fSpec.fFullScreen ? fSpec.fMode.fWidth : fWidth;
    height = fSpec.fFullScreen ? fSpec.fMode.fHeight : fHeight;
    return fOpen;
}

bool tCountingGLDevice::SetAlwaysOnTop(nPlatform::tWindow*, bool onTop)
{
    fLog.push_back(onTop ? "topmost 1" : "topmost 0");
    fAlwaysOnTop = onTop;
    return true;
}

bool tCountingGLDevice::SetUserResizable(nPlatform::tWindow*, bool resizable)
{
    fLog.push_back(resizable ? "resizable 1" : "resizable 0");
    fResizable = resizable;
    return true;
}

void tCountingGLDevice::SetCursorVisible(bool visible)
{
    fLog.push_back(visible ? "cursor 1" : "cursor 0");
    fCursorVisible = visible;
}

void tCountingGLDevice::SetScreenSaverAllowed(bool allowed)
{
    fLog.push_back(allowed ? "screensaver 1" : "screensaver 0");
    fScreenSaverAllowed = allowed;
}

bool tCountingGLDevice::WindowPosition(nPlatform::tWindow*, int32_t& x, int32_t& y)
{
    x = fWindowX;
    y = fWindowY;
    return true;
}

void tCountingGLDevice::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    fLog.push_back("viewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                   std::to_string(height));
}

// The value is only logged, not stored, so a test reads the state from lines such as "state
// DepthEnable 1". Setting the same value twice gives two lines.
bool tCountingGLDevice::SetState(tGLState state, uint32_t value)
{
    fLog.push_back(std::string("state ") + StateName(state) + " " + std::to_string(value));
    return fOpen;
}

bool tCountingGLDevice::SetStageState(int32_t stage, tGLStageState state, uint32_t value)
{
    fLog.push_back("stage " + std::to_string(stage) + " " + StageStateName(state) + " " + std::to_string(value));
    return fOpen;
}

bool tCountingGLDevice::Validate()
{
    fLog.push_back("validate");
    return true;
}

bool tCountingGLDevice::Clear(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth,
                              uint32_t argb, float)
{
    // The longest line, four 11-character numbers, two flags and eight hex digits, takes 67 bytes
    // with its terminator, so it fits. The colour is padded: 0xFF is logged as 000000FF. The depth
    // value is left out of the line.
    char line[96];
    std::snprintf(line, sizeof line, "clear %d %d %d %d %d %d %08X", left, top, right, bottom, colour ? 1 : 0,
                  depth ? 1 : 0, argb);
    fLog.push_back(line);
    return fOpen;
}

uint32_t tCountingGLDevice::CreateTexture(int32_t width, int32_t height)
{
    fLog.push_back("create texture " + std::to_string(width) + " " + std::to_string(height));
    if (!fOpen)
        return 0;
    // Ids start at 1, which keeps 0 free to mean failure. The pixels stay empty until the first
    // upload, which also replaces the layout given here.
    uint32_t id = fNextTexture++;
    fTextures[id] = tTexture{width, height, nPlatform::tGLTexLayout::kArgb8888, {}};
    return id;
}

bool tCountingGLDevice::UploadTexture(uint32_t texture, nPlatform::tGLTexLayout layout, int32_t width, int32_t height,
                                      const void* pixels, int32_t pitch)
{
    fLog.push_back("upload " + std::to_string(texture));
    auto found = fTextures.find(texture);
    if (fFailUploads || found == fTextures.end() || !pixels)
        return false;
    // Any layout other than kArgb8888 is stored as two bytes a pixel.
    const int32_t bytes = layout == nPlatform::tGLTexLayout::kArgb8888 ? 4 : 2;
    tTexture& t = found->second;
    t.fLayout = layout;
    t.fPixels.resize(static_cast<size_t>(width) * height * bytes);
    // Rows are repacked without the source's padding. For a 3 by 2 upload at two bytes a pixel and
    // a pitch of 8, row 1 is read from byte 8 and stored at byte 6, 12 bytes in all. The texture's
    // fWidth and fHeight keep the values from its creation.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&t.fPixels[static_cast<size_t>(y) * width * bytes],
                    static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch,
                    static_cast<size_t>(width) * bytes);
    return true;
}

// Deleting an unknown id only adds a log line. fBound is not reset when the bound texture is
// deleted.
void tCountingGLDevice::DeleteTexture(uint32_t texture)
{
    fLog.push_back("delete texture " + std::to_string(texture));
    fTextures.erase(texture);
}

bool tCountingGLDevice::BindTexture(uint32_t texture)
{
    fLog.push_back("bind " + std::to_string(texture));
    // The id is not looked up in fTextures, so 0 or a deleted texture is recorded as bound as
    // well.
    fBound = texture;
    return fOpen;
}

void tCountingGLDevice::DrawTriangles(const nPlatform::tGLVertex* vertices, uint32_t vertexCount,
                                      const uint16_t* indices, uint32_t indexCount)
{
    fLog.push_back("triangles " + std::to_string(vertexCount) + " " + std::to_string(indexCount));
    // Both lists grow together, so entry i of each belongs to the same draw. They grow even while
    // the device is closed, and neither ClearLog nor Close empties them.
    fTriangleDraws.emplace_back(vertices, vertices + vertexCount);
    fTriangleIndices.emplace_back(indices, indices + indexCount);
}

void tCountingGLDevice::DrawPoints(const nPlatform::tGLVertex*, uint32_t count)
{
    fLog.push_back("points " + std::to_string(count));
    fPointDraws.push_back(count);
}

bool tCountingGLDevice::DrawLines(const nPlatform::tGLVertex*, uint32_t count)
{
    fLog.push_back("lines " + std::to_string(count));
    return fOpen;
}

bool tCountingGLDevice::CompositeOverlay(const nPlatform::tGLOverlayFrame& overlay)
{
    const int32_t width = overlay.fWidth, height = overlay.fHeight;
    const size_t size = static_cast<size_t>(width) * height;
    // Resizing keeps the old contents, so rows not sent this time still hold what an earlier frame
    // sent, as long as the width is unchanged. The two row lists below describe this call alone.
    fOverlay.resize(size);
    fOverlayCoverage.resize(size);
    fOverlaySent.clear();
    fOverlayShown.clear();
    for (int32_t y = 0; y < height; ++y) {
        // Shown is noted before the sent check, since a row may be shown without being sent again.
        // A null row array counts as no rows.
        if (overlay.fShowRows && overlay.fShowRows[y])
            fOverlayShown.push_back(y);
        if (!overlay.fSendRows || !overlay.fSendRows[y])
            continue;
        fOverlaySent.push_back(y);
        const size_t at = static_cast<size_t>(y) * width;
        // Pixels are two bytes each with rows fPitch bytes apart, while coverage is one byte a
        // pixel, packed. With width 4 and pitch 16, row 2 takes its pixels from byte 32 and its
        // coverage from byte 8.
        std::memcpy(&fOverlay[at],
                    reinterpret_cast<const uint8_t*>(overlay.fPixels) + static_cast<ptrdiff_t>(y) * overlay.fPitch,
                    static_cast<size_t>(width) * 2);
        std::memcpy(&fOverlayCoverage[at], overlay.fCoverage + at, static_cast<size_t>(width));
    }
    fLog.push_back("overlay " + std::to_string(fOverlaySent.size()) + " " + std::to_string(fOverlayShown.size()));
    return fOpen;
}

bool tCountingGLDevice::Present()
{
    fLog.push_back("present");
    return fOpen;
}

}  // namespace nTesting
