/*
 * Draws the paths held in a flight-path store as coloured lines. DrawPathStore walks the store and
 * calls Draw on each path present; Draw checks the drawing settings, picks a colour by manoeuvre
 * and hands over to DrawPathLines, which sends the vertices to the view. Ship paths are filtered
 * by entity and by a mask of manoeuvre and variant bits, relative paths by a single mode. A
 * relative path with a moving reference is stored in the observer's frame, so its points are
 * turned and shifted into place on the way out.
 */
#include "ai/paths/PathDrawing.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "ai/angles/Angles.h"
#include "ai/paths/FlightPath.h"
#include "ai/paths/FlightPathCache.h"
#include "ai/paths/RelativeFlightPath.h"

#include <array>

namespace nAI {
namespace {

constexpr float kMarkerLength = 10.0f;
// The two strokes of a marker, either side of straight back from the facing.
constexpr int32_t kMarkerLeft = 3868;
// Both offsets lie 228 units from the half turn at 4096, about 10 degrees to either side.
constexpr int32_t kMarkerRight = 4324;

// Indexed by manoeuvre number, like the colours below, so the order of both tables must match.
constexpr std::array<uint32_t, 6> kManoeuvreBits = {kPathBitToTarget, kPathBitPositive, kPathBitStraight,
                                                    kPathBitNegative, kPathBitKeepTurn, kPathBitToTargetToo};
constexpr std::array<tPathColour, 6> kPathColours = {{{1.0f, 1.0f, 1.0f},
                                                      {0.0f, 0.0f, 1.0f},
                                                      {0.0f, 1.0f, 0.0f},
                                                      {1.0f, 0.0f, 0.0f},
                                                      {1.0f, 1.0f, 0.0f},
                                                      {0.0f, 1.0f, 1.0f}}};
// These are the first five path colours at half brightness, which sets relative paths apart from
// ship paths.
constexpr std::array<tPathColour, 5> kRelativeColours = {
    {{0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}}};
// The relative-path mode of each observer manoeuvre 0..4.
constexpr std::array<uint32_t, 5> kRelativeModes = {8, 1, 2, 4, 32};

tVector3 Stroke(const tVector3& from, int32_t angle)
{
    // A heading plus a marker offset can exceed a full turn, so it is wrapped before the cast and
    // the table lookup.
    const auto a = static_cast<int16_t>(angle & kAngleMask);
    return from + tVector3(CosTable(a), SinTable(a), 0.0f) * kMarkerLength;
}

}  // namespace

// An unknown manoeuvre gets no bit, which makes PathShows hide it whatever the mask.
uint32_t ManoeuvreBit(uint32_t manoeuvre)
{
    return manoeuvre < kManoeuvreBits.size() ? kManoeuvreBits[manoeuvre] : 0;
}

uint32_t VariantBit(uint32_t variant)
{
    switch (variant) {
    case 0:
        return kPathBitPresent;
    case kVariantSlower:
        return kPathBitSlower;
    case kVariantFaster:
        return kPathBitFaster;
    default:
        return 0;
    }
}

// Unlike the bit lookup, an unknown manoeuvre still gets an answer here: the first colour, white.
tPathColour PathColour(uint32_t manoeuvre)
{
    return manoeuvre < kPathColours.size() ? kPathColours[manoeuvre] : kPathColours[0];
}

// A selection of -1 admits every entity. The mask must hold both the manoeuvre's bit and the
// variant's bit, so setting bits of one kind alone shows nothing.
bool PathShows(const tShipFlightPath& path, const tPathDrawing& drawing)
{
    if (path.GetSegmentCount() < 1)
        return false;
    if (drawing.fSelected != -1 && drawing.fSelected != path.GetEntityID())
        return false;
    return (drawing.fPathMask & ManoeuvreBit(path.GetManoeuvre())) != 0 &&
           (drawing.fPathMask & VariantBit(path.GetSpeedVariant())) != 0;
}

bool RelativeModeShows(uint32_t mode, uint32_t manoeuvre)
{
    if (manoeuvre >= kRelativeModes.size())
        return false;
    // Modes are compared whole and not tested as bits, so they cannot be combined. Manoeuvre 0
    // answers to mode 8.
    return mode == kRelativeModeAll || mode == kRelativeModes[manoeuvre];
}

tPathColour RelativeColour(uint32_t manoeuvre)
{
    return manoeuvre < kRelativeColours.size() ? kRelativeColours[manoeuvre] : kRelativeColours[0];
}

// Rotates about the vertical axis by the heading, then adds the position; height is only shifted.
// With heading 2048, a quarter turn, the point (10, 0, 5) lands at (0, 10, 5) from the observer.
tVector3 OutOfObserverFrame(const tVector3& point, const tObserverFrame& frame)
{
    const auto h = static_cast<int16_t>(frame.fHeading & kAngleMask);
    return frame.fPosition + tVector3(CosTable(h) * point.fX - SinTable(h) * point.fY,
                                      SinTable(h) * point.fX + CosTable(h) * point.fY, point.fZ);
}

void DrawPathLines(tView3D& view, const tShipFlightPath& path, const tPathColour& colour, bool markers,
                   const tObserverFrame* frame)
{
    const auto place = [frame](const tVector3& point) {
        return frame != nullptr ? OutOfObserverFrame(point, *frame) : point;
    };
    // Every line sends its own two vertices, so a point shared by two segments is sent twice.
    // Placing happens here, after the marker strokes are worked out in the path's own frame, so
    // they turn along with it.
    const auto line = [&view, &place](const tVector3& from, const tVector3& to) {
        const tVector3 a = place(from);
        const tVector3 b = place(to);
        view.mVertexV(&a);
        view.mVertexV(&b);
    };
    view.mColor(colour.fRed, colour.fGreen, colour.fBlue);
    // When the view refuses to begin, nothing is sent and mEnd is not called.
    if (!view.mBegin(kLines))
        return;
    for (int32_t i = 0; i < path.GetSegmentCount(); ++i) {
        const tFlightPathSegment& segment = path.Segment(i);
        line(segment.fStart, segment.EndPosition());
        if (markers) {
            line(segment.fStart, Stroke(segment.fStart, segment.fStartHeading + kMarkerLeft));
            line(segment.fStart, Stroke(segment.fStart, segment.fStartHeading + kMarkerRight));
        }
    }
    view.mEnd();
}

// The frame is ignored because the points of a ship path are drawn as they are stored.
void tShipFlightPath::Draw(tView3D& view, const tPathDrawing& drawing, const tObserverFrame*) const
{
    if (PathShows(*this, drawing))
        DrawPathLines(view, *this, PathColour(fManoeuvre), drawing.fMarkers, nullptr);
}

void tRealitiveFlightPath::Draw(tView3D& view, const tPathDrawing& drawing, const tObserverFrame* frame) const
{
    if (fSegmentCount < 1 || !RelativeModeShows(drawing.fRelativeMode, fObserverManoeuvre))
        return;
    // Only a path with a moving reference needs the frame; others would be displaced by it.
    // Markers stay off here, and the path mask and selection are not consulted.
    DrawPathLines(view, *this, RelativeColour(fObserverManoeuvre), false, fMoving != 0 ? frame : nullptr);
}

void DrawPathStore(tView3D& view, const tFlightPathStore& store, const tPathDrawing& drawing, bool own, bool relative,
                   const tObserverFrame& frame)
{
    // The own and relative switches are independent. Slots can be empty, hence the null checks.
    if (own)
        for (const auto& path : store.fOwn)
            if (path != nullptr)
                path->Draw(view, drawing, nullptr);
    if (!relative)
        return;
    for (const tRelativeBlock& block : store.fRelative)
        for (const auto& path : block.fPaths)
            if (path != nullptr)
                path->Draw(view, drawing, &frame);
    // The fixed-point path goes with the relative ones and is skipped when they are off.
    if (store.fFixedPoint != nullptr)
        store.fFixedPoint->Draw(view, drawing, &frame);
}

}  // namespace nAI
