#pragma once
// Test kit of the battle screen: a fixture that puts the shell, the sound manager, the
// music director, the battle bindings and the battle screen state back to their start
// and binds recording services: settable clocks, a sleeper that fails the test, the
// session's answers and polls, the player's ship, scenes, texts, cursors, models, the
// camera (its look point on the plane z = 0; the state's camera and the screen projector
// set up so that each window point of the 800 x 600 viewport picks the plane point of the
// same x and y), the battle interface and the messages queued, as (id, target, delay,
// fields).
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/StateTactical.h"
#include "fx/present/Visual3D.h"
#include "sound/testing/RecordingSndMgr.h"

#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nBattleKit {

using namespace tState_Namespace_Tactical;

// A model visual whose release answers as told.
class tKitVisual : public t3DVisual {
public:
    explicit tKitVisual(std::string file, bool releasable, int32_t* alive)
        : fFile(std::move(file)),
          fReleasable(releasable),
          fAlive(alive)
    {
        ++*fAlive;
    }
    ~tKitVisual() override { --*fAlive; }
    bool mRelease() override { return fReleasable; }
    void mDraw(tView3D*, float, int32_t) override {}
    float mGetRadius() override { return 1.0f; }

    std::string fFile;
    bool fReleasable;
    int32_t* fAlive;
};

// Sound: the recording manager's music calls, plus every sample, fade-out and
// fading query, each with the kit's clock in milliseconds.
class tKitSndMgr : public nSoundTest::tRecordingSndMgr {
public:
    explicit tKitSndMgr(const double* nowMicros) : fNow(nowMicros) {}
    uint32_t mPlay(int32_t soundId, int32_t) override
    {
        mLog("sample " + std::to_string(soundId));
        return 1;
    }
    void mFadeMusic(double milliseconds, bool immediate) override
    {
        mLog("fademusic " + std::to_string(static_cast<int64_t>(milliseconds)) + (immediate ? " now" : ""));
        nSoundTest::tRecordingSndMgr::mFadeMusic(milliseconds, immediate);
    }
    void mFadeOutAll(double milliseconds, bool immediate) override
    {
        mLog("fadeall " + std::to_string(static_cast<int64_t>(milliseconds)) + (immediate ? " now" : ""));
        fFading = !immediate;
    }
    bool mIsFading() override { return fFading; }
    void mLog(const std::string& what);

    const double* fNow;
    bool fFading = false;
    // "<ms> <call>".
    std::vector<std::string> fCalls;
};

class tKitCamera : public tBattleCamera {
public:
    void Reset(int32_t camera) override { fResets.push_back(camera); }
    bool GetLookPoint(tVector3& point) override
    {
        point = fLook;
        return fHasLook;
    }
    std::vector<int32_t> fResets;
    tVector3 fLook{0.0f, 0.0f, 0.0f};
    bool fHasLook = true;
};

class tKitInterface : public tTacticalInterface {
public:
    explicit tKitInterface(std::vector<uint32_t>* events, int32_t* ticks) : fEvents(events), fTicks(ticks) {}
    void HandleEvent(const tGameEvent& event) override { fEvents->push_back(event.fType); }
    void Tick() override { ++*fTicks; }
    bool IsFleetPanelKept() const override { return fFleetKept; }
    void SetFleetPanelKept(bool kept) override { fFleetKept = kept; }
    uint32_t GetLastPanelCommand() const override { return fLastPanel; }
    void SetTeamChat(bool team) override { fChatCalls.push_back(team ? "team" : "all"); }
    void SetChatText(const tString& text) override
    {
        const char* chars = text.mGetChars();
        fChatCalls.push_back(std::string("text '") + (chars != nullptr ? chars : "") + "'");
    }
    bool IsSliding() const override { return fSliding; }
    int32_t GetSlideState() const override { return fSlideState; }
    void ShowArea6Panel(int32_t systemType) override { fArea6Panels.push_back(systemType); }
    void ShowArea6MultiPanel() override { fArea6Panels.push_back(kMultiPanel); }
    static constexpr int32_t kMultiPanel = -1;
    std::vector<uint32_t>* fEvents;
    int32_t* fTicks;
    bool fSliding = false;
    int32_t fSlideState = 1;
    // The area-6 panels shown: system types, kMultiPanel for the weapons'.
    std::vector<int32_t> fArea6Panels;
    bool fFleetKept = false;
    uint32_t fLastPanel = 0x1010B;
    std::vector<std::string> fChatCalls;
};

struct tKitEntity {
    tVector3 fPosition{0.0f, 0.0f, 0.0f};
    bool fHoverable = true;  // entity property 2
};

class tKitServices : public tBattleScreenServices {
public:
    double mRealTimeMicros() override { return fNowMicros; }
    void mSleepMilliseconds(int32_t milliseconds) override
    {
        ADD_FAILURE() << "the battle screen slept " << milliseconds << " ms";
    }
    bool mIsGameRunning() override { return fGameRunning; }
    int32_t mGetLocalPlayerId() override { return fLocalPlayer; }
    bool mIsNetworkGame() override { return fNetworkGame; }
    int32_t mGetPlayerRace() override { return fRace; }
    int32_t mGetFilmState() override { return fFilmState; }
    bool mTakeHostChangedFlag() override { return std::exchange(fHostChanged, false); }
    int32_t mPollSessionEvent(int32_t& player) override;
    int32_t mPollHostEvent() override { return Take(fHostEvents); }
    int32_t mPollConnectionEvent() override { return Take(fConnectionEvents); }
    bool mGetPlayerName(int32_t player, tString& name) override;
    int32_t mGetHostPlayerId() override { return fHostPlayer; }
    int32_t mGetPlayerValue(int32_t player) override { return fPlayerValues.count(player) ? fPlayerValues[player] : 0; }
    bool mGetLobbyFlag() override { return fLobbyFlag; }
    void mCloseSession() override { ++fSessionCloses; }
    void mQueueMessage(const tBattleNetMessage& message) override
    {
        fMessages.push_back(message);
        if (fForwardMessages)
            tBattleScreenServices::mQueueMessage(message);
    }
    int32_t mGetSessionState() override { return fSessionState; }
    bool mIsObserverMode() override { return fObserverMode; }
    void mLeaveSession() override { ++fSessionLeaves; }
    void mQuitProgram() override { ++fQuits; }
    int32_t mGetGameType() override { return fGameType; }
    void mSetGameType(int32_t type) override { fGameType = type; }
    bool mIsLocalPlayerHost() override { return fLocalHost; }
    void mRestoreSavedFleet() override { ++fFleetRestores; }
    void mCloseCampaignPanels() override { ++fCampaignPanelCloses; }
    int32_t mGetSpeedLevel() override { return fSpeedLevel; }
    void mSetSpeedLevel(int32_t level) override { fSpeedLevel = level; }
    float mGetPlaybackRate() override { return fPlaybackRate; }
    void mSetPlaybackRate(float rate) override { fPlaybackRate = rate; }
    float mGetTimeScale() override { return fTimeScale; }
    float mGetClockRate() override { return fClockRate; }
    float mReadClockRate() override { return fReadClockRate; }
    void mRefreshSpeedDisplay() override { ++fSpeedRefreshes; }
    void mPostScriptEvent(int32_t event, const std::array<int32_t, 5>& values,
                          const std::array<float, 5>& reals) override
    {
        fScriptEvents.push_back({event, values, reals});
    }
    void mMissionOverNotice() override { ++fMissionOverNotices; }
    tCameraMgr* mCameraMgr() override { return fCameraMgr; }
    void mSetTemplateControlValue(const char* scene, const char* control, int32_t value) override
    {
        if (fRealControls)
            tBattleScreenServices::mSetTemplateControlValue(scene, control, value);
        fTemplateControls.push_back(std::string(scene) + "." + control + "=" + std::to_string(value));
        fTemplateValues[std::string(scene) + "." + control] = value;
    }
    int32_t mGetTemplateControlValue(const char* scene, const char* control) override
    {
        if (fRealControls)
            return tBattleScreenServices::mGetTemplateControlValue(scene, control);
        const auto found = fTemplateValues.find(std::string(scene) + "." + control);
        return found != fTemplateValues.end() ? found->second : -1;
    }
    void mSetTemplateRadioEnabledCount(const char* scene, const char* control, int32_t count) override
    {
        fTemplateControls.push_back(std::string(scene) + "." + control + " enabled " + std::to_string(count));
    }
    void mRevealScene(const char* name) override { fScenes.push_back(std::string("reveal ") + name); }
    void mConcealScene(const char* name) override { fScenes.push_back(std::string("conceal ") + name); }
    void mSetNamedString(const char* name, const tString& text) override;
    void mSetHudDisplayLevel(int32_t level) override { fHudLevels.push_back(level); }
    bool mGetEntityParams(int32_t id, std::array<int32_t, 6>& params) override
    {
        if (fEntityParamsOfEntities)
            return tBattleScreenServices::mGetEntityParams(id, params);
        const auto found = fEntityParams.find(id);
        if (found == fEntityParams.end())
            return false;
        params = found->second;
        return true;
    }
    void mSetEntityParams(int32_t id, const std::array<int32_t, 6>& params) override
    {
        if (fEntityParamsOfEntities)
            tBattleScreenServices::mSetEntityParams(id, params);
        else
            fEntityParams[id] = params;
    }
    tEntityMgr& mEntities() override
    {
        return fEntityMgr != nullptr ? *fEntityMgr : tBattleScreenServices::mEntities();
    }
    void mPostShipEvent(int32_t event, int32_t team, int32_t id, int32_t value) override
    {
        fShipEvents.push_back({event, team, id, value});
    }
    void mSetControlValue(int32_t id, int32_t value) override
    {
        if (fRealControls)
            tBattleScreenServices::mSetControlValue(id, value);
        else
            fControls[id] = value;
    }
    bool mHasPlayerShip() override { return fHasShip; }
    int32_t mGetPlayerShipId() override { return fHasShip ? fShipId : -1; }
    int32_t mGetAlertLevel() override { return fAlertLevel; }
    void mSetAlert(int32_t level) override
    {
        fAlertCalls.push_back(level);
        fAlertLevel = level;
    }
    int32_t mGetTargetVisibility() override { return fTargetVisibility; }
    bool mGetHoverEntity(int32_t id, tVector3& position) override;
    void mDestroyHumanFleetShips(int32_t player) override { fDestroyedFleets.push_back(player); }
    int32_t mGetFleetSize() override { return static_cast<int32_t>(fFleet.size()); }
    int32_t mGetFleetShipId(int32_t index) override
    {
        return index >= 0 && index < mGetFleetSize() ? fFleet[static_cast<size_t>(index)] : 0;
    }
    // With the kit's entities the take-over and the script events act on them.
    bool mSetPlayersShip(int32_t id) override
    {
        fPlayersShips.push_back(id);
        return fEntityMgr != nullptr ? tBattleScreenServices::mSetPlayersShip(id) : fTakeOverAnswer;
    }
    void mNotifyScript(int32_t id, uint32_t event, int32_t value) override
    {
        fScriptNotices.push_back({id, static_cast<int32_t>(event), value});
        if (fEntityMgr != nullptr)
            tBattleScreenServices::mNotifyScript(id, event, value);
    }
    std::string mGetMissionTitle() override { return fMissionTitle; }
    void mMissionFrameStep() override { ++fMissionSteps; }
    void mResumeScripts() override { ++fScriptResumes; }
    tString mLookupUIString(const char* tag, int32_t index) override;
    tString mFormatUIString(const char* tag, int32_t index, const char* argument, const tString& text) override;
    void mShowText(const tString& text, const uint32_t* colour) override;
    void mShowKey(const char* key, uint32_t colour, float seconds) override;
    void mShowMessage(const char* key, int32_t variant, const uint32_t* colour, float seconds) override;
    void mClearLowerText() override { ++fLowerClears; }
    void mShowStandardCursor(int32_t race) override { fCursors.push_back("standard " + std::to_string(race)); }
    void mSelectCursorSet(const char* name) override { fCursors.push_back(name); }
    void mSelectUIFont(int32_t race) override { fFonts.push_back(race); }
    t3DVisual* mCreateModelVisual(const char* file) override;
    bool mReleaseModelVisual(t3DVisual* visual) override { return visual->mRelease(); }
    void mDeleteModelVisual(t3DVisual* visual) override { delete visual; }
    int32_t mGetScreenWidth() override { return fScreenWidth; }
    int32_t mGetScreenHeight() override { return fScreenHeight; }
    void mGetMousePosition(int32_t& x, int32_t& y) override
    {
        x = fMouseX;
        y = fMouseY;
    }
    bool mShowScene(const std::string& name) override
    {
        fScenes.push_back("show " + name);
        return true;
    }
    bool mShowSceneSized(const std::string& name, int32_t width, int32_t height) override
    {
        fScenes.push_back("show " + name + " " + std::to_string(width) + "x" + std::to_string(height));
        return true;
    }
    bool mUnloadScene(const std::string& name) override
    {
        fScenes.push_back("unload " + name);
        return true;
    }
    bool mHideScene(const std::string& name) override
    {
        fScenes.push_back("hide " + name);
        return true;
    }
    bool mGetSceneObjectRect(const std::string& name, tWindowRect& rect) override;
    void mSetLayoutParameter(int32_t value) override { fLayoutParameters.push_back(value); }
    int32_t mGetControlValue(int32_t id) override
    {
        if (fRealControls)
            return tBattleScreenServices::mGetControlValue(id);
        return fControls.count(id) ? fControls[id] : -1;
    }
    void mResetUIStage() override { ++fStageResets; }
    tBattleCamera& mCamera() override { return fCamera; }
    std::unique_ptr<tTacticalInterface> mCreateInterface(tState_Tactical& state) override
    {
        ++fInterfacesMade;
        if (fRealInterface)
            return std::make_unique<tTacticalInterface>(&state);
        return std::make_unique<tKitInterface>(&fInterfaceEvents, &fInterfaceTicks);
    }
    bool mGetViewport(tWindowRect& rect) override
    {
        rect = fView;
        return fHasView;
    }
    void mSetViewport(const tWindowRect& rect) override { fViewportsSet.push_back(rect); }

    static int32_t Take(std::deque<int32_t>& queue);

    double fNowMicros = 1000000.0;
    bool fGameRunning = false;
    int32_t fLocalPlayer = -1;
    bool fNetworkGame = false;
    int32_t fRace = 0;
    int32_t fFilmState = 0;
    bool fHostChanged = false;
    std::deque<std::pair<int32_t, int32_t>> fSessionEvents;  // (event, player)
    std::deque<int32_t> fHostEvents;
    std::deque<int32_t> fConnectionEvents;
    std::map<int32_t, std::string> fPlayerNames;
    int32_t fHostPlayer = -1;
    std::map<int32_t, int32_t> fPlayerValues;
    bool fLobbyFlag = false;
    int32_t fSessionCloses = 0;
    std::vector<tBattleNetMessage> fMessages;
    // Also queue each message on the entities' message queue.
    bool fForwardMessages = false;
    int32_t fSessionState = 1;
    int32_t fSessionLeaves = 0;
    int32_t fQuits = 0;
    int32_t fGameType = 0;
    bool fLocalHost = true;
    int32_t fFleetRestores = 0;
    int32_t fCampaignPanelCloses = 0;
    int32_t fSpeedLevel = 1;
    float fPlaybackRate = 1.0f;
    float fTimeScale = 1.0f;
    float fClockRate = 1.0f;
    float fReadClockRate = 1.0f;
    int32_t fSpeedRefreshes = 0;
    struct tScriptEvent {
        int32_t fEvent;
        std::array<int32_t, 5> fValues;
        std::array<float, 5> fReals;
        bool operator==(const tScriptEvent&) const = default;
    };
    std::vector<tScriptEvent> fScriptEvents;
    int32_t fMissionOverNotices = 0;
    tCameraMgr* fCameraMgr = nullptr;
    std::vector<std::string> fTemplateControls;
    // The template controls' values as set, by "<scene>.<control>" (missing: -1).
    std::map<std::string, int32_t> fTemplateValues;
    std::map<std::string, std::string> fNamedStrings;
    // The texts a tag's alternatives give; a tag not here answers "tag#index".
    std::map<std::string, std::vector<tString>> fUIStrings;
    std::vector<int32_t> fHudLevels;
    // The entities that carry editor parameters.
    std::map<int32_t, std::array<int32_t, 6>> fEntityParams;
    bool fObserverMode = false;
    // The entities the ship orders drive (null: the process's).
    tEntityMgr* fEntityMgr = nullptr;
    // The editor's parameters are those of the entities of mEntities, not fEntityParams.
    bool fEntityParamsOfEntities = false;
    // (event, team, ship ID, value).
    std::vector<std::array<int32_t, 4>> fShipEvents;
    bool fHasShip = false;
    int32_t fShipId = 100;
    int32_t fAlertLevel = 0;
    std::vector<int32_t> fAlertCalls;
    int32_t fTargetVisibility = 0;
    std::map<int32_t, tKitEntity> fEntities;
    std::vector<int32_t> fDestroyedFleets;
    // The player record's fleet ship IDs; the take-overs asked and the answer without
    // the kit's entities; the script events posted, as (entity, event, value).
    std::vector<int32_t> fFleet;
    std::vector<int32_t> fPlayersShips;
    bool fTakeOverAnswer = true;
    std::vector<std::array<int32_t, 3>> fScriptNotices;
    std::string fMissionTitle;
    int32_t fMissionSteps = 0;
    int32_t fScriptResumes = 0;
    // "<text> <colour as 8 hex digits or default>", "key <key> <colour> <seconds>",
    // "message <key> <variant> <colour or default> <seconds>".
    std::vector<std::string> fTexts;
    // The texts also go to the real logs and the UI string tables answer the look-ups.
    bool fRealTexts = false;
    int32_t fLowerClears = 0;
    std::vector<std::string> fCursors;
    std::vector<int32_t> fFonts;
    std::vector<std::string> fModelsMade;
    bool fModelsReleasable = true;
    int32_t fModelsAlive = 0;
    int32_t fScreenWidth = 800;
    int32_t fScreenHeight = 600;
    int32_t fMouseX = -1;
    int32_t fMouseY = -1;
    std::vector<std::string> fScenes;
    std::map<std::string, tWindowRect> fSceneObjects;
    std::vector<int32_t> fLayoutParameters;
    std::map<int32_t, int32_t> fControls;
    // The controls of the UI stage (by their ids and by template) in place of the maps
    // (template writes are still recorded).
    bool fRealControls = false;
    int32_t fStageResets = 0;
    tKitCamera fCamera;
    int32_t fInterfacesMade = 0;
    // The battle screen's own interface instead of the recording one.
    bool fRealInterface = false;
    std::vector<uint32_t> fInterfaceEvents;
    int32_t fInterfaceTicks = 0;
    bool fHasView = true;
    tWindowRect fView{0, 0, 800, 600};
    std::vector<tWindowRect> fViewportsSet;
};

// A state the kit registers under a name, for the switches the battle screen makes.
class tKitNextState : public tGameState {
public:
    explicit tKitNextState(const char* name) : fName(name) {}
    bool Enter() override
    {
        ++fEnters;
        return true;
    }
    const char* GetName() const override { return fName; }
    const char* fName;
    int32_t fEnters = 0;
};

class tBattleKit : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the battle screen current (from the kit's own first state).
    void EnterBattle();
    // One frame of the state manager.
    void Frame();
    // Queues an event of the code (parameter, x, y).
    static void Queue(uint32_t code, uint32_t parameter = 0, int32_t x = -1, int32_t y = -1);
    void AdvanceMillis(double milliseconds) { fServices.fNowMicros += milliseconds * 1000.0; }
    tState_Tactical& State() { return tState_Tactical::Instance(); }
    // The screen projector at unit scales (one window pixel one unit at depth 1) and the
    // state's camera matrix of the last frame drawn: the eye 1 below the plane under the
    // viewport's centre (400, 300), looking up the z axis. The picks come out exact.
    static void AimCameraAtViewport();

    tKitServices fServices;
    std::unique_ptr<tKitSndMgr> fSound;
    std::unique_ptr<tKitNextState> fFirst;
    std::unique_ptr<tKitNextState> fSelectGame;
    std::unique_ptr<tKitNextState> fContinueCampaign;
};

}  // namespace nBattleKit
