#pragma once
// What the map panel uses of the map control that draws it: shown and hidden with the
// panel, handed the panel's UI events, asked to draw again, and zoomed in by a click
// on the smallest hexes. The map control widget implements it; the panel finds it as
// "FakeMap" of the scene "MainPanel".
#include "app/GameEvent.h"

#include <cstdint>

namespace nMetaClient {

class tMapControlView {
public:
    virtual ~tMapControlView() = default;

    virtual void ShowMap(int32_t zoom) = 0;
    virtual void HideMap() = 0;
    virtual void HandleUIEvent(tGameEvent event) = 0;
    virtual void RequestRedraw() = 0;
    virtual void ZoomIn() = 0;
};

}  // namespace nMetaClient
