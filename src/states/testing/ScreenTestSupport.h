/*
 * Runs front-end screens under googletest against fakes that record what a screen asks for and
 * answer from fields a test can set. The ScreenTest fixture owns the fakes, registers them in
 * SetUp and withdraws them in TearDown, so each test starts with fresh records. A test typically
 * prepares fields such as the missions or missing scenes, enters a state, posts input through Key,
 * Mouse or Command, moves the clock with Advance, runs Frame, and then checks the logs and maps.
 * Time is a single shared counter that moves only when a test changes it.
 */
#pragma once
// Test support of the front-end screens: the shell reset, a fake clock, a recording
// screen UI, fake player record, session and game, and helpers that post input through
// the current state's filters as the manager does.
#include "Vantor/UI/Core/Rect16.h"
#include "app/FrameCallList.h"
#include "app/testing/ShellTestSupport.h"
#include "missions/MissionCatalogue.h"
#include "missions/records/Strength.h"
#include "network/NetControl.h"
#include "network/testing/CountingNet.h"
#include "sound/SndMgr.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenReset.h"
#include "states/ScreenUI.h"
#include "states/Startup.h"
#include "states/testing/AftermathTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nScreenTest {

// The static sits inside an inline function, so all translation units of a program share one
// counter. Returning a reference lets the fixture both set and advance it. Its value outlives a
// test, which is why SetUp writes it again.
inline int64_t& FakeMicros()
{
    static int64_t now = 0;
    return now;
}

// Plain function form of the counter, as ResetRealTimer takes a function to call for the time.
inline int64_t FakeTimer()
{
    return FakeMicros();
}

// Records every call; scenes exist unless listed as missing.
class tRecordingUI : public tScreenUI {
public:
    bool mShowSceneAt(const char* scene, bool flag, const tControlTableEntry* table, int32_t width,
                      int32_t height) override
    {
        // Logged before the missing check, so a refused show also appears in fLog. A call for
        // scene Main with the flag set, a table and size 640 by 480 gives "show Main 1 table
        // 640x480"; without a table that word is left out.
        Note("show " + std::string(scene) + (flag ? " 1" : " 0") + (table ? " table" : "") + " " +
             std::to_string(width) + "x" + std::to_string(height));
        if (fMissing.count(scene))
            return false;
        fShown.insert(scene);
        return true;
    }
    bool mHideScene(const char* scene) override
    {
        Note("hide " + std::string(scene));
        // True only when the scene was in fShown, so hiding the same scene twice answers true and
        // then false.
        return fShown.erase(scene) > 0;
    }
    void mUnloadScene(const char* scene) override
    {
        Note("unload " + std::string(scene));
        fShown.erase(scene);
    }
    // Only logged: hiding or showing a loaded scene leaves fShown alone, so mIsShown still reports
    // what mShowSceneAt, mHideScene and mUnloadScene did.
    void mHideLoadedScene(const char* scene) override { Note("hideloaded " + std::string(scene)); }
    void mShowLoadedScene(const char* scene) override { Note("showloaded " + std::string(scene)); }
    void mBindCommandToControl(int32_t code, const char* control, int32_t enterCode) override
    {
        // The latest code wins for a control bound twice. An enter code of 0 means none was given,
        // and it leaves an enter code from an earlier bind in place until the control is released.
        fBound[control] = code;
        if (enterCode != 0)
            fEnterBound[control] = enterCode;
    }
    void mReleaseControlByName(const char* control) override
    {
        fBound.erase(control);
        fEnterBound.erase(control);
    }
    int32_t mGetTemplateControlValue(const char* scene, const char* control) override
    {
        // Indexing yields 0 for a value never set and also inserts that entry, so fValues may hold
        // controls that were only read. Tests can preset an answer under the "scene/control" key.
        return fValues[std::string(scene) + "/" + control];
    }
    void mSetTemplateControlValue(const char* scene, const char* control, int32_t value) override
    {
        fValues[std::string(scene) + "/" + control] = value;
    }
    // Appended rather than overwritten, so repeated texts to one control stay visible in the order
    // sent.
    void mSendControlText(int32_t id, const std::string& text) override { fTexts.emplace_back(id, text); }
    void mBindTextToControl(const char* control) override { fTextBindings.insert(control); }
    void mUnbindTextFromControl(const char* control) override { fTextBindings.erase(control); }
    std::string mLookupUIString(const char* key) override { return std::string("text of ") + key; }
    // Uses the same fMissing set as mShowSceneAt, so a scene listed there is both absent from the
    // cast and refused when shown.
    bool mSceneInCast(const char* scene) override { return fMissing.count(scene) == 0; }
    void mShowSceneControl(const char* scene, const char* control, bool shown) override
    {
        fSceneControlsShown[std::string(scene) + "/" + control] = shown;
    }
    void mEnableSceneControl(const char* scene, const char* control, bool enabled) override
    {
        fSceneControlsEnabled[std::string(scene) + "/" + control] = enabled;
    }
    bool mGetObjectRect(const char* name, tRect16& rect) override
    {
        // Looks up without inserting; for an unknown object the caller's rect is left untouched
        // and the answer is false.
        const auto found = fObjectRects.find(name);
        if (found == fObjectRects.end())
            return false;
        rect = found->second;
        return true;
    }
    std::string mLookupUIString(const char* key, int32_t variant, const char* parameter,
                                const std::string& value) override
    {
        // Spells the arguments into the result so a test can see which were passed. Key SCORE,
        // variant 2, parameter points and value 50 give "SCORE 2 points=50"; a null parameter
        // gives "SCORE 2=50".
        return std::string(key) + " " + std::to_string(variant) + (parameter ? " " + std::string(parameter) : "") +
               "=" + value;
    }
    // Every tag as " name=text" after the key and variant.
    std::string mFormatUIString(const char* key, int32_t variant, const std::vector<tTag>& tags) override
    {
        // Tags keep the order of the vector: SCORE, variant 2, with tags a=1 and b=2 becomes
        // "SCORE 2 a=1 b=2". With no tags only "SCORE 2" remains.
        std::string text = std::string(key) + " " + std::to_string(variant);
        for (const tTag& tag : tags)
            text += " " + tag.first + "=" + tag.second;
        return text;
    }
    void mDrawCentredText(tGLSurface*, const std::string& text, int32_t size, int32_t flags) override
    {
        Note("draw " + text + " " + std::to_string(size) + " " + std::to_string(flags));
    }

    bool mIsShown(const std::string& scene) const { return fShown.count(scene) > 0; }
    // Counts whole-line matches, each comparison adding 0 or 1. Asking for "hide Main" does not
    // count "hide Main2" or "hideloaded Main", so the full text of the logged line is needed.
    size_t mCount(const std::string& call) const
    {
        size_t n = 0;
        for (const std::string& line : fLog)
            n += line == call;
        return n;
    }

    // Show, hide, unload and draw calls in the order made. Bindings, values and texts are not
    // logged here; they leave their traces in the containers below.
    std::vector<std::string> fLog;
    std::set<std::string> fMissing;
    std::set<std::string> fShown;
    std::map<std::string, int32_t> fBound;
    // The codes posted when the pointer enters a control.
    std::map<std::string, int32_t> fEnterBound;
    std::map<std::string, int32_t> fValues;
    std::vector<std::pair<int32_t, std::string>> fTexts;
    std::set<std::string> fTextBindings;
    // The window rectangles of the shown scenes' objects.
    std::map<std::string, tRect16> fObjectRects;
    // "scene/control" to whether it was last shown, enabled.
    std::map<std::string, bool> fSceneControlsShown;
    std::map<std::string, bool> fSceneControlsEnabled;

private:
    void Note(const std::string& line) { fLog.push_back(line); }
};

// Player record whose answers a test sets through the public fields. Writes are either kept as the
// last value, counted, or appended to a list when their order matters.
class tFakePlayer : public tFrontEndPlayer {
public:
    int32_t mGetUIType() override { return fUIType; }
    void mSetUIType(int32_t type) override
    {
        fUIType = type;
        // Counts writes even when the type is unchanged, so a test can tell a repeated write from
        // none at all.
        ++fUITypeWrites;
    }
    void mSetPlayMode(int32_t mode) override { fPlayModes.push_back(mode); }
    void mSetApplySavedShipStates(bool apply) override { fApplySaved = apply; }
    void mSetShipId(int32_t id, int32_t index) override { fShipIds.emplace_back(id, index); }
    int32_t mGetRace() override { return fRace; }
    void mSetRace(int32_t race) override { fRace = race; }
    // A score not prepared by the test reads as 0, and reading it adds that entry to fScores.
    int32_t mGetAcademyScore(int32_t kind, int32_t index) override { return fScores[{kind, index}]; }
    std::string mGetName() override { return fName; }
    void mSetName(const std::string& name) override
    {
        fName = name;
        ++fNameWrites;
    }

    int32_t fUIType = 0;
    int32_t fUITypeWrites = 0;
    std::vector<int32_t> fPlayModes;
    // Starts true, so a screen that turns the setting off leaves a visible change; one that turns
    // it on does not.
    bool fApplySaved = true;
    std::vector<std::pair<int32_t, int32_t>> fShipIds;
    int32_t fRace = 0;
    // (kind, index) to score.
    std::map<std::pair<int32_t, int32_t>, int32_t> fScores;
    std::string fName;
    int32_t fNameWrites = 0;
};

// Session whose host, lobby and flagged-player answers come from the fields below, with no
// networking behind them. Starting a local session succeeds each time and is remembered in
// fLocalSession.
class tFakeSession : public tFrontEndSession {
public:
    void mSetModeWord(int32_t mode) override { fModeWord = mode; }
    bool mStartLocalSession() override
    {
        fLocalSession = true;
        return true;
    }
    std::vector<uint32_t> mFlaggedPlayers() override { return fFlagged; }
    void mSendSelectMap(uint32_t player, const char* map, const char* mission) override
    {
        // One line per send, as "player map mission": player 7 with map Near and mission Alpha
        // gives "7 Near Alpha".
        fMapsSent.push_back(std::to_string(player) + " " + map + " " + mission);
    }
    bool mConnectFromLobby() override { return fLobby; }
    bool mIsHost() override { return fHost; }
    // The same id on each call, so a test can expect it exactly; it cannot serve where several
    // distinct ids are needed.
    int32_t mNextFreeEntityId() override { return 4242; }
    void mTakeLocalPlayer(bool host) override { fTakenAsHost.push_back(host); }

    int32_t fModeWord = 1;
    bool fLocalSession = false;
    std::vector<uint32_t> fFlagged;
    std::vector<std::string> fMapsSent;
    bool fLobby = false;
    bool fHost = false;
    // Each local player taken: with the host block or not.
    std::vector<bool> fTakenAsHost;
};

// Game side of the screens, answering from fMissions, which the test fills. Lookups scan it from
// the front, so the first match wins among duplicates. Only mFindMissionByHash changes the
// selected script.
class tFakeGame : public tFrontEndGame {
public:
    std::string mGetVersionString() override { return "v9.9"; }
    bool mIsAutoRun() override { return fAutoRun; }
    bool mIsMultiPlayer() override { return fMultiPlayer; }
    void mLoadMissionScriptShipList() override { ++fShipListLoads; }
    void mLoadMissionList() override { ++fMissionListLoads; }
    // Every mission of the type, whatever the race asked for (recorded).
    std::vector<tFrontEndMission> mMissionsFor(int32_t race, int32_t type) override
    {
        // The race is only recorded; the mission's race mask is not applied here, in contrast to
        // mSelectMission.
        fMissionRaces.push_back(race);
        std::vector<tFrontEndMission> found;
        for (const tFrontEndMission& mission : fMissions)
            if (mission.fType == type)
                found.push_back(mission);
        return found;
    }
    std::optional<tFrontEndMission> mSelectMission(int32_t type, int32_t race, int32_t key) override
    {
        // Recorded before the search, so failed selections are listed too. The race is not part of
        // the record.
        fSelections.push_back({type, key});
        for (const tFrontEndMission& mission : fMissions)
            if (mission.fType == type && mission.fKey == key && race >= 0 && race < 32 &&
                (mission.fRaceMask >> race & 1u) != 0)
                return mission;
        return std::nullopt;
    }
    void mSetGameType(int32_t type) override { fGameTypes.push_back(type); }
    int32_t mGetCurrentYear() override { return fCurrentYear; }
    int32_t mStartGame(const std::string& name, bool lockAgain, int32_t type) override
    {
        // Logged whatever the answer, so a refused start is listed as well. Name Alpha with
        // lockAgain true and type 5 gives "Alpha 1 5".
        fStarted.push_back(name + " " + std::to_string(lockAgain) + " " + std::to_string(type));
        return fStartAnswer;
    }
    // The first mission whose script name gives the id; it becomes the selected one.
    std::optional<tFrontEndMission> mFindMissionByHash(uint16_t id) override
    {
        // Cleared first so that a failed search leaves no script selected, rather than the one
        // from an earlier call.
        fSelectedScript.clear();
        for (const tFrontEndMission& mission : fMissions)
            if (MissionNameHash(mission.fScriptName) == id) {
                fSelectedScript = mission.fScriptName;
                return mission;
            }
        return std::nullopt;
    }
    std::optional<tFrontEndMission> mFindMissionByTitle(const std::string& title, int32_t type) override
    {
        // Title and type must both match, and the comparison is case-sensitive. Two missions with
        // the same title and type cannot be told apart here: the first is returned.
        for (const tFrontEndMission& mission : fMissions)
            if (mission.fName == title && mission.fType == type)
                return mission;
        return std::nullopt;
    }
    // Stores a copy of the script name selected at this moment. A strength given before a
    // successful mFindMissionByHash is therefore paired with an empty name.
    void mSetTeamStrengths(const tStrength& strength) override { fStrengths.emplace_back(fSelectedScript, strength); }
    std::string mGetMultiGameName() override { return fMultiGameName; }

    bool fAutoRun = false;
    bool fMultiPlayer = false;
    int32_t fShipListLoads = 0;
    int32_t fMissionListLoads = 0;
    std::vector<tFrontEndMission> fMissions;
    std::vector<int32_t> fMissionRaces;
    // (type, key) of every selection asked for.
    std::vector<std::pair<int32_t, int32_t>> fSelections;
    std::vector<int32_t> fGameTypes;
    int32_t fCurrentYear = 0;
    std::vector<std::string> fStarted;
    // What mStartGame answers: 0 started, -1 refused.
    int32_t fStartAnswer = 0;
    std::string fSelectedScript;
    // (selected script, strength) of every team strength given.
    std::vector<std::pair<std::string, tStrength>> fStrengths;
    std::string fMultiGameName;
};

// Lists, controls, texts and values of the shown scenes, kept in maps.
class tRecordingControls : public tScreenControls {
public:
    void mClearList(int32_t id) override
    {
        // Empties the rows and drops the selection, but leaves the id in fPosting, so a list once
        // set to post stays marked.
        fLists[id].clear();
        fSelection[id] = -1;
    }
    void mPostListSelections(int32_t id) override { fPosting.insert(id); }
    void mAddListRow(int32_t id, const std::string& text) override { fLists[id].push_back(text); }
    int32_t mGetListCount(int32_t id) override { return static_cast<int32_t>(fLists[id].size()); }
    void mSelectListRow(int32_t id, int32_t row) override
    {
        // Out-of-range rows are ignored and the previous selection stays. The change is only
        // stored: no event is queued, even for a list in fPosting, so a test posts the matching
        // command itself.
        if (row >= 0 && row < mGetListCount(id))
            fSelection[id] = row;
    }
    int32_t mGetListSelection(int32_t id) override
    {
        const auto found = fSelection.find(id);
        // A list never cleared or selected has no entry and reads as -1, no row. Adding rows alone
        // does not select one.
        return found == fSelection.end() ? -1 : found->second;
    }
    std::string mGetListRowText(int32_t id, int32_t row) override
    {
        // An out-of-range row, including the -1 of an empty selection, gives an empty string, so a
        // selection can be passed straight in.
        return row >= 0 && row < mGetListCount(id) ? fLists[id][static_cast<size_t>(row)] : std::string();
    }
    void mSetControlDisabled(int32_t id, bool disabled) override { fDisabled[id] = disabled; }
    void mSetControlValue(int32_t id, int32_t value) override { fControlValues[id] = value; }
    void mSetControlRange(int32_t id, int32_t minimum, int32_t maximum) override
    {
        // Only noted for the test; the range does not clamp values, so mSetControlValue keeps a
        // number outside it unchanged.
        fControlRanges[id] = {minimum, maximum};
    }
    int32_t mGetControlValue(int32_t id) override
    {
        // Reads without inserting, so fControlValues holds just the controls whose value was set
        // by the screen or the test.
        const auto found = fControlValues.find(id);
        return found == fControlValues.end() ? 0 : found->second;
    }
    void mShowControl(int32_t id, bool shown) override { fShownControls[id] = shown; }
    void mSetNamedText(const char* name, const std::string& text) override { fNamedTexts[name] = text; }
    // Holds a bare pointer that the map does not own. The entry stays until mUnbindValue, so a
    // test can check that a leaving screen unbound its values before they went away.
    void mBindValue(tNotifier* value, const char* name) override { fBoundValues[name] = value; }
    void mUnbindValue(const char* name) override { fBoundValues.erase(name); }
    void mFocusControl(int32_t id) override { fFocus = id; }
    // One id holds the focus at a time. As fFocus starts at 0, control 0 counts as focused before
    // the first mFocusControl.
    bool mHasFocus(int32_t id) override { return fFocus == id; }

    std::map<int32_t, std::vector<std::string>> fLists;
    std::set<int32_t> fPosting;
    std::map<int32_t, int32_t> fSelection;
    std::map<int32_t, bool> fDisabled;
    std::map<int32_t, int32_t> fControlValues;
    // (minimum, maximum) of each control given a range.
    std::map<int32_t, std::pair<int32_t, int32_t>> fControlRanges;
    // Whether each control was last shown or hidden.
    std::map<int32_t, bool> fShownControls;
    std::map<std::string, std::string> fNamedTexts;
    std::map<std::string, tNotifier*> fBoundValues;
    int32_t fFocus = 0;
};

// Music that plays until told otherwise.
class tMusicSndMgr : public tSndMgr_None {
public:
    bool mIsMusicPlaying() override { return fPlaying; }
    // Only lists the track; fPlaying is untouched by playing or fading, so the test decides when
    // the music has ended.
    void mPlayMusic(uint16_t track) override { fTracks.push_back(track); }
    void mFadeMusic(double length, bool immediate) override
    {
        fFades.push_back(length);
        // Fails the test on an immediate fade but lets it run on, the length having been recorded
        // already.
        EXPECT_FALSE(immediate);
    }
    bool fPlaying = true;
    std::vector<int32_t> fTracks;
    std::vector<double> fFades;
};

// Fixture that joins the fakes to the shell. Googletest builds a new object for each test, so the
// records below begin empty, while the registered pointers and the clock are global and have to be
// reset in SetUp and TearDown.
class ScreenTest : public nShellTest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Put back before the timer is reset, because the counter still holds the time reached by
        // the previous test.
        FakeMicros() = 1000;
        ResetRealTimer(FakeTimer);
        ResetSndMgr();
        SetScreenUI(&fUI);
        SetScreenControls(&fControls);
        SetFrontEndPlayer(&fPlayer);
        SetFrontEndSession(&fSession);
        SetFrontEndGame(&fGame);
        SetFrontEndAftermath(&fAftermath);
        // The connection screens never reach the process's transport.
        fScreenNetControl.mSetTransport(&fScreenNet);
        SetFrontEndNetControl(&fScreenNetControl);
        // Comes last so that the screens' reset runs with all the fakes in place.
        ResetFrontEndScreensForTesting();
    }
    void TearDown() override
    {
        // The fakes are members and die with the fixture after TearDown, so their addresses are
        // withdrawn here while they are still alive.
        SetScreenUI(nullptr);
        SetScreenControls(nullptr);
        SetFrontEndPlayer(nullptr);
        SetFrontEndSession(nullptr);
        SetFrontEndGame(nullptr);
        SetFrontEndAftermath(nullptr);
        SetFrontEndNetControl(nullptr);
        // Drops a sound manager that a test may have handed to the startup state, so that its
        // pointer is not carried into the next test.
        tState_Namespace_Startup::tState_Startup::SetRealSoundManager(nullptr);
        ResetFrontEndScreensForTesting();
        ResetSndMgr();
        // The base class set up first and is taken down last, keeping the shell in place while the
        // screens and sound are reset.
        ShellTest::TearDown();
    }

    static const char* Current()
    {
        tGameState* state = tGameStateMgr::GetCurrentState();
        // An empty name instead of null when no state is current, so the result can be compared as
        // a string either way.
        return state ? state->GetName() : "";
    }
    // Updates the current state once and leaves the clock alone; a test of a timed step calls
    // Advance first.
    static void Frame() { tGameStateMgr::UpdateCurrentState(); }
    // Moves the clock without running a frame. From the starting 1000, Advance(500000) makes it
    // 501000, half a second later.
    static void Advance(int64_t micros) { FakeMicros() += micros; }
    static void Key(int32_t gameKey)
    {
        tGameEvent event;
        event.fType = tGameEvent::kKeyDown;
        event.fKey = gameKey;
        // The current state sees the key first and may turn it into another event or consume it.
        // Without a current state the key goes to the queue as it is.
        if (tGameState* state = tGameStateMgr::GetCurrentState())
            state->FilterKeyDown(event);
        // A type of 0 means the filter swallowed the event, so nothing is queued; otherwise the
        // event goes in as the filter left it.
        if (event.fType != 0)
            tGameStateMgr::QueueEvent(event);
    }
    // Same path as Key, through the mouse filter. Only the type is filled in; the other fields
    // keep their defaults.
    static void Mouse(uint32_t type)
    {
        tGameEvent event;
        event.fType = type;
        if (tGameState* state = tGameStateMgr::GetCurrentState())
            state->FilterMouse(event);
        if (event.fType != 0)
            tGameStateMgr::QueueEvent(event);
    }
    // Queued directly, bypassing the filters, with the code as the event type. This stands for a
    // control's bound command, for instance a code found in fUI.fBound.
    static void Command(uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        tGameStateMgr::QueueEvent(event);
    }

    tRecordingUI fUI;
    tRecordingControls fControls;
    tFakePlayer fPlayer;
    tFakeSession fSession;
    tFakeGame fGame;
    tFakeAftermath fAftermath;
    nNetControlTest::tCountingNet fScreenNet;
    // Declared after fScreenNet, so it is destroyed before it and its transport pointer stays
    // valid throughout its life.
    tNetControl fScreenNetControl;
};

}  // namespace nScreenTest
