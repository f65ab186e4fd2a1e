/*
 * Runs the options screen on which battle keys are rebound and the crew voice level is set.
 * Controls are bound to command codes that come back as events, and Update takes these in order. A
 * row's code stores its index in fPending; FilterKeyDown then turns the next suitable key press
 * into an assign command, and mAssign writes that key to the shared battle key map. Edits are live
 * from then on, so leaving means either saving the map or loading the file over it. Enter must run
 * before the other steps, as it builds the reserved keys and shows the scenes that Exit unloads.
 */
#include "states/HotKeys.h"

#include "app/GameStateMgr.h"
#include "app/ShellTrace.h"
#include "battle/screen/BattleKeyBindings.h"
#include "sound/VoiceManager.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"

#include <algorithm>
#include <string>

namespace nHotKeys {

namespace {

// The order matters: a row's index plus kFirstRowCode is its control's code on this screen. The
// last column holds battle commands, a separate number space that may overlap the screen's own
// codes. 0x10002, for example, is both a battle command here and kOptionsDone below, and the two
// never meet because fCommand goes only to the key map.
constexpr tHotKeyRow kHotKeyRows[kRows] = {
    {"HKAdjustSpeedMinus", "SetAdjustSpeedMinusKey", 0x1000E},
    {"HKAdjustSpeedPlus", "SetAdjustSpeedPlusKey", 0x1000D},
    {"HKHelmDecelerate", "SetHelmDecelerateKey", 0x1003F},
    {"HKHelmHold", "SetHelmHoldKey", 0x10042},
    {"HKHelmManeuver", "SetHelmManeuverKey", 0x10040},
    {"HKHelmOrbit", "SetHelmOrbitKey", 0x10041},
    {"HKHelmSteady", "SetHelmSteadyKey", 0x1003E},
    {"HKHetLeft", "SetHetLeftKey", 0x1007C},
    {"HKHetRight", "SetHetRightKey", 0x10113},
    {"HKHetTurn", "SetHetTurnKey", 0x10043},
    {"HKHetTurnBack", "SetHetTurnBackKey", 0x10044},
    {"HKHetTurnBackLeft", "SetHetTurnBackLeftKey", 0x10048},
    {"HKHetTurnBackRight", "SetHetTurnBackRightKey", 0x10045},
    {"HKCloak", "SetCloakKey", 0x10050},
    {"HKFleeNow", "SetFleeNowKey", 0x10012},
    {"HKLaunchWildWeasel", "SetLaunchWildWeaselKey", 0x10057},
    {"HKMaxDefenseTract", "SetMaxDefenseTractKey", 0x10132},
    {"HKMaxPointDefense", "SetMaxPointDefenseKey", 0x1012F},
    {"HKMaxECCM", "SetMaxECCMKey", 0x10123},
    {"HKMaxECM", "SetMaxECMKey", 0x10122},
    {"HKEvenECMECCM", "SetEvenECM_ECCMKey", 0x10124},
    {"HKReinforceAft", "SetReinforceAftKey", 0x1012C},
    {"HKReinforceAftLeftShield", "SetReinforceAftLeftShieldKey", 0x10129},
    {"HKReinforceAftRightShield", "SetReinforceAftRightShieldKey", 0x10127},
    {"HKReinforceAftShield", "SetReinforceAftShieldKey", 0x10128},
    {"HKReinforceFore", "SetReinforceForeKey", 0x1012B},
    {"HKReinforceForwardRightShield", "SetReinforceForwardRightShieldKey", 0x10126},
    {"HKReinforceForwardShield", "SetReinforceForwardShieldKey", 0x10125},
    {"HKReinforceForwardLeftShield", "SetReinforceForwardLeftShieldKey", 0x1012A},
    {"HKReinforceLeftSide", "SetReinforceLeftSideKey", 0x1012E},
    {"HKReinforceRightSide", "SetReinforceRightSideKey", 0x1012D},
    {"HKFire", "SetFireKey", 0x10013},
    {"HKLaunchFighters", "SetLaunchFightersKey", 0x10022},
    {"HKLaunchGeneral", "SetLaunchGeneralKey", 0x10021},
    {"HKLaunchScatter", "SetLaunchScatterKey", 0x1013E},
    {"HKLaunchSuicide", "SetLaunchSuicideKey", 0x10020},
    {"HKTransportBomb", "SetTransportBombKey", 0x100CE},
    {"HKWeaponLayMine", "SetWeaponLayMineKey", 0x1004E},
    {"HKAllWeaponsNormal", "SetAllWeaponsNormalKey", 0x100EE},
    {"HKAllWeaponsOffline", "SetAllWeaponsOfflineKey", 0x100ED},
    {"HKAllWeaponsOverload", "SetAllWeaponsOverloadKey", 0x100EF},
    {"HKSelectAlly", "SetSelectAllyKey", 0x10015},
    {"HKSelectEnemy", "SetSelectEnemyKey", 0x10016},
    {"HKSelectTarget", "SetSelectTargetKey", 0x10014},
    {"HKSelectNearestEnemy", "SetSelectNearestEnemyKey", 0x10017},
    {"HKSelectNearestHostileSeekingWeapon", "SetSelectNearestHostileSeekingWeaponKey", 0x10018},
    {"HKDeselect", "SetDeselectKey", 0x10019},
    {"HKHelm", "SetHelmKey", 0x1010B},
    {"HKEngineer", "SetEngineerKey", 0x1010C},
    {"HKScience", "SetScienceKey", 0x1010D},
    {"HKSecurity", "SetSecurityKey", 0x1010E},
    {"HKWeapon", "SetWeaponKey", 0x1010F},
    {"HKComm", "SetCommKey", 0x10110},
    {"HKDefense", "SetDefenseKey", 0x10111},
    {"HK2DMap", "Set2DMapKey", 0x10112},
    {"HKEnergy", "SetEnergyKey", 0x10115},
    {"HKPrefs", "SetPrefsKey", 0x10116},
    {"HKSensors", "SetSensorsKey", 0x10144},
    {"HKShield", "SetShieldKey", 0x10145},
    {"HKTractor", "SetTractorKey", 0x10146},
    {"HKTransporter", "SetTransporterKey", 0x10147},
    {"HKShuttle", "SetShuttleKey", 0x10148},
    {"HKLaunchProbe", "SetLaunchProbeKey", 0x1003C},
    {"HKDeepScan", "SetDeepScanKey", 0x1003A},
    {"HKSelfDestruct", "SetSelfDestructKey", 0x1003B},
    {"HKRedAlert", "SetRedAlertKey", 0x10010},
    {"HKYellowAlert", "SetYellowAlertKey", 0x100DC},
    {"HKSlidePanels", "SetSlidePanelsKey", 0x10031},
    {"HKSwapDisplays", "SetSwapDisplaysKey", 0x100AB},
    {"HKAdjustGameSpeedFaster", "SetAdjustGameSpeedFasterKey", 0x1001A},
    {"HKAdjustGameSpeedSlower", "SetAdjustGameSpeedSlowerKey", 0x1001B},
    {"HKChatToggle", "SetChatToggleKey", 0x10004},
    {"HKEndGameLocal", "SetEndGameLocalKey", 0x10002},
    {"HKEventPauseToggle", "SetEventPauseToggleKey", 262},
    {"HKQuickJump", "SetQuickJumpKey", 0x10077},
};

}  // namespace

std::span<const tHotKeyRow> Rows()
{
    // The span refers to a constant array, so it stays valid for the whole run and its indices
    // match fPending.
    return kHotKeyRows;
}

}  // namespace nHotKeys

namespace {

// The codes from 0x10004 to 0x1004E are left free for the 75 rows: 0x10004 + 75 is 0x1004F, which
// is kOptions2. A change in the number of rows has to move the last three codes as well, or a row
// would be taken for one of them.
enum : uint32_t {
    kOptionsTab = 0x10000,
    kOptionsCancel = 0x10001,
    kOptionsDone = 0x10002,
    kAssign = 0x10003,
    kOptions2 = 0x1004F,
    kOptionsFrame = 0x10050,
    kVoiceOptions = 0x10051,
};

// Three commands before the rows and three after them: 3 + 75 + 3 = 81.
constexpr size_t kCommandCount = 3 + nHotKeys::kRows + 3;

// Rows fill the entries 3 to 77 and the last three commands the entries 78 to 80. Passing data()
// of a string_view as a plain C string works because the table's names are string literals, which
// end in a null character.
constexpr std::array<tCommandEntry, kCommandCount> MakeCommands()
{
    std::array<tCommandEntry, kCommandCount> commands{};
    commands[0] = {kOptionsTab, "OptionsTab"};
    commands[1] = {kOptionsCancel, "OptionsCancel"};
    commands[2] = {kOptionsDone, "OptionsDone"};
    for (size_t i = 0; i < nHotKeys::kRows; ++i)
        commands[3 + i] = {nHotKeys::kFirstRowCode + static_cast<uint32_t>(i),
                           nHotKeys::kHotKeyRows[i].fControl.data()};
    commands[kCommandCount - 3] = {kOptions2, "Options2"};
    commands[kCommandCount - 2] = {kOptionsFrame, "Options"};
    commands[kCommandCount - 1] = {kVoiceOptions, "VoiceOptions"};
    return commands;
}

// Built at compile time, so it is complete before the constructor of gHotKeys hands it to the base
// class.
constexpr std::array<tCommandEntry, kCommandCount> kHotKeyCommands = MakeCommands();

// Tab numbers start at 1, so tab n is entry n - 1. The voice tab, number 11, is the last entry.
constexpr const char* kTabScenes[tState_HotKeys::kTabs] = {
    "HelmKeys",    "DefenseKeys", "WeaponsKeys", "TargetKeys", "InterfaceKeys", "OfficersKeys",
    "SystemsKeys", "ScienceKeys", "FixedKeys",   "MonKeys",    "Options2"};

// Keys that a waiting row never takes: the digits 1 to 8, '-', '=', the page and cursor
// keys 261 to 264 and the function keys 271 to 281.
constexpr uint32_t kReservedKeys[] = {'1', '2', '3', '4', '5', '6', '7', '8', '-', '=', 261, 262, 263,
                                      264, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281};

// Voice levels run from 0 to 3, while the toggle on the voice tab counts from 1 to 4.
constexpr int32_t kLowestVoiceLevel = 0;
constexpr int32_t kHighestVoiceLevel = 3;

// The one instance behind Instance(). It outlives each visit, which is how fTab and fReserved
// carry over to the next one.
tState_HotKeys gHotKeys;

// The key texts are bound under the rows' text names, which the table keeps terminated.
const char* TextName(const nHotKeys::tHotKeyRow& row)
{
    return row.fText.data();
}

}  // namespace

tState_HotKeys::tState_HotKeys() : tFrontEndScreen(kHotKeyCommands, nullptr) {}

tState_HotKeys& tState_HotKeys::Instance()
{
    return gHotKeys;
}

// The range check keeps the array access in bounds: tab 4 gives entry 3, "TargetKeys", while 0 and
// 12 give null, which mOpenTab takes as a request to ignore.
const char* tState_HotKeys::TabScene(int32_t tab)
{
    return tab >= 1 && tab <= kTabs ? kTabScenes[tab - 1] : nullptr;
}

void tState_HotKeys::mResetForTesting()
{
    // The base part is reset first, then this screen's own state. Without fReserved, the next
    // Enter builds the reserved keys again.
    tFrontEndScreen::mResetForTesting();
    fTab = 1;
    fTabScene = nullptr;
    fPending = -1;
    fReserved.reset();
}

bool tState_HotKeys::Enter()
{
    // Built on the first visit and kept after Exit. The reserved keys are bound to command 0,
    // since only the match counts and no battle command is meant.
    if (!fReserved) {
        fReserved.emplace();
        for (uint32_t key : kReservedKeys)
            fReserved->mAddBinding(key, 0, 0, 0, 0);
    }
    mBindCommands();
    for (const nHotKeys::tHotKeyRow& row : nHotKeys::Rows())
        ScreenUI().mBindTextToControl(TextName(row));
    ScreenUI().mShowSceneAt(kFrameScene, true, nullptr, kSceneWidth, kSceneHeight);
    ScreenUI().mSetTemplateControlValue(kFrameScene, kTabRadio, fTab);
    // No tab scene is up yet, so mOpenTab must find nothing to unload.
    fTabScene = nullptr;
    // The tab is saved before fTab is overwritten. If fTab stayed at 11, mOpenTab would take this
    // for a move away from the voice tab and could show the frame a second time. With 1 in place,
    // opening 11 simply unloads the frame again and opening 4 leaves it alone.
    const int32_t tab = fTab;
    // The frame was just shown, whatever tab was open when the screen was left.
    fTab = 1;
    mOpenTab(tab);
    mRefreshKeyTexts();
    fPending = -1;
    return true;
}

// Keeps the rule that the frame is up on tabs 1 to 10 and gone on the voice tab. A tab number
// without a scene returns before anything changes, so the current tab stays open.
void tState_HotKeys::mOpenTab(int32_t tab)
{
    const char* scene = TabScene(tab);
    if (scene == nullptr)
        return;
    // This test needs the old fTab, so it has to come before fTab is updated. Moving from 11 to 9
    // brings the frame back; moving from 4 to 9 leaves it untouched.
    if (tab == kVoiceTab)
        ScreenUI().mUnloadScene(kFrameScene);
    else if (fTab == kVoiceTab)
        ScreenUI().mShowSceneAt(kFrameScene, true, nullptr, kSceneWidth, kSceneHeight);
    if (fTabScene != nullptr)
        ScreenUI().mUnloadScene(fTabScene);
    fTab = tab;
    fTabScene = scene;
    ScreenUI().mShowSceneAt(scene, true, nullptr, kSceneWidth, kSceneHeight);
    // Levels start at 0 and toggle values at 1, so level 2 is shown as 3. Update subtracts the one
    // again.
    if (tab == kVoiceTab)
        ScreenUI().mSetTemplateControlValue(scene, kCrewToggle, VoiceMgr()->mGetLevel() + 1);
}

// Loads the map if nobody has yet, then fetches the pointer again, because the load may change it.
// A row whose command has no key name, or any row while there is still no map, shows a single
// blank.
void tState_HotKeys::mRefreshKeyTexts()
{
    if (GetBattleKeyMap() == nullptr)
        LoadKeyBindings();
    const tKeyBindings* map = GetBattleKeyMap();
    for (const nHotKeys::tHotKeyRow& row : nHotKeys::Rows()) {
        const std::optional<std::string> name = map != nullptr ? map->mGetKeyName(row.fCommand, 0) : std::nullopt;
        ScreenControls().mSetNamedText(TextName(row), name.value_or(" "));
    }
}

void tState_HotKeys::mAssign(int32_t key)
{
    // The wait ends before the checks, so a rejected key ends it too. If two key presses are
    // queued before Update runs, both arrive as kAssign; the first takes the row and the second
    // finds -1 and does nothing.
    const int32_t row = fPending;
    fPending = -1;
    // Keeps the row index inside the table and stops a negative key from turning into a huge
    // unsigned value in the cast below.
    if (row < 0 || row >= nHotKeys::kRows || key < 0)
        return;
    if (GetBattleKeyMap() == nullptr)
        LoadKeyBindings();
    if (tKeyBindings* map = GetBattleKeyMap())
        map->mAddBinding(static_cast<uint32_t>(key), nHotKeys::Rows()[static_cast<size_t>(row)].fCommand, 0, 0, 0);
    // All rows are read again, not just the edited one, so the texts follow whatever the map now
    // holds.
    mRefreshKeyTexts();
}

// Because mAssign has already changed the live map, cancelling must load the file again to drop
// the edits. A failed save is only traced: the screen still closes, and no reload takes place.
void tState_HotKeys::mLeave(bool save)
{
    if (!save)
        LoadKeyBindings();
    else if (!SaveKeyBindings())
        nShell::WriteTrace(std::string("The key bindings could not be written to ") + kBindingsFile +
                           "; the file keeps its old bindings");
    ReturnToPreviousScreen();
}

void tState_HotKeys::Update()
{
    tGameEvent event;
    while (NextEvent(event)) {
        const uint32_t code = event.fType;
        // Row codes form one unbroken range, so they are handled ahead of the switch: 0x10007 -
        // 0x10004 gives row 3. Clicking another row while one waits moves the wait to the new row.
        if (code >= nHotKeys::kFirstRowCode && code < nHotKeys::kFirstRowCode + nHotKeys::kRows) {
            fPending = static_cast<int32_t>(code - nHotKeys::kFirstRowCode);
            continue;
        }
        switch (code) {
        case kOptionsTab:
            mOpenTab(ScreenUI().mGetTemplateControlValue(kFrameScene, kTabRadio));
            break;
        case kOptionsCancel:
        case kOptionsDone:
            mLeave(code == kOptionsDone);
            // Leaves the loop at once, so no further event is handled here after the return to the
            // previous screen was requested.
            return;
        case kAssign:
            mAssign(event.fKey);
            break;
        case kOptions2:
            mOpenTab(kVoiceTab);
            break;
        case kOptionsFrame:
            mOpenTab(1);
            break;
        case kVoiceOptions:
            // Maps toggle values 1 to 4 to levels 0 to 3 and clamps the rest: 0 becomes -1 and
            // then 0, and 9 becomes 8 and then 3.
            if (fTabScene != nullptr)
                VoiceMgr()->mSetLevel(std::clamp(ScreenUI().mGetTemplateControlValue(fTabScene, kCrewToggle) - 1,
                                                 kLowestVoiceLevel, kHighestVoiceLevel));
            break;
        default:
            break;
        }
    }
}

// Undoes Enter. fTab is left as it is on purpose of the next visit, which opens that tab again,
// while a waiting row is dropped.
bool tState_HotKeys::Exit()
{
    mReleaseCommands();
    for (const nHotKeys::tHotKeyRow& row : nHotKeys::Rows())
        ScreenUI().mUnbindTextFromControl(TextName(row));
    ScreenUI().mUnloadScene(kFrameScene);
    if (fTabScene != nullptr)
        ScreenUI().mUnloadScene(fTabScene);
    fTabScene = nullptr;
    fPending = -1;
    return true;
}

// Sees a key press before Update does. Escape is tested first, so it cancels the screen even while
// a row waits. With no row waiting, other keys pass unchanged.
void tState_HotKeys::FilterKeyDown(tGameEvent& event)
{
    if (event.fKey == kKeyEscape) {
        event.fType = kOptionsCancel;
        return;
    }
    if (fPending < 0)
        return;
    // A reserved key matches here and never becomes kAssign, so the row goes on waiting.
    if (fReserved && fReserved->mTranslate(event))
        return;
    // Only the type changes; fKey stays in the event, and Update passes it on to mAssign.
    if (event.fType == tGameEvent::kKeyDown)
        event.fType = kAssign;
}
