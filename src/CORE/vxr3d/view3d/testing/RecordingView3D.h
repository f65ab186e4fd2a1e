/*
 * Stands in for a renderer: draws are copied into vectors, state changes become log texts, and
 * nothing is rasterised. mOpen leads through mOpenWindowed to the state reset and viewport; the
 * draw overrides then receive the front end's index and vertex records and copy them during the
 * call, so a test can inspect them later. State changes and polygon passes share one log, which
 * shows the order between them, while lines and points leave no entry there.
 */
#pragma once
// Test support: a view whose back end records what the shared front end hands it, so
// that tests compare the front end's output exactly. Slot 97 records the indices, the
// vertex records and the textures; 98 the segment's two records; 99 the points; the
// device-facing slots record their state changes as short texts ("combine 2",
// "lighting 0", "blending 1", "factors 1 4", "additive 1"). Opening sets the viewport
// to the rectangle and runs the state reset. Header only, so that the test plug-in
// builds the same view.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/view3d/View3DExt.h"

#include <cstdint>
#include <string>
#include <vector>

struct tRecordedPolygon {
    // Entry i of fVertices is a copy of the record that fIndices[i] names, so an index used twice
    // stores its vertex twice.
    std::vector<uint32_t> fIndices;
    std::vector<tViewVertex> fVertices;
    uint32_t fTexture1 = 0;
    uint32_t fTexture0 = 0;
    bool fReverse = false;
};

class tRecordingView3D : public tView3DExt {
public:
    // Where mRelease at 0 writes "released" before the view deletes itself; may be null.
    std::vector<std::string>* fReleaseLog = nullptr;
    // The capability queries return these three fields as they stand, so a test can change an
    // answer at any time without reopening the view.
    uint32_t fCaps = 14;
    uint32_t fMultiPassCaps = 0;
    bool fMultiTexture = false;

    // These lists only grow until mForget empties them; opening the view again does not.
    std::vector<tRecordedPolygon> fPolygons;
    std::vector<std::vector<tViewVertex>> fLines;
    std::vector<std::vector<tViewVertex>> fPoints;
    std::vector<std::string> fLog;

    // Opens a width x height view as the renderers do.
    void mOpen(int32_t width, int32_t height)
    {
        const tGLRect rect{0, 0, width, height};
        mOpenWindowed(nullptr, nullptr, &rect, false);
    }
    void mSetTexturing(bool on) { fTexturing = on; }
    // Leaves the blending and alpha test flags, the viewport and the reference count alone, so a
    // test can set the view up first and then record only its own draws.
    void mForget()
    {
        fPolygons.clear();
        fLines.clear();
        fPoints.clear();
        fLog.clear();
    }

    bool mEnumDisplayModes(tDisplayModeCallback, void*) override { return false; }
    // The requested mode size is ignored: only rect decides the viewport, as in the windowed
    // opening.
    bool mOpenFullScreen(void* window, void* secondary, int32_t, int32_t, const tGLRect* rect, bool depth) override
    {
        return mOpenWindowed(window, secondary, rect, depth);
    }
    bool mOpenWindowed(void*, void*, const tGLRect* rect, bool) override
    {
        // The reset runs first so that the viewport taken from rect is the one that stands
        // afterwards. A rect from left 10 to right 650 gives width 640 at offset 10; a null rect
        // sets no viewport.
        mResetState();
        if (rect != nullptr)
            mSetViewport(rect->fRight - rect->fLeft, rect->fBottom - rect->fTop, rect->fLeft, rect->fTop);
        return true;
    }
    int32_t mAddRef() override { return ++fReferences; }
    // The count starts at 1 for the creator, so after one mAddRef the first release returns 1 and
    // the second deletes the view. Only a view made with new may be released down to 0; one held
    // as a member must not be.
    int32_t mRelease() override
    {
        if (fReferences > 0 && --fReferences > 0)
            return fReferences;
        // The pointer is a member and has to be read before the deletion; the vector it names must
        // still exist at this point.
        if (fReleaseLog != nullptr)
            fReleaseLog->push_back("released");
        delete this;
        return 0;
    }
    const char* mGetName() override { return "Recording View3D"; }
    uint32_t mGetCaps() override { return fCaps; }
    bool mBeginFrame() override { return true; }
    bool mEndFrame() override { return true; }
    int32_t mSetFillMode(int32_t) override { return 10; }
    int32_t mGetFillMode() override { return 10; }
    bool mSetClearColor(uint8_t, uint8_t, uint8_t) override { return true; }
    // Unpacks one byte per component from the top down: 0x102030 passes 0x10, 0x20 and 0x30, and
    // the casts drop the higher bits.
    bool mSetClearColorRGB(uint32_t colour) override
    {
        return mSetClearColor(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                              static_cast<uint8_t>(colour));
    }
    bool mClearRect(int32_t, int32_t, int32_t, int32_t, bool, bool) override { return true; }
    bool mClear(bool colour, bool depth) override
    {
        int32_t width = 0;
        int32_t height = 0;
        mGetViewport(&width, &height, nullptr, nullptr);
        return mClearRect(0, 0, width, height, colour, depth);
    }
    bool mPresent() override { return true; }
    bool mGetBlending() override { return fBlending; }
    // Logs each call, even one that changes nothing, and returns the old setting so that a caller
    // can restore it.
    bool mSetBlending(bool on) override
    {
        fLog.push_back(std::string("blending ") + (on ? "1" : "0"));
        const bool previous = fBlending;
        fBlending = on;
        return previous;
    }
    bool mSetBlendFactors(uint32_t source, uint32_t destination) override
    {
        fLog.push_back("factors " + std::to_string(source) + " " + std::to_string(destination));
        return true;
    }
    uint32_t mGetSourceBlendCaps() override { return 2; }
    uint32_t mGetDestBlendCaps() override { return 1; }
    // The entry is written before the base class runs, so entries from logging setters that the
    // base may call come after it.
    bool mSetAdditive(bool on) override
    {
        fLog.push_back(std::string("additive ") + (on ? "1" : "0"));
        return tView3DExt::mSetAdditive(on);
    }
    bool mSetLighting(bool on) override
    {
        fLog.push_back(std::string("lighting ") + (on ? "1" : "0"));
        return tView3DExt::mSetLighting(on);
    }
    bool mSetAlphaTest(bool on) override
    {
        const bool previous = fAlphaTest;
        fAlphaTest = on;
        return previous;
    }
    bool mSetDepthBuffer(bool) override { return true; }
    bool mSetDepthWrite(bool) override { return true; }
    bool mSetDepthTest(bool) override { return true; }
    bool mCanMultiTexture() override { return fMultiTexture; }
    void mSetTextureCombine(int32_t mode) override { fLog.push_back("combine " + std::to_string(mode)); }
    uint32_t mGetMultiPassCaps() override { return fMultiPassCaps; }
    bool mEnumTextureFormats(tTextureFormatCallback, void*) override { return false; }
    // No texture ever exists here, so the texture ids in recorded polygons are just the numbers
    // the front end passed.
    tGLSurface* mCreateTexture(uint32_t, const tGLPixFmt*, int32_t, int32_t, const tGLColor*) override
    {
        return nullptr;
    }
    tGLSurface* mGetTexture(uint32_t) override { return nullptr; }
    bool mLoadTexture(uint32_t, tGLSurface*, bool, bool) override { return false; }

    bool mDrawClippedPolygon(int32_t count, uint32_t texture1, uint32_t texture0, bool reverse) override
    {
        tRecordedPolygon polygon;
        for (int32_t i = 0; i < count; ++i) {
            // The corner is looked up through the index list: indices 4, 7, 5 copy vertices 4, 7
            // and 5 in that order.
            polygon.fIndices.push_back(mGetIndex(i));
            polygon.fVertices.push_back(mGetVertex(mGetIndex(i)));
        }
        polygon.fTexture1 = texture1;
        polygon.fTexture0 = texture0;
        polygon.fReverse = reverse;
        fPolygons.push_back(std::move(polygon));
        fLog.push_back("pass texture " + std::to_string(texture0));
        return true;
    }
    bool mDrawClippedLine(uint32_t) override
    {
        fLines.push_back({mGetVertex(mGetIndex(0)), mGetVertex(mGetIndex(1))});
        return true;
    }
    // Reads records 0 to count - 1 directly, not through the index list as polygons and lines do;
    // one call adds one entry to fPoints, however many points it holds.
    bool mDrawPoints(uint32_t, int32_t count) override
    {
        std::vector<tViewVertex> points;
        for (int32_t i = 0; i < count; ++i)
            points.push_back(mGetVertex(static_cast<uint32_t>(i)));
        fPoints.push_back(std::move(points));
        return true;
    }

private:
    int32_t fReferences = 1;
    bool fBlending = false;
    bool fAlphaTest = false;
};
