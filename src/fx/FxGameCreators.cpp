/*
 * Turns each creation request into a call of one concrete effect's Create and hands the result
 * back as a tFx_Base pointer, so a caller can work through the base class alone. Arguments go
 * through as given: nothing here checks a range, fills in a default, places or starts an effect. A
 * null from a Create, as the fissure and the fusion cannon give when allocation fails, reaches the
 * caller unchanged, so test the result before use.
 */
#include "fx/FxGameCreators.h"

#include "fx/FxADDBlast.h"
#include "fx/FxCorpses.h"
#include "fx/FxDisruptor.h"
#include "fx/FxDisruptorMuzzleFlash.h"
#include "fx/FxDrone.h"
#include "fx/FxEthranian.h"
#include "fx/FxExplosion.h"
#include "fx/FxFissure.h"
#include "fx/FxFusionCannon.h"
#include "fx/FxHypermass.h"
#include "fx/FxLumenar.h"
#include "fx/FxMineBlast.h"
#include "fx/FxPlasma.h"
#include "fx/FxProbe.h"
#include "fx/FxPulsar.h"
#include "fx/FxQRB.h"
#include "fx/FxQRBImpact.h"
#include "fx/FxQXLPulse.h"
#include "fx/FxQXLWave.h"
#include "fx/FxQuellon.h"
#include "fx/FxShockwave.h"
#include "fx/FxTractor.h"
#include "fx/FxTransporter.h"
#include "fx/FxVortane.h"
#include "fx/FxVortaneBlast.h"
#include "fx/FxYorlExplosion.h"

#include <utility>

tFx_Base* tFxGameCreators::Lumenar(const tVector3& colour)
{
    return tFx_Lumenar::Create(colour);
}

tFx_Base* tFxGameCreators::Disruptor()
{
    return tFx_Disruptor::Create();
}

tFx_Base* tFxGameCreators::DisruptorMuzzleFlash(float duration)
{
    return tFx_DisruptorMuzzleFlash::Create(duration);
}

tFx_Base* tFxGameCreators::Vortane()
{
    return tFx_Vortane::Create();
}

tFx_Base* tFxGameCreators::Shockwave()
{
    return tFx_Shockwave::Create();
}

// A class of its own beside tFx_Shockwave, not a setting of it; the two are created independently.
tFx_Base* tFxGameCreators::Shockwave2()
{
    return tFx_Shockwave2::Create();
}

tFx_Base* tFxGameCreators::YorlExplosion()
{
    return tFx_YorlExplosion::Create();
}

tFx_Base* tFxGameCreators::MineBlast(float duration)
{
    return tFx_MineBlast::Create(duration);
}

tFx_Base* tFxGameCreators::Corpses()
{
    return tFx_Corpses::Create();
}

tFx_Base* tFxGameCreators::Fissure()
{
    // The constructor acquires the shared texture, so the first fissure can cost a texture load at
    // this point.
    return tFx_Fissure::Create();
}

tFx_Base* tFxGameCreators::Pulsar()
{
    return tFx_Pulsar::Create();
}

tFx_Base* tFxGameCreators::Ethranian()
{
    return tFx_Ethranian::Create();
}

tFx_Base* tFxGameCreators::Explosion()
{
    return tFx_Explosion::Create();
}

tFx_Base* tFxGameCreators::Drone(int32_t style)
{
    // The style is not checked at this level.
    return tFx_Drone::Create(style);
}

tFx_Base* tFxGameCreators::Quellon()
{
    return tFx_Quellon::Create();
}

tFx_Base* tFxGameCreators::Plasma(int32_t sizeClass)
{
    return tFx_Plasma::Create(sizeClass);
}

tFx_Base* tFxGameCreators::PlasmaVent()
{
    return tFx_PlasmaVent::Create();
}

tFx_Base* tFxGameCreators::QRB(float radius)
{
    return tFx_QRB::Create(radius);
}

tFx_Base* tFxGameCreators::QRBImpact(float radius)
{
    return tFx_QRBImpact::Create(radius);
}

tFx_Base* tFxGameCreators::ADDBlast(float size)
{
    return tFx_ADDBlast::Create(size);
}

tFx_Base* tFxGameCreators::Probe()
{
    return tFx_Probe::Create();
}

tFx_Base* tFxGameCreators::Hypermass()
{
    return tFx_Hypermass::Create();
}

tFx_Base* tFxGameCreators::VortaneBlast(float duration, int32_t targetID, tFxShipLookup ship, const tVector3& point,
                                        float size)
{
    // The lookup is taken by value and moved on, which spares a second copy of the callable; ship
    // must not be used after this.
    return tFx_VortaneBlast::Create(duration, targetID, std::move(ship), point, size);
}

tFx_Base* tFxGameCreators::FusionCannon(float duration)
{
    // The shot's life starts counting here, not when it is placed, so create it at the moment of
    // firing.
    return tFx_FusionCannon::Create(duration);
}

tFx_Base* tFxGameCreators::QXLWave()
{
    return tFx_QXLWave::Create();
}

tFx_Base* tFxGameCreators::QXLPulse()
{
    return tFx_QXLPulse::Create();
}

tFx_Base* tFxGameCreators::Tractor()
{
    return tFx_Tractor::Create();
}

tFx_Base* tFxGameCreators::Transporter(float duration)
{
    return tFx_Transporter::Create(duration);
}
