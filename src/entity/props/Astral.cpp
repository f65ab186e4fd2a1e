/*
 * Deals the damage the hazards share and builds the kinds that need little more than a
 * constructor. A collision goes through KillRule and a hypermass crush calls Strike directly; both
 * reach DealDamage only on the machine that controls the victim. A holder hazard keeps its effect
 * for its whole life: the constructor takes it, PostUpdate places it again and the destructor
 * finishes it. The hypermass also moves the reference point of what it pulls.
 */
#include "entity/props/Astral.h"

#include "entity/binding/EntityPresentation.h"
#include "fx/present/FxBase.h"
#include "sound/SndMgr.h"

#include <cmath>

tEntity_Astral::tEntity_Astral(tEntityMgr& manager)
{
    fManager = &manager;
}

bool tEntity_Astral::Affects(const tPhysicalEntity& entity) const
{
    return &entity != this && entity.fIsAlive && !entity.OnlyDraws();
}

void tEntity_Astral::KillRule(int32_t id)
{
    tEntityMgr& manager = Manager();
    tPhysicalEntity* victim = Of(manager.GetEntity(id));
    if (victim == nullptr)
        return;
    // Played before the control check in Strike, so a machine that does not control the victim
    // still plays the collision.
    manager.Sound().mPlay(kKillSound, id);
    Strike(*victim, kKillPoints);
}

void tEntity_Astral::Strike(tPhysicalEntity& victim, int32_t points)
{
    tEntityMgr& manager = Manager();
    if (!manager.IsControlledLocally(victim.fID))
        return;
    victim.DealDamage(fID, manager.RelativeBearing(&victim, this), points, manager.DrawDamageKey(), kDamageKind);
}

tEntity_AstralEffectHolder::tEntity_AstralEffectHolder(tEntityMgr& manager, tFx_Base* effect, float radius)
    : tEntity_Astral(manager),
      fEffect(effect)
{
    SetRadius(radius);
}

tEntity_AstralEffectHolder::~tEntity_AstralEffectHolder()
{
    if (fEffect != nullptr)
        fEffect->Finish();
    fEffect = nullptr;
}

void tEntity_AstralEffectHolder::PostUpdate()
{
    if (fEffect != nullptr)
        fEffect->Setup(fCurrPos, fCurrPos, 1.0f);
}

tEntity_Astral_Hypermass::tEntity_Astral_Hypermass(tEntityMgr& manager)
    : tEntity_AstralEffectHolder(manager, manager.Effects().Hypermass(), kRadius)
{
    AddProperty(kPropertyDrawn | kPropertyTargetable);
    AddClassification(kEntityHypermass);
}

float tEntity_Astral_Hypermass::PullAt(float d)
{
    if (d == 0.0f || d < kCrushDistance)
        return 0.0f;
    if (d < 20.0f)
        return 320.0f;
    // At 20 units this gives 300, a step down from the flat 320 just inside, and at 300 units it
    // gives 20.
    return (300.0f / d) * 20.0f;
}

void tEntity_Astral_Hypermass::AffectEntity(tPhysicalEntity& entity)
{
    if (!Affects(entity))
        return;
    tVector3 reference;
    entity.GetReferencePoint(reference);
    tVector3 toward = fCurrPos - entity.GetPosition();
    const float d = toward.mLength();
    // A body exactly at the centre is neither struck nor pulled: it has no direction, and the d >
    // 0 test below also keeps 1 / d from dividing by zero.
    if (d > 0.0f && d < kCrushDistance)
        Strike(entity, kKillPoints);
    const float pull = PullAt(d);
    if (d > 0.0f)
        toward = toward * (1.0f / d);
    // The direction comes from the position but the move goes to the reference point: at 10 units
    // a step of 0.5 s shifts it by 320 * 0.5 = 160.
    const tVector3 moved = reference + toward * (Manager().FrameStep() * pull);
    entity.SetReferencePoint(moved.fX, moved.fY, moved.fZ);
}

tEntity_Astral_WormHole::tEntity_Astral_WormHole(tEntityMgr& manager) : tEntity_Astral(manager)
{
    AddProperty(kPropertyDrawn | kPropertyTargetable);
    SetModel(manager.LoadModel(kModel));
}

float tEntity_Astral_WormHole::SpinAt(double t)
{
    // Whole turns are dropped in double before narrowing, so a large t keeps its precision: 1.25 s
    // is 0.25 turn, or pi / 2.
    const double turns = t * 0.2;
    return static_cast<float>(2.0 * 3.14159265358979323846 * (turns - std::floor(turns)));
}

void tEntity_Astral_WormHole::Draw(tView3D* view)
{
    EntityPresentation().DrawWormHole(*this, view);
}

tEntity_Astral_Fissure::tEntity_Astral_Fissure(tEntityMgr& manager)
    : tEntity_AstralEffectHolder(manager, manager.Effects().Fissure(), FxScaleOf(tFxKind::kFissure))
{
    AddProperty(kPropertyDrawn | kPropertyTargetable);
}

tEntity_Astral_Ethranian::tEntity_Astral_Ethranian(tEntityMgr& manager)
    : tEntity_AstralEffectHolder(manager, manager.Effects().Ethranian(), FxScaleOf(tFxKind::kEthranian))
{
    AddProperty(kPropertyDrawn);
}

tEntity_Astral_Pulsar::tEntity_Astral_Pulsar(tEntityMgr& manager)
    : tEntity_AstralEffectHolder(manager, manager.Effects().Pulsar(), FxScaleOf(tFxKind::kPulsar))
{
    AddProperty(kPropertyDrawn);
}
