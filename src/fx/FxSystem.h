#pragma once
// The effect system: the process-wide machinery around the list of live effects
// (fx/present/FxState.h). Initialize loads the seven shared effect textures and starts
// the effect clock; UpdateClock sets the clock once per frame; DrawEffects is the
// effects pass of the battle screen's render (update, delete finished effects, draw);
// Cleanup deletes what is left, releases the shared textures and the effect classes'
// own resources (the next first construction of a class makes them again); Shutdown
// frees pooled memory. Only the effects pass and Cleanup delete effects. Main thread only.
//
// The effect clock is real time from process start (nPlatform::MonotonicMicros, not the
// pause clock: flipbooks run on while the game is paused) through a clock tests replace.
#include "CORE/vxr3d/math/Vector3.h"
#include "fx/present/FxState.h"

#include <cstdint>
#include <functional>
#include <string_view>

class tView3D;

namespace tFxSystem {

// Microseconds; null puts the monotonic clock back.
using tClock = int64_t (*)();
void SetClock(tClock clock);

// Whether a sphere (centre, radius in world units) may be seen; the battle render binds
// its view volume's test. Empty: nothing is culled.
using tSphereTest = std::function<bool(const tVector3& centre, float radius)>;
void SetSphereTest(tSphereTest test);

// The game clock, for what ages in game time (plasma sparks) or moves at the game's rate
// (probe cells): seconds, and the clock's rate (0 while paused). The program binds them
// with the game clock. Empty: the effect clock's time and rate 1.
using tGameTime = std::function<double()>;
using tGameRate = std::function<float()>;
void SetGameTime(tGameTime time);
void SetGameRate(tGameRate rate);
double GameTime();
float GameRate();

// Loads "fx0" to "fx6" (fx5 with texture flag 1), starts the clock (frame time 0) and
// the space background layers; true.
bool Initialize();
void UpdateClock();
void DrawEffects(tView3D& view);
// The effects pass's depth state: with a depth buffer (caps bit 0x10) depth test on and
// depth writes off, else depth buffering off; whether the view has a depth buffer. An
// effect that draws a model sets it again afterwards.
bool SetPassDepthState(tView3D& view);
// "assets/textures/<name>.bmp", else ".pcx", through the game texture manager with
// upload now; 0 when neither loads, and for an empty name or one holding '/', '\\', ':'
// or "..".
uint32_t LoadTexture(std::string_view name, uint8_t flag, uint32_t parameter);
// Stops the background layers, deletes every live effect, releases the shared
// textures and the effect classes' resources.
void Cleanup();
void Shutdown();

// A texture of an effect class: loaded by the first construction after start-up or the
// last Cleanup, released by Cleanup.
class tClassTexture {
public:
    explicit constexpr tClassTexture(const char* path) : fPath(path) {}
    tClassTexture(const tClassTexture&) = delete;
    tClassTexture& operator=(const tClassTexture&) = delete;

    // Loads the texture (upload now, flag 0, parameter 0) unless it is loaded.
    void Acquire();
    // 0 while not loaded or when the file did not load.
    uint32_t Handle() const { return fHandle; }
    void Release();

private:
    const char* fPath;
    uint32_t fHandle = 0;
    bool fLoaded = false;
};

}  // namespace tFxSystem
