#pragma once
// A slide of one scene of the game stage by a distance over a time, at constant speed on
// the widgets' real-time clock (the slide mover's rule). The battle interface keeps one
// per sliding HUD group and steps each every frame while the group moves.
#include "Vantor/Base/String/String.h"
#include "ui/SlideMover.h"

#include <cstdint>

namespace tState_Namespace_Tactical {

class tSceneSlider {
public:
    virtual ~tSceneSlider() = default;
    // Starts the slide of the scene by (dx, dy) pixels over the seconds; false, and
    // nothing started, when the stage does not hold the scene.
    virtual bool SlideBy(const tString& scene, float seconds, int32_t dx, int32_t dy);
    // One step; false when nothing moved (no slide, or it is over).
    virtual bool Step();

private:
    tSlideMover fMover;
    bool fStarted = false;
};

}  // namespace tState_Namespace_Tactical
