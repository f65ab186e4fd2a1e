#pragma once
// The .mdl text modc compiles, one statement a line ('#' lines and blank lines are
// comments; numbers are decimal, a version may be 0x hexadecimal):
//
//   model <radius> [version <v>]      first, once; version 0x200 unless given
//   hysteresis <h>                    level-of-detail hysteresis (default 0)
//   distances <d0> <d1> <d2> <d3> <d4>  level distances (default 0)
//   size <radius>                     the model's line in model.siz (none without it)
//   material <name> flags <f> colour <r> <g> <b> <a> [light <a> <b> <c>]
//            [texture <name>] [texture2 <name>]   texture2 sets flag 0x20 and texture
//            (or texture2 alone) sets 0x01; a texture name is plain (no '/', '\', ':',
//            "..") and without extension
//   point <name> <x> <y> <z>          a named point (HardPoint1, Arc1a, pivot, ...)
//   lod                               starts the next level of detail (at most 4)
//   part <n>                          part number of the primitives that follow
//   vertex <x> <y> <z>
//   polygon <material> <nx> <ny> <nz> then three or more lines of
//   corner <vertex> <part> <nx> <ny> <nz> <u> <v> [<extra>]
//   box <material> <sx> <sy> <sz> [<cx> <cy> <cz>]
//   cylinder <material> <radius> <height> <segments>
//   cone <material> <radius> <height> <segments>
//   sphere <material> <radius> <rings> <segments>
//   scale <s>                         after a box, cylinder, cone or sphere: places it,
//   turn <x|y|z> <degrees>            scaled about the origin, then turned about the
//   at <x> <y> <z>                    axes in the order given (counter-clockwise seen
//                                     from the axis' positive end), then moved; several
//                                     scales multiply, several moves add
//
// Primitives add their vertices and polygons to the current level, faces wound clockwise
// seen from outside (the front faces of the views' front-face mode 6, which models draw
// with). A malformed line fails at its file and line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nModc {

struct tVec {
    float fX = 0, fY = 0, fZ = 0;
};

struct tMaterial {
    std::string fName;
    uint32_t fFlags = 0;
    std::array<uint8_t, 4> fColour{255, 255, 255, 255};  // red, green, blue, alpha
    std::array<float, 3> fLight{0.3f, 1.0f, 0.0f};
    std::string fTexture;
    std::string fTexture2;
};

struct tCorner {
    uint16_t fVertex = 0;
    uint16_t fPart = 0;
    tVec fNormal;
    float fU = 0, fV = 0;
    uint32_t fExtra = 0;
};

struct tPolygon {
    uint32_t fMaterial = 0;
    tVec fNormal;
    std::vector<tCorner> fCorners;
};

struct tLevel {
    std::vector<tVec> fVertices;
    std::vector<tPolygon> fPolygons;
};

struct tPoint {
    std::string fName;
    tVec fPosition;
};

struct tModelSource {
    uint32_t fVersion = 0x200;
    float fRadius = 0;
    float fHysteresis = 0;
    std::array<float, 5> fDistances{};
    std::optional<float> fSize;
    std::vector<tMaterial> fMaterials;
    std::vector<tPoint> fPoints;
    std::vector<tLevel> fLevels;
};

// Where a primitive's lines put it: scaled, then turned, then moved.
struct tTurn {
    int fAxis = 0;  // 0 x, 1 y, 2 z
    float fDegrees = 0;
};
struct tPlacement {
    float fScale = 1;
    std::vector<tTurn> fTurns;
    tVec fAt;
};

// The placed position of a point, and the placed direction of a normal (turned only).
tVec ApplyPlacement(const tPlacement& placement, tVec point);
tVec TurnDirection(const tPlacement& placement, tVec direction);

tModelSource ParseModel(const std::string& text, const std::string& file);

// Shortest text that reads back as the same float.
std::string FloatText(float value);

}  // namespace nModc
