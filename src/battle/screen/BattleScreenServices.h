#pragma once
// What the battle screen takes from its neighbours: the session (players, notices, the
// message queue, the game's running flag), the player's ship, the mission scripts, the
// scrolling HUD texts, cursors, models, the camera and the clocks. The battle screen and
// the sessions are peers under the front end, so the front end binds a session's
// services at start-up; the default one is "no session": no local player (id -1), the
// game not running, nothing polled, messages dropped. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"
#include "Vantor/Base/String/String.h"
#include "app/GameEvent.h"
#include "battle/screen/TacticalInterface.h"
#include "battle/screen/WindowRect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class t3DVisual;
class tEntityMgr;

namespace tState_Namespace_Tactical {

class tState_Tactical;
class tTargetingWorld;
class tCameraMgr;

// A battle message as the screen queues it: id, target entity (-1: none), delay in
// seconds (-1.0: none) and the 32-bit fields of its body in order.
struct tBattleNetMessage {
    int32_t fId = 0;
    int32_t fTarget = -1;
    double fDelay = -1.0;
    std::vector<int32_t> fFields;
    // Whose queue takes it: every player's (kAllPlayers), the local player's
    // (kLocalQueue) or that player's.
    int32_t fQueueOf = kAllPlayers;
    static constexpr int32_t kAllPlayers = -1;
    static constexpr int32_t kLocalQueue = -2;
    bool operator==(const tBattleNetMessage&) const = default;
};

// The battle camera as far as the screen needs it.
class tBattleCamera {
public:
    virtual ~tBattleCamera() = default;
    virtual void Reset(int32_t /*camera*/) {}
    // The point the camera looks at; false when there is none.
    virtual bool GetLookPoint(tVector3& /*point*/) { return false; }
    // The entity the cameras follow; -1 follows the player's ship.
    virtual void SetFollowID(int32_t /*id*/) {}
    virtual int32_t GetFollowID() const { return -1; }
};

class tBattleScreenServices {
public:
    tBattleScreenServices() = default;
    tBattleScreenServices(const tBattleScreenServices&) = delete;
    tBattleScreenServices& operator=(const tBattleScreenServices&) = delete;
    virtual ~tBattleScreenServices() = default;

    // Clocks. The real-time clock in microseconds; waits of the screen never sleep.
    virtual double mRealTimeMicros();
    virtual void mSleepMilliseconds(int32_t milliseconds);

    // Session.
    virtual bool mIsGameRunning() { return false; }
    virtual int32_t mGetLocalPlayerId() { return -1; }
    virtual bool mIsNetworkGame() { return false; }
    virtual int32_t mGetPlayerRace() { return 0; }
    virtual int32_t mGetFilmState() { return 0; }
    virtual bool mTakeHostChangedFlag() { return false; }
    // 0 when none; player is the event's player.
    virtual int32_t mPollSessionEvent(int32_t& /*player*/) { return 0; }
    virtual int32_t mPollHostEvent() { return 0; }
    virtual int32_t mPollConnectionEvent() { return 0; }
    // The name of a valid player record; false when there is none.
    virtual bool mGetPlayerName(int32_t /*player*/, tString& /*name*/) { return false; }
    virtual int32_t mGetHostPlayerId() { return -1; }
    virtual int32_t mGetPlayerValue(int32_t /*player*/) { return 0; }
    virtual bool mGetLobbyFlag() { return false; }
    // The local player watches the battle without a ship.
    virtual bool mIsObserverMode() { return false; }
    virtual void mCloseSession() {}
    // Queues the message on the entities' message queue (none: dropped).
    virtual void mQueueMessage(const tBattleNetMessage& message);
    // The session's state: 0 before the battle runs; the ship orders wait for it.
    virtual int32_t mGetSessionState() { return 0; }
    // Leaves the network session; quits the program (the default does not return).
    virtual void mLeaveSession() {}
    virtual void mQuitProgram();
    // 0 none, 1 to 3 single games, 4 the single-player and 5 the online campaign.
    virtual int32_t mGetGameType() { return 0; }
    virtual void mSetGameType(int32_t /*type*/) {}
    // Whether the local player hosts the session (true without a session).
    virtual bool mIsLocalPlayerHost() { return true; }
    virtual void mRestoreSavedFleet() {}
    // The campaign's battle panels close (no campaign client yet: nothing).
    virtual void mCloseCampaignPanels() {}

    // The game clock: speed level 1 to 11, a film's playback rate, the turning scale, the
    // firing rate and the clock's current rate (game seconds to a second of real time).
    virtual int32_t mGetSpeedLevel() { return 1; }
    virtual void mSetSpeedLevel(int32_t /*level*/) {}
    virtual float mGetPlaybackRate() { return 1.0f; }
    virtual void mSetPlaybackRate(float /*rate*/) {}
    virtual float mGetTimeScale() { return 1.0f; }
    virtual float mGetClockRate() { return 1.0f; }
    virtual float mReadClockRate() { return 1.0f; }
    virtual void mRefreshSpeedDisplay() {}

    // The player's ship and the entities under the mouse.
    virtual bool mHasPlayerShip() { return false; }
    virtual int32_t mGetPlayerShipId() { return -1; }
    virtual int32_t mGetAlertLevel() { return 0; }
    // 0 green, 1 yellow, 2 red.
    virtual void mSetAlert(int32_t /*level*/) {}
    // How well the player's ship perceives its target ship (13: hidden); 0 without one.
    virtual int32_t mGetTargetVisibility() { return 0; }
    // The entity's position when it exists and may be hovered (entity property 2).
    virtual bool mGetHoverEntity(int32_t /*id*/, tVector3& /*position*/) { return false; }
    // Destroys the ships of the player's human fleet.
    virtual void mDestroyHumanFleetShips(int32_t /*player*/) {}
    // The player record's fleet: its number of ships and the entity ID of a fleet ship
    // (index 0 to 5; 0 outside). No session: no fleet.
    virtual int32_t mGetFleetSize() { return 0; }
    virtual int32_t mGetFleetShipId(int32_t /*index*/) { return 0; }
    // The player takes over a ship of mEntities that this machine drives: the entity
    // manager makes it the player's ship and hands the former one to the AI. False, and
    // nothing changes, for an ID that names no live ship driven here.
    virtual bool mSetPlayersShip(int32_t id);
    // A mission-script event posted on the entity of mEntities with the value (when the
    // entity's script mask holds the event).
    virtual void mNotifyScript(int32_t id, uint32_t event, int32_t value);
    // What the targeting commands read of the world (the process's entities).
    virtual tTargetingWorld& mTargetingWorld();
    // The entities whose player's ship the ship orders drive (the process's).
    virtual tEntityMgr& mEntities();
    // The six influence parameters of an entity of mEntities that carries them
    // (kEntityInfluence); false, and nothing written, for none or another entity.
    virtual bool mGetEntityParams(int32_t id, std::array<int32_t, 6>& params);
    virtual void mSetEntityParams(int32_t id, const std::array<int32_t, 6>& params);

    // Mission scripts.
    virtual std::string mGetMissionTitle() { return {}; }
    // The scripts' goal-indicator message reaches the head-up display from here on (the
    // battle screen's entry binds it; without a session there is nothing to bind).
    virtual void mBindGoalIndicators() {}
    virtual void mMissionFrameStep() {}
    // A ship event of the mission scripts (team, ship ID, value).
    virtual void mPostShipEvent(int32_t /*event*/, int32_t /*team*/, int32_t /*id*/, int32_t /*value*/) {}
    // A script event with its five whole and five real values.
    virtual void mPostScriptEvent(int32_t /*event*/, const std::array<int32_t, 5>& /*values*/,
                                  const std::array<float, 5>& /*reals*/)
    {
    }
    // The help manager's notice that the mission is over.
    virtual void mMissionOverNotice() {}
    virtual void mResumeScripts() {}

    // Texts: the UI string table's text, the upper scrolling text (a colour word of
    // blue, green, red, alpha) and the lower one.
    virtual tString mLookupUIString(const char* tag, int32_t index);
    virtual tString mFormatUIString(const char* tag, int32_t index, const char* argument, const tString& text);
    // A null colour shows the text in the default colour.
    virtual void mShowText(const tString& text, const uint32_t* colour);
    virtual void mShowKey(const char* key, uint32_t colour, float seconds);
    // The key's variant (-1: its own text) in the upper one, in the colour (null: the
    // default), through its repeat filter of the seconds.
    virtual void mShowMessage(const char* key, int32_t variant, const uint32_t* colour, float seconds);
    virtual void mClearLowerText();

    // Cursors, fonts and models.
    virtual void mShowStandardCursor(int32_t race);
    virtual void mSelectCursorSet(const char* name);
    virtual void mSelectUIFont(int32_t race);
    // A model visual of the file; null when none can be made.
    virtual t3DVisual* mCreateModelVisual(const char* file);
    // True when the visual is no longer used and may be deleted.
    virtual bool mReleaseModelVisual(t3DVisual* visual);
    virtual void mDeleteModelVisual(t3DVisual* visual);

    // The screen: window width and height, scenes of the game's UI stage and controls by id.
    virtual int32_t mGetScreenWidth();
    virtual int32_t mGetScreenHeight();
    // The mouse position of the state manager.
    virtual void mGetMousePosition(int32_t& x, int32_t& y);
    virtual bool mShowScene(const std::string& name);
    // Loads and shows the scene laid out for a design size.
    virtual bool mShowSceneSized(const std::string& name, int32_t width, int32_t height);
    virtual bool mHideScene(const std::string& name);
    virtual bool mUnloadScene(const std::string& name);
    // The rectangle of the named object of the shown scenes; false when none.
    virtual bool mGetSceneObjectRect(const std::string& name, tWindowRect& rect);
    virtual void mSetLayoutParameter(int32_t /*value*/) {}
    virtual int32_t mGetControlValue(int32_t id);
    virtual void mSetControlValue(int32_t id, int32_t value);
    virtual void mResetUIStage() {}

    // The battle's camera, interface and 3D view. The camera is the camera manager's
    // (ManagedBattleCamera.h) unless a test binds its own.
    virtual tBattleCamera& mCamera();
    // The camera manager the camera commands drive and the render pass draws through;
    // null without one.
    virtual tCameraMgr* mCameraMgr() { return nullptr; }
    // A control of a template scene (the preferences' camera radio).
    virtual void mSetTemplateControlValue(const char* scene, const char* control, int32_t value);
    // The choice of a template scene's radio; -1 when the control is missing.
    virtual int32_t mGetTemplateControlValue(const char* scene, const char* control);
    // Only the radio's first count choices can be chosen.
    virtual void mSetTemplateRadioEnabledCount(const char* scene, const char* control, int32_t count);
    // Shows a loaded scene and its objects again, or hides them; the scene stays loaded.
    virtual void mRevealScene(const char* name);
    virtual void mConcealScene(const char* name);
    // The text of a named string value of the controls.
    virtual void mSetNamedString(const char* name, const tString& text);
    // The head-up display's level of detail (0, 1 or 3).
    virtual void mSetHudDisplayLevel(int32_t level);
    virtual std::unique_ptr<tTacticalInterface> mCreateInterface(tState_Tactical& state);
    // The 3D view's viewport; false without a view.
    virtual bool mGetViewport(tWindowRect& rect);
    virtual void mSetViewport(const tWindowRect& rect);

private:
    std::unique_ptr<tBattleCamera> fCamera;
};

// The services in use (the "no session" default until one is bound).
tBattleScreenServices& BattleScreenServices();
// Binds the services (null: the default again); the caller keeps them alive.
void SetBattleScreenServices(tBattleScreenServices* services);

}  // namespace tState_Namespace_Tactical
