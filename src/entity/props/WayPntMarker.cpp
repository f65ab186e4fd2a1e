#include "entity/props/WayPntMarker.h"

#include "entity/core/EntityMgr.h"

tEntityWayPntMarker::tEntityWayPntMarker(tEntityMgr& manager)
{
    fManager = &manager;
    AddProperty(kPropertyDrawn);
    AddClassification(kEntityWaypoint);
    SetHealth(51200);
    SetModel(manager.LoadModel(kModel));
    SetPosition({0, 0, 0});
}

void tEntityWayPntMarker::Draw(tView3D* view)
{
    if (Manager().IsControlledLocally(fID))
        tPhysicalEntity::Draw(view);
}
