#pragma once
// tFx_Transporter: a transporter beam, a stream of 100 coloured sparkles along an arc
// from the source to the target over its duration on the effect clock: a wave of
// brightness runs from source to target while the stream fades in to half time and out
// after it. Each sparkle's offset and colour are drawn on the machine-local generator at
// construction (six draws each). Setup takes the source, the target and a scale that
// raises the arc; after its duration it draws nothing until the owner finishes it.
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

class tFx_Transporter : public tFx_Base {
public:
    static constexpr int32_t kParticles = 100;

    struct tParticle {
        tVector3 fOffset;
        tVector3 fColour;
    };

    // Null when allocation fails; not started.
    static tFx_Transporter* Create(float duration);

    void Draw(tView3D& view) override;
    void Setup(const tVector3& source, const tVector3& target, float scale) override;
    // Sparkle i in camera space, with the view and object matrices the identity.
    virtual void DrawParticle(tView3D& view, int32_t i);

    const tParticle& Particle(int32_t i) const { return fParticles[static_cast<size_t>(i)]; }

private:
    explicit tFx_Transporter(float duration);

    std::array<tParticle, kParticles> fParticles{};
    float fDuration;
    float fBirthTime;
    tVector3 fSource{0, 0, 0};
    tVector3 fTarget{0, 0, 0};
    float fLength = 0.0f;
    float fScale = 0.0f;
};
