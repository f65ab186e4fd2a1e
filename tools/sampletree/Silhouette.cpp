/*
 * Counts the positions where exactly one of two equally sized pictures has a non-zero pixel and
 * divides by the pixel count, so two different non-zero indexes count as equal.
 */
#include "tools/sampletree/Silhouette.h"

#include "tools/common/ToolSupport.h"

#include <string>

namespace nSampleTree {

double SilhouetteDifference(const nVqxImg::tImage& a, const nVqxImg::tImage& b)
{
    // The pixel count is the divisor below, so empty pictures are refused.
    if (a.fWidth != b.fWidth || a.fHeight != b.fHeight || a.fPixels.size() != b.fPixels.size() || a.fPixels.empty())
        nTools::Fail("silhouettes of " + std::to_string(a.fWidth) + " x " + std::to_string(a.fHeight) + " and " +
                     std::to_string(b.fWidth) + " x " + std::to_string(b.fHeight) + " pixels cannot be compared");
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.fPixels.size(); ++i)
        differ += (a.fPixels[i] != 0) != (b.fPixels[i] != 0) ? 1 : 0;
    return static_cast<double>(differ) / static_cast<double>(a.fPixels.size());
}

}  // namespace nSampleTree
