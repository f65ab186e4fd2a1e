#pragma once
// The session list "IPandIPX": the sessions the selected connection finds, refreshed
// every 0.5 s (0.1 s once a join was asked for), each row its name and, for a session
// with a settings record, the mission's title, the players and the speed in pixel
// columns; the selected session's settings as text; the join with the typed password.
// A session of another network version is refused before any traffic; a failed search
// goes back to "GameConnections". The mission is found by the record's identifier in
// the local catalogue only; nothing from the wire names a file or a state. The selected
// session's map is drawn into "cMultiplayerMapArea"; a map index past the mission's
// maps, a session without settings and an empty list leave the area empty.
//
// The password is kept only until the join hands it to the network control and is
// emptied at Exit; it is never logged.
#include "missions/records/MissionMapDescription.h"
#include "network/NetControl.h"
#include "states/FrontEndScreen.h"
#include "states/FrontEndServices.h"
#include "states/MapDisplay.h"
#include "values/StringValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tState_Namespace_IPandIPX {

class tState_IPandIPX : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "session";
    enum : uint32_t {
        kGoBack = 0x10000,
        kCreateGame = 0x10001,
        kJoinGame = 0x10002,
        kUpdateList = 0x1000C,
        kConfirmQuit = 0x1000E,
        kCancelQuit = 0x1000F,
        kListPick = 514,
    };
    static constexpr int32_t kSessionList = 0x10004;
    static constexpr const char* kMapArea = "cMultiplayerMapArea";
    static constexpr int32_t kHiddenFocus = 0x1000D;
    static constexpr double kRefreshMicros = 500000.0;
    static constexpr double kJoinRefreshMicros = 100000.0;

    tState_IPandIPX();
    static tState_IPandIPX& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;
    // Each frame: the map display's step.
    void DrawOverlay(tGLSurface* surface) override;

    // Appends spaces to the row until its width reaches the left pixel (or, centred, the
    // start that centres the column between left and right), then the column.
    static void AppendColumn(std::string& row, const std::string& column, int32_t left, int32_t right, bool centre);
    void RefreshSessionList(bool synchronous);
    void ShowSessionInfo(const std::vector<tNetControl::tNetSessionInfo>* sessions);

    const std::string& mRemembered() const { return fRemembered; }
    std::string mInfo() const;
    bool mCompatible() const { return fCompatible; }
    const tMapDisplay& mGetMapDisplay() const { return fMap; }

private:
    void mJoin();
    // False when the enumeration failed (the screen has left).
    bool mEnumerate(bool synchronous, const std::vector<tNetControl::tNetSessionInfo>*& sessions);
    // The mission's map of the index into the map area (none: the area emptied); a map
    // shown already stays as it is.
    void mShowMap(const tFrontEndScenario* scenario, uint16_t mission, uint8_t map);
    void mHideMap();

    double fNextRefresh = 0;
    tValueI<tString> fPassword;
    tValueI<tString> fInfo;
    std::string fRemembered;
    int32_t fMaxPlayers = 0;
    int32_t fCurrentPlayers = 0;
    double fInterval = kRefreshMicros;
    bool fCompatible = false;
    bool fInfoRefresh = true;
    int32_t fPicked = -1;
    bool fLeft = false;
    tMapDisplay fMap;
    tMissionMapDescription fMapCopy;
    // The mission and map shown (mission 0: none).
    uint16_t fMapMission = 0;
    uint8_t fMapIndex = 0;
};

}  // namespace tState_Namespace_IPandIPX
