#pragma once
// What the battle interface takes of the UI stage, the session, the mission and the
// player's ship beyond the battle screen's own services. The default answers from the
// game stage, the settings and the entity manager of the battle screen's services; the
// session's and the mission's parts answer "none" until the program binds its own
// services. Main thread only.
#include "Vantor/Base/String/String.h"
#include "battle/screen/SceneSlider.h"
#include "battle/screen/TargetHudTexts.h"
#include "battle/screen/WindowRect.h"

#include <cstdint>
#include <memory>

class tINIMgr;

namespace tState_Namespace_Tactical {

class tInterfaceServices {
public:
    tInterfaceServices() = default;
    tInterfaceServices(const tInterfaceServices&) = delete;
    tInterfaceServices& operator=(const tInterfaceServices&) = delete;
    virtual ~tInterfaceServices() = default;

    // The stage. A scene is shown inside the parent scene at the place the template scene
    // holds for it (the template's "t%" and the scene's name; an empty parent: inside the
    // template's own scene when that is shown, else on the stage; no template and no
    // parent: as a scene of its own); false when it cannot be shown.
    virtual bool mShowScene(const tString& name, const tString& templateName, const tString& parent);
    // Closes the scene (its controls released); a later show makes it again.
    virtual bool mHideScene(const tString& name);
    // Hides the scene's objects while it stays loaded, its controls registered, for a panel
    // to reveal again.
    virtual bool mConcealScene(const tString& name);
    // The window rectangle of the named scene or control; false when there is none.
    virtual bool mGetSceneRect(const tString& name, tWindowRect& rect);
    // Puts the named scene's top left corner at (x, y); false when there is none.
    virtual bool mMoveScene(const tString& name, int32_t x, int32_t y);
    virtual bool mHasControl(const tString& scene, const tString& control);
    virtual void mActivateControl(const tString& scene, const tString& control);
    // Selects the choice (from 1) of the named radio control; false when there is none.
    virtual bool mSelectRadio(const tString& control, int32_t choice);
    virtual std::unique_ptr<tSceneSlider> mMakeSlider();
    // The window's resolution name ("1024x768").
    virtual tString mResolutionName();
    // The player's settings file.
    virtual tINIMgr* mSettings();

    // Clocks: the battle's whole seconds of real time since its timer started, and the
    // game clock in seconds.
    virtual double mBattleSeconds() { return 0.0; }
    virtual double mGameSeconds() { return 0.0; }

    // Session and mission.
    // The voice-over line of the event.
    virtual void mRequestVoiceEvent(int32_t event);
    virtual void mSendChat(const tString& /*text*/) {}
    // The session's connection type (8: the campaign server's).
    virtual int32_t mGetConnectionType() { return 0; }
    // The session makes a ship for the local player.
    virtual void mSetUpPlayerShip() {}
    // The player record takes the battle's ships (and, on a networked host, the ships
    // of the first id block).
    virtual void mUpdatePlayerRecordShips() {}
    // The mission's texts 0 and 1, its type and its description flags.
    virtual tString mGetMissionText(int32_t /*index*/) { return tString(); }
    virtual int32_t mGetMissionType() { return 0; }
    virtual uint32_t mGetMissionFlags() { return 0; }

    // The local player's own ship, on the machine that drives it.
    // The deep scan: false without a science officer, else toggled and its new state.
    virtual bool mToggleDeepScan(bool& on);
    // The self-destruct: false without a science officer.
    virtual bool mToggleSelfDestruct();
    // The countdown of the self-destruct (negative: none); false without the ship or its
    // science officer.
    virtual bool mGetSelfDestructCountdown(float& countdown);
    // True, with the id of the ship owning the launcher, when the ship is not cloaked, its
    // helm is not in erratic manoeuvres and its probe launcher has a probe ready.
    virtual bool mIsProbeReady(int32_t& ownerId);
    // The helm's high-energy-turn value; false without one.
    virtual bool mGetHETValue(float& value);
    virtual void mReviveShip(float amount);
    // The texts of the target element for the player's ship's target; false without the
    // ship or a target.
    virtual bool mGetTargetTexts(tTargetTexts& texts);
};

tInterfaceServices& InterfaceServices();
// Binds the services (null: the default again); the caller keeps them alive.
void SetInterfaceServices(tInterfaceServices* services);

}  // namespace tState_Namespace_Tactical
