#pragma once
// The small scene "MapCompass" of the map tab, whose seven buttons scroll, zoom and
// centre the map: shown with the map, placed centred for 800 x 800 (not the panels'
// 800 x 600), and handed the map panel's events, of which it takes the seven map
// commands. Main thread only.
#include "app/GameEvent.h"

#include <cstdint>

class tMetaMapControl;

class tCompassRose {
public:
    enum : uint32_t {
        kMapUp = 0x11800,
        kMapDown = 0x11801,
        kMapRight = 0x11802,
        kMapLeft = 0x11803,
        kMapIn = 0x11804,
        kMapOut = 0x11805,
        kMapCentre = 0x11806,
    };
    static constexpr const char* kScene = "MapCompass";

    explicit tCompassRose(tMetaMapControl* owner) : fOwner(owner) {}
    virtual ~tCompassRose() = default;
    tCompassRose(const tCompassRose&) = delete;
    tCompassRose& operator=(const tCompassRose&) = delete;

    virtual int32_t GetSceneWidth() const { return 800; }
    virtual int32_t GetSceneHeight() const { return 800; }

    void Show();
    void Hide();
    // The map commands act on the owner; every other event is left.
    void HandleCommand(const tGameEvent& event);

private:
    tMetaMapControl* fOwner;
};
