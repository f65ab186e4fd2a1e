#pragma once
// tEntity_Blast: what the blasts, the shockwave and the beams share. Each stands in the
// world to be drawn and lit (the anti-drone blast also delivers a late hit, the tractor
// beam turns what it holds), owns one effect, ages against a fixed duration and streams
// its birth time and age fraction under its own heading. None is a physical entity;
// what only draws is left out of the world-state hash. Each is made on its manager,
// which its clocks are read from.
#include "entity/core/Entity.h"

#include <cstdint>

class tFx_Base;
enum class tFxKind : int32_t;

class tEntity_Blast : public tEntity {
public:
    // Asks its effect to finish.
    ~tEntity_Blast() override;

    void Stream(tFieldStream& stream, uint32_t mode) override;
    float GetRadius() const override { return fScale * fRadius; }
    int32_t GetLightCount() const override { return 1; }
    bool OnlyDraws() const override { return true; }

    double GetBirthTime() const { return fBirthTime; }
    float GetScale() const { return fScale; }
    tFx_Base* GetEffect() const { return fEffect; }

    // Asks the effect to finish and drops it; nothing for null.
    static void FinishEffect(tFx_Base*& effect);

protected:
    tEntity_Blast(tEntityMgr& manager, const char* heading, uint32_t classification);

    // The effect made for the blast (or null); the size of its kind becomes the radius,
    // whether or not this machine made one.
    void TakeEffect(tFxKind kind, tFx_Base* effect);
    // fScale = (now - birth) / duration; at 1 or more Destroy, answering false.
    bool Age(double now, double duration);
    // A light of kind at position: range (1 - factor x f) x reach, f the age fraction,
    // never below 0 and 0 before birth.
    void FillLight(tEntityLight& light, int32_t kind, const tVector3& position, float factor, float reach,
                   const tVector3& colour) const;

    const char* fHeading;
    double fBirthTime = 0.0;
    tFx_Base* fEffect = nullptr;
    float fScale = 0.0f;
};
