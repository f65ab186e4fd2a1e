/*
 * Turns keys and button commands into scene changes of the campaign hub. Key events are rewritten
 * by the shared base state, and the hub's Update then reads them along with the bound commands.
 * Going forward pushes the present scene on a history and going back pops it, down to a marker
 * that means the hub itself is to be left. The ship display is created on entry and destroyed on
 * exit, so the hull steps work only between the two.
 */
#include "states/campaign/CampaignState.h"

#include "MetaClient/ClientUI.h"
#include "app/GameStateMgr.h"
#include "network/VQXPlayer.h"
#include "states/FrontEndScreen.h"
#include "states/campaign/CampaignKeys.h"

#include <string>

namespace {

using nMetaClient::ClientUI;

std::string PlayerName()
{
    const tString name = ProgramPlayer().GetPlayerName();
    const char* chars = name.mGetChars();
    return chars != nullptr ? chars : "";
}

}  // namespace

// Leaves fCurrentScene set, which GoToScene relies on when it pushes the scene just unloaded on
// the history.
void tCampaignState::UnloadCurrentScene()
{
    if (fCurrentScene != nullptr)
        ClientUI().mUnloadScene(fCurrentScene);
}

bool tCampaignState::Exit()
{
    UnloadCurrentScene();
    return true;
}

// Rewrites the event in place. Enter and Escape are translated at all times, F7 to F9 only while
// the debug keys are on, and other keys pass unchanged.
void tCampaignState::FilterKeyDown(tGameEvent& event)
{
    switch (event.fKey) {
    case kKeyEnter:
        event.fType = kEnterEvent;
        return;
    case kKeyEscape:
        event.fType = kEscapeEvent;
        return;
    default:
        break;
    }
    if (!nCampaignKeys::DebugKeysOn())
        return;
    if (event.fKey == kKeyF7)
        event.fType = kDebugF7;
    else if (event.fKey == kKeyF8)
        event.fType = kDebugF8;
    else if (event.fKey == kKeyF9)
        event.fType = kDebugF9;
}

namespace tState_Namespace_Campaign {

namespace {

// Calling Instance() here builds the state at program start instead of at its first use.
const tState_Campaign& kInstance = tState_Campaign::Instance();
// Scenes are compared by address and not by text, so this array has an identity no scene name can
// share.
constexpr char kOpenerMarker[] = "campaign opener";

}  // namespace

// Enter binds and Exit unbinds from this same table, so a new row is covered by both. The array
// size must grow with it.
const std::array<tState_Campaign::tBinding, 12> tState_Campaign::kBindings = {{
    {kStartGame, "StartGame"},
    {kGoBack, "GoBack"},
    {kNextOne, "NextOne"},
    {kPrevHull, "PrevHull"},
    {kNextHull, "NextHull"},
    {kOptions, "Options"},
    {kGalactic, "Galactic"},
    {kLoadGame, "LoadGame"},
    {kDreadnought, "Dreadnought"},
    {kHeavyCruiser, "HeavyCruiser"},
    {kLightCruiser, "LightCruiser"},
    {kFrigate, "Frigate"},
}};

// The table is passed as a bare pointer without a length, so the end row must stay last.
const std::array<tControlTableEntry, 4> tState_Campaign::kControls = {{
    {0x10000, "cVesselProfile"},
    {0x10001, "cTurnClass"},
    {0x10002, "cMoveCost"},
    {kControlTableEnd, nullptr},
}};

tState_Campaign& tState_Campaign::Instance()
{
    static tState_Campaign state;
    return state;
}

// Gives -1 for a command that is no hull. The frigate's type is 0, so callers must test for >= 0
// and not for nonzero.
int32_t tState_Campaign::HullTypeOf(uint32_t command)
{
    switch (command) {
    case kDreadnought:
        return 4;
    case kHeavyCruiser:
        return 3;
    case kLightCruiser:
        return 2;
    case kFrigate:
        return 0;
    default:
        return -1;
    }
}

void tState_Campaign::ShowCurrentScene()
{
    ClientUI().mShowSceneAt(fCurrentScene, true, kControls.data(), kSceneWidth, kSceneHeight);
}

bool tState_Campaign::Enter()
{
    for (const tBinding& binding : kBindings)
        ClientUI().mBindCommand(static_cast<int32_t>(binding.fCode), binding.fControl);
    ClientUI().mBindText(kPlayerNameText);
    // The manager stacks the opener only once this screen has entered: the walk's bottom
    // is a marker of its own, and walking past it pops back to whoever opened the hub.
    fSceneHistory.push_front(kOpenerMarker);
    ClientUI().mShowScene(kIconsScene, nullptr);
    fShipUI.emplace();
    // A difficulty level of 0 starts at the name scene, any other goes straight to the hulls.
    fCurrentScene = ProgramPlayer().GetDifficultyLevel() != 0 ? kShipHullScene : kName;
    ShowCurrentScene();
    fPlayerNameShown = false;
    return true;
}

// Reads the ship type from slot 0 of the player, so a new choice must be stored before this is
// called.
void tState_Campaign::SetUpHullList()
{
    tVQXPlayer& player = ProgramPlayer();
    fShipUI->mSetup(static_cast<int32_t>(player.GetRace()), player.GetShipType(0), tString(kHullTemplate), nullptr);
    fShipUI->mUpdateTexts();
}

// From the name scene, kNextOne leaves the history as name, then marker, and shows the player
// options. One step back shows the name again, and a second reaches the marker.
void tState_Campaign::GoToScene(uint32_t command)
{
    UnloadCurrentScene();
    fSceneHistory.push_front(fCurrentScene);
    if (command == kNextOne)
        fCurrentScene = kPlayerOptionsScene;
    else if (HullTypeOf(command) >= 0)
        fCurrentScene = kVesselLibraryScene;
    ShowCurrentScene();
}

// Returns false when the hub is to be left. The scene is already unloaded by then, and the null
// pointer keeps Exit from unloading it a second time.
bool tState_Campaign::GoBack()
{
    UnloadCurrentScene();
    // An empty history counts as the opener reached.
    if (fSceneHistory.empty()) {
        fCurrentScene = nullptr;
        return false;
    }
    fCurrentScene = fSceneHistory.front();
    fSceneHistory.pop_front();
    if (fCurrentScene == kOpenerMarker) {
        fCurrentScene = nullptr;
        return false;
    }
    ShowCurrentScene();
    // Showing the library scene does not fill its hull list, so coming back to it needs the set-up
    // again.
    if (fCurrentScene == kVesselLibraryScene)
        SetUpHullList();
    return true;
}

void tState_Campaign::Update()
{
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {
        // Hull commands are handled before the switch, since all four take the same path: show the
        // library, store the type, then fill the list from the stored type.
        const int32_t hull = HullTypeOf(event.fType);
        if (hull >= 0) {
            GoToScene(event.fType);
            ProgramPlayer().SetShipType(static_cast<uint32_t>(hull), 0);
            SetUpHullList();
            continue;
        }
        switch (event.fType) {
        case kPrevHull:
            fShipUI->mPrevious();
            fShipUI->mUpdateTexts();
            break;
        case kNextHull:
            fShipUI->mNext();
            fShipUI->mUpdateTexts();
            break;
        case kEscapeEvent:
            QuitGameFromScreen();
            break;
        case kStartGame:
            // No state of that name exists: the request changes nothing.
            tGameStateMgr::PushStateByName(kSpaceStation);
            return;
        case kGoBack:
            if (!GoBack()) {
                ReturnToPreviousScreen();
                return;
            }
            break;
        case kNextOne: {
            GoToScene(kNextOne);
            // The career restarts with the class now selected in the ship display.
            const std::string shown = fShipUI->mClassName(fShipUI->mGetIndex());
            ProgramPlayer().ResetCareer(shown.c_str(), -1);
            break;
        }
        default:
            break;
        }
    }
}

// Writes the player's name once per visit, on the first draw with a scene that shows it. The flag
// is reset in Enter, so later draws do nothing.
void tState_Campaign::DrawOverlay(tGLSurface* /*surface*/)
{
    if (fPlayerNameShown || (fCurrentScene != kName && fCurrentScene != kPlayerOptionsScene))
        return;
    ClientUI().mSetText(kPlayerNameText, PlayerName());
    fPlayerNameShown = true;
}

bool tState_Campaign::Exit()
{
    for (const tBinding& binding : kBindings)
        ClientUI().mUnbindCommand(binding.fControl);
    ClientUI().mUnbindText(kPlayerNameText);
    ClientUI().mHideScene(kIconsScene);
    // Leftover scenes would lie under the marker that the next Enter pushes, so the history starts
    // each visit empty.
    fSceneHistory.clear();
    tCampaignState::Exit();
    fShipUI.reset();
    return true;
}

}  // namespace tState_Namespace_Campaign
