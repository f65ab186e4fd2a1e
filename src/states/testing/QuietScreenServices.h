#pragma once
// Stand-ins of the screens' UI and player record that do nothing but keep the player's
// race, for the programs that drive a screen without a stage (fuzz targets, benchmarks).
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nScreenTest {

// Every scene exists; a UI string is its key.
class tQuietUI : public tScreenUI {
public:
    bool mShowSceneAt(const char*, bool, const tControlTableEntry*, int32_t, int32_t) override { return true; }
    bool mHideScene(const char*) override { return true; }
    void mUnloadScene(const char*) override {}
    void mHideLoadedScene(const char*) override {}
    void mShowLoadedScene(const char*) override {}
    void mBindCommandToControl(int32_t, const char*, int32_t) override {}
    void mReleaseControlByName(const char*) override {}
    // Fixed at 0, and the setter below drops its value, so a screen that writes a template value
    // does not read it back here.
    int32_t mGetTemplateControlValue(const char*, const char*) override { return 0; }
    void mSetTemplateControlValue(const char*, const char*, int32_t) override {}
    void mSendControlText(int32_t, const std::string&) override {}
    void mBindTextToControl(const char*) override {}
    void mUnbindTextFromControl(const char*) override {}
    std::string mLookupUIString(const char* key) override { return key; }
    // Unlike the one-argument lookup, this overload answers the value passed in and ignores the
    // key, variant and parameter.
    std::string mLookupUIString(const char*, int32_t, const char*, const std::string& value) override { return value; }
    void mDrawCentredText(tGLSurface*, const std::string&, int32_t, int32_t) override {}
};

// Only the race survives a write; the UI type and academy scores read as 0 whatever was set
// before.
class tQuietPlayer : public tFrontEndPlayer {
public:
    explicit tQuietPlayer(int32_t race = 0) : fRace(race) {}
    int32_t mGetUIType() override { return 0; }
    void mSetUIType(int32_t) override {}
    void mSetPlayMode(int32_t) override {}
    void mSetApplySavedShipStates(bool) override {}
    void mSetShipId(int32_t, int32_t) override {}
    int32_t mGetRace() override { return fRace; }
    void mSetRace(int32_t race) override { fRace = race; }
    int32_t mGetAcademyScore(int32_t, int32_t) override { return 0; }
    int32_t fRace;
};

// Lists and named texts kept in maps; values bound by name are kept, nothing else is.
class tQuietControls : public tScreenControls {
public:
    void mClearList(int32_t id) override
    {
        // Indexing creates the list if the id is new, so clearing an unknown id is fine and leaves
        // it empty with no selection.
        fLists[id].clear();
        fSelection[id] = -1;
    }
    void mPostListSelections(int32_t) override {}
    void mAddListRow(int32_t id, const std::string& text) override { fLists[id].push_back(text); }
    int32_t mGetListCount(int32_t id) override { return static_cast<int32_t>(fLists[id].size()); }
    void mSelectListRow(int32_t id, int32_t row) override
    {
        // A row outside the list is ignored and the earlier selection stays. With three rows, 2 is
        // accepted while 3 and -1 change nothing.
        if (row >= 0 && row < mGetListCount(id))
            fSelection[id] = row;
    }
    // The count check keeps a never-selected list at -1; plain indexing would insert 0, which
    // reads as the first row.
    int32_t mGetListSelection(int32_t id) override { return fSelection.count(id) ? fSelection[id] : -1; }
    std::string mGetListRowText(int32_t id, int32_t row) override
    {
        return row >= 0 && row < mGetListCount(id) ? fLists[id][static_cast<size_t>(row)] : std::string();
    }
    void mSetControlDisabled(int32_t, bool) override {}
    void mSetControlValue(int32_t, int32_t) override {}
    void mSetNamedText(const char* name, const std::string& text) override { fTexts[name] = text; }
    // Keeps the bare pointer without owning or reading it; a second bind under the same name
    // replaces the first.
    void mBindValue(tNotifier* value, const char* name) override { fValues[name] = value; }
    void mUnbindValue(const char* name) override { fValues.erase(name); }

    std::map<int32_t, std::vector<std::string>> fLists;
    std::map<int32_t, int32_t> fSelection;
    std::map<std::string, std::string> fTexts;
    std::map<std::string, tNotifier*> fValues;
};

// No missions, the year given; a game start answers startAnswer.
class tQuietGame : public tFrontEndGame {
public:
    // The default answer of -1 is a refused start, so a driven screen is told that no game began
    // unless the caller passes another value.
    explicit tQuietGame(int32_t year = 0, int32_t startAnswer = -1) : fYear(year), fStartAnswer(startAnswer) {}
    std::string mGetVersionString() override { return {}; }
    bool mIsAutoRun() override { return false; }
    bool mIsMultiPlayer() override { return false; }
    void mLoadMissionScriptShipList() override {}
    void mLoadMissionList() override {}
    std::vector<tFrontEndMission> mMissionsFor(int32_t, int32_t) override { return {}; }
    std::optional<tFrontEndMission> mSelectMission(int32_t, int32_t, int32_t) override { return std::nullopt; }
    void mSetGameType(int32_t) override {}
    int32_t mGetCurrentYear() override { return fYear; }
    int32_t mStartGame(const std::string&, bool, int32_t) override { return fStartAnswer; }

private:
    int32_t fYear;
    int32_t fStartAnswer;
};

// The four quiet stand-ins, given to the screens while it lives.
class tQuietScreens {
public:
    tQuietScreens()
    {
        // The members are fully built before this body runs, so the registered addresses already
        // point at live objects.
        SetScreenUI(&fUI);
        SetScreenControls(&fControls);
        SetFrontEndPlayer(&fPlayer);
        SetFrontEndGame(&fGame);
    }
    ~tQuietScreens()
    {
        // Clears the globals while the members still exist, since they are destroyed after this
        // body. It sets null rather than restoring earlier services, so lifetimes of two such
        // objects must not overlap.
        SetFrontEndGame(nullptr);
        SetFrontEndPlayer(nullptr);
        SetScreenControls(nullptr);
        SetScreenUI(nullptr);
    }
    // A copy would hold its own services while the globals still pointed at the first object's,
    // and either destructor would clear them.
    tQuietScreens(const tQuietScreens&) = delete;
    tQuietScreens& operator=(const tQuietScreens&) = delete;

    tQuietUI fUI;
    tQuietControls fControls;
    tQuietPlayer fPlayer;
    tQuietGame fGame;
};

}  // namespace nScreenTest
