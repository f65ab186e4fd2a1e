#pragma once
// The game's effect creators: each kind this library draws is made by its class's
// Create; the kinds still without a class answer null, as the null creators do.
#include "fx/present/FxBase.h"

class tFxGameCreators : public tFxCreators {
public:
    tFx_Base* Lumenar(const tVector3& colour) override;
    tFx_Base* Disruptor() override;
    tFx_Base* DisruptorMuzzleFlash(float duration) override;
    tFx_Base* Vortane() override;
    tFx_Base* Shockwave() override;
    tFx_Base* Shockwave2() override;
    tFx_Base* YorlExplosion() override;
    tFx_Base* MineBlast(float duration) override;
    tFx_Base* Corpses() override;
    tFx_Base* Fissure() override;
    tFx_Base* Pulsar() override;
    tFx_Base* Ethranian() override;
    tFx_Base* Explosion() override;
    tFx_Base* Drone(int32_t style) override;
    tFx_Base* Quellon() override;
    tFx_Base* Plasma(int32_t sizeClass) override;
    tFx_Base* PlasmaVent() override;
    tFx_Base* QRB(float radius) override;
    tFx_Base* QRBImpact(float radius) override;
    tFx_Base* ADDBlast(float size) override;
    tFx_Base* Probe() override;
    tFx_Base* Hypermass() override;
    tFx_Base* VortaneBlast(float duration, int32_t targetID, tFxShipLookup ship, const tVector3& point,
                           float size) override;
    tFx_Base* FusionCannon(float duration) override;
    tFx_Base* QXLWave() override;
    tFx_Base* QXLPulse() override;
    tFx_Base* Tractor() override;
    tFx_Base* Transporter(float duration) override;
};
