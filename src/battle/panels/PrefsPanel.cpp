/*
 * Turns the preference controls' events into changes on the camera manager, the help manager and
 * the grid. The constructor puts the scene up and brings the camera radio and the lock control
 * into line with the camera manager. After that HandleEvent picks one handler per control, and
 * each handler asks for its manager anew, so no manager pointer is kept between events. The
 * handlers differ in which side they believe, the control or the manager, and that decides how a
 * press is read.
 */
#include "battle/panels/PrefsPanel.h"

#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "app/INIMgr.h"
#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/CameraMgr.h"
#include "battle/screen/CameraRadio.h"
#include "battle/screen/InterfaceServices.h"
#include "battle/screen/StateTactical.h"
#include "fx/hud/ScrollText.h"
#include "ui/HelpMgr.h"
#include "ui/UISceneHelpers.h"

using tState_Namespace_Tactical::tCameraMgr;

namespace nPrefsPanel {
namespace {

constexpr const char* kPrefsScene = "A3_PREFS";
constexpr int32_t kPrefsPanelNumber = 10;

tCameraMgr* Cameras()
{
    return tState_Namespace_Tactical::BattleScreenServices().mCameraMgr();
}

// Without a settings object the value is dropped silently; the caller's switch still takes effect
// but is not stored.
void SaveSetting(const char* key, int32_t value)
{
    if (tINIMgr* settings = tState_Namespace_Tactical::InterfaceServices().mSettings())
        settings->mSetInt("UI", key, value);
}

}  // namespace
}  // namespace nPrefsPanel

tPrefsPanel::tPrefsPanel()
{
    fPanelNumber = nPrefsPanel::kPrefsPanelNumber;
    fSceneName = nPrefsPanel::kPrefsScene;
    Show();
    if (tState_Namespace_Tactical::InterfaceServices().mGetConnectionType() != kConnectionWithSpeedBar) {
        // Set even when the bar's control is not found, so the flag tells that this connection
        // type calls for no bar.
        fSpeedBarHidden = true;
        if (tObjBase* bar = FindTemplateControl(tString(nPrefsPanel::kPrefsScene),
                                                MakeRaceControlName(tString("Area3SpeedDragBar"))))
            bar->mHide();
    }
    tCameraMgr* cameras = nPrefsPanel::Cameras();
    // Without a camera manager the radio is left untouched, fShownPosition stays 0 and the lock
    // control shows 0.
    if (cameras != nullptr) {
        fShownPosition = RadioPositionOfCamera(cameras->GetCameraIndex());
        SetRadioValue(tString(nPrefsPanel::kPrefsScene), tString("CameraRadio"), fShownPosition);
    }
    nBattlePanels::PanelServices().mSetControlValue(kCameraTarget, cameras != nullptr && cameras->IsLocked() ? 1 : 0);
}

void tPrefsPanel::SelectCameraOfPosition(int32_t position)
{
    const int32_t camera = CameraOfRadioPosition(position);
    // A negative camera stands for a position that has none: position 2 gives camera 3 and selects
    // it, position 5 selects nothing.
    if (tCameraMgr* cameras = nPrefsPanel::Cameras(); cameras != nullptr && camera >= 0)
        cameras->SelectCamera(camera);
}

void tPrefsPanel::ShowLowerMessage(const char* english, const char* german)
{
    if (gScrollTextBottom != nullptr)
        gScrollTextBottom->mAddLine(GetASCIICharacterSet() != 0 ? german : english, nullptr);
}

void tPrefsPanel::ToggleLock()
{
    tCameraMgr* cameras = nPrefsPanel::Cameras();
    if (cameras == nullptr)
        return;
    // The new state comes from the camera manager, not from the control, and is then written back.
    // It does not matter whether the press has already flipped the control: a locked camera ends
    // unlocked, with the control at 0, either way.
    const bool locked = !cameras->IsLocked();
    cameras->SetLock(locked);
    nBattlePanels::PanelServices().mSetControlValue(kCameraTarget, locked ? 1 : 0);
    if (locked)
        ShowLowerMessage("Camera lock on target enabled", "Kamera folgt Ziel");
    else
        ShowLowerMessage("Camera lock on target disabled", "Kamera folgt Ziel nicht");
}

void tPrefsPanel::SwitchQuickTips()
{
    tHelpMgr_Base* help = HelpMgr();
    const bool on = help != nullptr && help->mIsEnabled();
    // Any value above 0 counts as 1. With QuickTips on, a control still at 1 is flipped to 0
    // below, while one already at 0 is kept, so both cases end with QuickTips off.
    int32_t value = nBattlePanels::PanelServices().mGetControlValue(kQuickTip) > 0 ? 1 : 0;
    // The press has not changed the toggle yet when it still shows the current state.
    if ((value == 1) == on) {
        value = 1 - value;
        nBattlePanels::PanelServices().mSetControlValue(kQuickTip, value);
    }
    if (help != nullptr)
        help->mSetEnabled(static_cast<uint8_t>(value));
    if (value == 0)
        ShowLowerMessage("QuickTips disabled", "Quicktips aus");
    else
        ShowLowerMessage("QuickTips enabled", "Quicktips ein");
    nPrefsPanel::SaveSetting("QuickTip", value);
}

void tPrefsPanel::SwitchGrid()
{
    // Unlike in SwitchQuickTips, the control is taken to show the new state already, so its value
    // is applied as it stands and saved as 0 or 1.
    const int32_t value = nBattlePanels::PanelServices().mGetControlValue(kGridSwitch) > 0 ? 1 : 0;
    tState_Namespace_Tactical::tState_Tactical::SetGridVisible(value != 0);
    nPrefsPanel::SaveSetting("Grid", value);
}

void tPrefsPanel::HandleEvent(const tGameEvent& event)
{
    switch (event.fType) {
    case kCameraStatus:
        SelectCameraOfPosition(GetRadioValue(tString(nPrefsPanel::kPrefsScene), tString("CameraRadio")));
        return;
    case static_cast<uint32_t>(kCameraTarget):
        ToggleLock();
        return;
    case static_cast<uint32_t>(kQuickTip):
        SwitchQuickTips();
        return;
    case static_cast<uint32_t>(kGridSwitch):
        SwitchGrid();
        return;
    default:
        tArea3Panel::HandleEvent(event);
        return;
    }
}
