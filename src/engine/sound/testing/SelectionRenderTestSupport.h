#pragma once
// Test support: plays a selection into memory as a channel would, and measures what came
// out. Per 256 frames the selection is locked, the frames are converted to floats (8-bit
// unsigned or 16-bit signed little-endian), it is unlocked and its read and play
// positions move on; at its end mFinished runs. Header-only, for the tests.
#include "engine/sound/SoundSelection.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace nEngineSoundTest {

struct tRender {
    std::vector<float> fLeft;
    std::vector<float> fRight;  // empty for mono
    bool fComplete = false;     // false: a lock gave null before the end
};

inline tRender RenderSelection(tSoundSelection& selection, int channels, int bits)
{
    constexpr int32_t kFramesPerLock = 256;
    const int32_t frameBytes = channels * (bits / 8);
    tRender render;
    while (selection.mGetBytesLeftToRead() > 0) {
        const uint8_t* bytes = selection.mLock();
        if (bytes == nullptr)
            return render;
        int32_t take = selection.mGetBytesLeftToRead();
        if (take > kFramesPerLock * frameBytes)
            take = kFramesPerLock * frameBytes;
        take -= take % frameBytes;
        for (int32_t at = 0; at < take; at += frameBytes) {
            for (int c = 0; c < channels; ++c) {
                const uint8_t* sample = bytes + at + c * (bits / 8);
                float value;
                if (bits == 8) {
                    value = (static_cast<float>(sample[0]) - 128.0f) / 128.0f;
                } else {
                    const auto word = static_cast<int16_t>(static_cast<uint16_t>(sample[0] | sample[1] << 8));
                    value = static_cast<float>(word) / 32768.0f;
                }
                (c == 0 ? render.fLeft : render.fRight).push_back(value);
            }
        }
        selection.mUnlock();
        if (take == 0)
            break;
        selection.mAddToAmountRead(take);
        selection.mAddToAmountPlayed(take);
    }
    selection.mFinished();
    render.fComplete = true;
    return render;
}

// The frequency by upward zero crossings: crossings between the first and the last, over
// the time between them.
inline double ZeroCrossingFrequency(const std::vector<float>& samples, int rate)
{
    int64_t first = -1;
    int64_t last = -1;
    int64_t crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            if (first < 0)
                first = static_cast<int64_t>(i);
            last = static_cast<int64_t>(i);
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

inline double Peak(const std::vector<float>& samples)
{
    double peak = 0.0;
    for (float s : samples)
        peak = std::fmax(peak, std::fabs(static_cast<double>(s)));
    return peak;
}

inline double Rms(const std::vector<float>& samples)
{
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace nEngineSoundTest
