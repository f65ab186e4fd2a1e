#pragma once
// The load screen "load": "Loading" centred over the frame for one frame, then the
// battle screen. Escape quits.
#include "states/FrontEndScreen.h"

#include <cstdint>

namespace tState_Namespace_LoadSave {

class tState_Load : public tGameState {
public:
    static constexpr int32_t kFontSize = 14;
    static constexpr int32_t kTextFlags = 62;

    static tState_Load& Instance();

    void Update() override;
    void DrawOverlay(tGLSurface* surface) override;
    const char* GetName() const override { return "load"; }
    void FilterKeyDown(tGameEvent& event) override;
};

}  // namespace tState_Namespace_LoadSave
