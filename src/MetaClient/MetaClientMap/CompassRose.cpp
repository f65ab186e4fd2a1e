/*
 * Puts the compass scene over the map and takes it down again, and turns each of its button events
 * into one call on the owning map control.
 */
#include "MetaClient/MetaClientMap/CompassRose.h"

#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientMap/MetaMapControl.h"

void tCompassRose::Show()
{
    nMetaClient::ClientUI().mShowSceneOverlay(kScene, nullptr, GetSceneWidth(), GetSceneHeight());
}

void tCompassRose::Hide()
{
    nMetaClient::ClientUI().mHideScene(kScene);
}

void tCompassRose::HandleCommand(const tGameEvent& event)
{
    // Without an owner the commands have nothing to act on and are dropped.
    if (fOwner == nullptr)
        return;
    switch (event.fType) {
    case kMapUp:
        fOwner->ScrollUp();
        break;
    case kMapDown:
        fOwner->ScrollDown();
        break;
    case kMapRight:
        fOwner->ScrollRight();
        break;
    case kMapLeft:
        fOwner->ScrollLeft();
        break;
    case kMapIn:
        fOwner->ZoomIn();
        break;
    case kMapOut:
        fOwner->ZoomOut();
        break;
    case kMapCentre:
        fOwner->CentreOnPlayer();
        break;
    default:
        break;
    }
}
