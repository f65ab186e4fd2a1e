/*
 * Draws a model as a flat indexed picture without a depth buffer. RenderProfile checks the limits,
 * sets up the palette and paints the triangles one after another, so a later triangle overwrites
 * an earlier one and their order decides what is seen. ProfileTriangles gives that order: it fits
 * the first level to the picture, sorts the faces by height and splits them into triangles.
 * FillTriangle then tests pixel centres against the three edges.
 */
#include "tools/modc/Profile.h"

#include "tools/common/ToolSupport.h"
#include "tools/vqximg/ImageWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace nModc {
namespace {

// At the largest size the pixels take 4096 * 4096 bytes, which is 16 MiB.
constexpr int32_t kMaxProfileSide = 4096;
// The share of the picture's shorter side the model's widest extent takes.
constexpr float kProfileFill = 0.9f;

// Twice the signed area of the triangle a b p, in picture coordinates.
float EdgeValue(float ax, float ay, float bx, float by, float px, float py)
{
    // With y pointing down, the value is positive when p lies to the right of the way from a to b:
    // a (0, 0), b (1, 0) and p (0, 1) give 1.
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

// Each corner's fVertex must be an index into the level's vertices, since it is used as it stands.
std::vector<tProfileTriangle> ProfileTriangles(const tModelSource& model, int32_t width, int32_t height)
{
    std::vector<tProfileTriangle> triangles;
    if (model.fLevels.empty())
        return triangles;
    const tLevel& level = model.fLevels.front();
    // The lows start above the highs, so lows still above highs after the loop mean that no corner
    // was seen. Going by corners keeps vertices that no face uses from shifting or shrinking the
    // picture.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
    for (const tPolygon& polygon : level.fPolygons)
        for (const tCorner& corner : polygon.fCorners) {
            const tVec& v = level.fVertices[corner.fVertex];
            minX = std::min(minX, v.fX);
            maxX = std::max(maxX, v.fX);
            minZ = std::min(minZ, v.fZ);
            maxZ = std::max(maxZ, v.fZ);
        }
    if (minX > maxX)
        return triangles;
    // The small floor avoids a division by zero when the corners all share one x and one z.
    const float extent = std::max({maxX - minX, maxZ - minZ, 1e-6f});
    // One scale serves both axes, so proportions are kept. An extent of 9 in a 100 x 200 picture
    // gives 0.9 * 100 / 9 = 10 pixels a unit, and the model spans 90 pixels.
    const float scale = kProfileFill * static_cast<float>(std::min(width, height)) / extent;
    const float centreX = (minX + maxX) / 2;
    const float centreZ = (minZ + maxZ) / 2;
    struct tFace {
        float fDepth;
        size_t fPolygon;
    };
    std::vector<tFace> faces;
    for (size_t i = 0; i < level.fPolygons.size(); ++i) {
        const tPolygon& polygon = level.fPolygons[i];
        float y = 0;
        for (const tCorner& corner : polygon.fCorners)
            y += level.fVertices[corner.fVertex].fY;
        // The mean height of the corners stands for the whole face. Dividing by at least 1 keeps a
        // polygon without corners from giving 0 / 0, a NaN that would upset the sort.
        faces.push_back({y / static_cast<float>(std::max<size_t>(polygon.fCorners.size(), 1)), i});
    }
    // Stable, so faces of equal height keep the model's order and the picture is the same each
    // time.
    std::stable_sort(faces.begin(), faces.end(), [](const tFace& a, const tFace& b) { return a.fDepth < b.fDepth; });
    auto project = [&](const tCorner& corner, float* xy) {
        const tVec& v = level.fVertices[corner.fVertex];
        xy[0] = static_cast<float>(width) / 2 + (v.fX - centreX) * scale;
        xy[1] = static_cast<float>(height) / 2 - (v.fZ - centreZ) * scale;
    };
    for (const tFace& face : faces) {
        const tPolygon& polygon = level.fPolygons[face.fPolygon];
        if (polygon.fCorners.size() < 3)
            continue;
        tProfileTriangle triangle;
        // Fits a byte because RenderProfile admits at most 255 materials: the last one, 254,
        // becomes 255.
        triangle.fIndex = static_cast<uint8_t>(polygon.fMaterial + 1);
        project(polygon.fCorners[0], &triangle.fCorners[0]);
        // A fan around corner 0, which stays in the first two slots. Five corners give the
        // triangles 0 1 2, 0 2 3 and 0 3 4.
        for (size_t c = 1; c + 1 < polygon.fCorners.size(); ++c) {
            project(polygon.fCorners[c], &triangle.fCorners[2]);
            project(polygon.fCorners[c + 1], &triangle.fCorners[4]);
            triangles.push_back(triangle);
        }
    }
    return triangles;
}

void FillTriangle(nVqxImg::tImage& image, const tProfileTriangle& triangle)
{
    std::array<float, 6> p = triangle.fCorners;
    float area = EdgeValue(p[0], p[1], p[2], p[3], p[4], p[5]);
    // A face seen edge-on has no area and covers nothing; an infinite or NaN area would make the
    // edge tests meaningless.
    if (area == 0 || !std::isfinite(area))
        return;
    // Swapping two corners turns the winding round, so that inside means three positive edge
    // values whichever way the face was listed.
    if (area < 0) {
        std::swap(p[2], p[4]);
        std::swap(p[3], p[5]);
    }
    const float lowX = std::min({p[0], p[2], p[4]}), highX = std::max({p[0], p[2], p[4]});
    const float lowY = std::min({p[1], p[3], p[5]}), highY = std::max({p[1], p[3], p[5]});
    // Clamped in floating point first: a far corner must not overflow the conversion.
    const float w = static_cast<float>(image.fWidth), h = static_cast<float>(image.fHeight);
    const int32_t x0 = static_cast<int32_t>(std::clamp(lowX, 0.0f, w));
    const int32_t y0 = static_cast<int32_t>(std::clamp(lowY, 0.0f, h));
    // The cap at the last column keeps mAt within the picture. For a triangle wholly to the right,
    // x0 is the width and x1 one less, so the loop does not run.
    const int32_t x1 = std::min(image.fWidth - 1, static_cast<int32_t>(std::clamp(highX, 0.0f, w)));
    const int32_t y1 = std::min(image.fHeight - 1, static_cast<int32_t>(std::clamp(highY, 0.0f, h)));
    // Top-left rule: a pixel centre on an edge belongs to the triangle when the edge is a
    // top edge (horizontal, the triangle below it) or a left edge (running upwards).
    auto owns = [](float ax, float ay, float bx, float by) { return (ay == by && bx > ax) || by < ay; };
    // Two triangles on either side of a shared edge run along it in opposite directions, so
    // exactly one of them owns the pixel centres on it: no gap, and no pixel painted by both.
    const bool own0 = owns(p[0], p[1], p[2], p[3]);
    const bool own1 = owns(p[2], p[3], p[4], p[5]);
    const bool own2 = owns(p[4], p[5], p[0], p[1]);
    for (int32_t y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int32_t x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float e0 = EdgeValue(p[0], p[1], p[2], p[3], px, py);
            const float e1 = EdgeValue(p[2], p[3], p[4], p[5], px, py);
            const float e2 = EdgeValue(p[4], p[5], p[0], p[1], px, py);
            if ((e0 > 0 || (e0 == 0 && own0)) && (e1 > 0 || (e1 == 0 && own1)) && (e2 > 0 || (e2 == 0 && own2)))
                image.mAt(x, y) = triangle.fIndex;
        }
    }
}

nVqxImg::tImage RenderProfile(const tModelSource& model, int32_t width, int32_t height)
{
    if (width < 1 || width > kMaxProfileSide || height < 1 || height > kMaxProfileSide)
        nTools::Fail("a hull picture is 1 to " + std::to_string(kMaxProfileSide) + " pixels a side");
    // The palette has 256 entries and the background takes one of them.
    if (model.fMaterials.size() > 255)
        nTools::Fail("a hull picture takes at most 255 materials");
    nVqxImg::tImage image;
    image.fFormat = nVqxImg::tImageFormat::kBmp;
    image.fWidth = width;
    image.fHeight = height;
    image.fDepth = 8;
    image.fPalette.assign(256, 0);
    for (size_t i = 0; i < model.fMaterials.size(); ++i) {
        const auto& c = model.fMaterials[i].fColour;
        // Packed with the first component highest: 255, 128, 0 becomes 0xFF8000. Entries past the
        // last material stay 0.
        image.fPalette[i + 1] = static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[2];
    }
    image.fPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (const tProfileTriangle& triangle : ProfileTriangles(model, width, height))
        FillTriangle(image, triangle);
    return image;
}

std::vector<uint8_t> WriteProfileBitmap(const nVqxImg::tImage& image)
{
    return nVqxImg::WriteImage(image);
}

}  // namespace nModc
