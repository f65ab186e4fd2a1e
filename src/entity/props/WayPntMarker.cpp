#include "entity/props/WayPntMarker.h"

#include "entity/core/EntityMgr.h"
#include "network/msg/NetEntityIds.h"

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
    // A helm's marker has an id of the drawn range and is left undrawn where its ship is
    // not driven (tEntityControlShip::AddMarker); any other by its id.
    if (HasPropertyFlag(kPropertyDrawn) && (nEntityIds::IsDrawnID(fID) || Manager().IsControlledLocally(fID)))
        tPhysicalEntity::Draw(view);
}
