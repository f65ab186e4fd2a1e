/*
 * Carries out the battle screen's requests by forwarding them to the game's global subsystems:
 * scrolling texts, UI scenes and controls, cursors, the window and the last 3D view. Callers fetch
 * the object through BattleScreenServices(), which falls back to a static default. The methods
 * reach mEntities and mGetLocalPlayerId through virtual calls, so a session that overrides them
 * also redirects ship changes, queued messages, script events and targeting. The camera is made on
 * first use and then belongs to this object, while the targeting world is shared by the whole
 * process.
 */
#include "battle/screen/BattleScreenServices.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/UI/Core/Rect16.h"
#include "app/GameStateMgr.h"
#include "app/VqxMouseMgrEx.h"
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/Hud3D.h"
#include "battle/screen/ManagedBattleCamera.h"
#include "battle/screen/TacticalTargeting.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "fx/Visual3DModel.h"
#include "fx/hud/ScrollText.h"
#include "platform/Clock.h"
#include "ui/UIControlHelpers.h"
#include "ui/UIFont.h"
#include "ui/UISceneHelpers.h"
#include "ui/UITextFormat.h"

#include <chrono>
#include <optional>
#include <thread>

namespace tState_Namespace_Tactical {
namespace {

// Lives as long as the program and may own a camera of its own, made when mCamera is called while
// nothing is bound.
tBattleScreenServices gNoSession;
tBattleScreenServices* gServices = nullptr;

}  // namespace

void tBattleScreenServices::mSetHudDisplayLevel(int32_t level)
{
    gHud3D->SetDisplayLevel(level);
}

// A double holds whole microseconds exactly up to 2^53, about 285 years.
double tBattleScreenServices::mRealTimeMicros()
{
    return static_cast<double>(nPlatform::MonotonicMicros());
}

void tBattleScreenServices::mSleepMilliseconds(int32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

tString tBattleScreenServices::mLookupUIString(const char* tag, int32_t index)
{
    tString text;
    LookupUIString(tag, index, text);
    return text;
}

tString tBattleScreenServices::mFormatUIString(const char* tag, int32_t index, const char* argument,
                                               const tString& text)
{
    tString out;
    SetScreenTextValue(tag, index, argument, text, out);
    return out;
}

// The line is dropped without a report when the upper text does not exist or the string yields no
// wide characters.
void tBattleScreenServices::mShowText(const tString& text, const uint32_t* colour)
{
    const char16_t* wide = text.mGetWideChars();
    if (gScrollTextTop != nullptr && wide != nullptr)
        gScrollTextTop->mAddLine(wide, colour);
}

void tBattleScreenServices::mShowKey(const char* key, uint32_t colour, float seconds)
{
    if (gScrollTextTop != nullptr)
        gScrollTextTop->mAddTagged(key, &colour, seconds);
}

void tBattleScreenServices::mShowMessage(const char* key, int32_t variant, const uint32_t* colour, float seconds)
{
    // Without the string tables no key has a text.
    if (gScrollTextTop == nullptr || !tStrManagerPart::IsAvailable())
        return;
    // A negative variant, not just -1, selects the key's own text; 0 is already a numbered
    // variant.
    if (variant < 0)
        gScrollTextTop->mAddTagged(key, colour, seconds);
    else
        gScrollTextTop->mAddTaggedVariant(key, variant, colour, seconds);
}

void tBattleScreenServices::mClearLowerText()
{
    if (gScrollTextBottom != nullptr)
        gScrollTextBottom->mClear();
}

void tBattleScreenServices::mShowStandardCursor(int32_t race)
{
    GetVqxMouseMgr().mSelectRaceCursorSet(race);
}

void tBattleScreenServices::mSelectCursorSet(const char* name)
{
    GetVqxMouseMgr().mSelectCursorSet(name);
}

void tBattleScreenServices::mSelectUIFont(int32_t race)
{
    SelectUIFont(race);
}

// The creator answers with the address of a slot that holds the visual, so the slot is tested
// before it is read.
t3DVisual* tBattleScreenServices::mCreateModelVisual(const char* file)
{
    t3DVisual** holder = CreateSunVisual(file);
    return holder != nullptr ? *holder : nullptr;
}

// Dereferences the visual, so it must not be null; mDeleteModelVisual accepts null because
// deleting null does nothing.
bool tBattleScreenServices::mReleaseModelVisual(t3DVisual* visual)
{
    return visual->mRelease();
}

void tBattleScreenServices::mDeleteModelVisual(t3DVisual* visual)
{
    delete visual;
}

int32_t tBattleScreenServices::mGetScreenWidth()
{
    return tGameStateMgr::GetWindowClientWidth();
}

int32_t tBattleScreenServices::mGetScreenHeight()
{
    return tGameStateMgr::GetWindowClientHeight();
}

void tBattleScreenServices::mGetMousePosition(int32_t& x, int32_t& y)
{
    tGameStateMgr::GetMousePosition(x, y);
}

bool tBattleScreenServices::mShowScene(const std::string& name)
{
    return UIShowScene(tString(name.c_str()), nullptr);
}

bool tBattleScreenServices::mHideScene(const std::string& name)
{
    return UIHideScene(tString(name.c_str()));
}

bool tBattleScreenServices::mShowSceneSized(const std::string& name, int32_t width, int32_t height)
{
    return UIShowSceneAt(tString(name.c_str()), false, nullptr, width, height);
}

bool tBattleScreenServices::mUnloadScene(const std::string& name)
{
    return UIUnloadScene(tString(name.c_str()));
}

void tBattleScreenServices::mQuitProgram()
{
    tGameStateMgr::Quit();
}

void tBattleScreenServices::mSetTemplateControlValue(const char* scene, const char* control, int32_t value)
{
    SetTemplateControlValue(tString(scene), tString(control), value);
}

int32_t tBattleScreenServices::mGetTemplateControlValue(const char* scene, const char* control)
{
    return GetTemplateRadioValue(tString(scene), tString(control));
}

void tBattleScreenServices::mSetTemplateRadioEnabledCount(const char* scene, const char* control, int32_t count)
{
    SetTemplateRadioEnabledCount(tString(scene), tString(control), count);
}

void tBattleScreenServices::mRevealScene(const char* name)
{
    UIRevealScene(tString(name));
}

void tBattleScreenServices::mConcealScene(const char* name)
{
    UIConcealScene(tString(name));
}

void tBattleScreenServices::mSetNamedString(const char* name, const tString& text)
{
    UISetNamedString(tString(name), text);
}

// Looks up into a local first, so rect keeps its former contents when the object is not found.
bool tBattleScreenServices::mGetSceneObjectRect(const std::string& name, tWindowRect& rect)
{
    tRect16 found;
    if (!UIGetSceneObjectRect(tString(name.c_str()), found))
        return false;
    rect = {found.fLeft, found.fTop, found.fRight, found.fBottom};
    return true;
}

int32_t tBattleScreenServices::mGetControlValue(int32_t id)
{
    return GetControlValue(id);
}

void tBattleScreenServices::mSetControlValue(int32_t id, int32_t value)
{
    SetControlValue(id, value);
}

// The queue is looked up again at every call, so a message sent while the entity manager has none
// is lost, not held back for later.
void tBattleScreenServices::mQueueMessage(const tBattleNetMessage& message)
{
    if (tNetMsgQueue* net = mEntities().Services().fNet)
        QueueBattleMessage(*net, message, mGetLocalPlayerId());
}

tEntityMgr& tBattleScreenServices::mEntities()
{
    return EntityMgr();
}

bool tBattleScreenServices::mSetPlayersShip(int32_t id)
{
    tEntityMgr& entities = mEntities();
    tEntity* ship = entities.GetShip(id);
    if (ship == nullptr || !entities.IsControlledLocally(id))
        return false;
    // Read before the change: afterwards GetPlayerShip would already answer the new ship, and a
    // first takeover could not be told from a switch between two ships.
    const bool hadShip = entities.GetPlayerShip() != nullptr;
    if (!entities.SetPlayersShip(id))
        return false;
    // Without a former ship the manager only records the new one: the player still
    // takes it from the AI.
    if (!hadShip)
        ship->TakeFromAI();
    return true;
}

void tBattleScreenServices::mNotifyScript(int32_t id, uint32_t event, int32_t value)
{
    if (tEntity* entity = mEntities().GetEntity(id))
        entity->NotifyScript(event, value, 0, 0, 0);
}

bool tBattleScreenServices::mGetViewport(tWindowRect& rect)
{
    tView3D* view = tGameStateMgr::GetLastViewArgument();
    if (view == nullptr)
        return false;
    int32_t width = 0, height = 0, left = 0, top = 0;
    view->mGetViewport(&width, &height, &left, &top);
    // The view gives a size and an origin, the rectangle holds edges: 800 by 600 at (100, 50)
    // becomes {100, 50, 900, 650}.
    rect = {left, top, left + width, top + height};
    return true;
}

// The inverse of mGetViewport: edges turn back into width, height, left and top, in that order.
// Without a view the request is dropped.
void tBattleScreenServices::mSetViewport(const tWindowRect& rect)
{
    if (tView3D* view = tGameStateMgr::GetLastViewArgument())
        view->mSetViewport(rect.fRight - rect.fLeft, rect.fBottom - rect.fTop, rect.fLeft, rect.fTop);
}

tBattleCamera& tBattleScreenServices::mCamera()
{
    if (!fCamera)
        fCamera = std::make_unique<tManagedBattleCamera>(*this);
    return *fCamera;
}

tTargetingWorld& tBattleScreenServices::mTargetingWorld()
{
    // Made again when other entities are bound.
    static std::optional<tEntityTargetingWorld> world;
    static const tEntityMgr* bound = nullptr;
    // Managers are compared by address, and both statics are shared by all services objects.
    // Rebuilding destroys the former world, so callers should ask again rather than keep the
    // reference across a change of entity manager.
    if (tEntityMgr& entities = mEntities(); !world || bound != &entities) {
        world.emplace(entities);
        bound = &entities;
    }
    return *world;
}

std::unique_ptr<tTacticalInterface> tBattleScreenServices::mCreateInterface(tState_Tactical& state)
{
    return std::make_unique<tTacticalInterface>(&state);
}

// The reference names whatever is bound at this moment; one that a caller keeps does not follow a
// later SetBattleScreenServices.
tBattleScreenServices& BattleScreenServices()
{
    return gServices != nullptr ? *gServices : gNoSession;
}

// Swaps the pointer and nothing else: the former services are neither reset nor deleted. Bind null
// before destroying the bound object, or gServices would still point at it.
void SetBattleScreenServices(tBattleScreenServices* services)
{
    gServices = services;
}

}  // namespace tState_Namespace_Tactical
