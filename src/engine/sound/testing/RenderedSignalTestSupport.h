#pragma once
// Test support: what the tests read off rendered samples.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nEngineSoundTest {

inline double Peak(const std::vector<float>& side, size_t from, size_t to)
{
    double peak = 0.0;
    for (size_t i = from; i < to && i < side.size(); ++i)
        peak = std::max(peak, static_cast<double>(std::fabs(side[i])));
    return peak;
}

// Rising zero crossings per second at the rate.
inline double RisingCrossingFrequency(const std::vector<float>& side, size_t from, size_t to, uint32_t rate)
{
    int32_t crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (side[i - 1] < 0.0f && side[i] >= 0.0f)
            ++crossings;
    return crossings * static_cast<double>(rate) / static_cast<double>(to - from);
}

}  // namespace nEngineSoundTest
