#pragma once
// Test support for effects: a view that logs every immediate call and render setter in
// order with its arguments and, for setters, the previous value it answered; settable
// capabilities; the effect clock set by hand (tFxClock); and the restore contract of a
// Draw checked over any effect (ExpectDrawRestores).
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"
#include "fx/FxSystem.h"
#include "fx/present/FxBase.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nFxTest {

struct tFxCall {
    std::string fName;
    std::vector<float> fArgs;
    // What a setter answered; 0 for other calls.
    int64_t fPrevious = 0;
};

class tFxCallView : public tRecordingView3D {
public:
    struct tVertex {
        tVector3 fAt;
        float fU, fV;
        tVector3 fColour;
        uint32_t fTexture;
    };

    std::vector<tFxCall> fCalls;
    std::vector<tVertex> fVertices;
    // The normal each vertex was given.
    std::vector<tVector3> fNormals;
    // The kind of each primitive begun.
    std::vector<int32_t> fPrimitives;

    tFxCallView() { fCaps = 63; }

    void mForgetCalls()
    {
        fCalls.clear();
        fVertices.clear();
        fNormals.clear();
        fPrimitives.clear();
    }
    // The names of the calls, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const tFxCall& call : fCalls)
            names.push_back(call.fName);
        return names;
    }
    int32_t Count(const std::string& name) const
    {
        int32_t n = 0;
        for (const tFxCall& call : fCalls)
            n += call.fName == name ? 1 : 0;
        return n;
    }

    bool Additive() const { return fAdditive; }
    bool Hint() const { return fHint; }
    int32_t Fill() const { return fFill; }
    bool AlphaTest() const { return fAlphaTestOn; }

    uint32_t mGetCaps() override
    {
        Log("caps", {}, 0);
        return fCaps;
    }
    bool mBegin(int32_t kind) override
    {
        Log("begin", {static_cast<float>(kind)}, 0);
        if (kind < 0 || kind > 9)
            return false;
        fPrimitives.push_back(kind);
        return true;
    }
    bool mEnd() override
    {
        Log("end", {}, 0);
        return true;
    }
    void mVertex(float x, float y, float z) override
    {
        const tVector3 v(x, y, z);
        mVertexV(&v);
    }
    void mVertexV(const tVector3* v) override
    {
        Log("vertex", {v->fX, v->fY, v->fZ}, 0);
        fVertices.push_back({*v, fU, fV, fColour, fTexture});
        fNormals.push_back(fNormal);
    }
    void mTexCoord(float u, float v) override
    {
        Log("texcoord", {u, v}, 0);
        fU = u, fV = v;
    }
    void mNormalV(const tVector3* n) override { fNormal = *n; }
    void mTexCoordV(const float* uv) override { mTexCoord(uv[0], uv[1]); }
    void mColor(float red, float green, float blue) override
    {
        Log("colour", {red, green, blue}, 0);
        fColour = {red, green, blue};
    }
    void mBindTexture(uint32_t handle) override
    {
        Log("texture", {static_cast<float>(handle)}, 0);
        fTexture = handle;
        tRecordingView3D::mBindTexture(handle);
    }
    void mSetCameraMatrix(const tMatrix4* m) override
    {
        Log("camera", Elements(*m), 0);
        tRecordingView3D::mSetCameraMatrix(m);
    }
    void mSetObjectMatrix(const tMatrix4* m) override
    {
        Log("object", Elements(*m), 0);
        tRecordingView3D::mSetObjectMatrix(m);
    }
    bool mSetAdditive(bool on) override { return Setter("additive", on, tView3DExt::mSetAdditive(on)); }
    int32_t mSetShadeMode(int32_t mode) override
    {
        return Setter("shade", static_cast<float>(mode), tView3DExt::mSetShadeMode(mode));
    }
    int32_t mSetCullMode(int32_t mode) override
    {
        return Setter("cull", static_cast<float>(mode), tView3DExt::mSetCullMode(mode));
    }
    int32_t mSetFrontFace(int32_t mode) override
    {
        return Setter("front", static_cast<float>(mode), tView3DExt::mSetFrontFace(mode));
    }
    bool mSetHintFlag(bool on) override { return Setter("hint", on, Swap(fHint, on)); }
    int32_t mSetFillMode(int32_t mode) override
    {
        const int32_t previous = fFill;
        if (mode >= 8 && mode <= 10)
            fFill = mode;
        return Setter("fill", static_cast<float>(mode), previous);
    }
    int32_t mGetFillMode() override { return fFill; }
    bool mSetAlphaTest(bool on) override { return Setter("alphatest", on, Swap(fAlphaTestOn, on)); }
    bool mSetDepthBuffer(bool on) override { return Setter("depthbuffer", on, true); }
    bool mSetDepthWrite(bool on) override { return Setter("depthwrite", on, true); }
    bool mSetDepthTest(bool on) override { return Setter("depthtest", on, true); }

private:
    static std::vector<float> Elements(const tMatrix4& m)
    {
        std::vector<float> elements;
        for (int32_t i = 0; i < 16; ++i)
            elements.push_back(m.mGetElement(i / 4, i % 4));
        return elements;
    }
    static bool Swap(bool& field, bool value)
    {
        const bool previous = field;
        field = value;
        return previous;
    }
    void Log(const char* name, std::vector<float> args, int64_t previous)
    {
        fCalls.push_back({name, std::move(args), previous});
    }
    template <class tValue>
    tValue Setter(const char* name, float argument, tValue previous)
    {
        Log(name, {argument}, static_cast<int64_t>(previous));
        return previous;
    }

    float fU = 0, fV = 0;
    tVector3 fColour{1, 1, 1};
    tVector3 fNormal{0, 0, 0};
    uint32_t fTexture = 0;
    bool fHint = false;
    int32_t fFill = 10;
    bool fAlphaTestOn = false;
};

// Sets the effect clock while it lives (seconds), and puts the monotonic clock back.
class tFxClock {
public:
    tFxClock() { tFxSystem::SetClock(&Read); }
    ~tFxClock() { tFxSystem::SetClock(nullptr); }
    tFxClock(const tFxClock&) = delete;
    tFxClock& operator=(const tFxClock&) = delete;

    // The clock reads seconds from now on, and the effect clock is updated to it.
    void Set(double seconds)
    {
        Micros() = static_cast<int64_t>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5));
        tFxSystem::UpdateClock();
    }

private:
    static int64_t& Micros()
    {
        static int64_t micros = 0;
        return micros;
    }
    static int64_t Read() { return Micros(); }
};

inline bool SameMatrix(const tMatrix4& a, const tMatrix4& b)
{
    for (int32_t i = 0; i < 16; ++i)
        if (a.mGetElement(i / 4, i % 4) != b.mGetElement(i / 4, i % 4))
            return false;
    return true;
}

// A camera matrix that is not the identity: a turn about z and a shift.
inline tMatrix4 TestCamera()
{
    tMatrix4 camera{1};
    camera.mRotateZ(1024);
    camera.mTranslateGlobal(3.0f, -2.0f, -40.0f);
    return camera;
}

// Runs one Draw of the effect on the view with the render settings at values no effect
// sets and fCameraMatrix the view's camera, and expects every setting back, the camera
// matrix equal to fCameraMatrix and the fill mode solid.
inline void ExpectDrawRestores(tFx_Base& effect, tFxCallView& view)
{
    const tMatrix4 camera = TestCamera();
    view.mSetCameraMatrix(&camera);
    tFxSystem::fCameraMatrix = camera;
    view.mSetAdditive(false);
    view.mSetShadeMode(4);
    view.mSetCullMode(2);
    view.mSetFrontFace(6);
    view.mSetHintFlag(false);
    view.mSetAlphaTest(true);
    view.mSetFillMode(10);
    view.mForgetCalls();
    effect.Draw(view);
    EXPECT_FALSE(view.Additive());
    EXPECT_EQ(view.mGetShadeMode(), 4);
    EXPECT_EQ(view.mGetCullMode(), 2);
    EXPECT_EQ(view.mGetFrontFace(), 6);
    EXPECT_FALSE(view.Hint());
    EXPECT_TRUE(view.AlphaTest());
    EXPECT_EQ(view.Fill(), 10);
    EXPECT_TRUE(SameMatrix(*view.mGetCameraMatrix(), tFxSystem::fCameraMatrix));
}

}  // namespace nFxTest
