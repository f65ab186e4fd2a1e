/*
 * Draws a captain's debug overlays in a 3D view: its offence's own drawing, and the flight paths
 * kept on its ship's AI record, each shown only when its debug switches are on.
 */
#include "CORE/vxr3d/math/AngleTables.h"
#include "ai/captain/AICaptain.h"
#include "ai/data/AIData.h"
#include "ai/manager/AIManager.h"
#include "ai/paths/FlightPathCache.h"
#include "ai/paths/PathDrawing.h"
#include "entity/core/EntityMgr.h"

namespace nAI {

void tAICaptain::Draw(tView3D* view)
{
    tEntity::Draw(view);
    const tAIDebugSwitches& switches = fAI.DebugSwitches();
    if (view != nullptr && switches.fOffensive)
        fCrew.fOffence->Draw(*view);
    if (view == nullptr || !switches.fCaptain || (!switches.fPaths && !switches.fRelativePaths))
        return;
    tEntity* ship = Ship();
    // Read without stamping the record, so that drawing never changes which slots idle.
    auto* record = ship != nullptr ? dynamic_cast<tAIData*>(ship->GetAIData()) : nullptr;
    // A missing ship, record or path store, or one of another type, ends as null here, so the one
    // check below covers them all.
    auto* store = record != nullptr ? dynamic_cast<const tFlightPathStore*>(record->GetFlightPaths()) : nullptr;
    if (store == nullptr)
        return;
    const tObserverFrame frame{ship->GetPosition(), static_cast<uint16_t>(ship->GetHeading() & kAngleMask)};
    DrawPathStore(*view, *store, switches.fDrawing, switches.fPaths, switches.fRelativePaths, frame);
}

}  // namespace nAI
