#pragma once
// The battle screen's 2D overlay, drawn onto the frame surface after the 3D scene and
// before the UI stage is copied over it: the nebula haze (software views only), the HUD
// and scrolling text boxes, the marker sheet's first load and the debugging displays of
// VQX.INI (network traffic bars, network times, the marines count). Its settings are read
// once per process. It changes no world state. Main thread only.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"
#include "battle/screen/BattleMarkers.h"
#include "battle/screen/OverlayPixels.h"

#include <array>
#include <cstdint>
#include <string>

class tGLSurface;
class tBitmapFont;
class tINIMgr;

namespace tState_Namespace_Tactical {

// The cached settings: -1 until first read, each read once with default 0.
enum class tOverlaySetting : uint8_t { kNetTraffic, kNetTime, kMarinesDisplay, kVollyInfo, kDisplayScale };
int32_t OverlaySetting(tOverlaySetting setting, tINIMgr* settings);
void ResetOverlaySettingsForTesting();

// What the overlay takes of its neighbours; the default answers from the program's
// nebula, text boxes and clock, with no session (no traffic, no times) and no marines.
class tOverlayServices {
public:
    virtual ~tOverlayServices() = default;
    virtual tINIMgr* mSettings();
    virtual bool mIsNebulaActive();
    virtual void mDrawHudTexts(tGLSurface& surface);
    virtual void mDrawScrollTexts(tGLSurface& surface);
    virtual double mNowMicros();
    // The session's figures: its count of sessions, the received and sent bytes queued,
    // the average lag, the network time and the transports' times.
    virtual int32_t mGetSessionCount() { return 0; }
    virtual uint32_t mGetReceivedBytes() { return 0; }
    virtual uint32_t mGetSentBytes() { return 0; }
    virtual uint32_t mGetAverageLag() { return 0; }
    virtual uint32_t mGetNetTime() { return 0; }
    virtual uint32_t mGetTransportTimeA() { return 0; }
    virtual uint32_t mGetTransportTimeB() { return 0; }
    // The boarding parties of the player's target ship (0 without one).
    virtual int32_t mGetTargetMarines() { return 0; }
    // The players: the session's connection type (8: the campaign server's), the local
    // player's team, the relation of two teams, and the player owning an entity id
    // (false when none).
    virtual int32_t mGetConnectionType() { return 0; }
    virtual int32_t mGetLocalTeam() { return 0; }
    virtual int32_t mGetRelation(int32_t /*team*/, int32_t /*other*/) { return 0; }
    virtual bool mFindOwner(int32_t /*entityId*/, std::string& /*name*/, int32_t& /*team*/) { return false; }
    // Variant 0 (between range and speed) or 8 (after a player's name) of "HUDText".
    virtual std::string mHudText(int32_t variant);
    // The German texts are chosen.
    virtual bool mIsGerman();
    // 0 to n - 1 over a turn of the game (the entity manager's ImpulseOfTurn).
    virtual int32_t mImpulseOfTurn(int32_t n);
    // A marker's class text in black in the rectangle, in the "Sans8" bitmap font (or the
    // first font loaded).
    virtual void mDrawClassText(tGLSurface& surface, const std::string& text, const tGLRect& rect);
    // Variant of the UI string "ShipType" (0 a weapon, 1 an asteroid, sun or hypermass).
    virtual std::string mShipTypeText(int32_t variant);
    // Text drawn at its top left corner in the colour.
    virtual void mDrawText(tGLSurface& surface, const std::string& text, int32_t x, int32_t y, const tGLColor& colour);
    // The text's box at (0, 0) in the font mDrawText draws it in: the height of its first
    // character and the advances of the characters the font has.
    virtual tGLRect mMeasureText(const std::string& text);
};

tOverlayServices& OverlayServices();
void SetOverlayServices(tOverlayServices* services);

// Keeps the class texts' bitmap font loaded while it lives: a frame's markers draw many
// class texts, each of which would otherwise load the font file again when nothing else
// holds it.
class tClassFontHold {
public:
    tClassFontHold();
    ~tClassFontHold();
    tClassFontHold(const tClassFontHold&) = delete;
    tClassFontHold& operator=(const tClassFontHold&) = delete;

private:
    tBitmapFont* fFont;
};

// What the battle screen hands the overlay each frame.
struct tOverlayFrame {
    tGLRect fViewport;
    // The battle view's capability bits; without a view the haze is drawn.
    bool fHasView = false;
    uint32_t fCaps = 0;
    bool fHasPlayerShip = false;
    int32_t fHudMode = 0;
    bool fHasLook = false;
    tVector3 fEye{0.0f, 0.0f, 0.0f};
    tVector3 fLook{0.0f, 0.0f, 0.0f};
    tMatrix4 fScreen{1};
    // The markers and readouts with the render pass's lists (none: not drawn).
    tBattleMarkers* fMarkers = nullptr;
    tMarkerFrame fMarkerFrame;
    const tOffscreenList* fOffscreen = nullptr;
    const tScreenRectList* fEntityRects = nullptr;
    tScreenRectList* fMarkerRects = nullptr;
};

class tBattleOverlay {
public:
    static constexpr uint32_t kHardwareCaps = 32;
    static constexpr uint32_t kBarLimit = 560;
    static constexpr uint32_t kLagLimit = 480;

    void Draw(tGLSurface& surface, const tOverlayFrame& frame);
    // The application was activated again: the sheet is loaded again by the next overlay.
    void OnReactivated();
    // The view was reset: the sheet is released until the next reactivation.
    void OnViewReset();

    void DrawNebulaHaze(tGLSurface& surface, const tOverlayFrame& frame);
    void DrawNetTrafficGraph(tGLSurface& surface, const tGLRect& viewport, int32_t setting);
    void DrawNetTimes(tGLSurface& surface, const tGLRect& viewport, int32_t setting);
    void DrawMarines(tGLSurface& surface, const tGLRect& viewport);

    bool IsSheetLoaded() const { return fSheetLoaded; }
    const std::array<uint32_t, 3>& GetPeaks() const { return fPeaks; }
    void Reset() { *this = tBattleOverlay{}; }

private:
    // Measured, moved to (x, y), kept in the viewport and drawn.
    void mPlaceText(tGLSurface& surface, const tGLRect& viewport, const std::string& text, int32_t x, int32_t y,
                    const tGLColor& colour);
    uint32_t mBar(tGLSurface& surface, uint32_t value, uint32_t& peak, uint32_t colour, int32_t x);

    bool fSheetLoaded = false;
    tNebulaHaze fHaze;
    // Received, sent, lag.
    std::array<uint32_t, 3> fPeaks = {0, 0, 0};
    bool fCounterRead = false;
    int32_t fEnableCounter = 0;
    double fLastTick = -1.0;
    int8_t fTicks = 0;
    bool fHasWhite = false;
    uint32_t fWhite = 0;
};

tBattleOverlay& BattleOverlay();

}  // namespace tState_Namespace_Tactical
