#pragma once
// How far two hull pictures' outlines differ: the share of the pixels of their square
// that one picture covers and the other leaves as background (index 0).
#include "tools/vqximg/ImageRecipe.h"

namespace nSampleTree {

// 0 to 1; fails (tToolError) for pictures of different sizes or none.
double SilhouetteDifference(const nVqxImg::tImage& a, const nVqxImg::tImage& b);

}  // namespace nSampleTree
