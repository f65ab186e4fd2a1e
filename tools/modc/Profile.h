#pragma once
// A model's hull picture: its finest level seen from above (looking down the y axis,
// the nose, +z, at the top), orthographic, fitted to the picture with a margin and
// centred. Each face is filled flat in its material's colour, the lowest faces first so
// the higher ones cover them. The picture has 8 bits: index 0 is the transparent
// background, material n takes index n + 1.
#include "tools/modc/ModelSource.h"
#include "tools/vqximg/ImageRecipe.h"

#include <cstdint>
#include <vector>

namespace nModc {

// The faces in the order they are drawn, as triangles in picture coordinates (x right,
// y down, pixel centres at .5), each with its palette index.
struct tProfileTriangle {
    std::array<float, 6> fCorners;  // x0 y0 x1 y1 x2 y2
    uint8_t fIndex = 0;
};
std::vector<tProfileTriangle> ProfileTriangles(const tModelSource& model, int32_t width, int32_t height);

// Fills a triangle into the picture: the pixels whose centres lie inside it or on its
// top or left edges.
void FillTriangle(nVqxImg::tImage& image, const tProfileTriangle& triangle);

// Fails (tToolError) on a size outside 1 to 4096 or a model of more than 255 materials.
nVqxImg::tImage RenderProfile(const tModelSource& model, int32_t width, int32_t height);

// The picture as an 8-bit BMP file.
std::vector<uint8_t> WriteProfileBitmap(const nVqxImg::tImage& image);

}  // namespace nModc
