/*
 * Turns interleaved 16-bit samples into IMA ADPCM blocks. For each channel a state tracks the
 * value a decoder will have reached, so each code is measured against the decoded sound and not
 * against the previous source sample. Every block header sets that value back to an exact sample,
 * while the step index runs on from block to block. Samples must therefore be coded in playing
 * order.
 */
#include "tools/sndgen/ImaAdpcm.h"

#include <algorithm>
#include <cstdlib>

namespace nSndGen {
namespace {

// The codec's published step sizes and index changes.
constexpr int16_t kSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by a code's low three bits; the sign bit has no effect on the step size.
constexpr int8_t kIndexChange[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct tChannelState {
    int32_t fPredictor = 0;
    int32_t fIndex = 0;

    // The code nearest to sample, with the predictor moved as a decoder moves it.
    uint8_t mEncode(int32_t sample)
    {
        // Example from predictor 0 and index 0 (step 7), sample 10: 10 >= 7 sets bit 4 and leaves
        // 3, 3 >= 3 sets bit 2 and leaves 0, so the code is 6. The delta is 0 + 7 + 3 = 10 and the
        // index rises to 6.
        const int32_t step = kSteps[fIndex];
        int32_t difference = sample - fPredictor;
        uint8_t code = 0;
        if (difference < 0) {
            code = 8;
            difference = -difference;
        }
        // A decoder adds this eighth of the step for every code, so it belongs in delta even when
        // no bit is set.
        int32_t delta = step >> 3;
        if (difference >= step) {
            code |= 4;
            difference -= step;
            delta += step;
        }
        if (difference >= step >> 1) {
            code |= 2;
            difference -= step >> 1;
            delta += step >> 1;
        }
        if (difference >= step >> 2) {
            code |= 1;
            delta += step >> 2;
        }
        // Both limits match the decoder's; without them the two would drift apart, or the index
        // would leave the table.
        fPredictor = std::clamp(fPredictor + ((code & 8) ? -delta : delta), -32768, 32767);
        fIndex = std::clamp(fIndex + kIndexChange[code & 7], 0, 88);
        return code;
    }
};

}  // namespace

int32_t SamplesPerBlock(int32_t blockAlign, int32_t channels)
{
    // For 512 bytes mono: 508 bytes after the header hold 1016 codes, and the header's own sample
    // makes 1017.
    return (blockAlign - 4 * channels) * 8 / (4 * channels) + 1;
}

int32_t AdpcmBlockAlign(int32_t rate, int32_t channels)
{
    const int32_t perChannel = rate <= 11025 ? 256 : rate <= 22050 ? 512 : 1024;
    return perChannel * channels;
}

// channels must be at least 1, and blockAlign a multiple of 4 * channels with room for the
// headers, since the codes are written in whole groups.
std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& samples, int32_t channels, int32_t blockAlign)
{
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t perBlock = static_cast<size_t>(SamplesPerBlock(blockAlign, channels));
    // Rounds up: 1018 frames at 1017 per block take two blocks, and no frames give an empty
    // result.
    const size_t blocks = (frames + perBlock - 1) / perBlock;
    auto sampleAt = [&](size_t frame, int32_t channel) -> int32_t {
        return frame < frames ? samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)] : 0;
    };
    std::vector<uint8_t> out;
    out.reserve(blocks * static_cast<size_t>(blockAlign));
    std::vector<tChannelState> states(static_cast<size_t>(channels));
    for (size_t block = 0; block < blocks; ++block) {
        const size_t first = block * perBlock;
        for (int32_t c = 0; c < channels; ++c) {
            tChannelState& state = states[static_cast<size_t>(c)];
            state.fPredictor = sampleAt(first, c);
            const auto predictor = static_cast<uint16_t>(static_cast<int16_t>(state.fPredictor));
            out.push_back(static_cast<uint8_t>(predictor & 0xFF));
            out.push_back(static_cast<uint8_t>(predictor >> 8));
            out.push_back(static_cast<uint8_t>(state.fIndex));
            out.push_back(0);
        }
        // The header's sample is the first frame; the codes carry the rest, 8 per group.
        for (size_t group = first + 1; group < first + perBlock; group += 8) {
            for (int32_t c = 0; c < channels; ++c) {
                tChannelState& state = states[static_cast<size_t>(c)];
                for (size_t k = 0; k < 8; k += 2) {
                    // Each call moves the state, so the earlier sample must be coded first, in a
                    // statement of its own.
                    const uint8_t low = state.mEncode(sampleAt(group + k, c));
                    const uint8_t high = state.mEncode(sampleAt(group + k + 1, c));
                    out.push_back(static_cast<uint8_t>(low | (high << 4)));
                }
            }
        }
    }
    return out;
}

}  // namespace nSndGen
