/*
 * Drives the battle screen's interface: it loads the scenes, slides them in and out, keeps at most
 * one panel current and routes events. Tick and HandleEvent both begin with LoadLayout, so
 * whichever comes first does the loading. Each tick then steps the movements, brings the player
 * ship and panels up to date, and refreshes the clocks, HET display, chat and target texts.
 * Actions such as swapping the schematics or sliding out are often only recorded as flags, and a
 * later tick carries them out once the scenes have come to rest. fSlideState, fSliding, fHETState
 * and fHETMoving are shared by nearly every step and decide which requests are accepted. Work on
 * scenes, sound and the ship goes through the service objects and through registry callbacks,
 * which are mostly tested before they are called.
 */
#include "battle/screen/TacticalInterface.h"

#include "app/INIMgr.h"
#include "app/KeyBindings.h"
#include "battle/screen/BattleCastScenes.h"
#include "battle/screen/BattleKeyBindings.h"
#include "battle/screen/BattlePanelRegistry.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/InterfaceServices.h"
#include "battle/screen/StateTactical.h"
#include "sound/SndMgr.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tState_Namespace_Tactical {
namespace nTacticalInterface {

constexpr uint32_t kQuickTipControl = 0x10117;
constexpr uint32_t kGridControl = 0x10118;
constexpr uint32_t kAlertControl = 0x1009B;
constexpr uint32_t kSlideControl = 0x10031;
constexpr uint32_t kSlideControl2 = 0x10032;
constexpr uint32_t kDeepScanControl = 0x1003A;
constexpr uint32_t kFirstOfficerButton = 0x1010A;
// Upper bound on the template rows visited. LoadLayout and the destructor must use the same bound,
// so that what one loads the other hides.
constexpr size_t kMaxTemplateRows = 36;
constexpr const char* kGameTimeName = "PlayerGameTime";
constexpr const char* kEventTimeName = "PlayerEventTime";
constexpr const char* kChatTextName = "TacticalChatText";
constexpr const char* kTeamPrefix = "/team ";

// Each group's horizontal slide-out distance, in the order of tSlide.
constexpr std::array<int32_t, tTacticalInterface::kSlideCount> kSlideOut = {-200, -100, -200, -100, -200, -200};

// Each name ends in three digits because ApplyScreenWidthSuffix rewrites the first two of them in
// place. A name without such an ending would lose part of its text.
constexpr std::array<const char*, tTacticalInterface::kElementCount> kElementNames = {
    "ShipSpeed800", "ShipSystems800", "ShipHealth800", "LumenarCapacitor800", "TargetHealth800",
    "Alert800",     "Timers800",      "A5_WEAPONS800", "A7_WEAPONS800",       "A7_EMPTY800"};

// Saturating conversion; not a number gives the fallback.
int32_t Whole32(double value, int32_t fallback)
{
    // This test has to come first: a NaN fails both range comparisons below and would reach the
    // cast, where its conversion is undefined.
    if (std::isnan(value))
        return fallback;
    // The limits are compared as doubles before casting, because converting an out-of-range double
    // to int32_t is undefined. Infinities end up here or at the lower limit.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Building a std::string from a null pointer is undefined, so a text without characters becomes an
// empty string.
std::string InterfaceText(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

// Negative times count as zero. With hours, 3725 seconds give "01:02:05"; without them the minutes
// still wrap at 60 and the hour is dropped, giving "02:05".
std::string Clock(int64_t seconds, bool hours)
{
    char buffer[64];
    if (seconds < 0)
        seconds = 0;
    if (hours)
        std::snprintf(buffer, sizeof buffer, "%2.2lli:%2.2lli:%2.2lli", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%2.2lli:%2.2lli", static_cast<long long>(seconds / 60 % 60),
                      static_cast<long long>(seconds % 60));
    return buffer;
}

// Both ends are included. HandleEvent relies on this test before mPanelCommand uses the code as an
// array index.
bool IsPanelCode(uint32_t code)
{
    return code >= tBattlePanelRegistry::kFirstPanel && code <= tBattlePanelRegistry::kLastPanel;
}

}  // namespace nTacticalInterface

using namespace nTacticalInterface;

tTacticalInterface::tTacticalInterface() : tTacticalInterface(nullptr) {}

tTacticalInterface::tTacticalInterface(tState_Tactical* state) : fState(state)
{
    for (size_t i = 0; i < kElementCount; ++i)
        fElements[i] = kElementNames[i];
    if (!mIsBound())
        return;
    if (tVQXAppConnector* connector = AppConnector()) {
        // The connector receives the addresses of members, so this object must stay where it is
        // while the names are registered, and the destructor has to take them back.
        connector->SetNamedObject(&fGameTimeText, kGameTimeName);
        connector->SetNamedObject(&fEventTimeText, kEventTimeName);
        connector->SetNamedObject(&fChatText, kChatTextName);
        fTargetTexts.mRegister(connector);
        fValuesRegistered = true;
    }
    // The viewport is remembered so that the destructor can restore it. The state's own viewport
    // stands in when the services cannot supply one.
    if (!BattleScreenServices().mGetViewport(fSavedView))
        fSavedView = fState->GetViewport();
    fViewRect = fSavedView;
    // Makes mStepSlides apply the view at its first chance, even if the computed left edge happens
    // to equal the saved one.
    fViewPlaced = false;
}

tTacticalInterface::~tTacticalInterface()
{
    if (!mIsBound())
        return;
    tInterfaceServices& is = InterfaceServices();
    tBattlePanelRegistry& panels = BattlePanels();
    // Names are taken back only if the constructor registered them, and only those the connector
    // still knows.
    if (tVQXAppConnector* connector = AppConnector(); connector != nullptr && fValuesRegistered) {
        for (const char* name : {kGameTimeName, kEventTimeName, kChatTextName})
            if (connector->FindNamedObject(name) != nullptr)
                connector->TakeNamedObject(name);
    }
    // The sliders go first, while the scenes they move are still up.
    for (std::unique_ptr<tSceneSlider>& slide : fSlides)
        slide.reset();
    if (fLayoutShown)
        is.mHideScene(fLayoutName);
    // The HUD scenes of the set-up go with the battle.
    if (fHudShown) {
        for (tElement element :
             {kShipSpeed, kShipSystems, kAlert, kShipHealth, kLumenarCapacitor, kTargetHealth, kTimers})
            is.mHideScene(mElement(element));
        for (const char* scene : {"TacticalChat", "HETGauge", "HETBackground"})
            is.mHideScene(scene);
    }
    // Every row of the template table, the rows without a template too, and the other
    // preloaded scenes.
    if (!fPreloaded.empty()) {
        // LoadLayout stops at the first row without a template, so later rows are not in
        // fPreloaded yet. They are added here unless already listed.
        for (size_t i = 0; i < panels.fTemplates.fRows.size() && i < kMaxTemplateRows; ++i) {
            const std::string scene = InterfaceText(panels.fTemplates.fRows[i].fScene);
            if (std::find(fPreloaded.begin(), fPreloaded.end(), scene) == fPreloaded.end())
                fPreloaded.push_back(scene);
        }
        for (const std::string& scene : fPreloaded)
            is.mHideScene(scene.c_str());
    }
    // Paired with fMake in LoadLayout: schematics that were never made are not deleted.
    if (fSchematicsMade && panels.fSchematics.fDelete)
        panels.fSchematics.fDelete();
    // fCurrent owns nothing, so it is cleared before the owning pointers destroy the panel it may
    // refer to. The panels go before the player shadow is released.
    fCurrent = nullptr;
    fOwnedCurrent.reset();
    fShuttleConversionPanel.reset();
    fFleetPanel.reset();
    if (panels.fPlayerShadow.fRelease)
        panels.fPlayerShadow.fRelease();
    if (panels.fArea6.fDeleteArea6Panel)
        panels.fArea6.fDeleteArea6Panel();
    if (tVQXAppConnector* connector = AppConnector())
        connector->ClearControlMap();
    // The saved rectangle goes back to both the services and the state, undoing the narrowing done
    // for the panels.
    BattleScreenServices().mSetViewport(fSavedView);
    fState->SetViewRect(fSavedView);
}

// Rewrites the two digits before the final zero: at width 640 "Timers800" becomes "Timers640", and
// above that the suffix "80" gives "Timers800" again. The length never changes, so repeated calls
// do no harm.
void tTacticalInterface::ApplyScreenWidthSuffix(int32_t width)
{
    const char* suffix = width <= 640 ? "64" : "80";
    for (std::string& name : fElements)
        if (name.size() >= 3)
            name.replace(name.size() - 3, 2, suffix);
    // The schematics receive the adjusted names here, which is why LoadLayout calls this before
    // fMake.
    tBattlePanelRegistry::tSchematics& schematics = BattlePanels().fSchematics;
    if (schematics.fSetArea5SceneName)
        schematics.fSetArea5SceneName(mElement(kArea5Weapons));
    if (schematics.fSetArea7SceneNames)
        schematics.fSetArea7SceneNames(mElement(kArea7Weapons), mElement(kArea7Empty));
}

// Does its work once and returns true at once afterwards; it returns false only while no state is
// bound. Callers can therefore use it as a guard at every entry.
bool tTacticalInterface::LoadLayout()
{
    if (!mIsBound())
        return false;
    if (fLayoutLoaded)
        return true;
    tBattleScreenServices& services = BattleScreenServices();
    tInterfaceServices& is = InterfaceServices();
    tBattlePanelRegistry& panels = BattlePanels();
    fConnectorParameter = "PlayerShip";
    // The panels' controls reach the player shadow's values as "PlayerShip.<name>".
    fConnector.mSetTextParameter(fConnectorParameter);
    fPlayerShipId = services.mGetPlayerShipId();
    ApplyScreenWidthSuffix(services.mGetScreenWidth());
    if (!fLayoutShown) {
        // The scene named after the current resolution is tried first, and the 800x600 layout is
        // the fallback. fLayoutName keeps the name tried last, which the sliders and the view
        // calculation use later.
        const std::string name = "tactical" + InterfaceText(is.mResolutionName());
        fLayoutName = name.c_str();
        fLayoutShown = is.mShowScene(fLayoutName, tString(), tString());
        if (!fLayoutShown) {
            fLayoutName = "tactical800x600";
            fLayoutShown = is.mShowScene(fLayoutName, tString(), tString());
        }
    }
    // The wanted and the applied arrangement start out equal, so mStepSlides leaves the templates
    // alone until an event toggles the first flag.
    fSchematicsSwapped = true;
    fSwapApplied = true;
    if (panels.fSchematics.fMake) {
        panels.fSchematics.fMake(*fState);
        fSchematicsMade = true;
    }
    fCurrent = nullptr;
    if (panels.fPlayerShadow.fConnector)
        fConnector.mSetTarget(panels.fPlayerShadow.fConnector());
    // The sliders are created further down, so an empty first slot means that the scenes have not
    // been preloaded yet.
    if (!fSlides[0]) {
        for (size_t i = 0; i < panels.fTemplates.fRows.size() && i < kMaxTemplateRows; ++i) {
            const tPanelTemplateRow& row = panels.fTemplates.fRows[i];
            // The first row without a template ends the table, whatever follows it.
            if (row.fTemplate.mLength() == 0)
                break;
            is.mShowScene(row.fScene, row.fTemplate, fLayoutName);
            for (const tString& control : row.fControls)
                if (control.mLength() != 0)
                    is.mShowScene(control, row.fTemplate, row.fScene);
            // Concealed, not closed: the panel reveals the scene it finds loaded.
            is.mConcealScene(row.fScene);
            fPreloaded.push_back(InterfaceText(row.fScene));
        }
        // Loads a scene ahead of use: shown, concealed at once, noted for the destructor to hide,
        // and then offered to fTakeOwners, which needs the scene's name.
        const auto preload = [&](const char* scene, const char* templateName) {
            is.mShowScene(scene, templateName, fLayoutName);
            is.mConcealScene(scene);
            fPreloaded.emplace_back(scene);
            if (panels.fTakeOwners)
                panels.fTakeOwners(scene);
        };
        preload("A3_WEAPONS", "A3_TEMPLATE");
        preload("A3_ALLWEAPONS", "A3_TEMPLATE");
        // Runs after both scenes it names have been loaded.
        if (panels.fTemplates.fBuildWeaponLayouts)
            panels.fTemplates.fBuildWeaponLayouts("A3_WEAPONS", "A3_ALLWEAPONS");
        // Bit 0x10 of the mission flags picks the scene: flags 0x30 give "A3_MultiSECURITY", flags
        // 0x20 give "A3_SECURITY".
        preload((is.mGetMissionFlags() & 0x10u) != 0 ? "A3_MultiSECURITY" : "A3_SECURITY", "A3_TEMPLATE");
        for (const tBattlePreload& scene : kBattlePreloads)
            preload(scene.fScene, scene.fTemplate);
    }
    // Both options count as on when there are no settings or the entry is absent.
    tINIMgr* settings = is.mSettings();
    services.mSetControlValue(kQuickTipControl, settings != nullptr ? settings->mGetSigned("UI", "QuickTip", 1) : 1);
    services.mSetControlValue(kGridControl, settings != nullptr ? settings->mGetSigned("UI", "Grid", 1) : 1);
    fState->ApplyAlert(services.mGetAlertLevel());
    services.mSetControlValue(kAlertControl, 0);
    for (std::unique_ptr<tSceneSlider>& slide : fSlides)
        if (!slide)
            slide = is.mMakeSlider();
    // A slide state of 1 means the groups stand in and 0 that they are out. HET state 2 is shown
    // and 3 hidden. A negative self-destruct value means that no countdown is being displayed.
    fSlideState = 1;
    fHETState = 2;
    fSelfDestructShown = -1;
    fLayoutLoaded = true;
    return true;
}

// Returns false while there is no player ship, and mPlayerShipStep then tries again on the next
// tick. It may run again later: the shadow is attached anew, but the HUD scenes are built only
// once.
bool tTacticalInterface::SetUpPlayerShip()
{
    if (!mIsBound())
        return false;
    tBattleScreenServices& services = BattleScreenServices();
    tInterfaceServices& is = InterfaceServices();
    tBattlePanelRegistry& panels = BattlePanels();
    if (!services.mHasPlayerShip())
        return false;
    // The shadow is attached before it is refreshed, so the refresh reads the right ship.
    if (panels.fPlayerShadow.fAttach)
        panels.fPlayerShadow.fAttach(services.mGetPlayerShipId());
    if (panels.fPlayerShadow.fRefresh)
        panels.fPlayerShadow.fRefresh();
    // The controls loaded before the shadow published its names connect now (to the
    // shadow there is now, should it have been made anew).
    tConnector* shadow = panels.fPlayerShadow.fConnector ? panels.fPlayerShadow.fConnector() : nullptr;
    if (shadow != fConnector.mGetTarget())
        fConnector.mSetTarget(shadow);
    else
        fConnector.mRefresh();
    if (panels.fSchematics.fRebuildArea5)
        panels.fSchematics.fRebuildArea5();
    // Must not run twice on the same scenes, because mPlaceElements adds offsets to wherever the
    // elements stand now and would push them further each time.
    if (!fHudShown) {
        tWindowRect at;
        if (is.mShowScene("HETBackground", "HETBackground", tString()) && is.mGetSceneRect("HETBackground", at))
            is.mMoveScene("HETBackground", at.fLeft, 30);
        is.mShowScene("HETGauge", "HETGauge", "HETBackground");
        for (tElement element :
             {kShipSpeed, kShipSystems, kAlert, kShipHealth, kLumenarCapacitor, kTargetHealth, kTimers})
            is.mShowScene(mElement(element), tString(), tString());
        mPlaceElements();
        if (is.mShowScene("TacticalChat", "HETGauge", tString()) && is.mGetSceneRect("TacticalChat", at))
            is.mMoveScene("TacticalChat", at.fLeft, 30);
        // Parks the background kHETDistance above its shown place at top 30. This matches the
        // hidden state set below, so ShowHETDisplay's slide of the same distance brings it back to
        // 30.
        if (is.mGetSceneRect("HETBackground", at))
            is.mMoveScene("HETBackground", at.fLeft, at.fTop - kHETDistance);
        fHudShown = true;
    }
    // The text control is activated while its scene is up; only then is the scene hidden until
    // mChatStep shows it.
    if (is.mHasControl("TacticalChat", "TacticalChatTextName"))
        is.mActivateControl("TacticalChat", "TacticalChatTextName");
    is.mHideScene("TacticalChat");
    fHETState = 3;
    // Set even though no slide was begun, so that the next mStepHET measures the HUD scenes once
    // and sets the view's bottom edge.
    fHETMoving = true;
    float value = 0.0f;
    // The number itself is dropped. Only whether the ship has such a value is kept, and mHETStep
    // reads it afresh every tick.
    fHasHETValue = is.mGetHETValue(value);
    return true;
}

void tTacticalInterface::mPlaceElements()
{
    for (tElement element : {kShipSpeed, kShipSystems, kShipHealth, kLumenarCapacitor, kAlert, kTargetHealth, kTimers})
        mPlaceElement(element);
}

// Moves relative to the scene's present position, so call it once after each fresh showing.
void tTacticalInterface::mPlaceElement(tElement element)
{
    // The element scenes stand where a window of their size (800 x 600, or 640 x 480 for
    // the small ones) has them: the row along its bottom edge, the alert, time and target
    // elements at its right edge. A window of another size has them at its own edges.
    tBattleScreenServices& services = BattleScreenServices();
    tInterfaceServices& is = InterfaceServices();
    const bool small = services.mGetScreenWidth() <= 640;
    const bool row =
        element == kShipSpeed || element == kShipSystems || element == kShipHealth || element == kLumenarCapacitor;
    // At most one of the two offsets is non-zero. In a 1024 x 768 window the bottom row moves down
    // by 768 - 600 = 168 and the other elements move right by 1024 - 800 = 224; at 800 x 600
    // nothing moves.
    const int32_t dx = row ? 0 : services.mGetScreenWidth() - (small ? 640 : 800);
    const int32_t dy = row ? services.mGetScreenHeight() - (small ? 480 : 600) : 0;
    tWindowRect at;
    if ((dx != 0 || dy != 0) && is.mGetSceneRect(mElement(element), at))
        is.mMoveScene(mElement(element), at.fLeft + dx, at.fTop + dy);
}

// Movements are stepped before the panels update. A postponed slide out is tried last, when this
// tick's steps have shown whether everything is at rest.
void tTacticalInterface::Tick()
{
    if (!LoadLayout())
        return;
    mStepSlides();
    mStepHET();
    mPlayerShipStep();
    mGameTime();
    mSelfDestructStep();
    mHETStep();
    mChatStep();
    mTargetTextsStep();
    if (!fHETMoving && !fSliding && fSlideOutPending) {
        fSlideOutPending = false;
        SlideOut();
    }
}

void tTacticalInterface::mStepSlides()
{
    tInterfaceServices& is = InterfaceServices();
    if (fSliding) {
        bool moved = false;
        // Every slider is stepped even after one reports movement; the slide ends only when none
        // of them moved.
        for (std::unique_ptr<tSceneSlider>& slide : fSlides)
            if (slide && slide->Step())
                moved = true;
        fSliding = moved;
    }
    // The view's left edge follows the layout every frame, not only while it slides: the
    // first frames place it right of the panels too. Only a new left edge is applied, so
    // that between changes what a panel narrowed (the fleet panel's right and bottom)
    // stays.
    tWindowRect layout;
    if (is.mGetSceneRect(fLayoutName, layout)) {
        // While the groups are in or coming in, the view starts kPanelWidth right of the layout.
        // Once a slide out has begun, the layout's offset is added to the saved edge instead:
        // saved left 0 and layout at -200 ask for -200, and mApplyViewRect then keeps what the
        // state accepted.
        const int32_t left = fSlideState == 1 ? layout.fLeft + kPanelWidth : fSavedView.fLeft + layout.fLeft;
        if (left != fViewRect.fLeft || !fViewPlaced) {
            fViewRect.fLeft = left;
            fViewPlaced = true;
            mApplyViewRect();
        }
    }
    // A swap waits until the panels are in and still. Two toggles before that cancel out, because
    // only the difference between wanted and applied counts.
    if (!fSliding && fSlideState == 1 && fSchematicsSwapped != fSwapApplied) {
        fSwapApplied = fSchematicsSwapped;
        tBattlePanelRegistry::tSchematics& schematics = BattlePanels().fSchematics;
        if (schematics.fSetTemplates) {
            if (fSchematicsSwapped)
                schematics.fSetTemplates("A5_TEMPLATE", "A7_TEMPLATE");
            else
                schematics.fSetTemplates("A7_TEMPLATE", "A5_TEMPLATE");
        }
    }
}

void tTacticalInterface::mStepHET()
{
    if (!fHETMoving)
        return;
    tInterfaceServices& is = InterfaceServices();
    // A step that reports the end of the slide still runs on to the code below, so the view's
    // bottom is also set for the final position.
    fHETMoving = fSlides[kHETBackground] && fSlides[kHETBackground]->Step();
    tWindowRect het, speed;
    const bool hasHET = is.mGetSceneRect("HETBackground", het);
    const bool hasSpeed = is.mGetSceneRect(mElement(kShipSpeed), speed);
    if (!hasHET && !hasSpeed)
        return;
    // The view ends at the lower of the two tops, which is the larger number: tops of 30 and 560
    // give 560. If only one scene exists, its top decides.
    fViewRect.fBottom = hasHET && hasSpeed ? std::max(het.fTop, speed.fTop) : (hasHET ? het.fTop : speed.fTop);
    mApplyViewRect();
}

// If the state refuses the rectangle, fViewRect keeps the edges that were asked for.
void tTacticalInterface::mApplyViewRect()
{
    // The state clips the rectangle to the window; the interface keeps what it took.
    if (fState->SetViewRect(fViewRect))
        fViewRect = fState->GetViewport();
}

// Takes one of three paths per tick: first set-up, change of ship, or the ordinary update. The
// first two return early, so the panels are not updated in that tick.
void tTacticalInterface::mPlayerShipStep()
{
    tBattleScreenServices& services = BattleScreenServices();
    tInterfaceServices& is = InterfaceServices();
    tBattlePanelRegistry& panels = BattlePanels();
    const int32_t shipId = services.mGetPlayerShipId();
    if (!fPlayerShipSetUp) {
        fPlayerShipId = shipId;
        if (panels.fSchematics.fReset)
            panels.fSchematics.fReset();
        if (SetUpPlayerShip()) {
            fPlayerShipSetUp = true;
            const int32_t type = is.mGetMissionType();
            // Mission types 0, 1 and 4 leave the player record's ships alone.
            if (type != 0 && type != 1 && type != 4)
                is.mUpdatePlayerRecordShips();
        }
        return;
    }
    // An id of -1 means there is no ship at the moment. The old id is kept and the ordinary update
    // goes on until a different ship appears.
    if (shipId != fPlayerShipId && shipId != -1) {
        fPlayerShipId = shipId;
        if (panels.fSchematics.fReset)
            panels.fSchematics.fReset();
        if (panels.fPlayerShadow.fAttach)
            panels.fPlayerShadow.fAttach(shipId);
        if (panels.fArea6.fShowArea6MultiPanel)
            panels.fArea6.fShowArea6MultiPanel();
        float value = 0.0f;
        fHasHETValue = is.mGetHETValue(value);
        return;
    }
    if (panels.fArea6.fArea6Tick)
        panels.fArea6.fArea6Tick();
    if (panels.fSchematics.fUpdate)
        panels.fSchematics.fUpdate();
    // This panel is kept once made, so it is updated while hidden as well.
    if (fShuttleConversionPanel)
        fShuttleConversionPanel->Update();
    // Refreshed before the current panel updates, so that panel works from this tick's values.
    if (panels.fPlayerShadow.fRefresh)
        panels.fPlayerShadow.fRefresh();
    // Opens the first panel when none is current, both after set-up and when the last command
    // produced no panel.
    if (fCurrent == nullptr) {
        mPanelCommand(tBattlePanelRegistry::kFirstPanel);
    } else {
        fCurrent->Update();
    }
}

void tTacticalInterface::mTargetTextsStep()
{
    tTargetTexts texts;
    // A failed query clears the texts, so those of an earlier target do not linger.
    if (!InterfaceServices().mGetTargetTexts(texts))
        texts = {};
    fTargetTexts.mSet(texts);
}

// Works once per whole battle second and returns early otherwise, so the event timer's expiry is
// also noticed only when that second changes.
void tTacticalInterface::mGameTime()
{
    tBattleScreenServices& services = BattleScreenServices();
    tInterfaceServices& is = InterfaceServices();
    const double seconds = static_cast<double>(Whole32(std::floor(is.mBattleSeconds()), 0));
    if (seconds == fLastGameTime)
        return;
    fLastGameTime = seconds;
    const bool narrow = services.mGetScreenWidth() < 800;
    fGameTimeText.Set(Clock(static_cast<int64_t>(seconds), !narrow).c_str());
    double left = 0.0;
    if (fEventTimer > 0.0) {
        // The timer holds a total duration and a start: 90 seconds started at game time 100 leave
        // 60 at time 130.
        left = fEventTimer - (is.mGameSeconds() - fEventTimerStart);
        // Written as a negation so that a NaN also ends the timer. The timer is zeroed before the
        // event is posted, which makes it fire once.
        if (!(left > 0.0)) {
            fEventTimer = 0.0;
            left = 0.0;
            services.mPostScriptEvent(static_cast<int32_t>(kScriptTimerEvent),
                                      {fEventPayload[0], fEventPayload[1], fEventPayload[2], 0, 0}, {});
        }
        const float rate = services.mReadClockRate();
        // Turns game seconds into clock seconds: 60 left at rate 2 show as "00:00:30". A zero,
        // negative or non-finite rate leaves the value undivided.
        if (std::isfinite(rate) && rate > 0.0f)
            left /= static_cast<double>(rate);
    }
    fEventTimeText.Set(Clock(Whole32(left, 0), true).c_str());
}

// Announces the countdown in steps of a tenth. A countdown of 2.5 gives 25 and is shown as 26, and
// the next text appears only when the value falls below 25. A negative value ends the display
// until mSelfDestruct starts it again.
void tTacticalInterface::mSelfDestructStep()
{
    if (fSelfDestructShown < 0 || !BattleScreenServices().mHasPlayerShip())
        return;
    float countdown = 0.0f;
    if (!InterfaceServices().mGetSelfDestructCountdown(countdown))
        return;
    const int32_t value = Whole32(static_cast<double>(countdown) * 10.0, -1);
    if (value < 0) {
        fSelfDestructShown = value;
        return;
    }
    if (value >= fSelfDestructShown)
        return;
    fSelfDestructShown = value;
    tBattleScreenServices& services = BattleScreenServices();
    const std::string text =
        InterfaceText(services.mLookupUIString("ProgDestruct", 0)) + ":" + std::to_string(value + 1);
    services.mShowText(tString(text.c_str()), nullptr);
}

// Asks for the wanted state on every tick. Both methods ignore a request that is already met or
// that comes during a movement, so a refused one is simply repeated until it is accepted.
void tTacticalInterface::mHETStep()
{
    float value = 0.0f;
    const bool shown = fHasHETValue && InterfaceServices().mGetHETValue(value) && value > kHETThreshold;
    if (shown)
        ShowHETDisplay();
    else
        HideHETDisplay();
}

void tTacticalInterface::mChatStep()
{
    const tKeyBindings* keys = GetBattleKeyMap();
    // Acts only when the key map's alternate mode changes, not on every tick it lasts.
    if (keys == nullptr || keys->mIsAlternate() == fChatShown)
        return;
    tInterfaceServices& is = InterfaceServices();
    fChatShown = keys->mIsAlternate();
    if (fChatShown) {
        // The team prefix serves one opening of the chat; the flag is cleared right away, so the
        // next opening starts empty unless it is set again.
        fChatText.Set(fTeamChat ? kTeamPrefix : "");
        fTeamChat = false;
        is.mShowScene("TacticalChat", "HETGauge", tString());
    } else {
        is.mHideScene("TacticalChat");
        // Closing the chat is what sends the text. An empty text is not sent.
        if (fChatText.mGetText().mLength() != 0)
            is.mSendChat(fChatText.mGetText());
    }
}

void tTacticalInterface::SetChatText(const tString& text)
{
    fChatText.Set(text);
}

// Direction 1 slides out and -1 slides in: the layout's -200 becomes +200 on the way back. Callers
// must first make sure nothing moves, because the HETBackground slider is shared with the vertical
// HET slide.
void tTacticalInterface::mSlide(int32_t direction)
{
    tInterfaceServices& is = InterfaceServices();
    // The order must match kSlideOut and fSlides, since one index is used for all three.
    const std::array<tString, kSlideCount> scenes = {mElement(kShipSpeed),  mElement(kShipSystems),
                                                     mElement(kShipHealth), mElement(kLumenarCapacitor),
                                                     fLayoutName,           tString("HETBackground")};
    for (size_t i = 0; i < kSlideCount; ++i)
        if (fSlides[i])
            fSlides[i]->SlideBy(scenes[i], kSlideSeconds, kSlideOut[i] * direction, 0);
    // The fleet panel slides by its own mover.
    if (fFleetPanel)
        fFleetPanel->SlideBy(kSlideOut[kLayout] * direction, kSlideSeconds);
    // The state changes when the slide starts, not when it ends. Code that needs the panels in
    // place must therefore test fSliding as well.
    fSlideState = direction > 0 ? 0 : 1;
    fSliding = true;
}

// A request made during a movement is remembered, and Tick repeats it when things are at rest.
void tTacticalInterface::SlideOut()
{
    if (!mIsBound() || fSlideState == 0)
        return;
    if (mAnythingMoves()) {
        fSlideOutPending = true;
        return;
    }
    mSlide(1);
}

// Unlike SlideOut, a request that comes during a movement is dropped rather than remembered.
void tTacticalInterface::SlideIn()
{
    if (!mIsBound() || fSlideState == 1 || fPanelsLockedOut || mAnythingMoves())
        return;
    mSlide(-1);
}

void tTacticalInterface::ToggleSlide()
{
    tBattleScreenServices& services = BattleScreenServices();
    if (fSlideState == 1) {
        SlideOut();
        services.mSetControlValue(kSlideControl, 1);
        services.mSetControlValue(kSlideControl2, 1);
    } else {
        SlideIn();
        services.mSetControlValue(kSlideControl, 0);
        services.mSetControlValue(kSlideControl2, 0);
    }
}

// SlideIn refuses while this flag is set. SlideOut does not look at it, so the panels can still
// leave but not return.
void tTacticalInterface::LockPanelsOut()
{
    fPanelsLockedOut = true;
}

// Accepted only from the hidden state and with nothing moving. Like mSlide, it changes the state
// as the movement begins; HideHETDisplay is its mirror image.
void tTacticalInterface::ShowHETDisplay()
{
    if (fHETState != 3 || mAnythingMoves() || !fSlides[kHETBackground])
        return;
    fHETMoving = fSlides[kHETBackground]->SlideBy("HETBackground", kSlideSeconds, 0, kHETDistance);
    fHETState = 2;
}

void tTacticalInterface::HideHETDisplay()
{
    if (fHETState != 2 || mAnythingMoves() || !fSlides[kHETBackground])
        return;
    fHETMoving = fSlides[kHETBackground]->SlideBy("HETBackground", kSlideSeconds, 0, -kHETDistance);
    fHETState = 3;
}

void tTacticalInterface::mShowMissionTexts()
{
    tInterfaceServices& is = InterfaceServices();
    const std::string text = InterfaceText(is.mGetMissionText(0)) + "\n" + InterfaceText(is.mGetMissionText(1));
    BattleScreenServices().mShowText(tString(text.c_str()), nullptr);
}

void tTacticalInterface::mShowText(const char* tag)
{
    tBattleScreenServices& services = BattleScreenServices();
    services.mShowText(services.mLookupUIString(tag, 0), nullptr);
}

void tTacticalInterface::mSetEventTimer(const tGameEvent& event, bool add)
{
    const double seconds = static_cast<double>(event.fKey);
    // Adding to a running timer extends its total and keeps its start: 30 plus 20 makes 50, so the
    // time left grows by 20. Without a running timer, an addition starts a new one.
    if (add && fEventTimer > 0.0)
        fEventTimer = std::max(0.0, fEventTimer + seconds);
    else {
        // Negative durations become 0, which mGameTime takes as no timer, so no script event
        // follows.
        fEventTimer = std::max(0.0, seconds);
        fEventTimerStart = InterfaceServices().mGameSeconds();
    }
    // The payload is replaced in both cases, so an extended timer reports the data of the latest
    // event.
    for (size_t i = 0; i < fEventPayload.size(); ++i)
        fEventPayload[i] = static_cast<int32_t>(event.fData[i]);
}

void tTacticalInterface::mSelectOfficerButton(int32_t choice)
{
    tInterfaceServices& is = InterfaceServices();
    const std::string sized = "officerbutton" + std::to_string(BattleScreenServices().mGetScreenWidth());
    // Tries the button group named after the screen width, such as "officerbutton1024", and falls
    // back to the 800 group if that selection fails.
    if (!is.mSelectRadio(tString(sized.c_str()), choice))
        is.mSelectRadio("officerbutton800", choice);
}

// Hides or destroys the current panel according to who owns it: the shuttle conversion panel is
// only hidden, the fleet panel is hidden if it is to be kept, and other panels are destroyed. The
// next code spares a fleet panel that is about to be shown.
void tTacticalInterface::mReleaseCurrentPanel(uint32_t next)
{
    if (fCurrent != nullptr) {
        if (fCurrentCode == tBattlePanelRegistry::kShuttleConversionPanel)
            fCurrent->Hide();
        else if (fCurrentCode == tBattlePanelRegistry::kFleetPanel && fFleetPanelKept)
            fCurrent->Hide();
        else if (fCurrentCode == tBattlePanelRegistry::kFleetPanel)
            fFleetPanel.reset();
        else
            fOwnedCurrent.reset();
    }
    // A fleet panel that is not current stays hidden while it is kept.
    if (fFleetPanel && fCurrentCode != tBattlePanelRegistry::kFleetPanel && next != tBattlePanelRegistry::kFleetPanel) {
        if (fFleetPanelKept)
            fFleetPanel->Hide();
        else
            fFleetPanel.reset();
    }
    // Cleared in every case, because the panel it pointed to may just have been destroyed.
    fCurrent = nullptr;
    fCurrentCode = 0;
}

// The code must lie within the panel range, since it indexes fPanels unchecked. HandleEvent tests
// it first, and mPlayerShipStep passes the first panel's code.
void tTacticalInterface::mPanelCommand(uint32_t code)
{
    tBattlePanelRegistry& panels = BattlePanels();
    mReleaseCurrentPanel(code);
    // The radio choice is the distance from the first button: 0x10110 - 0x1010A = 6.
    mSelectOfficerButton(static_cast<int32_t>(code - kFirstOfficerButton));
    const tBattlePanelRegistry::tPanelKind& kind = panels.fPanels[code - tBattlePanelRegistry::kFirstPanel];
    // A panel kind without a factory gives null, which the code below accepts.
    const auto make = [&]() -> std::unique_ptr<tBattlePanel> { return kind.fMake ? kind.fMake(*fState) : nullptr; };
    if (code == tBattlePanelRegistry::kShuttleConversionPanel) {
        if (fShuttleConversionPanel)
            fShuttleConversionPanel->Show();
        else
            fShuttleConversionPanel = make();
        fCurrent = fShuttleConversionPanel.get();
    } else if (code == tBattlePanelRegistry::kFleetPanel) {
        tInterfaceServices& is = InterfaceServices();
        is.mHideScene(mElement(kAlert));
        if (fFleetPanel)
            fFleetPanel->Show();
        else
            fFleetPanel = make();
        // Shown again, the element stands at its cast places: at the window's edge again.
        if (is.mShowScene(mElement(kAlert), tString(), tString()))
            mPlaceElement(kAlert);
        // The alert level is applied again after the alert scene has been shown anew.
        fState->ApplyAlert(BattleScreenServices().mGetAlertLevel());
        fCurrent = fFleetPanel.get();
    } else {
        fOwnedCurrent = make();
        fCurrent = fOwnedCurrent.get();
    }
    // If no panel came about, the code stays 0 and fCurrent stays null, so the next ordinary tick
    // falls back to the first panel.
    if (fCurrent != nullptr)
        fCurrentCode = code;
}

void tTacticalInterface::mDeepScan()
{
    tBattleScreenServices& services = BattleScreenServices();
    // The control's value goes up on every press, even when the checks below stop the scan.
    services.mSetControlValue(kDeepScanControl, services.mGetControlValue(kDeepScanControl) + 1);
    bool on = false;
    if (!services.mHasPlayerShip() || !InterfaceServices().mToggleDeepScan(on))
        return;
    services.mPostScriptEvent(static_cast<int32_t>(kScriptDeepScanEvent),
                              {services.mGetPlayerShipId(), on ? 1 : 0, 0, 0, 0}, {});
}

void tTacticalInterface::mSelfDestruct()
{
    tBattleScreenServices& services = BattleScreenServices();
    tInterfaceServices& is = InterfaceServices();
    if (!services.mHasPlayerShip() || !is.mToggleSelfDestruct())
        return;
    // Starts at -1, so a failed query is treated like a cancelled countdown.
    float countdown = -1.0f;
    is.mGetSelfDestructCountdown(countdown);
    // Becomes the starting mark for mSelfDestructStep: a countdown of 10 gives 100, and the first
    // number appears when the value reaches 99, displayed as 100.
    fSelfDestructShown = Whole32(static_cast<double>(countdown) * 10.0, -1);
    if (fSelfDestructShown < 0) {
        mShowText("CanDestruct");
        return;
    }
    mShowText("SelfDestruct");
    is.mRequestVoiceEvent(kSelfDestructVoice);
    if (tSndMgr_Base* sound = SndMgr())
        sound->mPlay(kSelfDestructSound, -1);
}

void tTacticalInterface::mLaunchProbe()
{
    tBattleScreenServices& services = BattleScreenServices();
    int32_t owner = -1;
    if (!services.mHasPlayerShip() || !InterfaceServices().mIsProbeReady(owner))
        return;
    services.mPostScriptEvent(static_cast<int32_t>(kScriptProbeEvent), {services.mGetPlayerShipId(), owner, 0, 0, 0},
                              {});
}

// Offers the event in a fixed order: area 6 if there is a player ship, then the schematics, then
// the current panel. The first of the two callbacks to return true keeps it from the rest.
void tTacticalInterface::mOfferEvent(const tGameEvent& event)
{
    tBattlePanelRegistry& panels = BattlePanels();
    if (BattleScreenServices().mHasPlayerShip() && panels.fArea6.fArea6HandleEvent &&
        panels.fArea6.fArea6HandleEvent(event))
        return;
    if (panels.fSchematics.fEvent && panels.fSchematics.fEvent(event))
        return;
    if (fCurrent != nullptr)
        fCurrent->HandleEvent(event);
}

// Codes with a fixed meaning come first, then the panel range; what remains goes to mOfferEvent. A
// case that returns keeps its event from the panels.
void tTacticalInterface::HandleEvent(const tGameEvent& event)
{
    if (!LoadLayout())
        return;
    tBattleScreenServices& services = BattleScreenServices();
    const uint32_t code = event.fType;
    switch (code) {
    case 0x10149:
        mShowMissionTexts();
        return;
    case 0x10031:
        ToggleSlide();
        return;
    case 0x10033:
        mSetEventTimer(event, false);
        return;
    case 0x10034:
        mSetEventTimer(event, true);
        return;
    case 0x1003A:
        mDeepScan();
        return;
    case 0x1003B:
        mSelfDestruct();
        return;
    case 0x1003C:
        mLaunchProbe();
        return;
    // These four codes are swallowed, so no panel sees them.
    case 0x10097:
    case 0x10098:
    case 0x10099:
    case 0x1009A:
        return;
    case 0x100DE:
        // Only the wish is recorded; mStepSlides changes the templates when the panels are in and
        // at rest.
        fSchematicsSwapped = !fSchematicsSwapped;
        return;
    case 0x1002B: {
        tVector3 point;
        // The null test matters: without a fleet panel and without a current panel both pointers
        // are null and would compare equal.
        if (fCurrent != nullptr && fCurrent == fFleetPanel.get() && BattlePanels().fOrderToPoint &&
            fState->ScreenToBattlePlane(event.fX, event.fY, point))
            BattlePanels().fOrderToPoint(*fCurrent, point);
        return;
    }
    case 0x1011C:
        if (!services.mHasPlayerShip()) {
            // The service sets up the ship first, because SetUpPlayerShip gives up when there is
            // none.
            InterfaceServices().mSetUpPlayerShip();
            SetUpPlayerShip();
        } else {
            InterfaceServices().mReviveShip(1.0f);
        }
        return;
    default:
        break;
    }
    if (IsPanelCode(code)) {
        // With shift held, this code shows the mission texts and still goes on to its panel.
        if (code == 0x10110 && (event.fModifiers & tGameEvent::kShift) != 0)
            mShowMissionTexts();
        // Recorded before the check, so a command given while the panels are out or moving is
        // still remembered.
        fLastPanelCommand = code;
        if (fSliding || fSlideState != 1)
            return;
        mPanelCommand(code);
        return;
    }
    mOfferEvent(event);
}

// Ignored unless the panels are in and still, the same condition that HandleEvent sets for panel
// commands.
void tTacticalInterface::ShowArea6Panel(int32_t systemType)
{
    if (fSliding || fSlideState != 1)
        return;
    if (const auto& show = BattlePanels().fArea6.fShowArea6Panel)
        show(systemType);
}

// Does not depend on the slide state, unlike ShowArea6Panel, and does nothing when no callback is
// registered.
void tTacticalInterface::ShowArea6MultiPanel()
{
    if (const auto& show = BattlePanels().fArea6.fShowArea6MultiPanel)
        show();
}

}  // namespace tState_Namespace_Tactical
