#pragma once
// The campaign's screens that walk through UI scenes: the shared base (the scene on
// show, the earlier scenes with the most recent first, the ship information display and
// the key filter every campaign screen uses), and the hub "campaign" that the main menu
// opens, where the player browses the hulls of his empire, opens the vessel library by
// hull class and the player options, walks back scene by scene and leaves. Scene names
// are compared by pointer: each is one constant text of the program. Main thread only.
#include "app/GameState.h"
#include "ui/ShipUI.h"
#include "ui/VQXAppConnector.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

class tCampaignState : public tGameState {
public:
    // The events the key filter makes: Enter, Escape, and with [Debug] DebugKeys F7, F8
    // and F9.
    enum : uint32_t { kEscapeEvent = 258, kEnterEvent = 259, kDebugF9 = 516, kDebugF8 = 517, kDebugF7 = 518 };
    enum : int32_t { kKeyF7 = 277, kKeyF8 = 278, kKeyF9 = 279 };

    // Unloads the scene on show.
    bool Exit() override;
    void FilterKeyDown(tGameEvent& event) override;

    const char* GetCurrentScene() const { return fCurrentScene; }
    const std::deque<const char*>& GetSceneHistory() const { return fSceneHistory; }
    const tShipUI* GetShipUI() const { return fShipUI ? &*fShipUI : nullptr; }

protected:
    tCampaignState() = default;
    // Nothing without a scene on show.
    void UnloadCurrentScene();

    // Made while a screen uses it: it registers the display's named values.
    std::optional<tShipUI> fShipUI;
    const char* fCurrentScene = nullptr;
    std::deque<const char*> fSceneHistory;
};

namespace tState_Namespace_Campaign {

class tState_Campaign : public tCampaignState {
public:
    static constexpr const char* kName = "campaign";
    static constexpr const char* kShipHullScene = "shipHull";
    static constexpr const char* kVesselLibraryScene = "VesselLibrary";
    static constexpr const char* kPlayerOptionsScene = "playerOptions";
    static constexpr const char* kIconsScene = "systemicons";
    static constexpr const char* kPlayerNameText = "PlayerName1";
    static constexpr const char* kHullTemplate = "HULL_TEMPLATE";
    static constexpr const char* kSpaceStation = "SpaceStation";
    enum : uint32_t {
        kStartGame = 259,
        kGoBack = 260,
        kNextOne = 261,
        kOptions = 0x10003,
        kGalactic = 0x10004,
        kLoadGame = 0x10005,
        kPrevHull = 0x10006,
        kNextHull = 0x10007,
        kDreadnought = 0x10008,
        kHeavyCruiser = 0x10009,
        kLightCruiser = 0x1000a,
        kFrigate = 0x1000b,
    };
    struct tBinding {
        uint32_t fCode;
        const char* fControl;
    };
    static const std::array<tBinding, 12> kBindings;
    static const std::array<tControlTableEntry, 4> kControls;

    static tState_Campaign& Instance();
    // The hull type of a hull-class command (4, 3, 2 or 0); -1 for any other.
    static int32_t HullTypeOf(uint32_t command);

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    void DrawOverlay(tGLSurface* surface) override;
    const char* GetName() const override { return kName; }

private:
    tState_Campaign() = default;
    void ShowCurrentScene();
    void GoToScene(uint32_t command);
    // False when the walk reached the opener's name (or the history ran out).
    bool GoBack();
    void SetUpHullList();

    bool fPlayerNameShown = false;
};

}  // namespace tState_Namespace_Campaign
