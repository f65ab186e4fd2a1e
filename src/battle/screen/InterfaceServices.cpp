/*
 * Connects the battle interface with the stage's scenes, the settings, the voices and the systems
 * of the player's ship. Callers reach it through InterfaceServices(), which gives the bound object
 * or else the default one. Scene calls look their object up by name on each use; ship calls walk
 * from the player's ship through its systems to an officer. No object found this way is kept
 * between calls, and a missing link ends in false, null or no action, with output arguments left
 * as they were.
 */
#include "battle/screen/InterfaceServices.h"

#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Core/Rect16.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/MarkerNames.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ProbeSystem.h"
#include "sound/VoiceManager.h"
#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"
#include "ui/VQXAppConnector.h"

namespace tState_Namespace_Tactical {
namespace nInterfaceServices {

// Serves whenever gBound is null.
tInterfaceServices gDefault;
tInterfaceServices* gBound = nullptr;

// Null without a stage or a name as well, so callers need to test just one result.
tObjBase* FindStageObject(const tString& name)
{
    tUIStage* stage = GetGameUIStage();
    const char* chars = name.mGetChars();
    return stage != nullptr && chars != nullptr ? FindSceneObjectByName(stage, chars) : nullptr;
}

tEntityShip* PlayerShip()
{
    tEntity* entity = BattleScreenServices().mEntities().GetPlayerShip();
    return entity != nullptr ? entity->AsShipObject() : nullptr;
}

tShipSystems* PlayerSystems()
{
    tEntityShip* ship = PlayerShip();
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

// Each helper in the chain passes null on, so a missing player ship, systems or officer ends here
// as one null test.
tScienceOfficerSystem* Science()
{
    tShipSystems* systems = PlayerSystems();
    return systems != nullptr ? systems->GetScienceOfficer() : nullptr;
}

}  // namespace nInterfaceServices

using namespace nInterfaceServices;

bool tInterfaceServices::mShowScene(const tString& name, const tString& templateName, const tString& parent)
{
    // With neither a template nor a parent there is no owner to find, and the plain show call is
    // enough.
    if (templateName.mLength() == 0 && parent.mLength() == 0)
        return UIShowScene(name, nullptr);
    tObjBase* owner = parent.mLength() == 0 ? nullptr : FindStageObject(parent);
    // A parent that was named but is not on the stage refuses the scene instead of showing it
    // without an owner.
    if (parent.mLength() != 0 && owner == nullptr)
        return false;
    // The template names a scene of the cast that holds the places; one the cast lacks
    // leaves the resolution's template.
    const int32_t templateScene = templateName.mLength() == 0 ? 0 : UIGetSceneIndex(templateName);
    return UIShowSceneAtOwner(name, tString(), owner, templateScene > 0 ? static_cast<uint32_t>(templateScene) : 0u,
                              nullptr) != nullptr;
}

bool tInterfaceServices::mHideScene(const tString& name)
{
    return UIHideScene(name);
}

bool tInterfaceServices::mConcealScene(const tString& name)
{
    return UIConcealScene(name);
}

bool tInterfaceServices::mGetSceneRect(const tString& name, tWindowRect& rect)
{
    tRect16 found;
    if (!UIGetSceneObjectRect(name, found))
        return false;
    rect = {found.fLeft, found.fTop, found.fRight, found.fBottom};
    return true;
}

bool tInterfaceServices::mMoveScene(const tString& name, int32_t x, int32_t y)
{
    tObjBase* object = FindStageObject(name);
    if (object == nullptr)
        return false;
    // The corner is that of the scene's rectangle (what mGetSceneRect gives), not its
    // origin: a scene shown at its cast places keeps its origin at the stage's corner.
    const tRect16 bounds = object->mGetBounds();
    // mOffset takes a distance, not a place: with the left edge at 40 and x = 100 the scene moves
    // by 60.
    object->mOffset(x - bounds.fLeft, y - bounds.fTop);
    // Comes after the move, because the parent is fitted to where its children now stand.
    FitParentToChildren(object);
    return true;
}

bool tInterfaceServices::mHasControl(const tString& scene, const tString& control)
{
    return FindTemplateControl(scene, control) != nullptr;
}

void tInterfaceServices::mActivateControl(const tString& scene, const tString& control)
{
    ActivateTemplateControl(scene, control);
}

bool tInterfaceServices::mSelectRadio(const tString& control, int32_t choice)
{
    tObjBase* radio = FindStageObject(control);
    if (radio == nullptr)
        return false;
    // True tells that the object was found, not that the choice was taken.
    radio->SetCommand(choice);
    return true;
}

void tInterfaceServices::mRequestVoiceEvent(int32_t event)
{
    if (tVoiceManager* voices = VoiceMgr())
        voices->Say(event);
}

std::unique_ptr<tSceneSlider> tInterfaceServices::mMakeSlider()
{
    return std::make_unique<tSceneSlider>();
}

tString tInterfaceServices::mResolutionName()
{
    const char* name = tGameStateMgr::GetResolutionName();
    // A null name becomes an empty string.
    return tString(name != nullptr ? name : "");
}

tINIMgr* tInterfaceServices::mSettings()
{
    // The settings are opened before their manager is asked for.
    OpenVqxIni();
    return GetINIMgr();
}

bool tInterfaceServices::mToggleDeepScan(bool& on)
{
    tScienceOfficerSystem* science = Science();
    if (science == nullptr)
        return false;
    if (science->IsDeepScanOn())
        science->StopDeepScan();
    else
        science->StartDeepScan();
    // Read back from the officer instead of assuming that the start or stop took effect.
    on = science->IsDeepScanOn();
    return true;
}

bool tInterfaceServices::mToggleSelfDestruct()
{
    tScienceOfficerSystem* science = Science();
    if (science == nullptr)
        return false;
    science->ToggleSelfDestruct();
    return true;
}

bool tInterfaceServices::mGetSelfDestructCountdown(float& countdown)
{
    const tScienceOfficerSystem* science = Science();
    if (science == nullptr)
        return false;
    countdown = science->GetSelfDestructCountdown();
    return true;
}

bool tInterfaceServices::mIsProbeReady(int32_t& ownerId)
{
    tEntityShip* ship = PlayerShip();
    tShipSystems* systems = ship != nullptr ? ship->GetSystems() : nullptr;
    // A systems pointer that is not null proves that ship is set, so IsCloaked needs no test of
    // its own.
    if (systems == nullptr || ship->IsCloaked())
        return false;
    tProbeSystem* probes = systems->GetProbes();
    const tHelmOfficerSystem* helm = systems->GetHelmOfficer();
    if (probes == nullptr || helm == nullptr || helm->IsErraticManeuvers())
        return false;
    // At least one probe must be left and the charge must have reached 1: 0.99 is not ready.
    if (probes->ProbesLeftValue().Get() <= 0 || probes->ChargeValue().GetFloatValue() < 1.0f)
        return false;
    tEntityShip* owner = systems->GetShip();
    // The systems' own ship comes first; the player's ship stands in when there is none. ownerId
    // is written only here, on success.
    ownerId = owner != nullptr ? owner->fID : ship->fID;
    return true;
}

bool tInterfaceServices::mGetHETValue(float& value)
{
    tShipSystems* systems = PlayerSystems();
    tHelmOfficerSystem* helm = systems != nullptr ? systems->GetHelmOfficer() : nullptr;
    if (helm == nullptr)
        return false;
    value = helm->TurnProgress().GetFloatValue();
    return true;
}

void tInterfaceServices::mReviveShip(float amount)
{
    if (tShipSystems* systems = PlayerSystems())
        systems->ReviveShip(amount);
}

tInterfaceServices& InterfaceServices()
{
    return gBound != nullptr ? *gBound : gDefault;
}

void SetInterfaceServices(tInterfaceServices* services)
{
    // The pointer is not owned: the bound object must live until another is bound, and null brings
    // the default back.
    gBound = services;
}

bool tInterfaceServices::mGetTargetTexts(tTargetTexts& texts)
{
    tEntityMgr& entities = BattleScreenServices().mEntities();
    tEntity* ship = entities.GetPlayerShip();
    tEntity* target = ship != nullptr ? entities.GetEntity(ship->GetTargetID()) : nullptr;
    // A ship that targets itself counts as having no target.
    if (target == nullptr || target == ship)
        return false;
    texts = TargetTextsOf(*target, *ship, StringTableVariant);
    return true;
}

}  // namespace tState_Namespace_Tactical
