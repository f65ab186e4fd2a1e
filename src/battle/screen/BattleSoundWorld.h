#pragma once
// The battle as the sound manager places its sounds in it: the listener is the local
// player's ship, or the player's target while the reverse over-the-shoulder camera (index
// 3, which looks from behind the target) or camera 4 is current; sources are entities by
// id, their distance the surface-to-surface distance of the world's entities, and their
// pan where the entity's drawn centre lies through the frame's published camera and screen
// matrices within the battle's viewport. It only reads the world, the camera manager and
// the frame (through the battle's render services): sounds are machine-local and draw no
// shared sequence. The clocks stay the manager's own. The battle screen sets it on the
// sound manager while it runs. Main thread only.
#include "battle/screen/WindowRect.h"
#include "sound/SoundWorld.h"

#include <cstdint>
#include <functional>

namespace tState_Namespace_Tactical {

class tBattleSoundWorld final : public tSoundWorld {
public:
    // The battle's viewport in window pixels, asked at each placement.
    explicit tBattleSoundWorld(std::function<tWindowRect()> viewport) : fViewport(std::move(viewport)) {}

    int32_t mCameraMode() override;
    int32_t mPlayerShip() override;
    int32_t mPlayerTarget() override;
    bool mEntityExists(int32_t id) override;
    double mSurfaceDistance(int32_t a, int32_t b) override;
    bool mProject(int32_t id, double (&out)[4]) override;
    double mViewportCentreX() override;
    double mViewportHalfWidth() override;

private:
    std::function<tWindowRect()> fViewport;
};

}  // namespace tState_Namespace_Tactical
