/*
 * Runs the ship library as a stack of sub-scenes driven by queued commands. Enter binds commands
 * and values, creates the ship panel and opens the race page or a requested class; Update turns
 * events into race, page and class changes; Exit undoes the bindings and drops the panel.
 * fRaceValue counts races from 1, while the player record, the ship table and the panel count from
 * 0, so code crossing between them adds or subtracts one. The panel has to be loaded for a race
 * and hull type before its classes are counted or stepped through.
 */
#include "states/VesselLibrary.h"

#include "app/GameStateMgr.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipSpecs.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "ui/RequestedShipClass.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <cstring>

namespace tState_Namespace_VesselLibrary {

namespace {

const char kLibraryMarker[] = "VesselLibrary";

// Commands such as kContinue and kDreadnought share their numbers with rows of kLibraryControls,
// so a change here has to be made there too. 0x10005 is left out because kHullTypeControl holds
// it.
enum : uint32_t {
    kPrevHull = 0x10001,
    kNextHull = 0x10002,
    kPrevHullType = 0x10003,
    kNextHullType = 0x10004,
    kContinue = 0x10006,
    kRaceScrollLeft = 0x10007,
    kRaceScrollRight = 0x10008,
    kDreadnought = 0x10009,
    kHeavyCruiser = 0x1000A,
    kLightCruiser = 0x1000B,
    kFrigate = 0x1000C,
    kOptions = 0x1000D,
    kFilmRoom = 0x1000F,
    kCredits = 0x10010,
    kConfirmQuit = 0x10011,
    kCancelQuit = 0x10012,
};

const tCommandEntry kLibraryCommands[] = {
    {kCmdBack, "GoBack"},
    {kCmdSkip, "NextOne"},
    {kPrevHull, "PrevHull"},
    {kNextHull, "NextHull"},
    {kPrevHullType, "PrevHullType"},
    {kNextHullType, "NextHullType"},
    {kContinue, "Continue"},
    {kRaceScrollLeft, "RaceScrollLeft"},
    {kRaceScrollRight, "RaceScrollRight"},
    {kDreadnought, "Dreadnought"},
    {kHeavyCruiser, "HeavyCruiser"},
    {kLightCruiser, "LightCruiser"},
    {kFrigate, "Frigate"},
    {kFilmRoom, "FilmRoom"},
    {kOptions, "Options"},
    {kCredits, "Credits"},
    {kConfirmQuit, "ConfirmQuit"},
    {kCancelQuit, "CancelQuit"},
    {kCmdExitGame, "ExitGame"},
};

const tControlTableEntry kLibraryControls[] = {
    {0x10000, "cVesselProfile"},
    {0x10006, "cVRACE_VIEWSHIPS"},
    {0x10007, "RACE_SELECT2_PCSU_scrollR"},
    {0x10008, "RACE_SELECT2_PCSU_scrollL"},
    {0x10009, "cDreadnought"},
    {0x1000A, "cHeavyCruiser"},
    {0x1000B, "cLightCruiser"},
    {0x1000C, "cFrigate"},
    {tState_VesselLibrary::kHullTypeControl, "MPHullType"},
    {tState_VesselLibrary::kPreviousControl, "cSeePrior"},
    {tState_VesselLibrary::kNextControl, "cSeeNext"},
    {kControlTableEnd, nullptr},
};

// The hull buttons: their command (and control id) and the hull type they show.
struct tHullButton {
    uint32_t fCode;
    int32_t fHullType;
};
constexpr tHullButton kHullButtons[] = {
    {kDreadnought, kHullDN}, {kHeavyCruiser, kHullCA}, {kLightCruiser, kHullCL}, {kFrigate, kHullFF}};

// Indexed by the race counted from 0, so the order has to follow the race numbers: fRaceValue 2
// reads entry 1, DrkVOText.
constexpr const char* kVoiceOverKeys[kPlayableRaceCount] = {"VhlVOText", "DrkVOText", "SvrVOText", "PdxVOText",
                                                            "VssVOText", "RwhVOText", "QEHVOText", "TovVOText"};

constexpr const char* kRacePortrait = "RacePortrait";
constexpr const char* kRaceLogo = "RaceLogo";

tState_VesselLibrary gVesselLibrary;

}  // namespace

int32_t HullTypePosition(int32_t hullType)
{
    const auto found = std::find(kHullTypeOrder.begin(), kHullTypeOrder.end(), hullType);
    return found == kHullTypeOrder.end() ? -1 : static_cast<int32_t>(found - kHullTypeOrder.begin());
}

// Positions 6 and 7 exist in the order but lie beyond the wrap, so 5, 6 and 7 all lead to 0, as
// does -1 for an unlisted type. The result is always from 0 to kHullTypeWrap and can index
// kHullTypeOrder; PreviousHullPosition keeps the same range.
int32_t NextHullPosition(int32_t position)
{
    return position + 1 > kHullTypeWrap || position < 0 ? 0 : position + 1;
}

int32_t PreviousHullPosition(int32_t position)
{
    return position - 1 < 0 || position > kHullTypeWrap ? kHullTypeWrap : position - 1;
}

// The year plays no part here, so true can still mean that no class is available yet;
// mStepHullType therefore asks mCountAvailable as well.
bool HasClassesFor(int32_t race, int32_t hullType)
{
    if (race < 0 || race >= kRecordRaceCount || hullType < 0 || hullType >= kShipHullTypeCount)
        return false;
    const tShipSpecManager& specs = ShipSpecManager();
    for (int32_t n = 0; n < specs.GetSpecCount(); ++n) {
        const tShipSpecs* spec = specs.GetSpecByIndex(n);
        if (spec != nullptr && spec->fRaceType == race && spec->fHullType == hullType)
            return true;
    }
    return false;
}

// The year is inclusive: a class of year 30 counts from year 30 on. For an unknown name the year
// in spec is not read at all.
bool IsClassAvailable(const std::string& className, int32_t year)
{
    tShipSpecs spec;
    return ShipSpecManager().FindSpec(className.c_str(), spec) && spec.fFirstYearAvailable <= year;
}

tState_VesselLibrary::tState_VesselLibrary() : tFrontEndScreen(kLibraryCommands, kLibraryMarker) {}

tState_VesselLibrary& tState_VesselLibrary::Instance()
{
    return gVesselLibrary;
}

void tState_VesselLibrary::mResetForTesting()
{
    tFrontEndScreen::mResetForTesting();
    fBrowser.reset();
    fSavedRace = kNoSavedRace;
    fHullType = 0;
    fRaceValue.Set(0);
}

std::string tState_VesselLibrary::mGetShownClass() const
{
    return fBrowser ? fBrowser->mClassName(fBrowser->mGetIndex()) : std::string();
}

bool tState_VesselLibrary::Enter()
{
    fCurrentSubScene = fBottomMarker;
    fSubScenes.clear();
    mBindCommands();
    ScreenControls().mBindValue(&fRaceValue, kRacePortrait);
    ScreenControls().mBindValue(&fRaceValue, kRaceLogo);
    ScreenUI().mBindTextToControl(kRaceInfoText);
    fBrowser.reset();
    fBrowser.emplace();
    fBrowser->mSetLibraryMode(true);
    fSavedRace = kNoSavedRace;
    const std::string requested = GetRequestedShipClass();
    // The bottom marker is still current here, so it becomes the lowest entry, which mGoBack takes
    // as the sign that no page is left. Pushing after a page is shown would store that page
    // instead.
    mPushSubScene(fCurrentSubScene);
    if (requested.empty()) {
        // The clamp keeps the page on a playable race whatever the player record holds: race 0
        // gives 1, and so does -1.
        fRaceValue.Set(std::clamp(FrontEndPlayer().mGetRace() + 1, 1, kPlayableRaceCount));
        mShowRacePage();
    } else {
        mOpenRequested(requested);
    }
    fConfirmingExit = false;
    return true;
}

// Goes straight to the ship page without pushing the race page, so one step back leaves the
// library. An unknown class returns early with the bottom marker still current, and the next step
// back leaves as well.
void tState_VesselLibrary::mOpenRequested(const std::string& className)
{
    ScreenUI().mShowSceneAt(kIconsScene, true, nullptr, kSceneWidth, kSceneHeight);
    ScreenUI().mHideScene(kIconsScene);
    tShipSpecs spec;
    if (!ShipSpecManager().FindSpec(className.c_str(), spec))
        return;
    fHullType = spec.fHullType;
    // The player's own race has to be kept before mSetRace replaces it, since Exit restores it
    // from here.
    fSavedRace = FrontEndPlayer().mGetRace();
    FrontEndPlayer().mSetRace(spec.fRaceType);
    // mLoadBrowser below takes the race from fRaceValue, so this has to be set first.
    fRaceValue.Set(std::clamp(spec.fRaceType + 1, 1, kPlayableRaceCount));
    mSetCurrentScene(kScene);
    mLoadBrowser(fHullType);
    mCountAvailable();
    // The count bounds the walk, so it ends even when the panel does not list the class.
    for (int32_t n = 0; n < fBrowser->mGetCount() && mGetShownClass() != className; ++n)
        fBrowser->mNext();
    ScreenControls().mSetControlValue(kHullTypeControl, HullTypePosition(fHullType));
    fBrowser->mUpdateTexts();
}

void tState_VesselLibrary::mSetCurrentScene(const char* scene)
{
    fCurrentSubScene = scene;
    ScreenUI().mShowSceneAt(scene, true, kLibraryControls, kSceneWidth, kSceneHeight);
}

void tState_VesselLibrary::mShowRaceText()
{
    const int32_t race = fRaceValue.Get();
    const std::string text =
        race >= 1 && race <= kPlayableRaceCount ? ScreenUI().mLookupUIString(kVoiceOverKeys[race - 1]) : "";
    ScreenControls().mSetNamedText(kRaceInfoText, text);
    // The page's radio groups show a choice only when told it.
    if (fCurrentSubScene == kRaceScene) {
        ScreenUI().mSetTemplateControlValue(kRaceScene, kRacePortrait, race);
        ScreenUI().mSetTemplateControlValue(kRaceScene, kRaceLogo, race);
    }
}

void tState_VesselLibrary::mShowRacePage()
{
    ScreenUI().mHideScene(kIconsScene);
    // This has to come before mShowRaceText, which sets the portrait and logo only while the race
    // page is the current sub-scene.
    mSetCurrentScene(kRaceScene);
    // The page's portrait, logo and text take the race as it is told after they exist.
    fRaceValue.SetAndNotify(fRaceValue.Get());
    mShowRaceText();
}

void tState_VesselLibrary::mShowHullPage()
{
    mSetCurrentScene(kHullScene);
    for (const tHullButton& button : kHullButtons)
        ScreenControls().mSetControlDisabled(static_cast<int32_t>(button.fCode),
                                             !HasClassesFor(fRaceValue.Get() - 1, button.fHullType));
}

void tState_VesselLibrary::mLoadBrowser(int32_t hullType)
{
    fBrowser->mSetup(fRaceValue.Get() - 1, hullType, tString(kTemplate), nullptr);
}

// Works on the classes loaded last, so it has to follow mLoadBrowser. Some callers drop the count
// and want only the arrows set. With classes of years 0 and 30, year 20 gives 1 and disables both
// arrows, while year 30 gives 2 and enables them.
int32_t tState_VesselLibrary::mCountAvailable()
{
    const int32_t year = FrontEndGame().mGetCurrentYear();
    int32_t available = 0;
    for (int32_t n = 0; n < fBrowser->mGetCount(); ++n)
        available += IsClassAvailable(fBrowser->mClassName(n), year) ? 1 : 0;
    ScreenControls().mSetControlDisabled(kPreviousControl, available == 1);
    ScreenControls().mSetControlDisabled(kNextControl, available == 1);
    return available;
}

// A freshly loaded page passes stepFirst as false, so the class already showing may stay; the
// class arrows pass true to leave it. With two classes and only the first available, an arrow
// press steps to the second, rejects it and steps round to the first again.
bool tState_VesselLibrary::mStepToAvailable(int32_t direction, bool stepFirst)
{
    const int32_t year = FrontEndGame().mGetCurrentYear();
    const int32_t count = fBrowser->mGetCount();
    // The bound is inclusive because without stepFirst the first pass only checks, which leaves
    // count passes for stepping.
    for (int32_t n = 0; n <= count; ++n) {
        if ((n > 0 || stepFirst) && count > 0) {
            if (direction < 0)
                fBrowser->mPrevious();
            else
                fBrowser->mNext();
        }
        if (IsClassAvailable(mGetShownClass(), year)) {
            fBrowser->mUpdateTexts();
            return true;
        }
    }
    return false;
}

// The texts live in the shared ShipUIValues and not in the panel's scenes, so hiding the scenes
// alone would leave the old ones in place.
void tState_VesselLibrary::mShowNoClass()
{
    fBrowser->mHideScenes();
    tShipUIValues& values = ShipUIValues();
    values.fVesselName.Set(tString());
    values.fVesselStats.Set(tString());
    for (auto& shield : values.fShields)
        shield.Set(tString());
}

void tState_VesselLibrary::mShowShipPage(int32_t hullType)
{
    if (fCurrentSubScene != fBottomMarker)
        ScreenUI().mUnloadScene(fCurrentSubScene);
    // The page being left has to be pushed before mSetCurrentScene overwrites its name, or mGoBack
    // could not return to it.
    mPushSubScene(fCurrentSubScene);
    mSetCurrentScene(kScene);
    fHullType = hullType;
    mLoadBrowser(hullType);
    mCountAvailable();
    if (!mStepToAvailable(1, false))
        mShowNoClass();
    ScreenControls().mSetControlValue(kHullTypeControl, HullTypePosition(fHullType));
}

// Stops at the first hull type with an available class. Stepping back from heavy cruisers at
// position 2 with no light cruisers passes position 1 and stops at the frigates, 0. When
// kMaxHullTypeSteps steps find none, the last type tried stays selected and the page is cleared.
void tState_VesselLibrary::mStepHullType(bool next)
{
    int32_t position = HullTypePosition(fHullType);
    for (int32_t step = 0; step < kMaxHullTypeSteps; ++step) {
        position = next ? NextHullPosition(position) : PreviousHullPosition(position);
        fHullType = kHullTypeOrder[static_cast<size_t>(position)];
        mLoadBrowser(fHullType);
        ScreenControls().mSetControlValue(kHullTypeControl, position);
        if (HasClassesFor(fRaceValue.Get() - 1, fHullType) && mCountAvailable() > 0) {
            mStepToAvailable(1, false);
            return;
        }
    }
    mShowNoClass();
}

// Pages are not kept alive underneath: the current one is unloaded and the popped one is built
// again. With the marker on top, the library itself is left.
void tState_VesselLibrary::mGoBack()
{
    if (fCurrentSubScene != fBottomMarker)
        ScreenUI().mUnloadScene(fCurrentSubScene);
    if (fSubScenes.empty() || fSubScenes.back() == fBottomMarker) {
        fSubScenes.clear();
        fCurrentSubScene = fBottomMarker;
        ReturnToPreviousScreen();
        return;
    }
    const char* previous = fSubScenes.back();
    fSubScenes.pop_back();
    if (std::strcmp(previous, kHullScene) == 0)
        mShowHullPage();
    else
        mShowRacePage();
}

void tState_VesselLibrary::Update()
{
    tGameEvent event;
    while (NextEvent(event)) {
        switch (event.fType) {
        case kPrevHull:
        case kNextHull:
            mStepToAvailable(event.fType == kPrevHull ? -1 : 1, true);
            break;
        case kPrevHullType:
        case kNextHullType:
            mStepHullType(event.fType == kNextHullType);
            break;
        case kContinue:
            ScreenUI().mHideScene(kIconsScene);
            // When the library opened on the race page, fSavedRace is unset, so Exit does not undo
            // this and the player keeps the race.
            FrontEndPlayer().mSetRace(fRaceValue.Get() - 1);
            ScreenUI().mShowSceneAt(kIconsScene, true, nullptr, kSceneWidth, kSceneHeight);
            mShowShipPage(0);
            break;
        case kRaceScrollLeft:
            fRaceValue.Set(fRaceValue.Get() <= 1 ? kPlayableRaceCount : fRaceValue.Get() - 1);
            mShowRaceText();
            break;
        case kRaceScrollRight:
            fRaceValue.Set(fRaceValue.Get() >= kPlayableRaceCount ? 1 : fRaceValue.Get() + 1);
            mShowRaceText();
            break;
        case kDreadnought:
        case kHeavyCruiser:
        case kLightCruiser:
        case kFrigate:
            for (const tHullButton& button : kHullButtons)
                if (button.fCode == event.fType)
                    mShowShipPage(button.fHullType);
            break;
        case kOptions:
            PushIfCurrent("HotKeys");
            break;
        case kFilmRoom:
            FrontEndPlayer().mSetPlayMode(0);
            if (PushIfCurrent("FilmRoom"))
                return;
            break;
        case kCredits:
            PushIfCurrent("Credits");
            return;
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kConfirmQuit:
        case kCancelQuit:
            // Every other event counts while the confirmation shows.
            mHandleConfirmation(event, kConfirmQuit, kCancelQuit);
            break;
        case kCmdBack:
        case kCmdSkip:
            mGoBack();
            // Going back may have left the library, and Exit empties fBrowser, which the handlers
            // of later events use. The loop goes on only while this state is current.
            if (tGameStateMgr::GetCurrentState() != this)
                return;
            break;
        default:
            break;
        }
    }
}

bool tState_VesselLibrary::Exit()
{
    mReleaseCommands();
    ScreenControls().mUnbindValue(kRaceLogo);
    ScreenControls().mUnbindValue(kRacePortrait);
    ScreenUI().mUnbindTextFromControl(kRaceInfoText);
    if (fSavedRace != kNoSavedRace)
        FrontEndPlayer().mSetRace(fSavedRace);
    fSavedRace = kNoSavedRace;
    if (fBrowser)
        fBrowser->mHideScenes();
    fBrowser.reset();
    // After mGoBack has unloaded the last page the marker is current, so that page is not unloaded
    // twice.
    if (fCurrentSubScene != nullptr && fCurrentSubScene != fBottomMarker)
        ScreenUI().mUnloadScene(fCurrentSubScene);
    fCurrentSubScene = nullptr;
    fSubScenes.clear();
    // A request counts for one visit; if it stayed set, the next Enter would open on the same
    // class again.
    SetRequestedShipClass("");
    return true;
}

void tState_VesselLibrary::FilterKeyDown(tGameEvent& event)
{
    if (event.fKey == kKeyEnter)
        event.fType = kCmdSkip;
    else if (event.fKey == kKeyEscape)
        event.fType = kCmdBack;
}

}  // namespace tState_Namespace_VesselLibrary
