#pragma once
// The network game's set-up "CustomizeMultiplayer": the session name and password, the
// mission (the type-5 missions of the player's race by name) and its map, the fleet
// point limit, the era and the most players; announcing opens the session with its
// settings record and goes on to the lobby "multiplayer". The chosen mission's
// briefing and map show beside the lists.
//
// A modem or serial game keeps two players. Typed values become the record's widths
// without wrapping (limit 0-65535, speed 0-11, name at most 199 characters). The
// password is masked by its edit, handed only to the network control and emptied at
// Exit; it is never logged.
#include "network/NetControl.h"
#include "states/FrontEndScreen.h"
#include "states/FrontEndServices.h"
#include "states/MapDisplay.h"
#include "values/MinMaxFloat.h"
#include "values/StringValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tState_Namespace_CustomizeMultiplayer {

class tState_CustomizeMultiplayer : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "CustomMultiplayer";
    static constexpr const char* kMapIconsScene = "MapIcons";
    static constexpr const char* kMapArea = "cMultiplayerMapArea";
    static constexpr const char* kPlayersRadio = "PlayerNum";
    static constexpr const char* kEraRadio = "GameEraTypes";
    static constexpr int32_t kNetworkMissionType = 5;
    enum : uint32_t {
        kAnnounce = 0x10000,
        kMaxPlayersChanged = 0x10003,
        kEraChanged = 0x10004,
        kGoBackSelectGame = 0x10005,
        kGoBackNetSetup = 0x10006,
        kListPick = 514,
    };
    enum : int32_t {
        kAnnounceButton = 0x10000,
        kMissionList = 0x10001,
        kMapList = 0x10002,
        kHiddenFocus = 0x10007,
        kScrollBar = 0x10008,
        kNameEdit = 0x10009,
        kPasswordEdit = 0x1000A,
        kLimitEdit = 0x1000B,
        kSpeedControl = 0x1000C,
        // The buttons "cMaxNum2" to "cMaxNum6".
        kFirstMaxButton = 0x1000D,
    };

    tState_CustomizeMultiplayer();
    static tState_CustomizeMultiplayer& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;
    void DrawOverlay(tGLSurface* surface) override;

    void SelectMission(int32_t index);
    void SelectMap(int32_t index);
    void SetMaxPlayers(int32_t players);
    // The settings record an announce gives from the screen's values now.
    tNetControl::tSessionParams MakeRecord() const;

    int32_t mMaxPlayers() const { return fMaxPlayers; }
    int32_t mEra() const { return fEra; }
    int32_t mSelectedMap() const { return fSelectedMap; }
    const std::vector<std::string>& mScriptNames() const { return fScriptNames; }
    std::string mBriefing() const;
    const tMapDisplay& mMap() const { return fMap; }

private:
    void mFillMissionList();
    void mFillMapList();
    // False, showing the error, when the game could not be announced.
    void mAnnounce();
    void mShowError(const char* key, int32_t variant);
    void mClearMap();

    tValueI<tString> fSessionName;
    tValueI<tString> fPassword;
    tValueI<tString> fLimitText;
    tValueI<tString> fBriefing;
    tMinMaxFloat fGameSpeed;
    int32_t fMaxPlayers = 2;
    tMapDisplay fMap;
    // The map the display shows.
    tMissionMapDescription fShownMap;
    int32_t fSelectedMission = 0;
    int32_t fSelectedMap = 0;
    int32_t fEra = 1;
    std::vector<std::string> fScriptNames;
    std::optional<tFrontEndMission> fMission;
    bool fLeft = false;
};

}  // namespace tState_Namespace_CustomizeMultiplayer
