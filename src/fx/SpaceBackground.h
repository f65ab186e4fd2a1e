#pragma once
// The space background behind the battle: the space model (one far model of
// "assets/models/space/" drawn around the camera without its translation, on the
// hardware view only and when the backdrop setting is on), the star field (350 grey points in front of
// the camera, kept in world space and respawned one by one when they leave the view,
// on any view) and the dust layer (a square of tiled dust texture in the battle plane
// around the camera's focus, on the hardware view only). The star field's random
// numbers are the machine-local generator's (RandomUnitFloat): nothing here draws a
// shared sequence. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <string>

class t3DVisual;
class tView3D;

// The [3D] settings, given by the program: the space model is drawn (backdrop), and the
// dust level (spacedust: 0 none, 1 light, 2 heavy, any other value none).
void SetSpaceBackdropShown(bool shown);
void SetSpaceDustLevel(int32_t level);
bool SpaceBackdropShown();

// The star field: its stars are placed on the first draw, then each star whose depth
// leaves 40..290 or which leaves the widened view is placed afresh (and still drawn
// where it was this frame). Grey by depth, additive; the view's settings are put back
// and depth writes (depth-write view) or the depth buffer switched on again.
void DrawSpaceBackdropLayer(tView3D* view);
inline constexpr int32_t kSpaceStarCount = 350;
// The stars in world space, for tests; placed by the first draw.
tVector3* SpaceStars();
bool SpaceStarsPlaced();
// The effects' shutdown: the stars are forgotten and the next draw places them afresh.
// Battles in between keep them.
void ForgetSpaceStars();

// The two dust textures, acquired once (a second call does nothing until released).
void LoadDustTextures();
void ReleaseDustTextures();
// The dust square ±400 around the focus in the plane z = 0, its texture repeating every
// 200 world units; nothing on a view without the hardware bit, at a level outside 0..2
// or when that level's texture is missing.
void DrawSpaceDustLayer(tView3D* view, const tVector3* focus);

// The space model: LoadSpaceModel builds the visual of "assets/models/space/" and the
// campaign's name for its location when one is bound and gives one, else a picked
// name, and releases the one before; ReleaseSpaceModel releases it. The model draws
// unlit, without culling or depth writes, centred on the camera, and the view's settings
// are put back (the depth buffer switched on again when the layer switched it off).
using tSpaceModelNamer = std::string (*)();
void SetSpaceModelNamer(tSpaceModelNamer namer);
void LoadSpaceModel();
void ReleaseSpaceModel();
t3DVisual* SpaceModel();
void DrawSpaceModelLayer(tView3D* view);

// A space model name, space00.mod to space30.mod, from a generator of its own seeded
// from the clock on the first call of the run (never the C runtime's).
std::string PickSpaceModelName();
// Seeds the picker's generator (for tests; the first pick then does not seed it).
void SeedSpaceModelPicker(uint32_t seed);
