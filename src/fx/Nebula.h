#pragma once
// The battle nebula: whether the battle takes place inside a nebula (game state: the
// mission map switches it on every machine, the entities ask it, the battle world's
// tear-down clears it) and its tint, which only the overlay shows. The overlay is two
// additive copies of the sky texture held in front of the camera, scrolling with its
// heading once and twice a turn, drawn over the whole scene on the hardware view only.
// One object for the whole run, reached through gNebula. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

class tView3D;

class tNebula_Global {
public:
    virtual ~tNebula_Global() = default;
    virtual void mDraw(tView3D* view) = 0;
    virtual void mSetEnabled(bool enabled) = 0;
    virtual bool mIsEnabled() = 0;
    // Presets 1 to 5 of the table; any other number is 0, which is preset 1's colour.
    virtual void mSetPreset(int32_t preset) = 0;
    virtual void mSetColor(const tVector3& colour) = 0;
    // Each component clamped to 0..1; the drawing colour is it times the brightness.
    virtual void mSetColorRGB(float red, float green, float blue) = 0;
    // The colour as set (not the drawing colour).
    virtual void mGetColor(tVector3& out) = 0;
};

class tNebula_GlobalExt : public tNebula_Global {
public:
    static constexpr float kBrightness = 0.85f;

    tNebula_GlobalExt();
    void mDraw(tView3D* view) override;
    void mSetEnabled(bool enabled) override { fEnabled = enabled; }
    bool mIsEnabled() override { return fEnabled; }
    void mSetPreset(int32_t preset) override;
    void mSetColor(const tVector3& colour) override { mSetColorRGB(colour.fX, colour.fY, colour.fZ); }
    void mSetColorRGB(float red, float green, float blue) override;
    void mGetColor(tVector3& out) override { out = fColour; }

    const tVector3& mDrawColour() const { return fDrawColour; }
    // The sky texture: -1 until the first draw acquires it (0 when it did not load).
    int32_t mTexture() const { return fTexture; }

private:
    bool fEnabled = false;
    int32_t fTexture = -1;
    tVector3 fColour;
    tVector3 fDrawColour;
};

extern tNebula_Global* gNebula;
