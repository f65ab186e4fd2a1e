#include "entity/EntityShip.h"

void tEntityShip::Draw(tView3D* view) { tPhysicalEntity::Draw(view); }

const tMatrix4& tEntityShip::GetTransform(bool force)
{
    fDrawMatrix = tPhysicalEntity::GetTransform(force);
    return fDrawMatrix;
}

void tEntityShip::BuildDrawMatrix(tView3D* view) { (void)view; }

bool tEntityShip::IsLowProfile() const { return false; }

float tEntityShip::GetCloakVisibility() const { return 1.0f; }

int32_t tEntityShip::GetIntelligenceOn(tEntity* entity)
{
    (void)entity;
    return 0;
}

int32_t tEntityShip::GetShieldValue(int32_t facing) const
{
    (void)facing;
    return 0;
}

int32_t tEntityShip::GetKnownShieldValue(int32_t facing) const
{
    (void)facing;
    return 0;
}

float tEntityShip::OfferToQRBWeapons(float a, float b, float c)
{
    (void)b, (void)c;
    return a;
}

void tEntityShip::PlayVoiceCue(int32_t cue) { (void)cue; }
