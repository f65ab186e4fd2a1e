/*
 * Turns a line-based model text into a tModelSource, failing at the offending file and line on bad
 * input. The parser sends each line's words to a dispatcher, which sets model fields, opens a
 * level, or adds vertices and polygons to the last level. Solid shapes are built at the origin by
 * helpers that share one routine for winding and normals; a copy of the latest shape is kept so
 * that the scale, turn and move lines after it can place it again from scratch. Open polygon,
 * current part and latest shape carry over between lines, so statement order matters. The
 * placement functions and the float formatter hold no state and can be called alone.
 */
#include "tools/modc/ModelSource.h"

#include "fx/ModelTextures.h"
#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace nModc {
namespace {

constexpr size_t kMaxLevels = 4;
// Vertex indices are uint16_t, so 65536 vertices use exactly the indices 0 to 65535.
constexpr size_t kMaxVertices = 65536;

// Holds the state that lives between lines. Nothing resets it at the start of mRun, so one parser
// reads one text.
class tParser {
public:
    tParser(const std::string& file) : fFile(file) {}

    tModelSource mRun(const std::string& text);

private:
    // Blames the line being read, so fLine must be set before any statement is handled. It does
    // not return, which lets callers go on without an else branch or a fallback value.
    [[noreturn]] void mFail(const std::string& what) const { nTools::FailAt(fFile, fLine, what); }
    float mFloat(const std::string& word) const;
    uint32_t mUnsigned(const std::string& word, uint64_t high, const char* what) const;
    // Both limits count the statement word itself: low 5 and high 5 mean four values.
    void mNeed(const std::vector<std::string>& words, size_t low, size_t high) const;
    uint32_t mMaterial(const std::string& name) const;
    tLevel& mLevel();
    void mClosePolygon();
    void mStatement(const std::vector<std::string>& words);
    void mMaterialLine(const std::vector<std::string>& words);
    uint16_t mAddVertex(tLevel& level, tVec v);
    // A polygon of the given vertices with its face normal and flat or given corner normals.
    void mAddPolygon(uint32_t material, const std::vector<uint16_t>& vertices, const std::vector<tVec>& normals,
                     const std::vector<std::array<float, 2>>& uvs, std::optional<tVec> outward);
    void mBox(const std::vector<std::string>& words);
    void mRound(const std::vector<std::string>& words, bool cone);
    void mSphere(const std::vector<std::string>& words);
    // Remembers the primitive that starts at the level's current end, for placement lines.
    void mBeginPrimitive();
    void mPlacementLine(const std::vector<std::string>& words);

    std::string fFile;
    // Also advances on blank lines but not on comment lines.
    int fLine = 0;
    tModelSource fModel;
    bool fHaveModel = false;
    // Given to the corners of primitives; 'corner' lines name their own part. A new 'lod' sets it
    // back to 0.
    uint16_t fPart = 0;
    // Points into the current level's fPolygons, so adding a polygon could leave it dangling.
    // mStatement therefore clears it before handling anything but a 'corner'.
    tPolygon* fOpenPolygon = nullptr;
    int fOpenPolygonLine = 0;
    // The last primitive, as it was made, and its placement so far; none open when the
    // statement before was not a primitive or a placement.
    bool fPlaceable = false;
    // Positions in the current level where the last primitive's vertices and polygons begin; its
    // elements run from there in the same order as in fUnplaced.
    size_t fFirstVertex = 0;
    size_t fFirstPolygon = 0;
    // The last primitive as built around the origin, before any placement. It is the source of
    // every placement, so it must not be changed by one.
    tLevel fUnplaced;
    tPlacement fPlacement;
};

float tParser::mFloat(const std::string& word) const
{
    float value = 0;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Testing end rejects trailing characters as in '1.5x'. std::from_chars does read 'inf' and
    // 'nan', so the finite test keeps them out and later range checks need not think of NaN.
    if (error != std::errc() || end != last || !std::isfinite(value))
        mFail("'" + word + "' is not a number");
    return value;
}

uint32_t tParser::mUnsigned(const std::string& word, uint64_t high, const char* what) const
{
    uint64_t value = 0;
    // A bare '0x' does not count as hexadecimal. It is read as decimal, stops at the 'x' and fails
    // the end test below.
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const char* first = word.data() + (hex ? 2 : 0);
    const char* last = word.data() + word.size();
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The value is read in 64 bits so that 4294967296 is compared with the limit instead of
    // wrapping to 0. A minus sign fails as well, since the target type is unsigned.
    if (error != std::errc() || end != last || first == last || value > high)
        mFail(std::string(what) + " '" + word + "' is not a whole number from 0 to " + std::to_string(high));
    // Loses nothing as long as callers pass a high of at most 0xFFFFFFFF.
    return static_cast<uint32_t>(value);
}

void tParser::mNeed(const std::vector<std::string>& words, size_t low, size_t high) const
{
    // The message leaves out the statement word, so limits of 8 and 9 are reported as '7 to 8
    // values'.
    if (words.size() < low || words.size() > high)
        mFail("'" + words[0] + "' takes " +
              (low == high ? std::to_string(low - 1) : std::to_string(low - 1) + " to " + std::to_string(high - 1)) +
              " values");
}

uint32_t tParser::mMaterial(const std::string& name) const
{
    // Polygons store the position in fMaterials, so materials must be defined before use and never
    // reordered. Names are unique because mMaterialLine refuses a second definition.
    for (size_t i = 0; i < fModel.fMaterials.size(); ++i)
        if (fModel.fMaterials[i].fName == name)
            return static_cast<uint32_t>(i);
    mFail("no material named '" + name + "'");
}

tLevel& tParser::mLevel()
{
    if (fModel.fLevels.empty())
        mFail("geometry before the first 'lod'");
    // The reference is good only until the next 'lod', which may move the levels; callers keep it
    // no longer than one statement.
    return fModel.fLevels.back();
}

void tParser::mClosePolygon()
{
    // Reports the line of the 'polygon' statement, because by now fLine may already be at the
    // statement that ended it.
    if (fOpenPolygon != nullptr && fOpenPolygon->fCorners.size() < 3)
        nTools::FailAt(fFile, fOpenPolygonLine, "a polygon needs at least three corners");
    fOpenPolygon = nullptr;
}

uint16_t tParser::mAddVertex(tLevel& level, tVec v)
{
    // Tested before the push, so the index returned below always fits in 16 bits.
    if (level.fVertices.size() >= kMaxVertices)
        mFail("a level holds at most 65536 vertices");
    level.fVertices.push_back(v);
    return static_cast<uint16_t>(level.fVertices.size() - 1);
}

tVec Cross(tVec a, tVec b)
{
    return {a.fY * b.fZ - a.fZ * b.fY, a.fZ * b.fX - a.fX * b.fZ, a.fX * b.fY - a.fY * b.fX};
}
tVec Minus(tVec a, tVec b)
{
    return {a.fX - b.fX, a.fY - b.fY, a.fZ - b.fZ};
}
float Dot(tVec a, tVec b)
{
    return a.fX * b.fX + a.fY * b.fY + a.fZ * b.fZ;
}
tVec Unit(tVec v)
{
    const float length = std::sqrt(Dot(v, v));
    // A vector of almost no length gives the zero vector instead of a division by zero, so a
    // polygon whose first three corners lie on one line gets a zero normal.
    return length > 1e-12f ? tVec{v.fX / length, v.fY / length, v.fZ / length} : tVec{};
}

// Needs at least three vertices, one UV per vertex, and either no normals or one per vertex. The
// outward direction need not have unit length, as just the sign of its dot product is used.
void tParser::mAddPolygon(uint32_t material, const std::vector<uint16_t>& vertices, const std::vector<tVec>& normals,
                          const std::vector<std::array<float, 2>>& uvs, std::optional<tVec> outward)
{
    tLevel& level = mLevel();
    std::vector<uint16_t> order = vertices;
    std::vector<tVec> cornerNormals = normals;
    std::vector<std::array<float, 2>> cornerUVs = uvs;
    const tVec& p0 = level.fVertices[order[0]];
    // Models draw with front-face mode 6, which takes a face as front when its corners
    // run clockwise seen from outside: the corners' right-hand normal points inward.
    const tVec turn = Unit(Cross(Minus(level.fVertices[order[1]], p0), Minus(level.fVertices[order[2]], p0)));
    tVec normal{-turn.fX, -turn.fY, -turn.fZ};
    // Callers may list corners either way round. Example: a box's +x face 1, 3, 7, 5 has a
    // right-hand normal of +x, so normal starts as -x and its dot product with outward is
    // negative; the order becomes 1, 5, 7, 3 and the normal +x.
    if (outward && Dot(normal, *outward) < 0) {
        // The first corner stays in place and the rest are reversed. Normals and UVs are reversed
        // in the same way, or they would end up on the wrong vertices.
        std::reverse(order.begin() + 1, order.end());
        if (!cornerNormals.empty())
            std::reverse(cornerNormals.begin() + 1, cornerNormals.end());
        std::reverse(cornerUVs.begin() + 1, cornerUVs.end());
        normal = turn;
    }
    tPolygon polygon;
    polygon.fMaterial = material;
    polygon.fNormal = normal;
    for (size_t i = 0; i < order.size(); ++i) {
        tCorner corner;
        corner.fVertex = order[i];
        corner.fPart = fPart;
        // Without given normals each corner takes the face normal, which shades the polygon flat.
        corner.fNormal = cornerNormals.empty() ? normal : cornerNormals[i];
        corner.fU = cornerUVs[i][0];
        corner.fV = cornerUVs[i][1];
        polygon.fCorners.push_back(corner);
    }
    level.fPolygons.push_back(std::move(polygon));
}

void tParser::mBox(const std::vector<std::string>& words)
{
    // Five words without a centre, eight with one; six or seven would be an incomplete centre,
    // which a plain range check would let through.
    if (words.size() != 5 && words.size() != 8)
        mFail("'box' takes a material, three sizes and an optional centre");
    const uint32_t material = mMaterial(words[1]);
    const tVec half{mFloat(words[2]) / 2, mFloat(words[3]) / 2, mFloat(words[4]) / 2};
    if (!(half.fX > 0 && half.fY > 0 && half.fZ > 0))
        mFail("a box's sizes must be above 0");
    tVec centre;
    if (words.size() == 8)
        centre = {mFloat(words[5]), mFloat(words[6]), mFloat(words[7])};
    tLevel& level = mLevel();
    uint16_t first = 0;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the side on each axis: bit 0 is x, bit 1 is y, bit 2 is z. Corner
        // 5, binary 101, lies at +x, -y, +z.
        const uint16_t index =
            mAddVertex(level, {centre.fX + ((i & 1) ? half.fX : -half.fX), centre.fY + ((i & 2) ? half.fY : -half.fY),
                               centre.fZ + ((i & 4) ? half.fZ : -half.fZ)});
        // The level may already hold vertices, so the face table's corner numbers are offsets from
        // this index.
        if (i == 0)
            first = index;
    }
    struct tFace {
        std::array<uint16_t, 4> fCorners;
        tVec fOutward;
    };
    // Corners must go around the edge of each face, but the direction does not matter, since
    // mAddPolygon turns them to suit the outward vector.
    const tFace faces[6] = {{{1, 3, 7, 5}, {1, 0, 0}},  {{0, 4, 6, 2}, {-1, 0, 0}}, {{2, 6, 7, 3}, {0, 1, 0}},
                            {{0, 1, 5, 4}, {0, -1, 0}}, {{4, 5, 7, 6}, {0, 0, 1}},  {{0, 2, 3, 1}, {0, 0, -1}}};
    for (const tFace& face : faces) {
        std::vector<uint16_t> corners;
        for (uint16_t c : face.fCorners)
            corners.push_back(static_cast<uint16_t>(first + c));
        mAddPolygon(material, corners, {}, {{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}}, face.fOutward);
    }
}

// Builds a cylinder or cone around the y axis, centred on the origin: a height of 4 runs from y -2
// to 2. Side walls get radial normals so that they shade round, while the caps are flat. A cone
// has one apex vertex in place of the upper circle, and no upper cap.
void tParser::mRound(const std::vector<std::string>& words, bool cone)
{
    mNeed(words, 5, 5);
    const uint32_t material = mMaterial(words[1]);
    const float radius = mFloat(words[2]);
    const float height = mFloat(words[3]);
    const uint32_t segments = mUnsigned(words[4], 1024, "segments");
    // With two segments the radial directions of neighbours would cancel out and leave no outward
    // direction for the sides.
    if (!(radius > 0 && height > 0) || segments < 3)
        mFail("a radius and height above 0 and at least 3 segments are needed");
    tLevel& level = mLevel();
    const float top = height / 2;
    const float bottom = -height / 2;
    std::vector<uint16_t> lower;
    std::vector<uint16_t> upper;
    std::vector<tVec> radial;
    for (uint32_t j = 0; j < segments; ++j) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(segments);
        const tVec dir{std::cos(a), 0, std::sin(a)};
        radial.push_back(dir);
        lower.push_back(mAddVertex(level, {dir.fX * radius, bottom, dir.fZ * radius}));
        if (!cone)
            upper.push_back(mAddVertex(level, {dir.fX * radius, top, dir.fZ * radius}));
    }
    const uint16_t apex = cone ? mAddVertex(level, {0, top, 0}) : 0;
    for (uint32_t j = 0; j < segments; ++j) {
        // Wraps round to the first vertex: with 8 segments, side 7 joins vertices 7 and 0.
        const uint32_t k = (j + 1) % segments;
        const float u0 = static_cast<float>(j) / static_cast<float>(segments);
        // Uses j + 1 and not the wrapped k, so the last of 8 sides spans u 0.875 to 1 instead of
        // running back to 0.
        const float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
        // The sum of both edge directions points out through the middle of the side. For a cone
        // its unit vector is also the apex normal, so the shared apex has a different normal in
        // each side.
        const tVec out{radial[j].fX + radial[k].fX, 0, radial[j].fZ + radial[k].fZ};
        if (cone)
            mAddPolygon(material, {lower[j], lower[k], apex}, {radial[j], radial[k], Unit(out)},
                        {{{u0, 1}}, {{u1, 1}}, {{(u0 + u1) / 2, 0}}}, out);
        else
            mAddPolygon(material, {lower[j], lower[k], upper[k], upper[j]},
                        {radial[j], radial[k], radial[k], radial[j]}, {{{u0, 1}}, {{u1, 1}}, {{u1, 0}}, {{u0, 0}}},
                        out);
    }
    std::vector<std::array<float, 2>> capUVs;
    // Maps the circle into the unit square around 0.5, 0.5: the direction +x lands on u 1, v 0.5.
    for (uint32_t j = 0; j < segments; ++j)
        capUVs.push_back({0.5f + radial[j].fX / 2, 0.5f + radial[j].fZ / 2});
    // Both circles run the same way round, so the outward direction is what makes the two caps
    // face opposite ways.
    mAddPolygon(material, lower, {}, capUVs, tVec{0, -1, 0});
    if (!cone)
        mAddPolygon(material, upper, {}, capUVs, tVec{0, 1, 0});
}

// Builds two pole vertices with rings of vertices between them, then triangles around each pole
// and four-cornered faces between neighbouring rings. Normals are the unit directions from the
// centre, so the surface shades smoothly.
void tParser::mSphere(const std::vector<std::string>& words)
{
    mNeed(words, 5, 5);
    const uint32_t material = mMaterial(words[1]);
    const float radius = mFloat(words[2]);
    // The limits alone do not bound the vertex count: 256 rings of 256 segments plus two poles
    // make 65538, which mAddVertex refuses.
    const uint32_t rings = mUnsigned(words[3], 256, "rings");
    const uint32_t segments = mUnsigned(words[4], 256, "segments");
    if (!(radius > 0) || rings < 1 || segments < 3)
        mFail("a radius above 0, at least 1 ring and 3 segments are needed");
    tLevel& level = mLevel();
    const uint16_t north = mAddVertex(level, {0, radius, 0});
    std::vector<std::vector<uint16_t>> ring(rings);
    std::vector<std::vector<tVec>> normal(rings);
    for (uint32_t k = 0; k < rings; ++k) {
        // Divides by rings + 1 so that no ring falls on a pole: 3 rings lie at 45, 90 and 135
        // degrees from the north pole.
        const float phi = std::numbers::pi_v<float> * static_cast<float>(k + 1) / static_cast<float>(rings + 1);
        for (uint32_t j = 0; j < segments; ++j) {
            const float theta = 2 * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(segments);
            const tVec n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            normal[k].push_back(n);
            ring[k].push_back(mAddVertex(level, {n.fX * radius, n.fY * radius, n.fZ * radius}));
        }
    }
    const uint16_t south = mAddVertex(level, {0, -radius, 0});
    // Runs from 0 at the north pole to 1 at the south pole, in step with phi; 3 rings give 0.25,
    // 0.5 and 0.75.
    auto v = [&](uint32_t k) { return static_cast<float>(k + 1) / static_cast<float>(rings + 1); };
    auto u = [&](uint32_t j) { return static_cast<float>(j) / static_cast<float>(segments); };
    for (uint32_t j = 0; j < segments; ++j) {
        const uint32_t k1 = (j + 1) % segments;
        // Sums the two ring normals sideways and points up by 2, the sum of two unit steps; it
        // serves just to pick the winding.
        const tVec out{normal[0][j].fX + normal[0][k1].fX, 2, normal[0][j].fZ + normal[0][k1].fZ};
        mAddPolygon(material, {ring[0][j], ring[0][k1], north}, {normal[0][j], normal[0][k1], tVec{0, 1, 0}},
                    {{{u(j), v(0)}}, {{u(j + 1), v(0)}}, {{(u(j) + u(j + 1)) / 2, 0}}}, out);
    }
    // One band fewer than there are rings, so a single ring skips this loop and both poles join to
    // that ring.
    for (uint32_t k = 0; k + 1 < rings; ++k) {
        for (uint32_t j = 0; j < segments; ++j) {
            const uint32_t k1 = (j + 1) % segments;
            // Adding the normals of two opposite corners gives a direction out through the face.
            const tVec out{normal[k][j].fX + normal[k + 1][k1].fX, normal[k][j].fY + normal[k + 1][k1].fY,
                           normal[k][j].fZ + normal[k + 1][k1].fZ};
            mAddPolygon(material, {ring[k][j], ring[k][k1], ring[k + 1][k1], ring[k + 1][j]},
                        {normal[k][j], normal[k][k1], normal[k + 1][k1], normal[k + 1][j]},
                        {{{u(j), v(k)}}, {{u(j + 1), v(k)}}, {{u(j + 1), v(k + 1)}}, {{u(j), v(k + 1)}}}, out);
        }
    }
    const uint32_t last = rings - 1;
    for (uint32_t j = 0; j < segments; ++j) {
        const uint32_t k1 = (j + 1) % segments;
        const tVec out{normal[last][j].fX + normal[last][k1].fX, -2, normal[last][j].fZ + normal[last][k1].fZ};
        mAddPolygon(material, {ring[last][j], ring[last][k1], south},
                    {normal[last][j], normal[last][k1], tVec{0, -1, 0}},
                    {{{u(j), v(last)}}, {{u(j + 1), v(last)}}, {{(u(j) + u(j + 1)) / 2, 1}}}, out);
    }
}

// Must run before the primitive adds its first vertex, because the sizes read here mark where it
// begins.
void tParser::mBeginPrimitive()
{
    const tLevel& level = mLevel();
    fFirstVertex = level.fVertices.size();
    fFirstPolygon = level.fPolygons.size();
}

void tParser::mPlacementLine(const std::vector<std::string>& words)
{
    const std::string& op = words[0];
    // Any statement other than a placement line clears this flag, so a 'vertex' or 'part' in
    // between ends the placing of the shape.
    if (!fPlaceable)
        mFail("'" + op + "' must follow a box, cylinder, cone or sphere");
    if (op == "scale") {
        mNeed(words, 2, 2);
        const float s = mFloat(words[1]);
        // Zero would flatten the shape to a point, and a negative scale would mirror it and so
        // reverse the winding of its faces.
        if (!(s > 0))
            mFail("a scale must be above 0");
        fPlacement.fScale *= s;
    } else if (op == "turn") {
        mNeed(words, 3, 3);
        if (words[1] != "x" && words[1] != "y" && words[1] != "z")
            mFail("'turn' takes an axis x, y or z, not '" + words[1] + "'");
        // Gives axis 0, 1 or 2 for x, y or z. Turns are kept as a list, not summed, because turns
        // about different axes give different results in a different order.
        fPlacement.fTurns.push_back({words[1][0] - 'x', mFloat(words[2])});
    } else {
        mNeed(words, 4, 4);
        const tVec at{mFloat(words[1]), mFloat(words[2]), mFloat(words[3])};
        fPlacement.fAt = {fPlacement.fAt.fX + at.fX, fPlacement.fAt.fY + at.fY, fPlacement.fAt.fZ + at.fZ};
    }
    // Placed afresh from the primitive as made, so the order of the lines does not matter.
    tLevel& level = mLevel();
    // Example: 'scale 2' then 'scale 3' makes fScale 6, and an unplaced x of 1 ends at 6. Working
    // from the already placed vertices would give 12.
    for (size_t i = 0; i < fUnplaced.fVertices.size(); ++i)
        level.fVertices[fFirstVertex + i] = ApplyPlacement(fPlacement, fUnplaced.fVertices[i]);
    for (size_t i = 0; i < fUnplaced.fPolygons.size(); ++i) {
        const tPolygon& from = fUnplaced.fPolygons[i];
        tPolygon& to = level.fPolygons[fFirstPolygon + i];
        // An even scale and a move leave directions unchanged, so normals are just turned and keep
        // their length. Vertex indices, UVs and winding need no update.
        to.fNormal = TurnDirection(fPlacement, from.fNormal);
        for (size_t c = 0; c < from.fCorners.size(); ++c)
            to.fCorners[c].fNormal = TurnDirection(fPlacement, from.fCorners[c].fNormal);
    }
}

void tParser::mMaterialLine(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        mFail("'material' needs a name");
    for (const tMaterial& m : fModel.fMaterials)
        if (m.fName == words[1])
            mFail("material '" + words[1] + "' is defined twice");
    tMaterial material;
    material.fName = words[1];
    // Each field moves i past its key and its values, so fields can come in any order and a
    // repeated one overrides the earlier.
    for (size_t i = 2; i < words.size();) {
        const std::string& key = words[i];
        auto need = [&](size_t count) {
            // Checks that the last value exists. For 'material m colour 255 0 0', i is 2 and there
            // are 6 words; 2 + 4 reaches 6, so the line fails before a missing word is read.
            if (i + count >= words.size())
                mFail("'" + key + "' takes " + std::to_string(count) + " values");
        };
        if (key == "flags") {
            need(1);
            material.fFlags = mUnsigned(words[i + 1], 0xFFFFFFFFu, "flags");
            i += 2;
        } else if (key == "colour") {
            need(4);
            for (size_t c = 0; c < 4; ++c)
                material.fColour[c] = static_cast<uint8_t>(mUnsigned(words[i + 1 + c], 255, "a colour byte"));
            i += 5;
        } else if (key == "light") {
            need(3);
            for (size_t c = 0; c < 3; ++c)
                material.fLight[c] = mFloat(words[i + 1 + c]);
            i += 4;
        } else if (key == "texture" || key == "texture2") {
            need(1);
            if (!nModelTextures::IsPlainTextureName(words[i + 1]))
                mFail("texture name '" + words[i + 1] + "' is not a plain name");
            (key == "texture" ? material.fTexture : material.fTexture2) = words[i + 1];
            i += 2;
        } else {
            mFail("unknown material field '" + key + "'");
        }
    }
    // Set after the whole line is read, so a later 'flags' field cannot wipe the bits: 'texture a
    // flags 0x100' gives 0x101.
    if (!material.fTexture2.empty())
        material.fFlags |= 0x20;
    if (!material.fTexture.empty())
        material.fFlags |= 0x01;
    fModel.fMaterials.push_back(std::move(material));
}

void tParser::mStatement(const std::vector<std::string>& words)
{
    const std::string& op = words[0];
    // Comes before any work that could add a polygon, which keeps fOpenPolygon from outliving its
    // storage, and checks the corner count of the finished polygon.
    if (op != "corner")
        mClosePolygon();
    const bool primitive = op == "box" || op == "cylinder" || op == "cone" || op == "sphere";
    // Handled before fPlaceable is cleared, so several placement lines can follow one shape.
    if (op == "scale" || op == "turn" || op == "at") {
        mPlacementLine(words);
        return;
    }
    fPlaceable = false;
    // Without a model the call is skipped, so that the error below names the missing 'model'
    // rather than the missing 'lod'.
    if (primitive && fHaveModel) {
        mBeginPrimitive();
        fPlacement = {};
    }
    if (op == "model") {
        if (fHaveModel)
            mFail("'model' given twice");
        if (words.size() != 2 && words.size() != 4)
            mFail("'model' takes a radius and an optional 'version <v>'");
        fModel.fRadius = mFloat(words[1]);
        if (words.size() == 4) {
            if (words[2] != "version")
                mFail("expected 'version', found '" + words[2] + "'");
            fModel.fVersion = mUnsigned(words[3], 0xFFFFFFFFu, "version");
        }
        fHaveModel = true;
        return;
    }
    if (!fHaveModel)
        mFail("the first statement must be 'model'");
    if (op == "hysteresis") {
        mNeed(words, 2, 2);
        fModel.fHysteresis = mFloat(words[1]);
    } else if (op == "distances") {
        mNeed(words, 6, 6);
        for (size_t i = 0; i < 5; ++i)
            fModel.fDistances[i] = mFloat(words[i + 1]);
    } else if (op == "size") {
        mNeed(words, 2, 2);
        fModel.fSize = mFloat(words[1]);
    } else if (op == "material") {
        mMaterialLine(words);
    } else if (op == "point") {
        mNeed(words, 5, 5);
        fModel.fPoints.push_back({words[1], {mFloat(words[2]), mFloat(words[3]), mFloat(words[4])}});
    } else if (op == "lod") {
        mNeed(words, 1, 1);
        if (fModel.fLevels.size() >= kMaxLevels)
            mFail("at most 4 levels of detail");
        fModel.fLevels.emplace_back();
        fPart = 0;
    } else if (op == "part") {
        mNeed(words, 2, 2);
        fPart = static_cast<uint16_t>(mUnsigned(words[1], 65535, "part"));
    } else if (op == "vertex") {
        mNeed(words, 4, 4);
        mAddVertex(mLevel(), {mFloat(words[1]), mFloat(words[2]), mFloat(words[3])});
    } else if (op == "polygon") {
        mNeed(words, 5, 5);
        tLevel& level = mLevel();
        tPolygon polygon;
        polygon.fMaterial = mMaterial(words[1]);
        // Taken as written: unlike the primitives, a hand-written polygon gets no computed normal
        // and no change of corner order.
        polygon.fNormal = {mFloat(words[2]), mFloat(words[3]), mFloat(words[4])};
        level.fPolygons.push_back(std::move(polygon));
        fOpenPolygon = &level.fPolygons.back();
        fOpenPolygonLine = fLine;
    } else if (op == "corner") {
        mNeed(words, 8, 9);
        if (fOpenPolygon == nullptr)
            mFail("'corner' outside a polygon");
        tCorner corner;
        const uint32_t vertex = mUnsigned(words[1], 65535, "vertex");
        // Indices count within the current level and include the vertices of primitives: after one
        // box in an empty level, the next 'vertex' has index 8.
        if (vertex >= mLevel().fVertices.size())
            mFail("vertex " + words[1] + " is not defined yet");
        corner.fVertex = static_cast<uint16_t>(vertex);
        corner.fPart = static_cast<uint16_t>(mUnsigned(words[2], 65535, "part"));
        corner.fNormal = {mFloat(words[3]), mFloat(words[4]), mFloat(words[5])};
        corner.fU = mFloat(words[6]);
        corner.fV = mFloat(words[7]);
        if (words.size() == 9)
            corner.fExtra = mUnsigned(words[8], 0xFFFFFFFFu, "extra value");
        fOpenPolygon->fCorners.push_back(corner);
    } else if (op == "box") {
        mBox(words);
    } else if (op == "cylinder") {
        mRound(words, false);
    } else if (op == "cone") {
        mRound(words, true);
    } else if (op == "sphere") {
        mSphere(words);
    } else {
        mFail("unknown statement '" + op + "'");
    }
    // Copied once the shape is complete. It was the last thing added, so everything from the
    // recorded starts to the end of the level belongs to it.
    if (primitive) {
        const tLevel& level = mLevel();
        fUnplaced.fVertices.assign(level.fVertices.begin() + static_cast<std::ptrdiff_t>(fFirstVertex),
                                   level.fVertices.end());
        fUnplaced.fPolygons.assign(level.fPolygons.begin() + static_cast<std::ptrdiff_t>(fFirstPolygon),
                                   level.fPolygons.end());
        fPlaceable = true;
    }
}

tModelSource tParser::mRun(const std::string& text)
{
    for (const nTools::tLine& line : nTools::SplitLines(text)) {
        if (nTools::IsComment(line.fText))
            continue;
        fLine = line.fNumber;
        const std::vector<std::string> words = nTools::SplitWords(line, fFile);
        if (!words.empty())
            mStatement(words);
    }
    // The last polygon has no later statement to close it, so its corner count is checked here.
    mClosePolygon();
    if (!fHaveModel)
        nTools::FailAt(fFile, 1, "no 'model' statement");
    if (fModel.fLevels.empty())
        nTools::FailAt(fFile, fLine, "a model needs at least one 'lod'");
    return fModel;
}

}  // namespace

// Applies the turns one after another to its own copy of v, each about a fixed axis through the
// origin. With no turns the vector comes back unchanged.
tVec TurnDirection(const tPlacement& placement, tVec v)
{
    for (const tTurn& turn : placement.fTurns) {
        const float a = turn.fDegrees * std::numbers::pi_v<float> / 180;
        const float c = std::cos(a);
        const float s = std::sin(a);
        // The two coordinates the turn moves, counter-clockwise seen from the axis' positive end.
        float& p = turn.fAxis == 0 ? v.fY : turn.fAxis == 1 ? v.fZ : v.fX;
        // The pairs follow the cycle y-z, z-x, x-y, which gives all three axes the same sense of
        // turning. Example: 90 degrees about z takes (1, 0, 0) to about (0, 1, 0).
        float& q = turn.fAxis == 0 ? v.fZ : turn.fAxis == 1 ? v.fX : v.fY;
        // The old value is saved because p is overwritten before q is computed from it.
        const float p0 = p;
        p = p0 * c - q * s;
        q = p0 * s + q * c;
    }
    return v;
}

tVec ApplyPlacement(const tPlacement& placement, tVec point)
{
    // Example: scale 2, a turn of 90 degrees about z and a move of (0, 0, 5) take (1, 0, 0) to (2,
    // 0, 0), then about (0, 2, 0), then (0, 2, 5). Moving first would scale and turn the offset
    // too.
    const tVec scaled{point.fX * placement.fScale, point.fY * placement.fScale, point.fZ * placement.fScale};
    const tVec turned = TurnDirection(placement, scaled);
    return {turned.fX + placement.fAt.fX, turned.fY + placement.fAt.fY, turned.fZ + placement.fAt.fZ};
}

// Uses a fresh parser for each call, so nothing carries over from one text to the next. The file
// name is used for error messages; the text is not read from it here.
tModelSource ParseModel(const std::string& text, const std::string& file)
{
    return tParser(file).mRun(text);
}

std::string FloatText(float value)
{
    char text[32];
    // std::to_chars without a precision writes the shortest form that reads back exactly, whatever
    // the locale. It adds no terminating zero, so the string is built from the range up to end.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

}  // namespace nModc
