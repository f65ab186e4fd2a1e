/*
 * Each override first creates a tCall guard and then forwards to the recording view. The guard
 * stores the name and arguments if no other guarded call is running, and keeps fDepth raised until
 * the forwarded call has returned. The base class may call these same virtual methods on itself;
 * such calls come back here with fDepth above 0 and leave no entry. A new override has to create
 * its guard before it forwards, or the inner calls would be logged as the caller's.
 */
#pragma once
// Test support: a recording view that also logs the calls its caller makes, in order, with
// their arguments: primitives (begin with its kind, vertex, colour, texture coordinate,
// end), texture binding, the matrices and projections, lights, depth, blending and cull
// states. Only the caller's own calls are logged: what the view's front end calls on
// itself inside one of them is not. Every call then does what the recording view does,
// so getters answer as on a real view. The capabilities are 31 unless a test sets them
// (63: with the hardware bit). Header only.
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Arguments of every kind are kept as floats: switches become 1 or 0, and integers are exact only
// up to 2^24, so a larger texture handle could be rounded.
struct tViewCall {
    std::string fName;
    std::vector<float> fValues;

    // "name v1 v2 ..." with the values as %g.
    std::string mText() const
    {
        std::string text = fName;
        for (const float value : fValues) {
            char number[32];
            // %g keeps six significant digits, so 128 / 255 reads 0.501961. A float in this form
            // takes at most 13 characters with the leading space, well within the buffer.
            std::snprintf(number, sizeof number, " %g", static_cast<double>(value));
            text += number;
        }
        return text;
    }
};

class tCallRecordingView3D : public tRecordingView3D {
public:
    tCallRecordingView3D() { fCaps = 31; }

    std::vector<tViewCall> fCalls;

    // The calls as texts, in order.
    std::vector<std::string> mCallTexts() const
    {
        std::vector<std::string> texts;
        for (const tViewCall& call : fCalls)
            texts.push_back(call.mText());
        return texts;
    }
    // The calls of that name.
    std::vector<tViewCall> mCallsNamed(const std::string& name) const
    {
        // The entries are copies, so they stay valid after mForgetCalls. No match gives an empty
        // list.
        std::vector<tViewCall> found;
        for (const tViewCall& call : fCalls)
            if (call.fName == name)
                found.push_back(call);
        return found;
    }
    // Empties only the call log; the view's states and recorded polygons stay as they are.
    void mForgetCalls() { fCalls.clear(); }

    // Opening sets the view's states itself: none of that is logged.
    bool mOpenWindowed(void* window, void* secondary, const tGLRect* rect, bool depth) override
    {
        // The null name adds no entry but still raises fDepth, which silences the overrides that
        // opening calls on itself.
        tCall quiet(*this, nullptr, {});
        return tRecordingView3D::mOpenWindowed(window, secondary, rect, depth);
    }

    bool mBegin(int32_t kind) override
    {
        // The guard has to be a named local. An unnamed temporary would be destroyed at the end of
        // this statement, before the forwarded call. The entry is made even when the view then
        // refuses the kind.
        tCall call(*this, "begin", {static_cast<float>(kind)});
        return tRecordingView3D::mBegin(kind);
    }
    bool mEnd() override
    {
        tCall call(*this, "end", {});
        return tRecordingView3D::mEnd();
    }
    void mVertex(float x, float y, float z) override
    {
        tCall call(*this, "vertex", {x, y, z});
        tRecordingView3D::mVertex(x, y, z);
    }
    void mVertexV(const tVector3* v) override
    {
        // A null pointer is logged as a bare name, without values, and is still passed on.
        tCall call(*this, "vertex", v != nullptr ? std::vector<float>{v->fX, v->fY, v->fZ} : std::vector<float>{});
        tRecordingView3D::mVertexV(v);
    }
    void mColor(float red, float green, float blue) override
    {
        tCall call(*this, "color", {red, green, blue});
        tRecordingView3D::mColor(red, green, blue);
    }
    void mColorRGB(uint32_t colour) override
    {
        // Unpacks 0xRRGGBB into the same 0 to 1 values as mColor, ignoring the top byte:
        // 0x00FF8000 is logged as 1, 128 / 255 and 0.
        tCall call(*this, "color",
                   {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                    static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f});
        tRecordingView3D::mColorRGB(colour);
    }
    void mTexCoord(float u, float v) override
    {
        tCall call(*this, "texcoord", {u, v});
        tRecordingView3D::mTexCoord(u, v);
    }
    void mTexCoordV(const float* uv) override
    {
        tCall call(*this, "texcoord", uv != nullptr ? std::vector<float>{uv[0], uv[1]} : std::vector<float>{});
        tRecordingView3D::mTexCoordV(uv);
    }
    void mBindTexture(uint32_t handle) override
    {
        tCall call(*this, "bind", {static_cast<float>(handle)});
        tRecordingView3D::mBindTexture(handle);
    }

    void mSetCameraMatrix(const tMatrix4* m) override
    {
        tCall call(*this, "camera", Elements(m));
        tRecordingView3D::mSetCameraMatrix(m);
    }
    void mSetObjectMatrix(const tMatrix4* m) override
    {
        tCall call(*this, "object", Elements(m));
        tRecordingView3D::mSetObjectMatrix(m);
    }
    void mSetProjectionMatrix(const tMatrix4* m) override
    {
        tCall call(*this, "projection", Elements(m));
        tRecordingView3D::mSetProjectionMatrix(m);
    }
    void mSetPerspective(float fieldOfView, float nearZ, float farZ) override
    {
        tCall call(*this, "perspective", {fieldOfView, nearZ, farZ});
        tRecordingView3D::mSetPerspective(fieldOfView, nearZ, farZ);
    }
    void mSetOrtho(float left, float top, float right, float bottom, float nearZ, float farZ) override
    {
        tCall call(*this, "ortho", {left, top, right, bottom, nearZ, farZ});
        tRecordingView3D::mSetOrtho(left, top, right, bottom, nearZ, farZ);
    }
    void mSetPixelOrtho(float nearZ, float farZ) override
    {
        tCall call(*this, "pixel ortho", {nearZ, farZ});
        tRecordingView3D::mSetPixelOrtho(nearZ, farZ);
    }

    void mSetLight(int32_t index, const tViewLight* light) override
    {
        // The index comes first, then kind, position, colour and range; a null light leaves the
        // index alone. The direction and the spare words are not logged, so a test of a
        // directional light has to check its direction another way.
        std::vector<float> values{static_cast<float>(index)};
        if (light != nullptr)
            values.insert(values.end(),
                          {static_cast<float>(light->fType), light->fPosition.fX, light->fPosition.fY,
                           light->fPosition.fZ, light->fColor.fX, light->fColor.fY, light->fColor.fZ, light->fRange});
        tCall call(*this, "light", values);
        tRecordingView3D::mSetLight(index, light);
    }
    bool mSetLightOn(int32_t index, bool on) override
    {
        tCall call(*this, "light on", {static_cast<float>(index), on ? 1.0f : 0.0f});
        return tRecordingView3D::mSetLightOn(index, on);
    }
    bool mSetLighting(bool on) override
    {
        tCall call(*this, "lighting", {on ? 1.0f : 0.0f});
        return tRecordingView3D::mSetLighting(on);
    }
    void mSetDirectionVector(const tVector3* v) override
    {
        tCall call(*this, "direction", v != nullptr ? std::vector<float>{v->fX, v->fY, v->fZ} : std::vector<float>{});
        tRecordingView3D::mSetDirectionVector(v);
    }

    bool mSetDepthBuffer(bool on) override
    {
        tCall call(*this, "depth buffer", {on ? 1.0f : 0.0f});
        return tRecordingView3D::mSetDepthBuffer(on);
    }
    bool mSetDepthWrite(bool on) override
    {
        tCall call(*this, "depth write", {on ? 1.0f : 0.0f});
        return tRecordingView3D::mSetDepthWrite(on);
    }
    bool mSetDepthTest(bool on) override
    {
        tCall call(*this, "depth test", {on ? 1.0f : 0.0f});
        return tRecordingView3D::mSetDepthTest(on);
    }
    bool mSetBlending(bool on) override
    {
        tCall call(*this, "blending", {on ? 1.0f : 0.0f});
        return tRecordingView3D::mSetBlending(on);
    }
    bool mSetBlendFactors(uint32_t source, uint32_t destination) override
    {
        tCall call(*this, "blend factors", {static_cast<float>(source), static_cast<float>(destination)});
        return tRecordingView3D::mSetBlendFactors(source, destination);
    }
    bool mSetAdditive(bool on) override
    {
        tCall call(*this, "additive", {on ? 1.0f : 0.0f});
        return tRecordingView3D::mSetAdditive(on);
    }
    float mSetAlpha(float alpha) override
    {
        tCall call(*this, "alpha", {alpha});
        return tRecordingView3D::mSetAlpha(alpha);
    }
    int32_t mSetCullMode(int32_t mode) override
    {
        tCall call(*this, "cull", {static_cast<float>(mode)});
        return tRecordingView3D::mSetCullMode(mode);
    }

private:
    // Logs a call unless it is made from inside another one (a null name logs nothing).
    class tCall {
    public:
        tCall(tCallRecordingView3D& view, const char* name, std::vector<float> values) : fView(view)
        {
            // The increment stands on the left of && so that it runs for quiet and nested guards
            // too. If the name were tested first, a null name would skip it, and the destructor
            // would still subtract, leaving fDepth at -1 and the next call unlogged.
            if (fView.fDepth++ == 0 && name != nullptr)
                fView.fCalls.push_back(tViewCall{name, std::move(values)});
        }
        // Runs after the forwarded call has finished, also when it leaves by an exception, so the
        // count returns to its earlier value.
        ~tCall() { --fView.fDepth; }
        // A copy would lower fDepth a second time without having raised it.
        tCall(const tCall&) = delete;
        tCall& operator=(const tCall&) = delete;

    private:
        tCallRecordingView3D& fView;
    };

    static std::vector<float> Elements(const tMatrix4* m)
    {
        // Row by row, 16 values, so a translation held in the last column shows up as the 4th, 8th
        // and 12th numbers. A null matrix gives an empty list.
        std::vector<float> values;
        if (m != nullptr)
            for (int32_t row = 0; row < 4; ++row)
                for (int32_t column = 0; column < 4; ++column)
                    values.push_back(m->mGetElement(row, column));
        return values;
    }

    // Number of guards alive: 0 while the caller's own code runs, above 0 inside a logged or quiet
    // call.
    int32_t fDepth = 0;
};
