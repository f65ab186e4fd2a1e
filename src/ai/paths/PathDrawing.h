#pragma once
// The debug view of the predicted flight paths: which paths show under the drawing
// settings and in which colour. Nothing is drawn unless the AI's debug switches are on,
// and they are off unless a developer sets them.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

class tView3D;

namespace nAI {

class tShipFlightPath;
class tRealitiveFlightPath;
class tFlightPathStore;

// The bits of the own-path mask.
constexpr uint32_t kPathBitPositive = 1;      // manoeuvre 1
constexpr uint32_t kPathBitStraight = 2;      // manoeuvre 2
constexpr uint32_t kPathBitNegative = 4;      // manoeuvre 3
constexpr uint32_t kPathBitToTarget = 8;      // manoeuvre 0
constexpr uint32_t kPathBitToTargetToo = 16;  // manoeuvre 5
constexpr uint32_t kPathBitKeepTurn = 32;     // manoeuvre 4
constexpr uint32_t kPathBitSlower = 64;       // speed variant 2
constexpr uint32_t kPathBitPresent = 128;     // speed variant 0
constexpr uint32_t kPathBitFaster = 256;      // speed variant 3
// The relative-path mode that shows every manoeuvre.
constexpr uint32_t kRelativeModeAll = 511;

struct tPathColour {
    float fRed;
    float fGreen;
    float fBlue;
    bool operator==(const tPathColour&) const = default;
};

// How the debug view draws.
struct tPathDrawing {
    uint32_t fPathMask = 0;      // own paths: manoeuvre and variant bits above
    uint32_t fRelativeMode = 0;  // relative paths: one manoeuvre's bit, or all
    int32_t fSelected = -1;      // the entity whose paths show; -1 for every entity
    bool fMarkers = false;       // an arrow head of the entity's facing at each segment start
};

// The mask bit of a manoeuvre (0 outside 0..5) and of a speed variant (0 for a variant
// never drawn).
uint32_t ManoeuvreBit(uint32_t manoeuvre);
uint32_t VariantBit(uint32_t variant);
// Own paths: 0 white, 1 blue, 2 green, 3 red, 4 yellow, 5 cyan (white outside).
tPathColour PathColour(uint32_t manoeuvre);
// Whether an own path shows: it has a segment, its entity is the selected one (or none is
// selected), and its manoeuvre and variant are both in the mask.
bool PathShows(const tShipFlightPath& path, const tPathDrawing& drawing);

// Whether the relative-path mode shows an observer manoeuvre: 1 shows 1, 2 shows 2, 4
// shows 3, 8 shows 0, 32 shows 4, 511 all.
bool RelativeModeShows(uint32_t mode, uint32_t manoeuvre);
// Relative paths at half strength: 0 grey, 1 blue, 2 green, 3 red, 4 yellow.
tPathColour RelativeColour(uint32_t manoeuvre);

// The view's primitive of separate lines, two vertices each (the AI's overlays).
inline constexpr int32_t kLines = 1;

// The observer's place and heading, into whose frame a moving relative path is drawn.
struct tObserverFrame {
    tVector3 fPosition{0.0f, 0.0f, 0.0f};
    uint16_t fHeading = 0;
};
// A point of an observer's turning frame in world coordinates.
tVector3 OutOfObserverFrame(const tVector3& point, const tObserverFrame& frame);

// Draws a path's segments as lines (and the markers when asked), in its colour.
void DrawPathLines(tView3D& view, const tShipFlightPath& path, const tPathColour& colour, bool markers,
                   const tObserverFrame* frame);

// Draws an entity's store: its own paths when own is set, its relative paths (those of
// moving pairs in the entity's frame) and its fixed-point path when relative is.
void DrawPathStore(tView3D& view, const tFlightPathStore& store, const tPathDrawing& drawing, bool own, bool relative,
                   const tObserverFrame& frame);

}  // namespace nAI
