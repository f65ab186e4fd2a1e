#pragma once
// A GL device for tests: nothing reaches GL; every call is counted and written to a
// log in order ("state DepthEnable 1", "bind 3", "triangles 72 216" ...), and the
// window's placement, the renderer's name, the largest texture and the failures are
// the test's to set. Textures keep their last upload so a test can read it back.
#include "platform/GLDevice.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nTesting {

class tCountingGLDevice : public nPlatform::tGLDevice {
public:
    struct tTexture {
        int32_t fWidth = 0;
        int32_t fHeight = 0;
        nPlatform::tGLTexLayout fLayout = nPlatform::tGLTexLayout::kArgb8888;
        std::vector<uint8_t> fPixels;  // rows top to bottom, packed
    };

    // Installs itself as the process's device, and puts the system's back at the end.
    tCountingGLDevice();
    ~tCountingGLDevice() override;

    std::string RendererName() override { return fRendererName; }
    bool Open(nPlatform::tWindow* window, const nPlatform::tGLContextSpec& spec) override;
    void Close() override;
    bool IsOpen() const override { return fOpen; }
    int32_t DepthBits() override { return fOpen && fSpec.fDepth ? fDepthBits : 0; }
    bool DrawableSize(int32_t& width, int32_t& height) override;
    int32_t MaxTextureSize() override { return fMaxTextureSize; }
    bool IsMinimised(nPlatform::tWindow*) override { return fMinimised; }
    bool IsAlwaysOnTop(nPlatform::tWindow*) override { return fAlwaysOnTop; }
    bool SetAlwaysOnTop(nPlatform::tWindow* window, bool onTop) override;
    bool WindowPosition(nPlatform::tWindow* window, int32_t& x, int32_t& y) override;
    bool IsUserResizable(nPlatform::tWindow*) override { return fResizable; }
    bool SetUserResizable(nPlatform::tWindow* window, bool resizable) override;
    void SetCursorVisible(bool visible) override;
    bool IsScreenSaverAllowed() override { return fScreenSaverAllowed; }
    void SetScreenSaverAllowed(bool allowed) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool SetState(nPlatform::tGLState state, uint32_t value) override;
    bool SetStageState(int32_t stage, nPlatform::tGLStageState state, uint32_t value) override;
    bool Validate() override;
    bool Clear(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth, uint32_t argb,
               float depthValue) override;
    uint32_t CreateTexture(int32_t width, int32_t height) override;
    bool UploadTexture(uint32_t texture, nPlatform::tGLTexLayout layout, int32_t width, int32_t height,
                       const void* pixels, int32_t pitch) override;
    void DeleteTexture(uint32_t texture) override;
    bool BindTexture(uint32_t texture) override;
    void DrawTriangles(const nPlatform::tGLVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                       uint32_t indexCount) override;
    void DrawPoints(const nPlatform::tGLVertex* vertices, uint32_t count) override;
    bool DrawLines(const nPlatform::tGLVertex* vertices, uint32_t count) override;
    bool CompositeOverlay(const nPlatform::tGLOverlayFrame& overlay) override;
    bool Present() override;
    void Finish() override { fLog.push_back("finish"); }

    static const char* StateName(nPlatform::tGLState state);
    static const char* StageStateName(nPlatform::tGLStageState state);
    // Log lines starting with prefix.
    int Count(const std::string& prefix) const;
    void ClearLog() { fLog.clear(); }

    // What the test sets.
    std::string fRendererName = "Counting GL";
    int32_t fMaxTextureSize = 2048;
    int32_t fDepthBits = 24;
    int32_t fWidth = 640, fHeight = 480;  // drawable size (windowed)
    bool fFailOpen = false;
    bool fFailUploads = false;
    bool fMinimised = false;
    bool fAlwaysOnTop = false;
    bool fResizable = false;
    bool fCursorVisible = true;
    bool fScreenSaverAllowed = true;
    int32_t fWindowX = 0, fWindowY = 0;

    // What the device saw.
    std::vector<std::string> fLog;
    bool fOpen = false;
    nPlatform::tGLContextSpec fSpec;
    std::map<uint32_t, tTexture> fTextures;
    uint32_t fBound = 0;
    std::vector<std::vector<nPlatform::tGLVertex>> fTriangleDraws;  // vertices of each triangle draw
    std::vector<std::vector<uint16_t>> fTriangleIndices;
    std::vector<uint32_t> fPointDraws;
    std::vector<uint16_t> fOverlay;                    // last composited overlay pixels
    std::vector<uint8_t> fOverlayCoverage;             // and its coverage
    std::vector<int32_t> fOverlaySent, fOverlayShown;  // its rows sent and shown

private:
    uint32_t fNextTexture = 1;
};

}  // namespace nTesting
