#include "fx/FxGameCreators.h"

#include "fx/FxExplosion.h"
#include "fx/FxFissure.h"
#include "fx/FxMineBlast.h"
#include "fx/FxPulsar.h"

tFx_Base* tFxGameCreators::MineBlast(float duration) { return tFx_MineBlast::Create(duration); }

tFx_Base* tFxGameCreators::Fissure() { return tFx_Fissure::Create(); }

tFx_Base* tFxGameCreators::Pulsar() { return tFx_Pulsar::Create(); }

tFx_Base* tFxGameCreators::Explosion() { return tFx_Explosion::Create(); }
