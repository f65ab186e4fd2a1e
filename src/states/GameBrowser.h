#pragma once
// The game browser "GameBrowser": the network games the selected IP connection finds,
// in four columns kept on one row (name, mission title, most players, speed), refreshed
// every 5 s (0.2 s once a join was asked for); the chosen game's mission title,
// briefing and map; the join with the typed password, going on to the lobby
// "multiplayer"; "Create" leads to "CustomizeMultiplayer". A game is listed only when
// its record's scenario id names a mission of the local catalogue; nothing from the
// wire names a file, a mission or a state. A game of another network version is
// refused before any traffic. The join goes to the game selected when Join was
// pressed.
//
// The password is masked by its edit, handed only to the network control and emptied
// at Exit; it is never logged.
#include "network/NetControl.h"
#include "states/FrontEndScreen.h"
#include "states/FrontEndServices.h"
#include "states/MapDisplay.h"
#include "values/StringValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tState_Namespace_GameBrowser {

class tState_GameBrowser : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "GameBrowser";
    static constexpr const char* kListScene = "GameList";
    static constexpr const char* kMapIconsScene = "MapIcons";
    static constexpr const char* kMapArea = "cGameBrowserMapArea";
    enum : uint32_t {
        kGoBack = 0x10000,
        kCreate = 0x10001,
        kJoin = 0x10002,
        kUpdate = 0x1000E,
        kConfirmQuit = 0x10010,
        kCancelQuit = 0x10011,
        kListPick = 514,
    };
    enum : int32_t {
        kNameColumn = 0x10006,
        kScenarioColumn = 0x10007,
        kPlayersColumn = 0x10008,
        kSpeedColumn = 0x10009,
        kHiddenFocus = 0x1000F,
    };
    static constexpr int32_t kColumns[4] = {kNameColumn, kScenarioColumn, kPlayersColumn, kSpeedColumn};
    static constexpr double kRefreshMicros = 5000000.0;
    static constexpr double kJoinRefreshMicros = 200000.0;

    tState_GameBrowser();
    static tState_GameBrowser& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;
    void DrawOverlay(tGLSurface* surface) override;

    // forced: a synchronous search.
    void RefreshList(bool forced);
    void ShowDetails();

    const std::string& mSelected() const { return fSelectedName; }
    bool mCompatible() const { return fCompatible; }
    std::string mTitle() const;
    std::string mDetails() const;
    const tMapDisplay& mMap() const { return fMap; }
    double mInterval() const { return fInterval; }

private:
    struct tListed {
        tFrontEndMission fMission;
        uint8_t fMapIndex = 0;
    };

    void mSelectRow(int32_t row);
    // search: the selection's record from a new search, not the last one.
    void mRefreshSelection(bool search);
    void mFetchSelectedSettings(const std::string& name);
    void mJoinSelected();
    void mAutoJoin();
    void mShowStatus(const std::string& text);
    void mLeaveForConnections();
    void mClearMap();

    double fNextRefresh = 0;
    tValueI<tString> fPassword;
    std::string fStatus;
    bool fStatusShown = false;
    std::string fSelectedName;
    double fInterval = kRefreshMicros;
    bool fCompatible = false;
    std::vector<tListed> fListed;
    // What the last search found.
    std::vector<tNetControl::tNetSessionInfo> fSessions;
    tMapDisplay fMap;
    // The map the display shows, of the mission of that script (empty: none).
    tMissionMapDescription fShownMap;
    std::string fShownScript;
    int32_t fShownMapIndex = -1;
    bool fDetailsChanged = true;
    int32_t fReselect = -1;
    tNetControl::tSessionParams fParams;
    tValueI<tString> fTitle;
    tValueI<tString> fDetails;
    // The game Join was pressed for; empty when no join waits.
    std::string fJoinName;
    bool fJoinRequested = false;
    bool fAutoJoined = false;
    bool fLeft = false;
};

}  // namespace tState_Namespace_GameBrowser
